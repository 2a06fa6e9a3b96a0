// Replays a psql script of the statements a run sent through Qt's ODBC driver on data source
// XE, in a bare loop: a query object executes each statement and reads every value of its
// rows, as the tool's queries do, with nothing else around. What this takes over psql is
// the driver stack's share; what the tool takes over this is its own.
//
//   reexecuta_odbc SCRIPT
//
// Prints the seconds the loop took and the processor seconds it used (user and system):
// reading the script and connecting are left out, as the tool's measure starts connected.

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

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
    // The processor time of the whole process: the driver's own threads count too.
    const auto processador = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const double processadorAntes = processador();
    QElapsedTimer relogio;
    relogio.start();
    for (const QString &comando : std::as_const(comandos)) {
        // Failures are psql's too (it goes on after an error): the script is the same.
        q.exec(comando);
        const int campos = q.record().count();
        while (q.next())
            for (int i = 0; i < campos; ++i)
                q.value(i);
    }
    const double parede = double(relogio.nsecsElapsed()) / 1e9;
    std::printf("%.4f %.2f\n", parede, processador() - processadorAntes);
    return 0;
}
