#pragma once

#include <QString>

// Statement texts the steps of phases 04, 06, 07, 08 and 16 build themselves, and the text
// rules of phases 06, 15 and 16. Pure functions: a release's plan can be printed from them
// without a database.

// Working column of phase 04 and working table of phase 08.
inline const QString Campo_Antigo = QStringLiteral("OLD_CAMPO");
inline const QString Tabela_Temporaria = QStringLiteral("TMP");

// Working data an interrupted run left behind: how many rows hold a value in the column
// (every row of the table when `campo` is empty), and why the pass stops instead of
// dropping it.
QString Sql_Conta_Valores(const QString &tabela, const QString &campo = {});
QString Texto_Campo_Antigo_Com_Valores(const QString &tabela);
QString Texto_Tabela_Temporaria_Com_Linhas();

// Phase 04.
QString Sql_Adiciona_Campo_Antigo(const QString &tabela, const QString &tipoAntigo,
                                  const QString &tamanhoAntigo);
QString Sql_Copia_Para_Campo_Antigo(const QString &tabela, const QString &campo);
QString Sql_Esvazia_Campo(const QString &tabela, const QString &campo);
QString Sql_Modifica_Campo(const QString &tabela, const QString &campo, const QString &tipoNovo,
                           const QString &tamanhoNovo);
QString Sql_Copia_Do_Campo_Antigo(const QString &tabela, const QString &campo,
                                  const QString &tamanhoNovo);

// Phase 06.
QString Sql_Maximo_Campo(const QString &tabela, const QString &campo);
QString Sql_Cria_Sequencia(const QString &sequencia, qint64 valorInicial);
// Text of the dialog shown when the table of the sequence does not exist.
QString Texto_Sequencia_Sem_Tabela(const QString &sequencia, const QString &tabela);

// Phase 07.
QString Sql_Adiciona_Campo(const QString &tabela, const QString &campo, const QString &tipo,
                           const QString &tamanho);
QString Sql_Preenche_Campo(const QString &tabela, const QString &campo, const QString &valor);

// Phase 08.
QString Sql_Copia_Da_Temporaria(const QString &tabela, const QString &campos);

// Phase 15: the new name of a file M; everything after the first character of the old
// text is replaced (the new text alone when the old one does not occur in M).
QString Novo_Nome_Arquivo(const QString &nome, const QString &textoAntigo, const QString &textoNovo);

// Phase 16.
QString Sql_Seleciona_Substituicao(const QString &tabela, const QString &campo,
                                   const QString &campoChave, const QString &condicao,
                                   const QString &textoAntigo);
// The value with every occurrence of the old text, found without regard to case, replaced.
QString Substitui_Texto(const QString &valor, const QString &textoAntigo, const QString &textoNovo);
QString Sql_Atualiza_Substituicao(const QString &tabela, const QString &campo, const QString &valor,
                                  const QString &condicao);
