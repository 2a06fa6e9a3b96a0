// A release whose one statement changes the backup parameter: a test holds that row in
// another session, so the run waits for it.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("espera_bloqueio");
        r.fases[18 - 1] = true;
        r.roda_programa = {{1, QStringLiteral("update PRM_GER set PST_BKP = PST_BKP")}};
        return r;
    }();
    return release;
}
