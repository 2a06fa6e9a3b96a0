#include "apoio/base_teste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>

#include <stdexcept>

namespace {

void escreve(const QString &caminho, const QString &conteudo)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + caminho.toStdString());
    arquivo.write(conteudo.toUtf8());
}

} // namespace

BaseTeste &BaseTeste::Instancia()
{
    static BaseTeste base;
    return base;
}

BaseTeste::BaseTeste()
{
    porta_ = qEnvironmentVariableIntValue("QUELVANI_PG_PORT");
    if (porta_ <= 0)
        throw std::runtime_error("QUELVANI_PG_PORT is not set: run the tests through scripts/test");
    banco_ = QStringLiteral("t_%1_%2")
                 .arg(QCoreApplication::applicationName().toLower().remove(QLatin1Char('-')))
                 .arg(QCoreApplication::applicationPid());
    psql(QStringLiteral("postgres"), QStringLiteral("drop database if exists %1").arg(banco_));
    psql(QStringLiteral("postgres"), QStringLiteral("create database %1").arg(banco_));
    // What makes the stand-in take Oracle's statements and needs a superuser (casts).
    QFile compat(qEnvironmentVariable("MANUTENCAO_COMPAT"));
    if (!compat.open(QIODevice::ReadOnly))
        throw std::runtime_error("MANUTENCAO_COMPAT is not readable");
    psql(banco_, QString::fromUtf8(compat.readAll()), true);

    Escreve_Config_Odbc(odbc_.path(), porta_, banco_);
    qputenv("ODBCSYSINI", QFile::encodeName(odbc_.path()));
    qputenv("ODBCINI", QFile::encodeName(odbc_.filePath(QStringLiteral("odbc.ini"))));
}

void Escreve_Config_Odbc(const QString &pasta, int porta, const QString &banco)
{
    escreve(pasta + QStringLiteral("/odbcinst.ini"),
            QStringLiteral("[PostgreSQL Unicode]\n"
                           "Driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n"));
    escreve(pasta + QStringLiteral("/odbc.ini"),
            QStringLiteral("[XE]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\n"
                           "Port=%1\nDatabase=%2\nUseServerSidePrepare=0\n")
                .arg(porta)
                .arg(banco));
}

void BaseTeste::Recria(bool comTabelas)
{
    psql(banco_, QStringLiteral("drop schema if exists \"TARNELO\" cascade; "
                                "create schema \"TARNELO\" authorization \"TARNELO\""));
    if (!comTabelas)
        return;
    QFile fixture(qEnvironmentVariable("MANUTENCAO_FIXTURE"));
    if (!fixture.open(QIODevice::ReadOnly))
        throw std::runtime_error("MANUTENCAO_FIXTURE is not readable");
    psql(banco_, QString::fromUtf8(fixture.readAll()));
}

QString BaseTeste::Sql(const QString &sql) const { return psql(banco_, sql); }

QString BaseTeste::psql(const QString &banco, const QString &sql, bool superusuario) const
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("VELQUOR"));
    processo.setProcessEnvironment(ambiente);
    // The superuser logs in through the server's socket, which trusts local users.
    const QString servidor = superusuario ? qEnvironmentVariable("QUELVANI_PG_DIR") + QStringLiteral("/pg")
                                          : QStringLiteral("127.0.0.1");
    const QString usuario = superusuario ? QStringLiteral("postgres") : QStringLiteral("TARNELO");
    processo.start(QStringLiteral("psql"),
                   {QStringLiteral("-h"), servidor, QStringLiteral("-p"), QString::number(porta_),
                    QStringLiteral("-U"), usuario, QStringLiteral("-d"), banco,
                    QStringLiteral("-qAtX"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")});
    processo.write(sql.toUtf8());
    processo.closeWriteChannel();
    if (!processo.waitForFinished(120000) || processo.exitCode() != 0)
        throw std::runtime_error("psql failed: " + processo.readAllStandardError().toStdString()
                                 + " in: " + sql.left(200).toStdString());
    QString saida = QString::fromUtf8(processo.readAllStandardOutput());
    if (saida.endsWith(QLatin1Char('\n')))
        saida.chop(1);
    return saida;
}

QStringList Ambiente_Programa(const QString &raiz, const QString &pastaOdbc)
{
    // A copy runs only where it can keep its lock and its journal.
    QDir(raiz).mkpath(QStringLiteral("Quelvani/Dados"));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    const QString odbc = pastaOdbc.isEmpty() ? BaseTeste::Instancia().PastaOdbc() : pastaOdbc;
    ambiente.insert(QStringLiteral("ODBCSYSINI"), odbc);
    ambiente.insert(QStringLiteral("ODBCINI"), odbc + QStringLiteral("/odbc.ini"));
    ambiente.insert(QStringLiteral("QUELVANI_RAIZ"), raiz);
    return ambiente.toStringList();
}
