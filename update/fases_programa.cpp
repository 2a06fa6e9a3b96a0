// Phases 18 (the release's data correction), 19 (screen removal), 21 (where a column is
// used) and 22 (packing lists whose stock does not add up).

#include "update/atualizador.h"
#include "update/fases.h"

void Atualizador::Roda_Programa()
{
    Executa_Fase(18, Maximo_Passos, [this](int passo) {
        if (const Entrada_Programa *entrada = Entrada_Do_Passo(release_.roda_programa, passo))
            esquema.Executa_SQL(entrada->sql);
    });
}

void Atualizador::Exclui_Telas() { Fase_Indisponivel(19); }

void Atualizador::Onde_Usa_Campos() { Fase_Indisponivel(21); }

void Atualizador::Diferenca_Estoque_Romaneio() { Fase_Indisponivel(22); }
