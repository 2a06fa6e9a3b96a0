// Phases 10 to 17: dropping tables, sequences and columns, deleting records, deleting and
// renaming files, replacing texts and adding operations.

#include "update/atualizador.h"

void Atualizador::Exclui_Tabelas() { Fase_Indisponivel(10); }
void Atualizador::Exclui_Sequencias() { Fase_Indisponivel(11); }
void Atualizador::Exclui_Campos() { Fase_Indisponivel(12); }
void Atualizador::Exclui_Registros() { Fase_Indisponivel(13); }
void Atualizador::Exclui_Arquivos() { Fase_Indisponivel(14); }
void Atualizador::Renomeia_Arquivos() { Fase_Indisponivel(15); }
void Atualizador::Substitui_Strings() { Fase_Indisponivel(16); }
void Atualizador::Inclui_Operacoes() { Fase_Indisponivel(17); }
