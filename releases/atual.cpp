// This release: the correction of the labels' profile (phase 18) and nothing else. The
// version is neither checked nor written, and the logged-users test is off.
//
// How entries bind to passes: every entry names the pass of its phase on which it is
// applied (1 to the phase's maximum, 100; at most one entry per pass). A pass without an
// entry only moves the partial gauge.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("atual");
        r.fases[18 - 1] = true;
        r.chckbx_Tes_Usu_Log = false;
        r.chckbx_Val_Atu_Ver = false;
        r.jvclcedt_Dad_Fut = 0;
        r.Usa_Versao_Fixa = false;
        r.Versao_Fixa = 0;
        // Labels without a profile take their weighing's (1 where the weighing has none).
        r.roda_programa = {
            {50, QStringLiteral("update etq set prf=(select coalesce(prf, 1) from etq_pso where "
                                "cod=ent_nfp_cod and seq=ent_pso_seq) where sta<>'Gerada' and "
                                "prf is null")},
        };
        return r;
    }();
    return release;
}
