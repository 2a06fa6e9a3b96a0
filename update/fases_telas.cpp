// Phase 20: the suite's catalogue of screens and the administrators' grants.

#include "update/atualizador.h"

void Atualizador::Inclui_Telas() { Fase_Indisponivel(20); }
