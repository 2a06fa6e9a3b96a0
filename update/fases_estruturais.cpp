// Phases 01 to 09: renaming, altering, creating, rebuilding and filling tables, sequences
// and columns.

#include "update/atualizador.h"

void Atualizador::Renomeia_Tabelas() { Fase_Indisponivel(1); }
void Atualizador::Renomeia_Sequencias() { Fase_Indisponivel(2); }
void Atualizador::Renomeia_Campos() { Fase_Indisponivel(3); }
void Atualizador::Altera_Campos() { Fase_Indisponivel(4); }
void Atualizador::Cria_Tabelas() { Fase_Indisponivel(5); }
void Atualizador::Cria_Sequencias() { Fase_Indisponivel(6); }
void Atualizador::Cria_Campos_Final() { Fase_Indisponivel(7); }
void Atualizador::Reordena_Campos() { Fase_Indisponivel(8); }
void Atualizador::Preenche_Campos() { Fase_Indisponivel(9); }
