// Statements, report lines, weights and the screen catalogue of phases 19 to 22, without a
// database.

#include "shared/excecao.h"
#include "update/catalogo_telas.h"
#include "update/romaneio.h"
#include "update/sql_fases_programa.h"

#include <QFile>
#include <QtTest>

class TesteSqlFasesPrograma : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comandos_data()
    {
        QTest::addColumn<QString>("obtido");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("grants of a screen, number quoted")
            << Sql_Exclui_Acessos_Tela(215)
            << QStringLiteral("delete from USU_ACE where TEL_NUM = '215'");
        QTest::newRow("screen, number quoted")
            << Sql_Exclui_Tela(7) << QStringLiteral("delete from TEL where NUM = '7'");
        QTest::newRow("administrators' grants")
            << Sql_Exclui_Acessos_Administradores()
            << QStringLiteral(
                   "delete from USU_ACE where USU_IDT = (select IDT from USU where IDT = "
                   "USU_ACE.USU_IDT and ADM = 'Sim')");
        QTest::newRow("all screens") << Sql_Exclui_Telas() << QStringLiteral("delete from TEL");
        QTest::newRow("first screen")
            << Sql_Inclui_Tela(1, QStringLiteral("CRA_EBL"), QStringLiteral("Crachá da Embaladora"))
            << QStringLiteral(
                   "insert into TEL (NUM, NME, DES) values (1, 'CRA_EBL', 'Crachá da Embaladora')");
        QTest::newRow("screen text with a quote")
            << Sql_Inclui_Tela(5, QStringLiteral("X"), QStringLiteral("D'Água"))
            << QStringLiteral("insert into TEL (NUM, NME, DES) values (5, 'X', 'D''Água')");
        QTest::newRow("stock branches")
            << Sql_Filiais_Estoque()
            << QStringLiteral("select COD as FIL_COD from FIL where CTL_EST = 'Sim' order by COD");
        QTest::newRow("active administrators")
            << Sql_Administradores_Ativos()
            << QStringLiteral("select IDT from USU where ADM = 'Sim' and BLQ = 'Não' order by IDT");
        QTest::newRow("grant")
            << Sql_Inclui_Acesso(QStringLiteral("2"), QStringLiteral("MARTA"), 838)
            << QStringLiteral(
                   "insert into USU_ACE (FIL_COD, USU_IDT, TEL_NUM) values (2, 'MARTA', 838)");
        QTest::newRow("grant: a quote in the user, one digit, a quote alone")
            << Sql_Inclui_Acesso(QStringLiteral("10"), QStringLiteral("D'ÁVILA"), 7)
                   + Sql_Inclui_Acesso(QStringLiteral("1"), QStringLiteral("'"), 0)
            << QStringLiteral(
                   "insert into USU_ACE (FIL_COD, USU_IDT, TEL_NUM) values (10, 'D''ÁVILA', 7)"
                   "insert into USU_ACE (FIL_COD, USU_IDT, TEL_NUM) values (1, '''', 0)");
        QTest::newRow("where used")
            << Sql_Onde_Usa_Campo(QStringLiteral("PSO"))
            << QStringLiteral(
                   "select TABLE_NAME, COLUMN_NAME from USER_TAB_COLUMNS where COLUMN_NAME like "
                   "'%PSO%' order by TABLE_NAME");
        QTest::newRow("where used, fragment with a quote")
            << Sql_Onde_Usa_Campo(QStringLiteral("A'B"))
            << QStringLiteral(
                   "select TABLE_NAME, COLUMN_NAME from USER_TAB_COLUMNS where COLUMN_NAME like "
                   "'%A''B%' order by TABLE_NAME");
        QTest::newRow("where-used report")
            << Arquivo_Onde_Usa_Campo(QStringLiteral("PSO"))
            << QStringLiteral("C:\\OneDrive\\Quelvani\\Atualizacao\\PSO.txt");
        QTest::newRow("stock report")
            << Arquivo_Romaneio_Da_Empresa(QStringLiteral("POMARELLA"))
            << QStringLiteral("C:\\OneDrive\\Quelvani\\Atualizacao\\Romaneio - POMARELLA.txt");
        QTest::newRow("packing lists")
            << Sql_Romaneios()
            << QStringLiteral("select * from ROM where ENT_DTA between '01/01/01' and '31/12/30' "
                              "order by ENT_DTA, NUM");
        QTest::newRow("issues") << Sql_Baixas_Romaneio(QStringLiteral("7001"))
                                << QStringLiteral("select sum(QDE) as QDE, sum(PSO_LIQ) as "
                                                  "PSO_LIQ, sum(PSO_BRU) as PSO_BRU from   "
                                                  "ROM_BXA where  ROM_NUM = 7001");
        QTest::newRow("order issues") << Sql_Baixas_Pedido(QStringLiteral("7001"))
                                      << QStringLiteral("select sum(QDE) as QDE, sum(PSO_LIQ) as "
                                                        "PSO_LIQ, sum(PSO_BRU) as PSO_BRU from   "
                                                        "PDT_PED_ITE_BXA where  NUM = 7001");
    }

    void comandos()
    {
        QFETCH(QString, obtido);
        QFETCH(QString, esperado);
        QCOMPARE(obtido, esperado);
    }

    void linhaOndeUsa_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("short") << QStringLiteral("ROM")
                               << QStringLiteral("ROM......................PSO_LIQ");
        QTest::newRow("24 characters") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX")
                                       << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX.PSO_LIQ");
        QTest::newRow("25 characters") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")
                                       << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYPSO_LIQ");
        QTest::newRow("30 characters") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234")
                                       << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234PSO_LIQ");
    }

    void linhaOndeUsa()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, esperada);
        const QString linha = Linha_Onde_Usa_Campo(tabela, QStringLiteral("PSO_LIQ"));
        QCOMPARE(linha, esperada);
        if (tabela.size() < 25)
            QCOMPARE(linha.indexOf(QStringLiteral("PSO_LIQ")), 25); // column 26
    }

    void milesimos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("esperado");
        QTest::newRow("three decimals") << QStringLiteral("2400.000") << qint64(2400000);
        QTest::newRow("integer") << QStringLiteral("120") << qint64(120000);
        QTest::newRow("sum over no rows") << QString() << qint64(0);
        QTest::newRow("halfway, odd below: up") << QStringLiteral("100.0015") << qint64(100002);
        QTest::newRow("halfway, even below: down")
            << QStringLiteral("4000.0005") << qint64(4000000);
        QTest::newRow("halfway, even 2") << QStringLiteral("2.0025") << qint64(2002);
        QTest::newRow("just above half") << QStringLiteral("1.00050001") << qint64(1001);
        QTest::newRow("just below half") << QStringLiteral("1.00049999") << qint64(1000);
        QTest::newRow("negative halfway") << QStringLiteral("-100.0015") << qint64(-100002);
        QTest::newRow("comma separator") << QStringLiteral("1,5") << qint64(1500);
        QTest::newRow("leading sign and blanks") << QStringLiteral(" +0.25 ") << qint64(250);
        QTest::newRow("exponent") << QStringLiteral("1.2345E2") << qint64(123450);
        QTest::newRow("small exponent, halfway") << QStringLiteral("5E-4") << qint64(0);
        QTest::newRow("tiny") << QStringLiteral("1e-10") << qint64(0);
        QTest::newRow("no whole digits") << QStringLiteral(".5") << qint64(500);
        QTest::newRow("no decimals after the separator") << QStringLiteral("-5,") << qint64(-5000);
        QTest::newRow("15 whole digits and 3 decimals")
            << QStringLiteral("-999999999999999.999") << Q_INT64_C(-999999999999999999);
        QTest::newRow("16 whole digits") << QStringLiteral("1234567890123456.5")
                                         << Q_INT64_C(1234567890123456500);
        QTest::newRow("many decimals")
            << QStringLiteral("0.12345678901234567890123") << qint64(123);
    }

    void milesimos()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, esperado);
        QCOMPARE(Milesimos(texto), esperado);
    }

    void milesimosInvalidos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("two separators") << QStringLiteral("1.2.3");
        QTest::newRow("sign only") << QStringLiteral("-");
        QTest::newRow("too large") << QStringLiteral("99999999999999999999");
        QTest::newRow("too large by exponent") << QStringLiteral("1E30");
    }

    void milesimosInvalidos()
    {
        QFETCH(QString, texto);
        QVERIFY_THROWS_EXCEPTION(EConversao, Milesimos(texto));
    }

    void textoPeso_data()
    {
        QTest::addColumn<qint64>("milesimos");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("whole") << qint64(2400000) << QStringLiteral("2400");
        QTest::newRow("one decimal") << qint64(1000500) << QStringLiteral("1000,5");
        QTest::newRow("three decimals") << qint64(100002) << QStringLiteral("100,002");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
        QTest::newRow("negative") << qint64(-1) << QStringLiteral("-0,001");
        QTest::newRow("15 significant digits")
            << qint64(123456789012345) << QStringLiteral("123456789012,345");
        QTest::newRow("16 significant digits, halfway to even")
            << qint64(1234567890123425) << QStringLiteral("1234567890123,42");
    }

    void textoPeso()
    {
        QFETCH(qint64, milesimos);
        QFETCH(QString, esperado);
        QCOMPARE(Texto_Peso(milesimos, QStringLiteral(",")), esperado);
    }

    void linhaRomaneio()
    {
        const Medidas_Romaneio E{80, 1600000, 1680500};
        const Medidas_Romaneio B{60, 1200000, 1260000};
        const Medidas_Romaneio V{5, 100250, 105000};
        const Medidas_Romaneio S = Estoque_Calculado(E, B, V);
        QCOMPARE(S, (Medidas_Romaneio{15, 299750, 315500}));
        const Medidas_Romaneio X{10, 200000, 210000};
        QCOMPARE(Linha_Romaneio(QStringLiteral("05/03/26"), QStringLiteral("7003"), E, B, V, S, X,
                                QStringLiteral(",")),
                 QStringLiteral("05/03/26 | R=7003 # QDE E=80 | B=60 | V=5 | S=15 | X=10"
                                " # LIQ E=1600 | B=1200 | V=100,25 | S=299,75 | X=200"
                                " # BRU E=1680,5 | B=1260 | V=105 | S=315,5 | X=210"));
        QVERIFY_THROWS_EXCEPTION(
            EConversao,
            Estoque_Calculado({std::numeric_limits<qint64>::min(), 0, 0}, {1, 0, 0}, {}));
    }

    void progresso_data()
    {
        QTest::addColumn<QLocale>("local");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("Brazil") << QLocale(QLocale::Portuguese, QLocale::Brazil)
                                << QStringLiteral("1.234 de 5.000");
        QTest::newRow("United States")
            << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("1,234 de 5,000");
    }

    void progresso()
    {
        QFETCH(QLocale, local);
        QFETCH(QString, esperado);
        QCOMPARE(Progresso_Romaneio(5000, local)(1234), esperado);
    }

    void catalogo()
    {
        // The catalogue against the suite's list of screens, kept apart as data.
        QFile lista(QStringLiteral(MANUTENCAO_DADOS "/catalogo_telas.txt"));
        QVERIFY(lista.open(QIODevice::ReadOnly));
        const QStringList linhas =
            QString::fromUtf8(lista.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 380);
        const auto telas = Catalogo_Telas();
        QCOMPARE(telas.size(), std::size_t(380));
        for (std::size_t i = 0; i < telas.size(); ++i) {
            const QString linha = QString::number(telas[i].NUM) + QLatin1Char('|') +
                                  QString::fromUtf16(telas[i].NME) + QLatin1Char('|') +
                                  QString::fromUtf16(telas[i].DES);
            QCOMPARE(linha, linhas.at(qsizetype(i)));
            QCOMPARE(Tela_Do_Catalogo(telas[i].NUM), &telas[i]);
        }
        for (int num : {111, 200})
            QCOMPARE(QString::fromUtf16(Tela_Do_Catalogo(num)->NME), QStringLiteral("CAD_EPT"));
        QCOMPARE(QString::fromUtf16(Tela_Do_Catalogo(106)->DES),
                 QStringLiteral("Cadastro de Câmara"));
        for (int num : {0, 2, 33, 43, 99, 217, 399, 484, 699, 839, 999, 1000})
            QVERIFY2(!Tela_Do_Catalogo(num), qPrintable(QString::number(num)));
    }
};

QTEST_GUILESS_MAIN(TesteSqlFasesPrograma)
#include "tst_sql_fases_programa.moc"
