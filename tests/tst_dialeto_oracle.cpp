// The statement forms the phases send to Oracle, on the stand-in: each must have Oracle's
// effect (or fail where Oracle fails) while the text the tool writes stays Oracle's.

#include "apoio/base_teste.h"
#include "data/data_module.h"
#include "data/dialeto_oracle.h"
#include "shared/excecao.h"

#include <QtTest>

namespace {

// Runs one statement as the tool does; false when the server refuses it.
bool executa(Tdm &modulo, const QString &sql)
{
    Consulta &q = modulo.fdqry_Atualiza;
    q.Limpa_SQL();
    q.Adiciona_SQL(sql);
    try {
        q.Executa();
        return true;
    } catch (const EBancoDados &) {
        return false;
    }
}

QString tipoDaColuna(const QString &coluna)
{
    return BaseTeste::Instancia().Sql(
        QStringLiteral("select format_type(atttypid, atttypmod) from pg_attribute where "
                       "attrelid = 'tst'::regclass and attname = '%1'")
            .arg(coluna));
}

} // namespace

class TesteDialetoOracle : public QObject
{
    Q_OBJECT

    std::unique_ptr<Tdm> modulo;

private Q_SLOTS:
    void init()
    {
        BaseTeste::Instancia().Recria(false);
        modulo = std::make_unique<Tdm>();
    }

    void cleanup() { modulo.reset(); }

