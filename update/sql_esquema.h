#pragma once

#include <QString>

// Statement texts of the schema operations. Names go in bare, as given; texts compared
// with dictionary values are quoted.

QString Sql_Existe_Tabela(const QString &tabela);
QString Sql_Existe_Campo(const QString &tabela);
QString Sql_Existe_Constraint(const QString &tabela);
QString Sql_Existe_Indice(const QString &tabela);
QString Sql_Existe_Sequencia(const QString &sequencia);

QString Sql_Cria_Tabela(const QString &tabela, const QString &definicoes);
QString Sql_Exclui_Tabela(const QString &tabela);
QString Sql_Renomeia(const QString &nome, const QString &novoNome);
QString Sql_Cria_PK(const QString &tabela, const QString &chave);
QString Sql_Exclui_Constraint_PK(const QString &tabela);
QString Sql_Exclui_Indice_PK(const QString &tabela);
QString Sql_Exclui_Sequencia(const QString &sequencia);
QString Sql_Renomeia_Campo(const QString &tabela, const QString &campo, const QString &novoNome);
QString Sql_Exclui_Campo(const QString &tabela, const QString &campo);
