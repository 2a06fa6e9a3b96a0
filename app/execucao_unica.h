#pragma once

#include "shared/plataforma.h"

#include <QString>
#include <optional>

inline const QString Msg_Em_Execucao =
    QStringLiteral("A atualização da base de dados já está em execução neste computador.");

// Keeps a second copy of the program from running on the same computer while this one
// runs: the system's lock on a file in the folder of the run journals, held for the life of
// the object. The system lets the lock go when the process ends, however it ends, so a copy
// that died (or a file left empty or half written) never keeps the next one out. Folder and
// file are for administrators only, so nobody else can hold the lock either.
class Execucao_Unica
{
public:
    Execucao_Unica();
    // The lock is this copy's: it may run.
    bool Obtida() const { return trava_ && trava_->Situacao() == Trava_Arquivo::Estado::Obtida; }
    // Another running copy holds it.
    bool Ocupada() const { return trava_ && trava_->Situacao() == Trava_Arquivo::Estado::Ocupada; }
    // Neither: the folder or the file could not be made (a read-only or full drive, a
    // file where the folder should be). What the dialog that refuses the run says.
    QString Falha() const;

private:
    std::optional<Trava_Arquivo> trava_;
    QString falhaPasta_;
};