    void reescritas_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QString>("postgres");
        QTest::newRow("modify")
            << QStringLiteral("alter table ETQ modify PSO NUMBER (10,2)")
            << QStringLiteral("select oracle_modify('ETQ', 'PSO', 'numeric (10,2)')");
        QTest::newRow("sequence options")
            << QStringLiteral(" create sequence SEQ_ORDEM increment by 1 start with 57 nocache order ")
            << QStringLiteral("create sequence SEQ_ORDEM increment by 1 start with 57");
        QTest::newRow("types outside literals only")
            << QStringLiteral("create table T (A NUMBER(5) default 0, B varchar2 (9) default 'DATE')")
            << QStringLiteral("create table T (A numeric(5) default 0, B varchar (9) default 'DATE')");
        QTest::newRow("names that hold a type name")
            << QStringLiteral("alter table T add DATE_NUMBER Date")
            << QStringLiteral("alter table T add DATE_NUMBER timestamp(0)");
        QTest::newRow("no type rewrite outside DDL")
            << QStringLiteral("update T set DATE_X = null where NUMBER_Y = 1")
            << QStringLiteral("update T set DATE_X = null where NUMBER_Y = 1");
        QTest::newRow("like without escape character")
            << QStringLiteral("select A from T where 1=1 and upper(A) like '%A\\B%' order by A")
            << QStringLiteral("select A from T where 1=1 and upper(A) like '%A\\B%' escape '' order by A");
        QTest::newRow("like with its own escape")
            << QStringLiteral("select A from T where A like '%!_%' escape '!'")
            << QStringLiteral("select A from T where A like '%!_%' escape '!'");
        QTest::newRow("drop purge, in capitals after blanks")
            << QStringLiteral("  DROP TABLE TMP_X PURGE")
            << QStringLiteral("DROP TABLE TMP_X");
        QTest::newRow("rename, mixed case")
            << QStringLiteral("Rename SEQ_A to SEQ_B")
            << QStringLiteral("alter table SEQ_A rename to SEQ_B");
        QTest::newRow("like in capitals")
            << QStringLiteral("select A from T where A LIKE 'a%'")
            << QStringLiteral("select A from T where A LIKE 'a%' escape ''");
        QTest::newRow("like inside a literal")
            << QStringLiteral("update T set A = 'x like ''y'''")
            << QStringLiteral("update T set A = 'x like ''y'''");
    }

    void reescritas()
    {
        QFETCH(QString, oracle);
        QFETCH(QString, postgres);
        QCOMPARE(Reescreve_Para_PostgreSQL(oracle), postgres);
    }

    void tiposOracle_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("esperado"); // empty: Oracle refuses it
        QTest::newRow("VARCHAR2 (n)") << "VARCHAR2 (40)" << "character varying(40)";
        QTest::newRow("varchar2(n)") << "varchar2(40)" << "character varying(40)";
        QTest::newRow("NUMBER") << "NUMBER" << "numeric";
        QTest::newRow("NUMBER (p)") << "NUMBER (5)" << "numeric(5,0)";
        QTest::newRow("number(p,s)") << "number(10,2)" << "numeric(10,2)";
        QTest::newRow("NUMBER (p, s)") << "NUMBER (10, 2)" << "numeric(10,2)";
        QTest::newRow("DATE") << "DATE" << "timestamp(0) without time zone";
        QTest::newRow("Date") << "Date" << "timestamp(0) without time zone";
        QTest::newRow("date") << "date" << "timestamp(0) without time zone";
        QTest::newRow("CHAR (n)") << "CHAR (3)" << "character(3)";
        QTest::newRow("DATE with a size") << "DATE (7)" << "";
    }

    void tiposOracle()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, esperado);
        // The same type in a new table and in a column added to it.
        QCOMPARE(executa(*modulo, QStringLiteral("create table TST (X ") + tipo + QStringLiteral(")")),
                 !esperado.isEmpty());
        if (esperado.isEmpty()) {
            QVERIFY(executa(*modulo, QStringLiteral("create table TST (X NUMBER)")));
            QVERIFY(!executa(*modulo, QStringLiteral("alter table TST add Y ") + tipo));
            return;
        }
        QVERIFY(executa(*modulo, QStringLiteral("alter table TST add Y ") + tipo));
        QCOMPARE(tipoDaColuna(QStringLiteral("x")), esperado);
        QCOMPARE(tipoDaColuna(QStringLiteral("y")), esperado);
    }

    void dataGuardaAHora()
    {
        QVERIFY(executa(*modulo, QStringLiteral("create table TST (D DATE)")));
        QVERIFY(executa(*modulo, QStringLiteral("insert into TST values ('25/12/2026 10:11:12')")));
        QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select D from TST")),
                 QStringLiteral("2026-12-25 10:11:12"));
    }

    void modify_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("valor"); // SQL literal, or null
        QTest::addColumn<QString>("novoTipo");
        QTest::addColumn<QString>("tipoFinal"); // empty: refused, the column unchanged
        QTest::addColumn<QString>("valorFinal");
        QTest::newRow("empty column changes type")
            << "VARCHAR2 (10)" << "null" << "NUMBER (5)" << "numeric(5,0)" << "";
        QTest::newRow("type of a column with values: refused")
            << "VARCHAR2 (10)" << "'12'" << "NUMBER (5)" << "" << "12";
        QTest::newRow("number to text with values: refused")
            << "NUMBER (5)" << "12" << "VARCHAR2 (10)" << "" << "12";
        QTest::newRow("larger size keeps the values")
            << "VARCHAR2 (10)" << "'abc'" << "VARCHAR2 (20)" << "character varying(20)" << "abc";
        QTest::newRow("too long for the new size: refused, not cut")
            << "VARCHAR2 (10)" << "'abcdef'" << "VARCHAR2 (3)" << "" << "abcdef";
        QTest::newRow("fewer decimals: refused, not rounded")
            << "NUMBER (10,2)" << "12.34" << "NUMBER (10,1)" << "" << "12.34";
        QTest::newRow("wider number keeps the values")
            << "NUMBER (5,2)" << "1.5" << "NUMBER (10,2)" << "numeric(10,2)" << "1.50";
        QTest::newRow("date with a size: refused")
            << "NUMBER (5)" << "null" << "DATE (10)" << "" << "";
        QTest::newRow("empty column to date") << "NUMBER (5)" << "null" << "DATE" << "timestamp(0) without time zone"
                                              << "";
    }

    void modify()
    {
        QFETCH(QString, coluna);
        QFETCH(QString, valor);
        QFETCH(QString, novoTipo);
        QFETCH(QString, tipoFinal);
        QFETCH(QString, valorFinal);
        QVERIFY(executa(*modulo, QStringLiteral("create table TST (C %1)").arg(coluna)));
        const QString tipoInicial = tipoDaColuna(QStringLiteral("c"));
        QVERIFY(executa(*modulo, QStringLiteral("insert into TST values (%1)").arg(valor)));
        QCOMPARE(executa(*modulo, QStringLiteral("alter table TST modify C ") + novoTipo),
                 !tipoFinal.isEmpty());
        QCOMPARE(tipoDaColuna(QStringLiteral("c")), tipoFinal.isEmpty() ? tipoInicial : tipoFinal);
        QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select C from TST")), valorFinal);
    }

    void sequencia()
    {
        QVERIFY(executa(*modulo, QStringLiteral(" create sequence SEQ_TST increment by 1 start with 57 nocache order ")));
        QVERIFY(executa(*modulo, QStringLiteral("rename SEQ_TST to SEQ_NOVA")));
        BaseTeste &base = BaseTeste::Instancia();
        QCOMPARE(base.Sql(QStringLiteral("select nextval('seq_nova')")), QStringLiteral("57"));
        QCOMPARE(base.Sql(QStringLiteral("select nextval('seq_nova')")), QStringLiteral("58"));
        QVERIFY(!executa(*modulo, QStringLiteral(" create sequence SEQ_ZERO increment by 1 start with 0 nocache order ")));
    }

    void conversoes_data()
    {
        // Phase 04's copy back: the holding column's value through substr into the column.
        QTest::addColumn<QString>("antigo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("novo");
        QTest::addColumn<QString>("comprimento");
        QTest::addColumn<QString>("esperado"); // empty: refused
        QTest::newRow("number to text, no trailing zeros") << "NUMBER (10,2)" << "12.50" << "VARCHAR2 (10)" << "10" << "12.5";
        QTest::newRow("number to text, no leading zero") << "NUMBER (10,2)" << "0.5" << "VARCHAR2 (10)" << "10" << ".5";
        QTest::newRow("number cut as text") << "NUMBER" << "123456" << "VARCHAR2 (3)" << "3" << "123";
        QTest::newRow("length with decimals cut to its whole part") << "NUMBER (10,2)" << "1234.56" << "NUMBER (10,2)" << "6.9" << "1234.50";
        QTest::newRow("number to number, 10,2 as 10.2") << "NUMBER (10,2)" << "12.34" << "NUMBER (10,2)" << "10.2" << "12.34";
        QTest::newRow("date to text") << "DATE" << "'25/12/2026 10:11:12'" << "VARCHAR2 (8)" << "8" << "25/12/26";
        QTest::newRow("text to number") << "VARCHAR2 (10)" << "' 42 '" << "NUMBER (5)" << "5" << "42";
        QTest::newRow("text that is no number: refused") << "VARCHAR2 (10)" << "'abc'" << "NUMBER (5)" << "5" << "";
        QTest::newRow("text to date, RR this century") << "VARCHAR2 (10)" << "'25/12/26'" << "DATE" << "8" << "2026-12-25 00:00:00";
        QTest::newRow("text to date, RR last century") << "VARCHAR2 (10)" << "'31/12/75'" << "DATE" << "8" << "1975-12-31 00:00:00";
        QTest::newRow("text to date, four-digit year") << "VARCHAR2 (10)" << "'01/02/2027'" << "DATE" << "10" << "2027-02-01 00:00:00";
        QTest::newRow("text cut") << "VARCHAR2 (10)" << "'abcdefghij'" << "VARCHAR2 (4)" << "4.9" << "abcd";
    }

    void conversoes()
    {
        QFETCH(QString, antigo);
        QFETCH(QString, valor);
        QFETCH(QString, novo);
        QFETCH(QString, comprimento);
        QFETCH(QString, esperado);
        QVERIFY(executa(*modulo, QStringLiteral("create table TST (C %1, OLD_CAMPO %2)").arg(novo, antigo)));
        QVERIFY(executa(*modulo, QStringLiteral("insert into TST (OLD_CAMPO) values (%1)").arg(valor)));
        QCOMPARE(executa(*modulo, QStringLiteral("update TST set C = substr(OLD_CAMPO,1,%1)").arg(comprimento)),
                 !esperado.isEmpty());
        if (!esperado.isEmpty())
            QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select C from TST")), esperado);
    }

    void maiusculasELike_data()
    {
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("accents upper-cased") << "'%MAÇÃ%'" << "maçã verde";
        QTest::newRow("underscore is a wildcard") << "'%A_B%'" << "a\\b,a_b,axb";
        QTest::newRow("backslash is a plain character") << "'%A\\B%'" << "a\\b";
        QTest::newRow("percent in the middle") << "'%A%B%'" << "a\\b,a_b,axb";
    }

    void maiusculasELike()
    {
        QFETCH(QString, padrao);
        QFETCH(QString, esperado);
        QVERIFY(executa(*modulo, QStringLiteral("create table TST (N NUMBER, NOM VARCHAR2 (20))")));
        QVERIFY(executa(*modulo, QStringLiteral("insert into TST values (1, 'maçã verde'), (2, 'a\\b'), "
                                                "(3, 'a_b'), (4, 'axb')")));
        Consulta &q = modulo->fdqry_Funcao;
        q.Limpa_SQL();
        q.Adiciona_SQL(QStringLiteral("select N, NOM from TST where 1=1 and upper(NOM) like ") + padrao
                       + QStringLiteral(" order by N"));
        q.Abre();
        QStringList achados;
        for (; !q.Fim(); q.Proximo())
            achados << q.FieldByName(QStringLiteral("NOM")).AsString();
        QCOMPARE(achados.join(QLatin1Char(',')), esperado);
    }
};

QTEST_GUILESS_MAIN(TesteDialetoOracle)
#include "tst_dialeto_oracle.moc"
