// A release that rebuilds a large table in a new column order (phase 08): a run can be
// killed while the server works on one of its statements.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("interrompe_reordena");
        r.fases[8 - 1] = true;
        r.reordena_campos = {{.passo = 1, .Tab = QStringLiteral("REO"),
                              .Def_Cpo = QStringLiteral("NUM NUMBER (9) not null, DSC VARCHAR2 (30)"),
                              .Lst_Cpo = QStringLiteral("NUM, DSC"), .Cpo_Chv = QStringLiteral("NUM")}};
        return r;
    }();
    return release;
}
