#include "update/operacoes_esquema.h"

#include "data/data_module.h"
#include "shared/plano.h"
#include "shared/sql_texto.h"
#include "update/sql_esquema.h"
#include "update/sql_fases.h"

bool Operacoes_Esquema::temLinha(const QString &sql, const QString &predicado)
{
    if (Plano *plano = Plano_Ativo())
        return plano->Condicao(predicado, sql);
    Consulta &q = dm_.fdqry_Funcao;
    Abre_Consulta(q, sql);
    return !q.Vazia();
}

bool Operacoes_Esquema::Existe_Tabela(const QString &tabela)
{
    return temLinha(Sql_Existe_Tabela(tabela), QStringLiteral("a tabela ") + tabela);
}

bool Operacoes_Esquema::temNome(const QString &sql, const QString &coluna, const QString &nome,
                                const QString &predicado)
{
    // A plan has no rows to scan: the name goes into the condition.
    if (Plano_Ativo())
        return temLinha(sql + QStringLiteral(" and %1 = ").arg(coluna) + QuotedStr(nome), predicado);
    Consulta &q = dm_.fdqry_Funcao;
    temLinha(sql, predicado);
    for (; !q.Fim(); q.Proximo())
        if (q.FieldByName(coluna).AsString() == nome)
            return true;
    return false;
}

bool Operacoes_Esquema::Existe_Campo(const QString &tabela, const QString &campo)
{
    return temNome(Sql_Existe_Campo(tabela), QStringLiteral("COLUMN_NAME"), campo,
                   QStringLiteral("o campo %1 na tabela %2").arg(campo, tabela));
}

bool Operacoes_Esquema::Existe_Constraint(const QString &tabela)
{
    return temLinha(Sql_Existe_Constraint(tabela), QStringLiteral("alguma constraint na tabela ") + tabela);
}

bool Operacoes_Esquema::Existe_Indice(const QString &tabela)
{
    return temLinha(Sql_Existe_Indice(tabela), QStringLiteral("algum índice na tabela ") + tabela);
}

bool Operacoes_Esquema::existeIndice(const QString &tabela, const QString &indice)
{
    return temNome(Sql_Existe_Indice(tabela), QStringLiteral("INDEX_NAME"), indice,
                   QStringLiteral("o índice ") + indice);
}

bool Operacoes_Esquema::Existe_Sequencia(const QString &sequencia)
{
    return temLinha(Sql_Existe_Sequencia(sequencia), QStringLiteral("a sequência ") + sequencia);
}

bool Operacoes_Esquema::Tem_Valores(const QString &tabela, const QString &campo)
{
    const QString sql = Sql_Conta_Valores(tabela, campo);
    if (Plano *plano = Plano_Ativo())
        return plano->Condicao(campo.isEmpty() ? QStringLiteral("alguma linha na tabela ") + tabela
                                               : QStringLiteral("algum valor no campo %1 da tabela %2")
                                                     .arg(campo, tabela),
                               sql);
    Consulta &q = dm_.fdqry_Funcao;
    Abre_Consulta(q, sql);
    return q.FieldByName(QStringLiteral("QTD")).AsInteger() > 0;
}

void Operacoes_Esquema::Cria_Tabela(const QString &tabela, const QString &definicoes)
{
    Executa_Comando(dm_.fdqry_Funcao, Sql_Cria_Tabela(tabela, definicoes));
}

void Operacoes_Esquema::Exclui_Tabela(const QString &tabela)
{
    Executa_Comando(dm_.fdqry_Funcao, Sql_Exclui_Tabela(tabela));
}

void Operacoes_Esquema::Renomeia_Tabela(const QString &tabela, const QString &novoNome)
{
    Executa_Comando(dm_.fdqry_Funcao, Sql_Renomeia(tabela, novoNome));
}

void Operacoes_Esquema::Cria_PK(const QString &tabela, const QString &chave)
{
    Executa_Comando(dm_.fdqry_Funcao, Sql_Cria_PK(tabela, chave));
}

void Operacoes_Esquema::Exclui_PK(const QString &tabela)
{
    // The key is dropped without looking first: a table without T_PK makes this fail, so a
    // release written against another schema stops here instead of going on quietly. The
    // database drops the key's own index with the key; an index T_PK left (one the key only
    // used) is dropped too, while the table's other indexes are no reason to try.
    Executa_Comando(dm_.fdqry_Funcao, Sql_Exclui_Constraint_PK(tabela));
    if (existeIndice(tabela, tabela + QStringLiteral("_PK")))
        Executa_Comando(dm_.fdqry_Funcao, Sql_Exclui_Indice_PK(tabela));
}

void Operacoes_Esquema::Exclui_Sequencia(const QString &sequencia)
{
    Executa_Comando(dm_.fdqry_Funcao, Sql_Exclui_Sequencia(sequencia));
}

void Operacoes_Esquema::Renomeia_Sequencia(const QString &sequencia, const QString &novoNome)
{
    Executa_Comando(dm_.fdqry_Funcao, Sql_Renomeia(sequencia, novoNome));
}

void Operacoes_Esquema::Renomeia_Campo(const QString &tabela, const QString &campo,
                                       const QString &novoNome)
{
    Executa_Comando(dm_.fdqry_Funcao, Sql_Renomeia_Campo(tabela, campo, novoNome));
}

void Operacoes_Esquema::Exclui_Campo(const QString &tabela, const QString &campo)
{
    Executa_Comando(dm_.fdqry_Funcao, Sql_Exclui_Campo(tabela, campo));
}

void Operacoes_Esquema::Executa_SQL(const QString &sql) { Executa_Comando(dm_.fdqry_Atualiza, sql); }
