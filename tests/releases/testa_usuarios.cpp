// A release that lists the suite's running clients at start-up: the logged-users test is
// ticked, and the run itself is the current one's label correction.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("testa_usuarios");
        r.fases[18 - 1] = true;
        r.chckbx_Tes_Usu_Log = true;
        r.roda_programa = {
            {50, QStringLiteral("update etq set prf=(select coalesce(prf, 1) from etq_pso where "
                                "cod=ent_nfp_cod and seq=ent_pso_seq) where sta<>'Gerada' and "
                                "prf is null")},
        };
        return r;
    }();
    return release;
}
