// Replays a psql script of the statements a run sent through Qt's ODBC driver on data source
// XE, in a bare loop: a query object executes each statement and reads every value of its
// rows, as the tool's queries do, with nothing else around. What this takes over psql is
// the driver stack's share; what the tool takes over this is its own.
//
//   reexecuta_odbc SCRIPT
//
// Prints the processor seconds it used (user and system) when it ends.

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication aplicacao(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: reexecuta_odbc SCRIPT\n");
        return 2;
    }
    QFile script(QString::fromLocal8Bit(argv[1]));
    if (!script.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    // Each statement ends with ";" at the end of a line, as the capture writes them.
    const QStringList comandos =
        QString::fromUtf8(script.readAll()).split(QStringLiteral(";\n"), Qt::SkipEmptyParts);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"));
    db.setDatabaseName(QStringLiteral("XE"));
    db.setUserName(QStringLiteral("TARNELO"));
    db.setPassword(QStringLiteral("VELQUOR"));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    for (const QString &comando : std::as_const(comandos)) {
        // Failures are psql's too (it goes on after an error): the script is the same.
        q.exec(comando);
        const int campos = q.record().count();
        while (q.next())
            for (int i = 0; i < campos; ++i)
                q.value(i);
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    const auto segundos = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    std::printf("%.2f\n", segundos(uso.ru_utime) + segundos(uso.ru_stime));
    return 0;
}
