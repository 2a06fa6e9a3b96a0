#pragma once

#include "update/dependencias_esquema.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Tdm;

// A model of the connected user's schema, read once from the data dictionary: tables with
// their columns (type, size, nullability), constraints and indexes, sequences, and what holds
// on to them (foreign keys, views, objects of other kinds). The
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
        // While the table's rows are the server's: what the column will hold, as an expression
        // over the server's table (at first the column's own name; a literal or null once the
        // release fills it). Empty when the values are of the release's own making.
        QString origem;
        // Values that stand for all of them wherever a value may not fit: the least and the
        // greatest of each form (the text with every digit a zero), as Oracle writes them as
        // text, nulls left out. Read from the server when first needed.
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

    // Runs a select on the server and returns its rows (a null as a null text). `oQue` says
    // what is read, for whoever waits. Only called where an outcome depends on data, with
    // selects that the server sums up (a count, a least and greatest value, a group by).
    using Leitor = std::function<QList<QStringList>(const QString &sql, const QString &oQue)>;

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

    // Whether a count of the phases (rows of a table, values of a column) would be above
    // zero; nullopt for any other select.
    std::optional<bool> Tem_Dados(const QString &consulta);
    // The answer the run would use of the last select applied, when it reads one: where
    // phase 06 would start its sequence.
    const QString &Valor_Lido() const { return valorLido_; }
    // The reads of rows the server refused, with its reason: what depended on them was not
    // judged.
    const QStringList &Leituras_Recusadas() const { return recusadas_; }

    void Define_Leitor(Leitor leitor) { leitor_ = std::move(leitor); }

    QMap<QString, Tabela> tabelas;
    QMap<QString, QString> indices; // name -> table
    QMap<QString, QStringList> indicesUnicos; // unique indexes outside the keys: name -> columns
    // The columns of each server table's key, which its rows are known to satisfy.
    QMap<QString, QStringList> chavesServidor;
    QSet<QString> sequencias;
    Dependencias_Esquema dependencias;
    QString conjunto = QStringLiteral("AL32UTF8"); // the database's character set

private:
    Juizo aplica(const QString &sql);
    const QStringList &valores(const Tabela &tabela, Coluna &coluna);
    QString nomeEmUso(const QString &nome) const;
    Juizo comVisoes(Mudanca mudanca, const QString &tabela, const QString &coluna = {}) const;

    // Judgements that read the server's rows (modelo_dados.cpp).
    QList<QStringList> le(const QString &sql, const QString &oQue);
    QString repetidos(const Tabela &tabela, const QStringList &campos, const QString &nomeChave);
    QString unicosQuebrados(const Tabela &tabela, const QString &campo);
    QString nulosCopiados(const Tabela &destino, const Tabela &fonte, const QStringList &destinos,
                          const QStringList &origens);
    Juizo maiorValor(Tabela &tabela, Coluna &coluna);
    bool temLinhas(const Tabela &tabela);

    Leitor leitor_;
    QHash<QString, QList<QStringList>> lidos_; // each read once
    QString valorLido_;
    QStringList recusadas_;
    QSet<QString> comPadrao_; // "TABELA.CAMPO" of the columns made with a default
    int restricoesCriadas_ = 0;
    QMap<QString, QString> indicesComAChave_; // a key's index dropped with it -> its table
};

// A type as the technician reads it: NUMBER(10,2), VARCHAR2(10), DATE.
QString Texto_Tipo(const QString &tipo, const QString &tamanho);
// Why a value (as text) cannot be stored in a column of this type; empty when it can. A text's
// size counts bytes of the database's character set unless it is in characters ("n CHAR").
QString Valor_Nao_Cabe(const QString &valor, const QString &tipo, const QString &tamanho,
                       const QString &conjunto = QStringLiteral("AL32UTF8"));
