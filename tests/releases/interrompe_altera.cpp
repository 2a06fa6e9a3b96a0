// A release that changes the type of a column of a large table (phase 04): a run can be
// killed while the server works on one of its statements.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("interrompe_altera");
        r.fases[4 - 1] = true;
        r.altera_campos = {{.passo = 1, .Tab = QStringLiteral("PES"), .Cpo = QStringLiteral("PSO"),
                            .Tip_Ant = QStringLiteral("VARCHAR2"), .Tam_Ant = QStringLiteral("10"),
                            .Tip_Nov = QStringLiteral("NUMBER"), .Tam_Nov = QStringLiteral("10,2"),
                            .Cpo_Chv = QStringLiteral("COD"), .Recria_PK = false}};
        return r;
    }();
    return release;
}
