// A release that removes a screen, rebuilds the screen catalogue with the administrators'
// grants, and writes the where-used and packing-list stock reports.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("telas_relatorios");
        r.fases[19 - 1] = true;
        r.fases[20 - 1] = true;
        r.fases[21 - 1] = true;
        r.fases[22 - 1] = true;
        r.exclui_telas = {{1, 900}};
        r.onde_usa_campos = {{1, QStringLiteral("ROM_NUM")}};
        return r;
    }();
    return release;
}
