// Benchmark release for --verifica on a large installation: phase 04 converts the text
// column VLR of the 5-million-row table GRD to a number (the check reads its values once),
// and phase 06 starts a sequence at the greatest code of one of the 2,000 small tables.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("bench_verifica_grande");
        r.fases[4 - 1] = true;
        r.fases[6 - 1] = true;
        r.altera_campos = {{.passo = 1, .Tab = QStringLiteral("GRD"), .Cpo = QStringLiteral("VLR"),
                            .Tip_Ant = QStringLiteral("VARCHAR2"), .Tam_Ant = QStringLiteral("20"),
                            .Tip_Nov = QStringLiteral("NUMBER"), .Tam_Nov = QStringLiteral("12,2"),
                            .Cpo_Chv = QStringLiteral("COD")}};
        r.cria_sequencias = {{.passo = 1, .Tab = QStringLiteral("T1000"), .Cpo = QStringLiteral("COD"),
                              .Seq = QStringLiteral("SEQ_T1000")}};
        return r;
    }();
    return release;
}
