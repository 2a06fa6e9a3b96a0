#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A database of its own on the stand-in for one test program, reached as the data source
// XE through a private ODBC configuration (ODBCSYSINI), exactly as the program reaches it.
// Needs the stand-in started by scripts/test (QUELVANI_PG_PORT).
class BaseTeste
{
public:
    // Creates the database on first use and points XE at it.
    static BaseTeste &Instancia();

    // Drops the schema and creates it again, with the suite's tables and demo data when
    // asked. Every test that changes data starts with this.
    void Recria(bool comTabelas = true);

    // Runs SQL as "TARNELO" through psql and returns its unaligned output, rows separated
    // by '\n' and fields by '|'. Fails the test (throws) on an SQL error.
    QString Sql(const QString &sql) const;
    // The same as the server's superuser (settings of the test database, for one).
    QString Sql_Superusuario(const QString &sql) const { return psql(banco_, sql, true); }

    const QString &Banco() const { return banco_; }
    QString PastaOdbc() const { return odbc_.path(); }
    int Porta() const { return porta_; }

private:
    BaseTeste();
    QString psql(const QString &banco, const QString &sql, bool superusuario = false) const;

    int porta_ = 0;
    QString banco_;
    QTemporaryDir odbc_;
};

// Writes an ODBC configuration into `pasta` whose data source XE leads to `banco` on the
// stand-in's server at `porta`.
void Escreve_Config_Odbc(const QString &pasta, int porta, const QString &banco);

// The environment of the program under test: QUELVANI_RAIZ at the given folder, which is
// given the installation's data folder when it has none, and the ODBC configuration in
// `pastaOdbc` (default: the test database's).
QStringList Ambiente_Programa(const QString &raiz, const QString &pastaOdbc = {});
