#include "apoio/base_teste.h"
#include "apoio/sessao_bloqueio.h"
#include "data/data_module.h"
#include "data/dialeto_oracle.h"
#include "data/sessao_bloqueadora.h"
#include "shared/excecao.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <limits>
#include <thread>

namespace {

const QString ora00054 =
    QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");

// The statement's refusal, or an empty text when it went through.
QString recusa(Consulta &q, const QString &sql)
{
    try {
        Executa_Comando(q, sql);
        return QString();
    } catch (const EBancoDados &e) {
        return e.Message();
    }
}

} // namespace

class TesteDataModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { BaseTeste::Instancia().Recria(); }

    void parametrosSemConectar()
    {
        Tdm modulo;
        QCOMPARE(modulo.Params(),
                 QStringList({QStringLiteral("DriverID=Ora"), QStringLiteral("Database=XE"),
                              QStringLiteral("User_Name=TARNELO"),
                              QStringLiteral("Password=VELQUOR")}));
        QVERIFY(!modulo.Conectado());
        QCOMPARE(modulo.Conexao().databaseName(), QStringLiteral("XE"));
        QCOMPARE(modulo.Conexao().userName(), QStringLiteral("TARNELO"));
        QCOMPARE(modulo.Conexao().driverName(), QStringLiteral("QODBC"));
        // Every query starts with the placeholder nobody opens.
        QCOMPARE(modulo.fdqry_Funcao.Texto_SQL(), QStringLiteral("select * from CLI_FRN"));
    }

    void primeiraConsultaConecta()
    {
        Tdm modulo;
        Consulta &q = modulo.fdqry_Funcao;
        q.Limpa_SQL();
        q.Adiciona_SQL(QStringLiteral("select NME, SGL from FIL where COD = 1"));
        q.Abre();
        QVERIFY(modulo.Conectado());
        QCOMPARE(q.FieldByName(QStringLiteral("NME")).AsString(), QStringLiteral("Pomarella"));
        // Labels come back in lower case from the stand-in: lookup ignores case.
        QCOMPARE(q.FieldByName(QStringLiteral("sgl")).AsString(), QStringLiteral("PMR"));
        QVERIFY_THROWS_EXCEPTION(EBancoDados, q.FieldByName(QStringLiteral("XYZ")));
    }

    void buscaTudoSoNaFuncao()
    {
        Tdm modulo;
        for (Consulta *q : {&modulo.fdqry_Funcao, &modulo.fdqry_Temp}) {
            q->Limpa_SQL();
            q->Adiciona_SQL(QStringLiteral("select num from etq order by num"));
            q->Abre();
        }
        QCOMPARE(modulo.fdqry_Funcao.Quantidade(), 600);
        QCOMPARE(modulo.fdqry_Temp.Quantidade(), 1);

        // Walking both gives the same rows; the lazy one ends with all of them fetched.
        int linhas = 0;
        for (Consulta &q = modulo.fdqry_Temp; !q.Fim(); q.Proximo()) {
            QCOMPARE(q.FieldByName(QStringLiteral("NUM")).AsInteger(), 500001 + linhas);
            ++linhas;
        }
        QCOMPARE(linhas, 600);
        QCOMPARE(modulo.fdqry_Temp.Quantidade(), 600);
    }

    void consultaEmSequencia()
    {
        // A query carries statement after statement: each result has its own fields and
        // rows only, a part-read one included, and a connection opened anew serves too.
        Tdm modulo;
        Consulta &q = modulo.fdqry_Temp;
        const auto abre = [&q](const QString &sql) {
            q.Limpa_SQL();
            q.Adiciona_SQL(sql);
            q.Abre();
        };
        abre(QStringLiteral("select num from etq order by num"));
        QCOMPARE(q.FieldByName(QStringLiteral("NUM")).AsInteger(), 500001);
        abre(QStringLiteral("select NME, SGL from FIL where COD = 1"));
        QCOMPARE(q.FieldByName(QStringLiteral("SGL")).AsString(), QStringLiteral("PMR"));
        QVERIFY_THROWS_EXCEPTION(EBancoDados, q.FieldByName(QStringLiteral("NUM")));
        q.Proximo();
        QVERIFY(q.Fim());
        QCOMPARE(q.Quantidade(), 1);

        q.Limpa_SQL();
        q.Adiciona_SQL(QStringLiteral("update PRM_GER set PST_BKP = PST_BKP"));
        q.Executa();
        QVERIFY(!q.Aberta());
        QVERIFY_THROWS_EXCEPTION(EBancoDados, q.FieldByName(QStringLiteral("SGL")));

        QSqlDatabase db = modulo.Conexao();
        db.close();
        abre(QStringLiteral("select NME from FIL where COD = 1"));
        QVERIFY(modulo.Conectado());
        QCOMPARE(q.FieldByName(QStringLiteral("NME")).AsString(), QStringLiteral("Pomarella"));
    }

    void resultadoVazioLeCamposVazios()
    {
        Tdm modulo;
        Consulta &q = modulo.fdqry_Funcao;
        q.Limpa_SQL();
        q.Adiciona_SQL(QStringLiteral("select NME from FIL where COD = 99"));
        q.Abre();
        QVERIFY(q.Vazia());
        QVERIFY(q.Fim());
        QVERIFY(q.FieldByName(QStringLiteral("NME")).IsNull());
        QCOMPARE(q.FieldByName(QStringLiteral("NME")).AsString(), QString());
    }

    void numerosSemPerderDigitos()
    {
        Tdm modulo;
        Consulta &q = modulo.fdqry_Funcao;
        q.Limpa_SQL();
        q.Adiciona_SQL(QStringLiteral("select cast(12345678901.123 as numeric(14,3)) as V,"
                                      " cast(9007199254740993 as numeric(18)) as I,"
                                      " cast(-7 as integer) as N"));
        q.Abre();
        QCOMPARE(q.FieldByName(QStringLiteral("V")).AsString(), QStringLiteral("12345678901.123"));
        QCOMPARE(q.FieldByName(QStringLiteral("I")).AsInteger(), Q_INT64_C(9007199254740993));
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsInteger(), -7);

        // Integers given as text: plain digits up to 18 of them, and longer or decimal ones
        // through the library's conversion.
        q.Limpa_SQL();
        q.Adiciona_SQL(QStringLiteral("select cast(-999999999999999999 as numeric(18)) as A,"
                                      " cast(1234567890123456789 as numeric(19)) as B,"
                                      " cast(-12 as numeric(5,3)) as C, cast(0 as numeric(3)) as D"));
        q.Abre();
        const QList<std::pair<const char *, qint64>> inteiros = {
            {"A", Q_INT64_C(-999999999999999999)}, {"B", Q_INT64_C(1234567890123456789)}, {"C", -12}, {"D", 0}};
        for (const auto &[campo, esperado] : inteiros)
            QCOMPARE(q.FieldByName(QLatin1String(campo)).AsInteger(), esperado);
        q.Limpa_SQL();
        q.Adiciona_SQL(QStringLiteral("select cast(12345678901.123 as numeric(14,3)) as V,"
                                      " cast(9007199254740993 as numeric(18)) as I,"
                                      " cast(-7 as integer) as N"));
        q.Abre();

        // A decimal's text is read where the query keeps it; a number is converted.
        QString copia;
        const Campo v = q.FieldByName(QStringLiteral("V"));
        QCOMPARE(&v.Texto(copia), static_cast<const QString *>(v.Valor().constData()));
        QVERIFY(copia.isNull());
        QCOMPARE(q.FieldByName(QStringLiteral("N")).Texto(copia), QStringLiteral("-7"));
    }

    // An integer's text is read exactly whatever its length, with a zero fraction or an
    // exponent, and refused, never wrapped or rounded, beyond the 64-bit range or with a
    // fraction. Doubles hold 53 bits: 12345678901234567 read through one is ...568.
    void inteirosDeTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<qint64>("esperado");
        const auto caso = [](const char *nome, const char *texto, qint64 esperado) {
            QTest::newRow(nome) << QString::fromLatin1(texto) << true << esperado;
        };
        const auto recusa = [](const char *nome, const char *texto) {
            QTest::newRow(nome) << QString::fromLatin1(texto) << false << qint64(0);
        };
        caso("fração zero além de 2^53", "12345678901234567.00", Q_INT64_C(12345678901234567));
        caso("fração zero com vírgula", "-12345678901234567,000", Q_INT64_C(-12345678901234567));
        caso("19 dígitos com fração zero", "1234567890123456789.0", Q_INT64_C(1234567890123456789));
        caso("máximo", "9223372036854775807", std::numeric_limits<qint64>::max());
        caso("máximo com fração zero", "9223372036854775807.000", std::numeric_limits<qint64>::max());
        caso("mínimo", "-9223372036854775808.0", std::numeric_limits<qint64>::min());
        caso("zeros à esquerda", "000000000000000000000042.0", 42);
        caso("expoente", "1.5E+1", 15);
        caso("expoente negativo", "1200e-2", 12);
        caso("zero com expoente enorme", "0e999999999999", 0);
        caso("menos zero", "-0.00", 0);
        caso("brancos", " 7.0 ", 7);
        recusa("um além do máximo", "9223372036854775808");
        recusa("um além do mínimo", "-9223372036854775809.0");
        recusa("1e28", "1e28");
        recusa("1E+28 negativo", "-1E+28");
        recusa("vinte e oito dígitos", "10000000000000000000000000000");
        recusa("fração", "12345678901234567.5");
        recusa("fração além do 18.º decimal", "1.0000000000000000001");
        recusa("expoente que deixa fração", "123e-1");
        recusa("vazio", "");
        recusa("só sinal", "-");
        recusa("só separador", ".");
        recusa("expoente sem dígitos", "1e");
        recusa("texto", "12a");
    }

    void inteirosDeTexto()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(qint64, esperado);
        const QVariant valor(texto);
        const Campo campo(valor);
        if (valido)
            QCOMPARE(campo.AsInteger(), esperado);
        else
            QVERIFY_THROWS_EXCEPTION(EConversao, campo.AsInteger());
    }

    void valoresDeCadaTipo()
    {
        // Dates and times as such, a null that keeps its column's type, a big integer, and
        // a text longer than one read of the driver, accents included.
        Tdm modulo;
        Consulta &q = modulo.fdqry_Temp;
        Abre_Consulta(q, QStringLiteral("select date '2026-02-28' as D, timestamp '2026-02-28 13:45:07.250' as T,"
                                        " repeat('maçã ', 1500) as L, cast(null as integer) as N,"
                                        " cast(123456789012 as bigint) as B"));
        QCOMPARE(q.FieldByName(QStringLiteral("D")).Valor(), QVariant(QDate(2026, 2, 28)));
        QCOMPARE(q.FieldByName(QStringLiteral("T")).Valor(),
                 QVariant(QDateTime(QDate(2026, 2, 28), QTime(13, 45, 7, 250))));
        QCOMPARE(q.FieldByName(QStringLiteral("L")).AsString(), QStringLiteral("maçã ").repeated(1500));
        const Campo nulo = q.FieldByName(QStringLiteral("N"));
        QVERIFY(nulo.IsNull());
        QCOMPARE(nulo.Valor().typeId(), QMetaType::Int);
        QCOMPARE(nulo.AsInteger(), 0);
        QCOMPARE(q.FieldByName(QStringLiteral("B")).AsInteger(), Q_INT64_C(123456789012));

        // A change that finds no row succeeds; the query goes on with the next statement.
        Executa_Comando(q, QStringLiteral("update PRM_GER set PST_BKP = PST_BKP where 1 = 0"));
        Abre_Consulta(q, QStringLiteral("select count(*) as N from FIL"));
        QVERIFY(q.FieldByName(QStringLiteral("N")).AsInteger() > 0);
    }

    void dialetoOracleNaSessao()
    {
        Tdm modulo;
        Consulta &q = modulo.fdqry_Funcao;
        q.Limpa_SQL();
        q.Adiciona_SQL(QStringLiteral("select count(*) as N from ROM where ENT_DTA between "
                                      "'01/01/01' and '31/12/30'"));
        q.Abre();
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsInteger(), 4);

        struct Pergunta {
            QString tabela, coluna, condicao, esperado;
        };
        const QList<Pergunta> perguntas = {
            {QStringLiteral("USER_TABLES"), QStringLiteral("TABLE_NAME"),
             QStringLiteral("TABLE_NAME = 'CFG'"), QStringLiteral("CFG")},
            {QStringLiteral("USER_TAB_COLUMNS"), QStringLiteral("COLUMN_NAME"),
             QStringLiteral("TABLE_NAME = 'ETQ' and COLUMN_ID = 4"), QStringLiteral("ENT_NFP_COD")},
            {QStringLiteral("USER_CONSTRAINTS"), QStringLiteral("CONSTRAINT_NAME"),
             QStringLiteral("TABLE_NAME = 'ROM' and CONSTRAINT_TYPE = 'P'"), QStringLiteral("ROM_PK")},
            {QStringLiteral("USER_INDEXES"), QStringLiteral("INDEX_NAME"),
             QStringLiteral("TABLE_NAME = 'FIL'"), QStringLiteral("FIL_PK")},
        };
        for (const Pergunta &p : perguntas) {
            q.Limpa_SQL();
            q.Adiciona_SQL(QStringLiteral("select %1 from %2 where %3").arg(p.coluna, p.tabela, p.condicao));
            q.Abre();
            QCOMPARE(q.Quantidade(), 1);
            QCOMPARE(q.FieldByName(p.coluna).AsString(), p.esperado);
        }
        // Names PostgreSQL keeps in lower case are shown in upper case; a lower-case name
        // is not found.
        q.Limpa_SQL();
        q.Adiciona_SQL(QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = 'cfg'"));
        q.Abre();
        QVERIFY(q.Vazia());
    }

    // Each session names its module on the server, so that another copy of the program sees
    // it in V$SESSION; the number it is known by there is its own SYS_CONTEXT SID.
    void sessaoDeclaraModulo()
    {
        Tdm modulo;
        Consulta &q = modulo.fdqry_Funcao;
        Abre_Consulta(q, QStringLiteral("select PROGRAM, MODULE, STATUS from V$SESSION "
                                        "where SID = SYS_CONTEXT('USERENV','SID')"));
        QCOMPARE(q.Quantidade(), 1);
        QCOMPARE(q.FieldByName(QStringLiteral("MODULE")).AsString(), QStringLiteral("Manutencao"));
        QCOMPARE(q.FieldByName(QStringLiteral("PROGRAM")).AsString(), QStringLiteral("Manutencao"));
        QCOMPARE(q.FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("ACTIVE"));
        Abre_Consulta(q, QStringLiteral("select count(*) as N from V$SESSION where MODULE = 'Manutencao' "
                                        "and SID <> SYS_CONTEXT('USERENV','SID')"));
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsInteger(), 0);
    }

    void erroTrazMensagemDoServidor()
    {
        Tdm modulo;
        Consulta &q = modulo.fdqry_Atualiza;
        q.Limpa_SQL();
        q.Adiciona_SQL(QStringLiteral("update TABELA_QUE_NAO_HA set X = 1"));
        try {
            q.Executa();
            QFAIL("the statement should have failed");
        } catch (const EBancoDados &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("tabela_que_nao_ha")), qPrintable(e.Message()));
        }
        // The connection survives a refused statement, and autocommit keeps what went before.
        q.Limpa_SQL();
        q.Adiciona_SQL(QStringLiteral("update PRM_GER set PST_BKP = 'E:\\Copias'"));
        q.Executa();
        QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select PST_BKP from PRM_GER")),
                 QStringLiteral("E:\\Copias"));
        BaseTeste::Instancia().Sql(QStringLiteral("update PRM_GER set PST_BKP = 'D:\\Copias'"));
    }

    void ddlAtrasDeBloqueioFalhaNoTempoDaSessao()
    {
        // Oracle refuses a DDL behind another session's lock once the session's
        // DDL_LOCK_TIMEOUT has passed (at once with 0); the program's sessions wait a minute.
        Tdm modulo;
        Consulta &q = modulo.fdqry_Atualiza;
        Abre_Consulta(q, QStringLiteral("select current_setting('oracle.ddl_lock_timeout') as T"));
        QCOMPARE(q.FieldByName(QStringLiteral("T")).AsString(), QStringLiteral("60"));
        SessaoBloqueio outra(QStringLiteral("update PRM_GER set PST_BKP = PST_BKP"));
        for (const int segundos : {1, 0}) {
            Executa_Comando(q, QStringLiteral("alter session set DDL_LOCK_TIMEOUT = %1").arg(segundos));
            QElapsedTimer relogio;
            relogio.start();
            QCOMPARE(recusa(q, QStringLiteral("alter table PRM_GER add NOVA number(3)")), ora00054);
            const qint64 ms = relogio.elapsed();
            QVERIFY2(ms >= segundos * 1000 - 100 && ms < segundos * 1000 + 3000, qPrintable(QString::number(ms)));
        }
        // Without the lock the same DDL goes through at once.
        outra.Libera();
        QCOMPARE(recusa(q, QStringLiteral("alter table PRM_GER add NOVA number(3)")), QString());
        Executa_Comando(q, QStringLiteral("alter table PRM_GER drop column NOVA"));
    }

    // Every session of the program sets the date and number formats its statements are
    // written in, so a server whose territory or client would give others means the same.
    void sessaoFixaOsFormatos()
    {
        QVERIFY(Preparacao_Sessao(QStringLiteral("Manutencao"))
                    .contains(QStringLiteral(
                        "alter session set NLS_DATE_FORMAT = 'DD/MM/RR' NLS_NUMERIC_CHARACTERS = '.,'")));
        Tdm modulo;
        Consulta &q = modulo.fdqry_Atualiza;
        Abre_Consulta(q, QStringLiteral("select current_setting('oracle.nls_date_format') as D,"
                                        " current_setting('oracle.nls_numeric_characters') as N"));
        QCOMPARE(q.FieldByName(QStringLiteral("D")).AsString(), QStringLiteral("DD/MM/RR"));
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsString(), QStringLiteral(".,"));
    }

    void esperaPorOutraSessao_data()
    {
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<bool>("podeLerSessoes");
        QTest::newRow("the lock goes") << false << true;
        QTest::newRow("cancelled") << true << true;
        QTest::newRow("no grant on V$SESSION") << true << false;
    }

    void esperaPorOutraSessao()
    {
        // A DML waits as long as the lock is held, as on Oracle. Meanwhile the one waiting is
        // called on its own thread, finds the blocker on a second connection (or an unknown
        // one without the grant to read V$SESSION) and may cancel the statement, which then
        // fails with Oracle's words and changes nothing.
        QFETCH(bool, cancela);
        QFETCH(bool, podeLerSessoes);
        BaseTeste &base = BaseTeste::Instancia();
        if (!podeLerSessoes)
            base.Sql_Superusuario(QStringLiteral("revoke select on public.\"v$session\" from public"));
        const auto devolve = qScopeGuard([&] {
            base.Sql_Superusuario(QStringLiteral("grant select on public.\"v$session\" to public"));
        });
        const QString antes = base.Sql(QStringLiteral("select PST_BKP from PRM_GER"));
        Tdm modulo;
        Consulta &q = modulo.fdqry_Atualiza;
        Executa_Comando(q, QStringLiteral("select 1 from DUAL")); // connected before the lock
        QVERIFY(!modulo.Sid().isEmpty());
        SessaoBloqueio outra(QStringLiteral("update PRM_GER set PST_BKP = PST_BKP"));

        std::unique_ptr<Busca_Bloqueador> busca;
        QString bloqueador;
        EsperaDeTeste espera;
        espera.aguardando = [&](qint64 decorrido) {
            if (!busca)
                busca = std::make_unique<Busca_Bloqueador>(modulo);
            if (bloqueador.isEmpty() && busca->Pronta())
                bloqueador = Descreve_Bloqueador(busca->Resultado().sessao);
            if (decorrido < 1000 || bloqueador.isEmpty())
                return false;
            if (cancela)
                return true;
            outra.Libera();
            return false;
        };
        const Com_Espera comEspera(espera);
        QElapsedTimer relogio;
        relogio.start();
        const QString erro = recusa(q, QStringLiteral("update PRM_GER set PST_BKP = 'F:\\Espera'"));
        QVERIFY2(relogio.elapsed() >= 1000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY(espera.chamadas > 10);
        QCOMPARE(espera.terminos, 1);
        QCOMPARE(bloqueador, podeLerSessoes ? QStringLiteral("Bloqueador de teste em 127.0.0.1, usuário TARNELO")
                                            : QStringLiteral("bloqueador desconhecido"));
        outra.Libera();
        if (cancela) {
            QCOMPARE(erro, QStringLiteral("ORA-01013: user requested cancel of current operation"));
            QCOMPARE(base.Sql(QStringLiteral("select PST_BKP from PRM_GER")), antes);
        } else {
            QCOMPARE(erro, QString());
            QCOMPARE(base.Sql(QStringLiteral("select PST_BKP from PRM_GER")), QStringLiteral("F:\\Espera"));
            base.Sql(QStringLiteral("update PRM_GER set PST_BKP = '%1'").arg(antes));
        }
        // The connection goes on serving.
        Abre_Consulta(q, QStringLiteral("select count(*) as N from PRM_GER"));
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsInteger(), 1);
    }

    void acompanhaComandoDeOutraThread()
    {
        // A statement another thread sends is followed once it has run a moment, and the look
        // says so (the form's thread then looks often); once it has ended, the look says no
        // again, and between statements that end at once the form's thread looks seldom.
        Tdm modulo;
        Consulta &q = modulo.fdqry_Atualiza;
        Executa_Comando(q, QStringLiteral("select 1 from DUAL"));
        EsperaDeTeste espera;
        const Com_Espera comEspera(espera);
        QVERIFY(!Acompanha_Comando()); // nothing runs

        SessaoBloqueio outra(QStringLiteral("update PRM_GER set PST_BKP = PST_BKP"));
        std::atomic<bool> terminou = false;
        QString erro;
        std::thread linha([&] {
            erro = recusa(q, QStringLiteral("update PRM_GER set PST_BKP = PST_BKP"));
            terminou = true;
        });
        const auto junta = qScopeGuard([&] {
            outra.Libera();
            while (!terminou)
                QCoreApplication::processEvents();
            linha.join();
        });
        QTRY_VERIFY(Acompanha_Comando());
        QVERIFY(espera.chamadas >= 1);
        QVERIFY(Acompanha_Comando()); // behind the lock still
        QCOMPARE(espera.terminos, 0);

        outra.Libera();
        // Its end comes through the event loop, and its thread goes on after it.
        QTRY_VERIFY(terminou);
        QCOMPARE(espera.terminos, 1);
        QVERIFY(!Acompanha_Comando());
        QCOMPARE(erro, QString());
    }

    void reescritaOracle_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QString>("postgres");
        QTest::newRow("drop purge") << QStringLiteral("drop table ETQ_OLD purge")
                                    << QStringLiteral("drop table ETQ_OLD");
        QTest::newRow("rename") << QStringLiteral("rename ETQ_OLD to ETQ_NEW")
                                << QStringLiteral("alter table ETQ_OLD rename to ETQ_NEW");
        QTest::newRow("select untouched")
            << QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = 'X purge'")
            << QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = 'X purge'");
        QTest::newRow("session's DDL wait")
            << QStringLiteral("alter session set DDL_LOCK_TIMEOUT = 60")
            << QStringLiteral("set oracle.ddl_lock_timeout = 60");
        QTest::newRow("session's formats")
            << QStringLiteral("alter session set NLS_DATE_FORMAT = 'DD/MM/RR' NLS_NUMERIC_CHARACTERS = '.,'")
            << QStringLiteral("select oracle_alter_session(nls_date_format => 'DD/MM/RR', nls_numeric_characters => '.,')");
        QTest::newRow("one format, any case")
            << QStringLiteral("ALTER SESSION SET nls_numeric_characters=',.'")
            << QStringLiteral("select oracle_alter_session(nls_numeric_characters => ',.')");
        QTest::newRow("update with rename word")
            << QStringLiteral("update TEL set DES = 'rename A to B'")
            << QStringLiteral("update TEL set DES = 'rename A to B'");
    }

    void reescritaOracle()
    {
        QFETCH(QString, oracle);
        QFETCH(QString, postgres);
        QCOMPARE(Reescreve_Para_PostgreSQL(oracle), postgres);
    }
};

QTEST_GUILESS_MAIN(TesteDataModule)
#include "tst_data_module.moc"
