// Benchmark release: the packing-list stock report, alone.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("bench_diferenca_estoque");
        r.fases[22 - 1] = true;
        return r;
    }();
    return release;
}
