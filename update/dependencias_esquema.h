#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class Modelo_Esquema;
class Tdm;

// What other objects of the schema hold on to the tables, keys and columns a release
// changes: foreign keys, views, and objects of other kinds whose names a table or sequence
// of the release would take. Each judgement names the object in the way.
struct Dependencias_Esquema {
    struct Chave_Estrangeira {
        QString nome, tabela;
        QStringList colunas;
        QString referenciada; // the key or unique constraint it points at
    };
    struct Visao {
        QString nome;
        QSet<QString> tabelas; // by name, as Oracle keeps a view's text
        QSet<QString> seguidas; // the same tables, followed through renames (the stand-in's way)
        QString texto;          // upper case
        QSet<QString> visoes;   // the views it is made from
    };
    QList<Chave_Estrangeira> estrangeiras;
    // Objects of kinds other than tables, sequences and indexes, by name: their type.
    QMap<QString, QString> objetos;
    QMap<QString, Visao> visoes;
    // The server is the stand-in, which refuses some changes Oracle lets through.
    bool servidorTestes = false;
};

// Views, their tables and the other objects of the schema, from the dictionary.
void Le_Dependencias(Tdm &dm, Modelo_Esquema &modelo);

// Each returns why the statement would fail, or empty when nothing holds on to it.
// A key or unique constraint that foreign keys point at cannot be dropped.
QString Restricao_Referenciada(const Modelo_Esquema &modelo, const QString &restricao);
// A table whose keys other tables' foreign keys point at cannot be dropped.
QString Tabela_Referenciada(const Modelo_Esquema &modelo, const QString &tabela);
// A column of a key that foreign keys point at cannot be dropped.
QString Coluna_Referenciada(const Modelo_Esquema &modelo, const QString &tabela, const QString &coluna);
// A foreign-key column cannot take a type of another kind than the column it points at.
QString Tipo_Contra_Referencia(const Modelo_Esquema &modelo, const QString &tabela, const QString &coluna,
                               const QString &tipo, const QString &tamanho);
// A name a table, view, sequence or synonym already has (one namespace on Oracle).
QString Objeto_Com_Nome(const Modelo_Esquema &modelo, const QString &nome);
// A name the stand-in refuses where Oracle takes it: on Oracle indexes have names of their
// own, on the stand-in they share them with tables, views and sequences.
QString Nome_De_Indice_No_Servidor_Testes(const Modelo_Esquema &modelo, const QString &nome, bool indice);

// The views a change of the table (or of one of its columns, when given) leaves invalid on
// Oracle: a warning naming them. Where the stand-in refuses the change instead, `recusa`
// says why.
struct Efeito_Visoes {
    QString aviso, recusa;
};
enum class Mudanca { Exclui, Renomeia, Altera };
Efeito_Visoes Visoes_Afetadas(const Modelo_Esquema &modelo, Mudanca mudanca, const QString &tabela,
                              const QString &coluna = {});

// What the model keeps in step when a statement goes through.
void Tabela_Renomeada(Dependencias_Esquema &d, const QString &de, const QString &para);
void Tabela_Excluida(Dependencias_Esquema &d, const QString &tabela);
void Coluna_Renomeada(Dependencias_Esquema &d, const QString &tabela, const QString &de, const QString &para);
void Coluna_Excluida(Dependencias_Esquema &d, const QString &tabela, const QString &coluna);
void Restricao_Excluida(Dependencias_Esquema &d, const QString &restricao);
