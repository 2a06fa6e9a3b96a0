#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlDatabase;

// One statement handle of its own on the connection Qt's ODBC driver opened, kept from one
// statement to the next. Qt's query object frees its handle and allocates a new one for
// every statement it executes, which cost the driver manager and the driver more than the
// statement's own round trip; a phase sends tens of thousands.
//
// Values come as Qt's ODBC driver gives them with high precision: integers as numbers,
// decimals and floating point as their text, dates and times as such, a null as a null of
// the column's type.
class ComandoOdbc
{
public:
    ComandoOdbc() = default;
    // Leaves the handle to its connection, whose closing frees it.
    ~ComandoOdbc() = default;
    ComandoOdbc(const ComandoOdbc &) = delete;
    ComandoOdbc &operator=(const ComandoOdbc &) = delete;

    // Makes a handle on the open connection `db`, opened for the `abertura`-th time, in place
    // of the one it had. False, with Erro(), when the driver is not ODBC or refuses a handle.
    bool Liga(const QSqlDatabase &db, unsigned abertura);
    // Whether it has a handle made on the connection's `abertura`-th opening.
    bool Ligado(unsigned abertura) const { return comando_ && abertura == abertura_; }
    // Gives the handle up. `abertura`: the opening of the connection that is open now (0 when
    // none is); a handle made on another was freed when its connection closed, and is only
    // dropped.
    void Libera(unsigned abertura);

    // Asks the driver for results that can be counted before they are read (a static
    // cursor: a snapshot of the rows, as a result fetched whole is) for the statements to
    // come. Where it gives another kind of cursor, Conta tells nothing.
    void Contavel();

    // Runs a statement, closing the previous one's rows first. False, with Erro().
    bool Executa(const QString &sql);
    // The rows of the result just executed, leaving it before its first row; -1 when the
    // handle cannot count them. False, with Erro(), on a failure.
    bool Conta(qint64 &linhas);
    int Colunas() const { return int(colunas_.size()); }
    // The column names; NomesMudaram() counts every result whose names differ from the
    // last one's.
    const QStringList &Nomes() const { return nomes_; }
    unsigned NomesMudaram() const { return mudancasNomes_; }
    // Rows changed by a statement that is not a select; -1 when the driver can't tell.
    qint64 Linhas_Afetadas() const { return linhasAfetadas_; }
    // Appends the values of the next row to `valores`; false past the last row, or on a
    // failure, with Erro(). A statement that gave a second result after its rows fails
    // there.
    bool Proxima(std::vector<QVariant> &valores);
    const QString &Erro() const { return erro_; }

private:
    bool descreve(short quantidade);
    bool semOutroResultado();
    QVariant valor(unsigned short coluna, int tipo);
    void anotaErro(short tipoHandle, void *handle);

    void *comando_ = nullptr; // SQLHSTMT
    unsigned abertura_ = 0;   // the connection's opening it was made on
    bool cursorAberto_ = false; // results not read to the end may be left on the handle
    bool estatico_ = false;     // results can be counted before they are read
    qint64 linhasAfetadas_ = -1;
    std::vector<int> colunas_; // each column's QMetaType
    QStringList nomes_;
    unsigned mudancasNomes_ = 0;
    std::vector<char16_t> area_;
    QString erro_;
};
