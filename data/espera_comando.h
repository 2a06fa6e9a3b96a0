#pragma once

#include <QtGlobal>
#include <functional>

// What the program does while a statement runs: a statement may wait for ever on another
// session's lock, and the window must go on meanwhile and the technician be able to give up.
// Whoever installs an Espera_Comando (the update engine during a run, the start-up for its
// reads) is called on its own thread while the statement runs on a thread of the database
// layer; without one, statements run on the calling thread as they always did.
class Espera_Comando
{
public:
    virtual ~Espera_Comando() = default;
    // Called about every Intervalo_Espera ms, from Inicio_Espera ms after the statement was
    // sent until it ends; `decorrido` is the time since it was sent, in ms. True asks for the
    // statement to be cancelled (it then fails with the server's cancellation).
    virtual bool Aguardando(qint64 decorrido) = 0;
    // The statement ended, after at least one call of Aguardando.
    virtual void Terminou() {}

    static constexpr qint64 Inicio_Espera = 5;
    static constexpr qint64 Intervalo_Espera = 20;
};

// The Espera_Comando in force until the object is destroyed (the one before comes back).
class Com_Espera
{
public:
    explicit Com_Espera(Espera_Comando &espera);
    ~Com_Espera();
    Com_Espera(const Com_Espera &) = delete;
    Com_Espera &operator=(const Com_Espera &) = delete;

private:
    Espera_Comando *anterior_;
};

// Runs `chamada` (a statement's execution) under the Espera_Comando in force: on the layer's
// own thread with `cancela` called from this thread when the wait asks for it, or here when
// none is in force. Returns what `chamada` returned. A statement sent while another waits
// (from a window message let through meanwhile) runs here: the connection is busy then and
// the driver refuses it.
int Executa_Em_Espera(const std::function<int()> &chamada, const std::function<void()> &cancela);
