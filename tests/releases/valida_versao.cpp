// A release that validates and stamps the data version: the demo installation is at 214,
// this release brings it to 215 with the same label correction as the current one.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("valida_versao");
        r.fases[18 - 1] = true;
        r.chckbx_Val_Atu_Ver = true;
        r.jvclcedt_Dad_Fut = 215;
        r.roda_programa = {
            {50, QStringLiteral("update etq set prf=(select coalesce(prf, 1) from etq_pso where "
                                "cod=ent_nfp_cod and seq=ent_pso_seq) where sta<>'Gerada' and "
                                "prf is null")},
        };
        return r;
    }();
    return release;
}
