// The statement handle against the real driver, with faults of a driver put in its way: the
// ODBC calls the data library makes go through the definitions below (this program's own
// win over the driver manager's), which call the driver manager's and, when asked, report
// lengths the driver never wrote.

#include "apoio/base_teste.h"
#include "data/data_module.h"
#include "shared/excecao.h"

#include <QtTest>

#include <climits>
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

namespace {

// What the driver is made to misreport; nothing by default.
enum class Mentira { Nenhuma, TextoLongo, NomeLongo, MensagemNegativa };
Mentira mentira = Mentira::Nenhuma;

template <typename F>
F real(const char *nome)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLGetData(SQLHSTMT comando, SQLUSMALLINT coluna, SQLSMALLINT tipo, SQLPOINTER valor,
                             SQLLEN tamanho, SQLLEN *indicador)
{
    static const auto chamada = real<decltype(&SQLGetData)>("SQLGetData");
    const SQLRETURN r = chamada(comando, coluna, tipo, valor, tamanho, indicador);
    // Whole and done, but said to be a terabyte long.
    if (mentira == Mentira::TextoLongo && tipo == SQL_C_WCHAR && r == SQL_SUCCESS && indicador && *indicador >= 0)
        *indicador = SQLLEN(1) << 40;
    return r;
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT comando, SQLUSMALLINT coluna, SQLWCHAR *nome, SQLSMALLINT espaco,
                                  SQLSMALLINT *tamanhoNome, SQLSMALLINT *tipo, SQLULEN *tamanho,
                                  SQLSMALLINT *casas, SQLSMALLINT *aceitaNulo)
{
    static const auto chamada = real<decltype(&SQLDescribeColW)>("SQLDescribeColW");
    const SQLRETURN r = chamada(comando, coluna, nome, espaco, tamanhoNome, tipo, tamanho, casas, aceitaNulo);
    if (mentira == Mentira::NomeLongo && SQL_SUCCEEDED(r) && tamanhoNome)
        *tamanhoNome = SHRT_MAX;
    return r;
}

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT tipoHandle, SQLHANDLE handle, SQLSMALLINT registro, SQLWCHAR *estado,
                                 SQLINTEGER *nativo, SQLWCHAR *mensagem, SQLSMALLINT espaco,
                                 SQLSMALLINT *tamanho)
{
    static const auto chamada = real<decltype(&SQLGetDiagRecW)>("SQLGetDiagRecW");
    const SQLRETURN r = chamada(tipoHandle, handle, registro, estado, nativo, mensagem, espaco, tamanho);
    if (mentira == Mentira::MensagemNegativa && SQL_SUCCEEDED(r) && tamanho)
        *tamanho = -5;
    return r;
}

} // extern "C"

Q_DECLARE_METATYPE(Mentira)

class TesteComandoOdbc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { BaseTeste::Instancia().Recria(); }
    void cleanup() { mentira = Mentira::Nenhuma; }

    // A text with more than one statement gives more than one result on the stand-in.
    // Each is refused, never read in part, and the next statement through the same handle
    // runs and reads its own rows, not what the last one left behind.
    void maisDeUmResultado_data()
    {
        QTest::addColumn<bool>("buscaTudo");
        QTest::addColumn<bool>("selecao");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("erro");
        const QString varios = QStringLiteral("O comando devolveu mais de um resultado");
        QTest::newRow("mudança e seleção") << false << false
                                           << QStringLiteral("update PRM_GER set PST_BKP = PST_BKP; select 1 as N")
                                           << varios;
        QTest::newRow("duas mudanças") << false << false
                                       << QStringLiteral("update PRM_GER set PST_BKP = PST_BKP; "
                                                         "update PRM_GER set PST_BKP = PST_BKP")
                                       << varios;
        QTest::newRow("duas seleções, todas as linhas ao abrir")
            << true << true << QStringLiteral("select 1 as N; select 2 as N") << varios;
        QTest::newRow("duas seleções, linha a linha")
            << false << true << QStringLiteral("select COD as N from FIL; select 2 as N") << varios;
        QTest::newRow("a segunda recusada pelo servidor")
            << false << false << QStringLiteral("update PRM_GER set PST_BKP = PST_BKP; select * from NAO_EXISTE")
            << QStringLiteral("nao_existe");
    }

    void maisDeUmResultado()
    {
        QFETCH(bool, buscaTudo);
        QFETCH(bool, selecao);
        QFETCH(QString, sql);
        QFETCH(QString, erro);
        Tdm modulo;
        Consulta &q = buscaTudo ? modulo.fdqry_Funcao : modulo.fdqry_Temp;
        try {
            q.Limpa_SQL();
            q.Adiciona_SQL(sql);
            if (!selecao) {
                q.Executa();
            } else {
                q.Abre();
                while (!q.Fim())
                    q.Proximo();
            }
            QFAIL("o comando foi aceito");
        } catch (const EBancoDados &e) {
            QVERIFY2(e.Message().contains(erro), qPrintable(e.Message()));
        }
        Abre_Consulta(q, QStringLiteral("select count(*) as QTD from FIL"));
        QCOMPARE(q.FieldByName(QStringLiteral("QTD")).AsString(),
                 BaseTeste::Instancia().Sql(QStringLiteral("select count(*) from FIL")));
        Executa_Comando(q, QStringLiteral("update FIL set NME = NME where COD = 1"));
        Abre_Consulta(q, QStringLiteral("select NME from FIL where COD = 1"));
        QCOMPARE(q.FieldByName(QStringLiteral("NME")).AsString(), QStringLiteral("Pomarella"));
    }

    // Every length the driver reports is held within the room it was given: a length it
    // never wrote neither reads past the buffer nor brings the buffer's leftovers along.
    void tamanhosAlemDoEspaco_data()
    {
        QTest::addColumn<Mentira>("tipo");
        QTest::newRow("texto de um terabyte") << Mentira::TextoLongo;
        QTest::newRow("nome de coluna maior que o espaço") << Mentira::NomeLongo;
        QTest::newRow("mensagem de tamanho negativo") << Mentira::MensagemNegativa;
    }

    void tamanhosAlemDoEspaco()
    {
        QFETCH(Mentira, tipo);
        Tdm modulo;
        Consulta &q = modulo.fdqry_Temp;
        Abre_Consulta(q, QStringLiteral("select 1 as N")); // connected before the driver lies
        mentira = tipo;
        if (tipo == Mentira::MensagemNegativa) {
            QVERIFY_THROWS_EXCEPTION(EBancoDados, Abre_Consulta(q, QStringLiteral("select * from NAO_EXISTE")));
            try {
                Abre_Consulta(q, QStringLiteral("select * from NAO_EXISTE"));
            } catch (const EBancoDados &e) {
                QVERIFY2(e.Message().contains(QStringLiteral("\"nao_existe\" does not exist")), qPrintable(e.Message()));
                QVERIFY(!e.Message().contains(QChar(0)));
            }
            return;
        }
        Abre_Consulta(q, QStringLiteral("select NME from FIL where COD = 1"));
        const QString nome = q.FieldByName(QStringLiteral("NME")).AsString();
        if (tipo == Mentira::TextoLongo) {
            // All the driver wrote, and at most the room it had.
            QVERIFY2(nome.startsWith(QStringLiteral("Pomarella")), qPrintable(nome.left(40)));
            QVERIFY(nome.size() < 4096);
        } else {
            QCOMPARE(nome, QStringLiteral("Pomarella"));
        }
    }
};

QTEST_GUILESS_MAIN(TesteComandoOdbc)
#include "tst_comando_odbc.moc"
