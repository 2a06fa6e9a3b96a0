#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The journal's file, written through a view of it mapped in memory: a text copied there
// belongs to the system at once (a process killed right after loses none of it) without a
// call to the system per line, which a run of tens of thousands of statements would pay
// twice per statement. The file grows by Reserva at a time, its room taken on the disk when
// it grows (a full disk then shows as an error, never as a fault while copying); the room
// not yet written holds zero bytes until Fecha cuts it off, so the file of a killed run
// ends in zeros after its last line, which Apara_Reserva removes. Where the file cannot be
// mapped (a folder the system cannot map files of, a disk without the room for a reserve),
// each text is written with a call of its own as it comes, and a write the disk cuts short
// leaves the file at the end of its last whole line (a line ends in '\n').
class ArquivoDiario
{
public:
    static constexpr qint64 Reserva = 1 << 20;

    ArquivoDiario() = default;
    ArquivoDiario(const ArquivoDiario &) = delete;
    ArquivoDiario &operator=(const ArquivoDiario &) = delete;
    ~ArquivoDiario() { Fecha(); }

    // Opens (or creates) the file, to go on after what it holds.
    bool Abre(const QString &caminho);
    // Room for up to `maximo` bytes of text, written there in place and then kept with
    // Confirma; null when the file can take nothing more (Erro says why).
    char *Espaco(qint64 maximo);
    // Keeps the first `usados` bytes of the room Espaco gave. The text belongs to the
    // system at once where the file is mapped; where it is written with calls, a text
    // kept with `jaAgora` false may wait for the next one (or Grava) to go with it. False
    // when the file could not take it: Erro says why.
    bool Confirma(qint64 usados, bool jaAgora);
    // Hands the texts kept and still waiting to the system.
    bool Grava();
    // The text whole, at once.
    bool Acrescenta(const QByteArray &texto);
    void Fecha();

    bool Aberto() const { return aberto_; }
    bool Mapeado() const { return janela_ != nullptr; }
    QString Caminho() const { return arquivo_.fileName(); }
    const QString &Erro() const { return erro_; }

private:
    bool mapeia(qint64 precisa);
    void desmapeia();

    QFile arquivo_;
    bool aberto_ = false;
    bool semMapa_ = false;    // the file is written with plain calls
    QByteArray pendente_;     // there, the texts waiting to be written
    qint64 pedido_ = 0;       // the room Espaco last gave in pendente_
    uchar *janela_ = nullptr; // the mapped room, from byte inicioJanela_ of the file
    qint64 inicioJanela_ = 0;
    qint64 tamanhoJanela_ = 0;
    qint64 tamanho_ = 0;      // the bytes written: the file's length once closed
    QString erro_;
};

// How much of a journal is read at a time from its end.
constexpr qint64 Bloco_Do_Fim = 64 * 1024;

// Where the text of the journal open in `arquivo` ends: after its last byte that is not a
// zero (the room a killed run left unwritten comes after it); -1 when it cannot be read.
qint64 Fim_Do_Texto(QFile &arquivo);

// Cuts off the zero bytes a killed run left after the last line of the journal `caminho`
// (a local path); a file that does not end in a zero byte stays as it is.
void Apara_Reserva(const QString &caminho);
