// Benchmark release: the screen catalogue with the administrators' grants, alone.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("bench_inclui_telas");
        r.fases[20 - 1] = true;
        return r;
    }();
    return release;
}
