// A release whose one statement takes long: a run can be stopped while the server works.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("demorada");
        r.fases[18 - 1] = true;
        r.roda_programa = {{1, QStringLiteral("call DBMS_SESSION.SLEEP(15)")}};
        return r;
    }();
    return release;
}
