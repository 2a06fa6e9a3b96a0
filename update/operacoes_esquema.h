#pragma once

#include <QString>

class Consulta;
class Tdm;

// Existence checks against the connected user's data dictionary and the statements that
// create, drop and rename tables, keys, sequences and columns. Checks and schema
// statements use fdqry_Funcao (so a caller must not be walking its result), Executa_SQL
// uses fdqry_Atualiza. Nothing is caught: a refused statement raises EBancoDados.
class Operacoes_Esquema
{
public:
    explicit Operacoes_Esquema(Tdm &dm) : dm_(dm) {}

    bool Existe_Tabela(const QString &tabela);
    bool Existe_Campo(const QString &tabela, const QString &campo);
    bool Existe_Constraint(const QString &tabela);
    bool Existe_Indice(const QString &tabela);
    bool Existe_Sequencia(const QString &sequencia);
    // Whether any row of the table holds a value in the column (any row at all when `campo`
    // is empty).
    bool Tem_Valores(const QString &tabela, const QString &campo = {});

    void Cria_Tabela(const QString &tabela, const QString &definicoes);
    void Exclui_Tabela(const QString &tabela);
    void Renomeia_Tabela(const QString &tabela, const QString &novoNome);
    void Cria_PK(const QString &tabela, const QString &chave);
    // Drops the key T_PK, then the index T_PK when the table still has an index of that name.
    void Exclui_PK(const QString &tabela);
    void Exclui_Sequencia(const QString &sequencia);
    void Renomeia_Sequencia(const QString &sequencia, const QString &novoNome);
    void Renomeia_Campo(const QString &tabela, const QString &campo, const QString &novoNome);
    void Exclui_Campo(const QString &tabela, const QString &campo);
    void Executa_SQL(const QString &sql);

private:
    // Whether the select has a row; in plan mode, the branch's answer for "existe <predicado>".
    bool temLinha(const QString &sql, const QString &predicado);
    // Whether the dictionary select `sql` returns `nome` in `coluna`.
    bool temNome(const QString &sql, const QString &coluna, const QString &nome, const QString &predicado);
    // Whether the table has an index of that name (read from the same select as Existe_Indice).
    bool existeIndice(const QString &tabela, const QString &indice);

    Tdm &dm_;
};
