#pragma once

#include "data/espera_comando.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

// Another session of the server, as a user of the suite would hold one: a statement run in a
// transaction left open, so its locks stay until Libera (or the object's end). Its program is
// `programa`, as V$SESSION shows it.
class SessaoBloqueio
{
public:
    explicit SessaoBloqueio(const QString &sql, const QString &programa = QStringLiteral("Bloqueador de teste"))
        : nome_(QStringLiteral("sessao_bloqueio_%1").arg(++quantidade()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nome_);
        db.setDatabaseName(QStringLiteral("XE"));
        db.setUserName(QStringLiteral("TARNELO"));
        db.setPassword(QStringLiteral("VELQUOR"));
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        q.exec(QStringLiteral("set application_name = '%1'").arg(programa));
        q.exec(QStringLiteral("select pg_backend_pid()"));
        q.next();
        sid_ = q.value(0).toString();
        db.transaction();
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    ~SessaoBloqueio()
    {
        Libera();
        QSqlDatabase::database(nome_, false).close();
        QSqlDatabase::removeDatabase(nome_);
    }
    SessaoBloqueio(const SessaoBloqueio &) = delete;
    SessaoBloqueio &operator=(const SessaoBloqueio &) = delete;

    // Ends the transaction, undoing its statement: its locks go.
    void Libera()
    {
        if (aberta_)
            QSqlDatabase::database(nome_, false).rollback();
        aberta_ = false;
    }
    // Its V$SESSION.SID.
    const QString &Sid() const { return sid_; }

private:
    static int &quantidade()
    {
        static int n = 0;
        return n;
    }
    QString nome_;
    QString sid_;
    bool aberta_ = true;
};

// What a test does while a statement waits: `aguardando` answers each call (true cancels).
struct EsperaDeTeste : Espera_Comando {
    std::function<bool(qint64)> aguardando;
    int chamadas = 0;
    int terminos = 0;
    bool Aguardando(qint64 decorrido) override
    {
        ++chamadas;
        return aguardando && aguardando(decorrido);
    }
    void Terminou() override { ++terminos; }
};
