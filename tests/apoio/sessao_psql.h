#pragma once

#include "apoio/base_teste.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A client of the test database that stays connected: a psql reading its statements as they
// are written, so that it can hold a row in an open transaction while the test goes on, or
// wait on a lock without stopping the test.
class SessaoPsql
{
public:
    SessaoPsql()
    {
        const BaseTeste &base = BaseTeste::Instancia();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("VELQUOR"));
        processo_.setProcessEnvironment(ambiente);
        processo_.setProcessChannelMode(QProcess::MergedChannels);
        processo_.start(QStringLiteral("psql"),
                        {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                         QString::number(base.Porta()), QStringLiteral("-U"), QStringLiteral("TARNELO"),
                         QStringLiteral("-d"), base.Banco(), QStringLiteral("-qAtX")});
        processo_.waitForStarted();
        if (Executa(QStringLiteral("select pg_backend_pid();")))
            pid_ = saida_.section(QLatin1Char('\n'), 0, 0).toInt();
    }
    ~SessaoPsql()
    {
        processo_.closeWriteChannel();
        if (!processo_.waitForFinished(5000))
            processo_.kill();
        processo_.waitForFinished(5000);
    }
    SessaoPsql(const SessaoPsql &) = delete;
    SessaoPsql &operator=(const SessaoPsql &) = delete;

    // Sends the statements without waiting for them (they may wait on a lock).
    void Envia(const QString &sql)
    {
        processo_.write(sql.toUtf8() + "\n");
        processo_.waitForBytesWritten(5000);
    }
    // Sends them and waits until they are done: true when they were within the time.
    bool Executa(const QString &sql, int milissegundos = 60000)
    {
        const QString marca = QStringLiteral("feito_%1").arg(++marcas_);
        Envia(sql + QStringLiteral("\n\\echo ") + marca);
        QElapsedTimer relogio;
        relogio.start();
        while (!saida_.contains(marca) && relogio.elapsed() < milissegundos) {
            processo_.waitForReadyRead(100);
            saida_ += QString::fromUtf8(processo_.readAll());
        }
        return saida_.contains(marca);
    }
    // The session's number on the server (V$SESSION's SID on the stand-in).
    int Pid() const { return pid_; }
    // What psql wrote so far (errors included).
    QString Saida()
    {
        saida_ += QString::fromUtf8(processo_.readAll());
        return saida_;
    }

private:
    QProcess processo_;
    QString saida_;
    int marcas_ = 0;
    int pid_ = 0;
};
