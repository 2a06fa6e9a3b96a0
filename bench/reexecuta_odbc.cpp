// Replays a psql script of the statements a run sent through Qt's ODBC driver on data source
// XE, in a bare loop: a query object executes each statement and reads every value of its
// rows, as the tool's queries did, with nothing else around. What this takes over psql is
// the driver stack's share.
//
//   reexecuta_odbc [--um-comando] [--base NAME] [--espera] SCRIPT
//
// --um-comando sends the statements on the same connection straight through ODBC, on one
// statement handle kept from one statement to the next, each value read as text: the path
// the tool's queries take. What the tool takes over that is its own.
// --base runs them on database NAME of data source XE instead of the one it names.
// --espera, once connected and the script read, writes "pronto" on standard error and starts
// at the first line on standard input: so it can be started at the same moment as another.
//
// Prints the seconds the loop took and the processor seconds it used (user and system):
// reading the script and connecting are left out, as the tool's measure starts connected.

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <sql.h>
#include <sqlext.h>

int main(int argc, char **argv)
{
    QCoreApplication aplicacao(argc, argv);
    bool umComando = false, espera = false;
    QString fonte = QStringLiteral("XE");
    int i = 1;
    for (; i < argc - 1; ++i) {
        if (std::strcmp(argv[i], "--um-comando") == 0)
            umComando = true;
        else if (std::strcmp(argv[i], "--espera") == 0)
            espera = true;
        else if (std::strcmp(argv[i], "--base") == 0 && i + 2 < argc)
            fonte += QStringLiteral(";Database=") + QString::fromLocal8Bit(argv[++i]);
        else
            break;
    }
    if (i != argc - 1) {
        std::fprintf(stderr, "usage: reexecuta_odbc [--um-comando] [--base NAME] [--espera] SCRIPT\n");
        return 2;
    }
    const char *caminho = argv[argc - 1];
    QFile script(QString::fromLocal8Bit(caminho));
    if (!script.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot be read\n", caminho);
        return 1;
    }
    // Each statement ends with ";" at the end of a line, as the capture writes them.
    const QStringList comandos =
        QString::fromUtf8(script.readAll()).split(QStringLiteral(";\n"), Qt::SkipEmptyParts);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"));
    db.setDatabaseName(fonte);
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
    SQLHSTMT manipulador = SQL_NULL_HSTMT;
    if (umComando) {
        const QVariant conexao = db.driver()->handle();
        SQLAllocHandle(SQL_HANDLE_STMT, *static_cast<const SQLHDBC *>(conexao.constData()), &manipulador);
    }
    std::vector<char16_t> area(2048);
    if (espera) {
        std::fprintf(stderr, "pronto\n");
        char linha[8];
        if (!std::fgets(linha, sizeof linha, stdin))
            return 1;
    }
    const double processadorAntes = processador();
    QElapsedTimer relogio;
    relogio.start();
    for (const QString &comando : std::as_const(comandos)) {
        // Failures are psql's too (it goes on after an error): the script is the same.
        if (!umComando) {
            q.exec(comando);
            const int campos = q.record().count();
            while (q.next())
                for (int i = 0; i < campos; ++i)
                    q.value(i);
            continue;
        }
        auto *texto = reinterpret_cast<SQLWCHAR *>(const_cast<ushort *>(comando.utf16()));
        const SQLRETURN r = SQLExecDirectW(manipulador, texto, SQLINTEGER(comando.size()));
        SQLSMALLINT campos = 0;
        SQLNumResultCols(manipulador, &campos);
        if (campos == 0) {
            SQLLEN linhas = 0;
            if (SQL_SUCCEEDED(r))
                SQLRowCount(manipulador, &linhas);
            continue;
        }
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(campos); ++i) {
            SQLWCHAR nome[256];
            SQLSMALLINT tamanhoNome = 0, tipo = 0, casas = 0, nulo = 0;
            SQLULEN tamanho = 0;
            SQLDescribeColW(manipulador, i, nome, 256, &tamanhoNome, &tipo, &tamanho, &casas, &nulo);
        }
        while (SQL_SUCCEEDED(SQLFetch(manipulador)))
            for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(campos); ++i) {
                SQLLEN indicador = 0;
                SQLGetData(manipulador, i, SQL_C_WCHAR, area.data(), SQLLEN(area.size() * 2), &indicador);
                const QVariant valor(indicador < 0 ? QString()
                                                   : QString(reinterpret_cast<const QChar *>(area.data()),
                                                             qsizetype(indicador / 2)));
            }
        SQLFreeStmt(manipulador, SQL_CLOSE);
    }
    const double parede = double(relogio.nsecsElapsed()) / 1e9;
    std::printf("%.4f %.2f\n", parede, processador() - processadorAntes);
    return 0;
}
