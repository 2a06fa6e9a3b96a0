#pragma once

#include <QDateTime>
#include "shared/arquivo_diario.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

// Folder of the run journals and of the lock that keeps a second copy from running.
inline const QString Pasta_Manutencao = QStringLiteral("C:\\Quelvani\\Dados\\Manutencao\\");

// Creates Pasta_Manutencao inside the installation's data folder, which must exist, for
// administrators only (plataforma.h); false, with the system's message in `erro`, when the
// folder is not there for them.
bool Cria_Pasta_Manutencao(QString &erro);

// What the journal's first lines say about the run.
struct Cabecalho_Diario {
    QString programa;
    QString release;
    QString empresa;
    qint32 versaoDados = 0;
    QString versaoFutura;
    QString computador;
    QString usuario;
    QDateTime inicio;
};

// The journal of one run: a UTF-8 text file in Pasta_Manutencao, one line per event, each
// line handed to the system as soon as it is written (through a mapped view of the file,
// arquivo_diario.h), so that a run that crashes or is killed leaves everything up to its
// last statement. A statement is written before it is sent and completed after it; where
// the file is written with calls, the line that completes it goes to the system with the
// next line written. The file holds whole lines only and is for administrators only. A
// journal that cannot be started keeps the run from starting; one that meets a full disk
// later stops at its last whole line, says why on standard error, and the run's report
// names it (Falha). Between runs (and in plan mode) every call does nothing.
class Diario
{
public:
    // Starts the journal of a run: "Diario <yyyy-mm-dd hh-mm-ss>.txt" of the start time, in
    // a folder made for administrators only. False when the file cannot be created or its
    // header cannot be written (Falha says why); a file this opening made then goes.
    bool Abre(const Cabecalho_Diario &cabecalho);
    void Fecha();
    bool Aberto() const { return arquivo_.Aberto(); }
    // The file of the last opening (a local path).
    const QString &Caminho() const { return caminho_; }
    // Why the journal of the last opening could not be started, or stopped before its end:
    // the system's message. Empty while every line reached the file.
    const QString &Falha() const { return falha_; }

    void Inicio_Fase(const QString &legenda, int maximo);
    void Passo(int passo) { passo_ = passo; }
    void Fim_Fase();

    // A statement as the program wrote it and as the server receives it.
    void Inicio_Comando(const QString &sql, const QString &textoServidor);
    // Its end: rows affected (negative when it has none to tell), or the server's refusal.
    void Fim_Comando(int linhas);
    void Recusa_Comando(const QString &erro);

    // An event that happened before the run's journal exists (what was confirmed before it
    // started): written after the header of the next journal opened, unless discarded first.
    void Anota(const QString &texto) { notas_ << texto; }
    void Descarta_Notas() { notas_.clear(); }

    // Any other event (files, the version stamp, the outcome).
    void Evento(const QString &texto) { evento({}, texto, true, decorrido()); }

private:
    // A line of the journal, written in place in the file's room: comecaLinha writes its
    // time (`ms` since the opening) and pass at `inicio`, leaving room for `resto` more
    // bytes, and returns where the rest goes (null when the journal is not being written);
    // terminaLinha ends the line that starts at `inicio`. `jaAgora` false: the line may wait
    // for the next one to reach the disk with it.
    char *comecaLinha(qint64 ms, qsizetype resto, char *&inicio);
    void terminaLinha(char *inicio, char *fim, bool jaAgora);
    // `prefixo`: plain ASCII, with nothing to escape.
    void evento(QLatin1StringView prefixo, QStringView texto, bool jaAgora, qint64 ms);
    void escreve(const QString &linha); // a line of the header
    void grava();
    void interrompe(); // the file took no more: says why, and stops the journal
    void descarta(bool novo); // an opening that failed: closes, and removes a file it made

    ArquivoDiario arquivo_;
    QStringList notas_;
    QString caminho_;
    QString falha_;
    QString fase_;
    QByteArray prefixoFase_;     // "[<phase>, passo " while in a phase
    int passo_ = 0;
    // Milliseconds since the opening, on the steady clock the wait for a statement reads
    // too (espera_comando.cpp): a statement's lines bring no other library's code in.
    qint64 decorrido() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - abertura_)
            .count();
    }

    std::chrono::steady_clock::time_point abertura_;
    QDate dia_;                  // of the run's start
    qint64 inicioNoDia_ = 0;     // the opening's time, in milliseconds from that day's midnight
    qint64 inicioComando_ = 0;   // when the last statement was sent
    qint64 segundoEscrito_ = -1; // the second of day of the last line's time, and its text
    char segundo_[9] = {};
};

// Trims the journals in Pasta_Manutencao that killed runs left with zeros after their last
// line. Only while holding the lock against a second copy: no other run is writing them.
void Apara_Diarios_Interrompidos();

// The journal of this process.
Diario &diario();

// A text on one line of the journal: a backslash written as \\, line breaks as \r and \n.
QString Linha_Diario(const QString &texto);
