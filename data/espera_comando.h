#pragma once

#include <QtGlobal>
#include <functional>
#include <thread>

// What the program does while a statement runs: a statement may wait for ever on another
// session's lock, and the window must go on meanwhile and the technician be able to give up.
// Whoever installs an Espera_Comando (the update engine during a run, the start-up for its
// reads) is called on its own thread while the statement runs elsewhere: a statement sent
// from that same thread runs on a thread of the database layer; one sent from another
// thread (the update's phases run on one of their own) runs where it was sent. Without an
// Espera_Comando, statements run on the calling thread as they always did.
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
    // Between statements that end at once, how often another thread's statement is looked
    // at (Acompanha_Comando) until one is found running.
    static constexpr qint64 Intervalo_Vigia = 100;
};

// The Espera_Comando in force until the object is destroyed (the one before comes back), for
// the statements of the thread that creates it and of one other.
class Com_Espera
{
public:
    explicit Com_Espera(Espera_Comando &espera);
    ~Com_Espera();
    Com_Espera(const Com_Espera &) = delete;
    Com_Espera &operator=(const Com_Espera &) = delete;

private:
    Espera_Comando *anterior_;
    std::thread::id instaladorAnterior_;
};

// Runs `chamada` (a statement's execution) under the Espera_Comando in force. Sent from the
// thread that installed it: on the layer's own thread, with `cancela` called from this
// thread when the wait asks for it. Sent from another thread: here, at the cost of noting
// its start and end, while the installing thread follows it with Acompanha_Comando. Here
// too when none is in force. Returns what `chamada` returned. A statement sent while another
// waits (from a window message let through meanwhile) runs here: the connection is busy
// then and the driver refuses it.
int Executa_Em_Espera(const std::function<int()> &chamada, const std::function<void()> &cancela);

// Called by the thread that installed the Espera_Comando while another thread sends
// statements: about every Intervalo_Espera ms while it returns true (a statement is being
// followed), about every Intervalo_Vigia ms otherwise. That thread must run the
// application's event loop meanwhile (a statement that ends after it was followed calls this
// through it, and waits). Once the statement running there has run Inicio_Espera ms, calls
// the Espera_Comando as for a statement of its own, cancels the statement when asked, and
// calls Terminou once it has ended; what the Espera_Comando raises is raised by the
// statement's thread at its end.
bool Acompanha_Comando();
