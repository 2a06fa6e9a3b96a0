#pragma once

#include "update/release.h"

#include <QStringList>

// A release that switches one phase on with one entry on `passo`, its members given as
// texts in the order of the entry ("true" for Recria_PK). Phases without a step get none.
inline Release Release_Com_Entrada(int fase, const QStringList &v, int passo = 1)
{
    Release r;
    r.nome = QStringLiteral("teste");
    r.fases[static_cast<std::size_t>(fase - 1)] = true;
    const auto s = [&v](int i) { return v.value(i); };
    const auto b = [&v](int i) { return v.value(i) == QStringLiteral("true"); };
    switch (fase) {
    case 1: r.renomeia_tabelas = {{passo, s(0), s(1), s(2)}}; break;
    case 2: r.renomeia_sequencias = {{passo, s(0), s(1)}}; break;
    case 3: r.renomeia_campos = {{passo, s(0), s(1), s(2), s(3), b(4)}}; break;
    case 4: r.altera_campos = {{passo, s(0), s(1), s(2), s(3), s(4), s(5), s(6), b(7)}}; break;
    case 5: r.cria_tabelas = {{passo, s(0), s(1), s(2)}}; break;
    case 6: r.cria_sequencias = {{passo, s(0), s(1), s(2)}}; break;
    case 7: r.cria_campos_final = {{passo, s(0), s(1), s(2), s(3), s(4)}}; break;
    case 8: r.reordena_campos = {{passo, s(0), s(1), s(2), s(3)}}; break;
    case 10: r.exclui_tabelas = {{passo, s(0)}}; break;
    case 11: r.exclui_sequencias = {{passo, s(0)}}; break;
    case 12: r.exclui_campos = {{passo, s(0), s(1)}}; break;
    case 14: r.exclui_arquivos = {{passo, s(0)}}; break;
    case 15: r.renomeia_arquivos = {{passo, s(0), s(1), s(2), s(3)}}; break;
    case 16: r.substitui_strings = {{passo, s(0), s(1), s(2), s(3), s(4), s(5), s(6)}}; break;
    default: break;
    }
    return r;
}
