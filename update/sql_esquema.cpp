#include "update/sql_esquema.h"

#include "shared/sql_texto.h"

QString Sql_Existe_Tabela(const QString &tabela)
{
    return QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = ") + QuotedStr(tabela);
}

QString Sql_Existe_Campo(const QString &tabela)
{
    return QStringLiteral("select COLUMN_NAME from USER_TAB_COLUMNS where TABLE_NAME = ")
           + QuotedStr(tabela);
}

QString Sql_Existe_Constraint(const QString &tabela)
{
    return QStringLiteral("select CONSTRAINT_NAME from USER_CONSTRAINTS where TABLE_NAME = ")
           + QuotedStr(tabela);
}

QString Sql_Existe_Indice(const QString &tabela)
{
    return QStringLiteral("select INDEX_NAME from USER_INDEXES where TABLE_NAME = ") + QuotedStr(tabela);
}

QString Sql_Existe_Sequencia(const QString &sequencia)
{
    return QStringLiteral("select SEQUENCE_NAME from USER_SEQUENCES where SEQUENCE_NAME = ")
           + QuotedStr(sequencia);
}

QString Sql_Cria_Tabela(const QString &tabela, const QString &definicoes)
{
    return QStringLiteral("create table ") + tabela + QStringLiteral(" (") + definicoes
           + QStringLiteral(")");
}

QString Sql_Exclui_Tabela(const QString &tabela)
{
    return QStringLiteral("drop table ") + tabela + QStringLiteral(" purge");
}

QString Sql_Renomeia(const QString &nome, const QString &novoNome)
{
    return QStringLiteral("rename ") + nome + QStringLiteral(" to ") + novoNome;
}

QString Sql_Cria_PK(const QString &tabela, const QString &chave)
{
    return QStringLiteral("alter table ") + tabela + QStringLiteral(" add constraint ") + tabela
           + QStringLiteral("_PK ") + QStringLiteral(" primary key ") + QStringLiteral("(") + chave
           + QStringLiteral(")");
}

QString Sql_Exclui_Constraint_PK(const QString &tabela)
{
    return QStringLiteral("alter table ") + tabela + QStringLiteral(" drop constraint ") + tabela
           + QStringLiteral("_PK ");
}

QString Sql_Exclui_Indice_PK(const QString &tabela)
{
    return QStringLiteral("drop index ") + tabela + QStringLiteral("_PK ");
}

QString Sql_Exclui_Sequencia(const QString &sequencia)
{
    return QStringLiteral("drop sequence ") + sequencia;
}

QString Sql_Renomeia_Campo(const QString &tabela, const QString &campo, const QString &novoNome)
{
    return QStringLiteral("alter table ") + tabela + QStringLiteral(" rename column ") + campo
           + QStringLiteral(" to ") + novoNome;
}

QString Sql_Exclui_Campo(const QString &tabela, const QString &campo)
{
    return QStringLiteral("alter table ") + tabela + QStringLiteral(" drop column ") + campo;
}
