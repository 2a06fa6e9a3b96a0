#pragma once

#include "data/comando_odbc.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

class Tdm;

// One field of the current row, read as text or number where the query keeps the row: it
// is read at once (FieldByName(...).AsString()), before the query moves on.
class Campo
{
public:
    explicit Campo(const QVariant &valor) : valor_(valor) {}
    bool IsNull() const { return valor_.isNull(); }
    QString AsString() const;
    // The value's text without a copy: where the query keeps it when the driver gave text
    // (decimals do), otherwise converted into `copia`.
    const QString &Texto(QString &copia) const;
    // Raises EConversao when the value is not an integer.
    qint64 AsInteger() const;
    double AsFloat() const;
    const QVariant &Valor() const { return valor_; }

private:
    const QVariant &valor_;
};

// A query on the module's connection, used the same way everywhere: clear the SQL text,
// add the statement, then open it (select) or execute it (anything else).
class Consulta
{
public:
    Consulta(Tdm &dm, bool buscaTudo);

    void Limpa_SQL();
    void Adiciona_SQL(const QString &linha);
    QString Texto_SQL() const { return sql_.size() == 1 ? sql_.first() : sql_.join(QLatin1Char('\n')); }

    void Abre();     // runs a select and positions on its first row
    void Executa();  // runs any other statement
    void Fecha();
    bool Aberta() const { return aberta_; }

    bool Vazia() const;           // the result has no row
    bool Fim() const;             // past the last row
    void Proximo();               // next row
    int Quantidade() const;       // rows fetched so far; all of them, from the start, when fetching all
    Campo FieldByName(const QString &nome) const; // case-insensitive; raises on unknown

private:
    bool buscaLinha();
    void executa(bool selecao);
    void descartaResultado();
    int indiceDoCampo(const QString &nome) const;

    Tdm &dm_;
    bool buscaTudo_;
    QStringList sql_;
    ComandoOdbc comando_;
    unsigned nomesVistos_ = 0;            // the field names the look-ups below were made in
    mutable std::vector<std::pair<QString, int>> indices_; // field names looked up so far
    // The values of the rows held, one row after the other in one block reused from one
    // result to the next: the current row only, or every row fetched where the driver cannot
    // count them before they are read and the query needs their count on opening.
    std::vector<QVariant> valores_;
    bool retem_ = false;                  // every row fetched is held
    std::size_t largura_ = 0;             // fields per row
    std::size_t linhas_ = 0;              // rows fetched so far
    std::size_t primeira_ = 0;            // the first row held
    qint64 total_ = -1;                   // the rows counted on opening, -1 when not counted
    std::size_t atual_ = 0;
    bool esgotada_ = true;
    bool aberta_ = false;
};

// A shared query used as everywhere in the suite: clear its text, add the statement as its
// only line, then execute it or open it.
inline void Executa_Comando(Consulta &consulta, const QString &sql)
{
    consulta.Limpa_SQL();
    consulta.Adiciona_SQL(sql);
    consulta.Executa();
}

inline void Abre_Consulta(Consulta &consulta, const QString &sql)
{
    consulta.Limpa_SQL();
    consulta.Adiciona_SQL(sql);
    consulta.Abre();
}
