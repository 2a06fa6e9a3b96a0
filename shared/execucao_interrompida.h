#pragma once

#include <QString>
#include <optional>

// A run whose journal ended without its outcome: the program was killed, or the computer
// stopped, while it ran. Statements commit one by one, so the database holds part of the
// release and must be restored from the backup before it is updated again.
struct Execucao_Interrompida {
    QString diario;  // local path of its journal
    QString inicio;  // when it started, as the journal's header gives it
    QString fase;    // the phase it was in (empty: before the first)
    int passo = 0;   // and its pass (0: before the first)
    QString comando; // the last statement it sent (empty: none)
};

// Marks the newest journal in Pasta_Manutencao as interrupted when it has no outcome: an
// outcome line "resultado: interrompida ..." is added to it. Only while holding the lock
// against a second copy, so that no run is writing it.
void Marca_Execucao_Interrompida();

// The run of the newest journal when it was interrupted and nobody has yet chosen to go on
// after it.
std::optional<Execucao_Interrompida> Execucao_Interrompida_Pendente();

// Records in the interrupted run's journal that `usuario` chose to go on after it: it is
// not asked again.
void Confirma_Execucao_Interrompida(const Execucao_Interrompida &execucao, const QString &usuario);

// What the technician is told of it before a new run.
QString Texto_Execucao_Interrompida(const Execucao_Interrompida &execucao);
