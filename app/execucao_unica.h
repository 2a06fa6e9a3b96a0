#pragma once

#include <QLockFile>
#include <QString>

inline const QString Msg_Em_Execucao =
    QStringLiteral("A atualização da base de dados já está em execução neste computador.");

// Keeps a second copy of the program from running on the same computer while this one
// runs: a lock file in the folder of the run journals, held for the life of the object.
// A lock left by a process that died is taken over.
class Execucao_Unica
{
public:
    Execucao_Unica();
    // False when another running copy holds the lock. A lock that cannot be made for any
    // other reason (a folder that cannot be written) lets the program run: the fault goes
    // to standard error.
    bool Obtida() const { return obtida_; }

private:
    QLockFile trava_;
    bool obtida_ = true;
};
