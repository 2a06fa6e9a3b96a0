#pragma once

#include "shared/plataforma.h"

#include <QString>

inline const QString Msg_Em_Execucao =
    QStringLiteral("A atualização da base de dados já está em execução neste computador.");

// Keeps a second copy of the program from running on the same computer while this one
// runs: the system's lock on a file in the folder of the run journals, held for the life of
// the object. The system lets the lock go when the process ends, however it ends, so a copy
// that died (or a file left empty or half written) never keeps the next one out.
class Execucao_Unica
{
public:
    Execucao_Unica();
    // False only while another running copy holds the lock. A lock that cannot be taken for
    // any other reason (a folder that cannot be written) lets the program run: the fault
    // goes to standard error.
    bool Obtida() const { return trava_.Situacao() != Trava_Arquivo::Estado::Ocupada; }

private:
    Trava_Arquivo trava_;
};
