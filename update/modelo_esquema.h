#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Tdm;

// A model of the connected user's schema, read once from the data dictionary: tables with
// their columns (type, size, nullability), constraints and indexes, and sequences. The
// statements the update tool sends are applied to it, and the selects of its existence
// checks are answered from it, so that a release can be followed statement by statement
// while the database stays as it is.
class Modelo_Esquema
{
public:
    struct Coluna {
        QString nome;
        QString tipo;    // Oracle's name, upper case: VARCHAR2, NUMBER, DATE, ...
        QString tamanho; // as between the type's parentheses: 10, 10 CHAR, 10,2; empty when none
        bool obrigatoria = false; // by a not-null of its own, not only as a key column
        // The column's name on the server while it still holds the server's values (empty:
        // values of the release's own making), and those values once known (not null ones,
        // as text).
        QString origem;
        std::optional<QStringList> valores;
    };
    struct Tabela {
        QString nome;
        QString origem; // the table's name on the server while its rows are the server's
        QList<Coluna> colunas;
        QMap<QString, QChar> restricoes; // name -> P (primary key), U, R or C
        QStringList chave;               // columns of the primary key
        Coluna *coluna(const QString &nome);
        // Whether the column may not hold nulls: a not-null of its own, or its place in the
        // key (which the column loses with the key).
        bool obrigatoria(const Coluna &coluna) const { return coluna.obrigatoria || chave.contains(coluna.nome); }
    };

    // Reads the values of a column on the server: the select's single column, null rows left
    // out. Only called where an outcome depends on data.
    using Leitor = std::function<QStringList(const QString &sql)>;

    // The schema as the dictionary views show it now.
    static Modelo_Esquema Le(Tdm &dm);

    // What a statement would do: applied when it would go through; otherwise the reason it
    // would fail, or that the model cannot judge it.
    struct Juizo {
        enum Resultado { Passa, Falha, Nao_Julgado };
        Resultado resultado = Passa;
        QString motivo;  // of a failure
        QString aviso;   // something the release did not expect, that fails nothing by itself
    };
    Juizo Aplica(const QString &sql);

    // Whether a select on the dictionary views (columns compared with `=` to quoted texts,
    // joined by `and`) would return a row.
    bool Tem_Linha(const QString &consulta) const;

    void Define_Leitor(Leitor leitor) { leitor_ = std::move(leitor); }

    QMap<QString, Tabela> tabelas;
    QMap<QString, QString> indices; // name -> table
    QSet<QString> sequencias;
    QString conjunto = QStringLiteral("AL32UTF8"); // the database's character set

private:
    Juizo aplica(const QString &sql);
    const QStringList &valores(const Tabela &tabela, Coluna &coluna);
    QString nomeEmUso(const QString &nome) const;

    Leitor leitor_;
    int restricoesCriadas_ = 0;
};

// A type as the technician reads it: NUMBER(10,2), VARCHAR2(10), DATE.
QString Texto_Tipo(const QString &tipo, const QString &tamanho);
// Why a value (as text) cannot be stored in a column of this type; empty when it can. A text's
// size counts bytes of the database's character set unless it is in characters ("n CHAR").
QString Valor_Nao_Cabe(const QString &valor, const QString &tipo, const QString &tamanho,
                       const QString &conjunto = QStringLiteral("AL32UTF8"));
