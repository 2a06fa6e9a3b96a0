/*
 * Checks the schema helpers at two levels. First, each Sql_* builder's text is compared with the
 * exact statement it must produce. Then Operacoes_Esquema runs through a Tdm module against the
 * test database, which init resets through Recria before every test. The existence checks are
 * table-driven: each row names the check to call and the answer expected. excluiPK spies on each
 * statement sent through the module's Ao_Enviar hook, proving both the sequence sent and the
 * relations that survive. The last two tests run a create-rename-drop chain on the server and
 * confirm that a failed statement carries the server's message in EBancoDados.
 */
#include "apoio/base_teste.h"
#include "data/data_module.h"
#include "shared/excecao.h"
#include "update/operacoes_esquema.h"
#include "update/sql_esquema.h"

#include <QtTest>

class TesteOperacoesEsquema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, so each excluiPK row can create its own
    // TST table and verificacoes can recreate MISTA and SEQ_ROM without clashing with the previous
    // row.
    void init() { BaseTeste::Instancia().Recria(); }

    // Each row pairs what a builder returns with the exact text expected. Spacing quirks are part
    // of what is pinned: two blanks before primary, and a trailing blank after a _PK name.
    // tst_plano expects the same strings in printed plans.
    void textos_data()
    {
        QTest::addColumn<QString>("obtido");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("Existe_Tabela")
            << Sql_Existe_Tabela(QStringLiteral("CFG"))
            << QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = 'CFG'");
        // A quote inside the name is doubled in the string literal: A'B becomes 'A''B', so the
        // name stays one literal.
        QTest::newRow("Existe_Tabela quote doubled")
            << Sql_Existe_Tabela(QStringLiteral("A'B"))
            << QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = 'A''B'");
        // An empty name still yields a complete statement with an empty literal rather than an
        // error.
        QTest::newRow("Existe_Tabela empty")
            << Sql_Existe_Tabela(QString())
            << QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = ''");
        // The column, constraint and index lookups filter only by table name. The column name is
        // not part of this text, so Existe_Campo must pick it out of the rows returned.
        QTest::newRow("Existe_Campo")
            << Sql_Existe_Campo(QStringLiteral("ROM"))
            << QStringLiteral("select COLUMN_NAME from USER_TAB_COLUMNS where TABLE_NAME = 'ROM'");
        QTest::newRow("Existe_Constraint")
            << Sql_Existe_Constraint(QStringLiteral("ROM"))
            << QStringLiteral("select CONSTRAINT_NAME from USER_CONSTRAINTS where TABLE_NAME = 'ROM'");
        QTest::newRow("Existe_Indice")
            << Sql_Existe_Indice(QStringLiteral("ROM"))
            << QStringLiteral("select INDEX_NAME from USER_INDEXES where TABLE_NAME = 'ROM'");
        QTest::newRow("Existe_Sequencia")
            << Sql_Existe_Sequencia(QStringLiteral("SEQ_ROM"))
            << QStringLiteral("select SEQUENCE_NAME from USER_SEQUENCES where SEQUENCE_NAME = 'SEQ_ROM'");
        QTest::newRow("Cria_Tabela")
            << Sql_Cria_Tabela(QStringLiteral("TST"), QStringLiteral("COD number(5), NME varchar2(40)"))
            << QStringLiteral("create table TST (COD number(5), NME varchar2(40))");
        QTest::newRow("Exclui_Tabela") << Sql_Exclui_Tabela(QStringLiteral("TST"))
                                       << QStringLiteral("drop table TST purge");
        QTest::newRow("Renomeia_Tabela") << Sql_Renomeia(QStringLiteral("TST"), QStringLiteral("TSU"))
                                         << QStringLiteral("rename TST to TSU");
        // The constraint name is derived as table plus _PK: ROM gives ROM_PK.
        QTest::newRow("Cria_PK: two blanks before primary")
            << Sql_Cria_PK(QStringLiteral("ROM"), QStringLiteral("NUM"))
            << QStringLiteral("alter table ROM add constraint ROM_PK  primary key (NUM)");
        // Same derived name ROM_PK, and the statement ends with a blank after it.
        QTest::newRow("drop key: trailing blank")
            << Sql_Exclui_Constraint_PK(QStringLiteral("ROM"))
            << QStringLiteral("alter table ROM drop constraint ROM_PK ");
        QTest::newRow("drop key index: trailing blank")
            << Sql_Exclui_Indice_PK(QStringLiteral("ROM")) << QStringLiteral("drop index ROM_PK ");
        QTest::newRow("Exclui_Sequencia") << Sql_Exclui_Sequencia(QStringLiteral("SEQ_ROM"))
                                          << QStringLiteral("drop sequence SEQ_ROM");
        QTest::newRow("Renomeia_Campo")
            << Sql_Renomeia_Campo(QStringLiteral("ROM"), QStringLiteral("QDE"), QStringLiteral("QTD"))
            << QStringLiteral("alter table ROM rename column QDE to QTD");
        QTest::newRow("Exclui_Campo")
            << Sql_Exclui_Campo(QStringLiteral("ROM"), QStringLiteral("QDE"))
            << QStringLiteral("alter table ROM drop column QDE");
        // Identifiers, unlike string literals, are pasted in unchanged: A'B is not doubled here,
        // while Sql_Existe_Tabela doubles it.
        QTest::newRow("names go in bare, quotes and all")
            << Sql_Exclui_Campo(QStringLiteral("A'B"), QStringLiteral("c"))
            << QStringLiteral("alter table A'B drop column c");
    }

    // One checker for every textos_data row: a plain string comparison of builder output against
    // the expected text.
    void textos()
    {
        QFETCH(QString, obtido);
        QFETCH(QString, esperado);
        QCOMPARE(obtido, esperado);
    }

    // Rows give the check to run, the names to pass and the answer expected. Lookups are
    // case-sensitive against stored names: CFG is found, cfg is not.
    void verificacoes_data()
    {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("existe");
        const auto linha = [](const char *rotulo, const char *op, const char *nome, const char *campo,
                              bool existe) {
            QTest::newRow(rotulo) << QString::fromUtf8(op) << QString::fromUtf8(nome)
                                  << QString::fromUtf8(campo) << existe;
        };
        linha("table, upper case", "tabela", "CFG", "", true);
        linha("table, lower case", "tabela", "cfg", "", false);
        linha("table, empty name", "tabela", "", "", false);
        linha("table, missing", "tabela", "NAO_HA", "", false);
        linha("column", "campo", "ETQ", "ENT_PSO_SEQ", true);
        linha("column, lower case", "campo", "ETQ", "ent_pso_seq", false);
        // MISTA's column is created quoted in verificacoes, so it is stored as Cpo_Misto and only
        // that exact spelling matches, not CPO_MISTO.
        linha("column, quoted mixed case", "campo", "MISTA", "CPO_MISTO", false);
        linha("column, quoted mixed case by its name", "campo", "MISTA", "Cpo_Misto", true);
        linha("column of a missing table", "campo", "NAO_HA", "COD", false);
        linha("constraint: key", "constraint", "ROM", "", true);
        // A table whose only constraint is not-null still counts, since the lookup takes any
        // constraint of the table, not just keys.
        linha("constraint: only not-null", "constraint", "SO_NOT_NULL", "", true);
        linha("constraint: none", "constraint", "CFG", "", false);
        linha("index", "indice", "FIL", "", true);
        linha("index: none", "indice", "CFG", "", false);
        linha("sequence", "sequencia", "SEQ_ROM", "", true);
        linha("sequence, lower case", "sequencia", "seq_rom", "", false);
    }

    void verificacoes()
    {
        QFETCH(QString, operacao);
        QFETCH(QString, nome);
        QFETCH(QString, campo);
        QFETCH(bool, existe);
        // Objects some rows refer to are created here for every row; init resets the base between
        // rows, so creating them again does not collide.
        BaseTeste::Instancia().Sql(QStringLiteral(
            "create table MISTA (\"Cpo_Misto\" numeric(3)); "
            "create table SO_NOT_NULL (COD numeric(3) not null); "
            "create sequence SEQ_ROM"));
        Tdm modulo;
        Operacoes_Esquema esquema(modulo);
        bool obtido = false;
        // The final else handles sequencia and any other label.
        if (operacao == QLatin1String("tabela"))
            obtido = esquema.Existe_Tabela(nome);
        else if (operacao == QLatin1String("campo"))
            obtido = esquema.Existe_Campo(nome, campo);
        else if (operacao == QLatin1String("constraint"))
            obtido = esquema.Existe_Constraint(nome);
        else if (operacao == QLatin1String("indice"))
            obtido = esquema.Existe_Indice(nome);
        else
            obtido = esquema.Existe_Sequencia(nome);
        QCOMPARE(obtido, existe);
    }

    // Each row gives how TST is set up and the statements Exclui_PK must send, in order. It also
    // says whether the call must throw and lists the tst relations left, sorted and comma-joined.
    // The last column is an optional statement run as the index query goes out.
    void excluiPK_data()
    {
        QTest::addColumn<QString>("criacao");
        QTest::addColumn<QStringList>("enviadas");
        QTest::addColumn<bool>("falha");
        QTest::addColumn<QString>("restam"); // relations left whose names start with tst_
        // Made on the server once the key is gone: on Oracle a key made on an index of its
        // own name leaves that index behind.
        QTest::addColumn<QString>("deixado");

        // Exclui_PK always sends the constraint drop first. It then queries TST's indexes and
        // sends drop index only when that query finds TST_PK.
        const QString exclui = QStringLiteral("alter table TST drop constraint TST_PK ");
        const QString indices = QStringLiteral("select INDEX_NAME from USER_INDEXES where TABLE_NAME = 'TST'");
        QTest::newRow("key: dropped with its index")
            << QStringLiteral("create table TST (COD numeric(3), constraint TST_PK primary key (COD))")
            << QStringList{exclui, indices} << false << QStringLiteral("tst") << QString();
        // TST_NME is returned by the index query but is not dropped, because only an index named
        // TST_PK is.
        QTest::newRow("key plus another index: that index stays, nothing else is dropped")
            << QStringLiteral("create table TST (COD numeric(3), NME varchar(20),"
                              " constraint TST_PK primary key (COD));"
                              " create index TST_NME on TST (NME)")
            << QStringList{exclui, indices} << false << QStringLiteral("tst,tst_nme") << QString();
        // deixado runs as the index query is sent, so the query finds TST_PK and a drop index
        // follows; TST_NME still stays.
        QTest::newRow("an index of the key's name left: dropped too")
            << QStringLiteral("create table TST (COD numeric(3), NME varchar(20),"
                              " constraint TST_PK primary key (COD));"
                              " create index TST_NME on TST (NME)")
            << QStringList{exclui, indices, QStringLiteral("drop index TST_PK ")} << false
            << QStringLiteral("tst,tst_nme") << QStringLiteral("create unique index TST_PK on TST (COD)");
        // With no key, the first statement fails and nothing more is sent; the error must name
        // tst_pk.
        QTest::newRow("only not-null constraints: fails on the key")
            << QStringLiteral("create table TST (COD numeric(3) not null)") << QStringList{exclui} << true
            << QStringLiteral("tst") << QString();
        // An index named TST_PK is not a constraint, so the drop constraint fails first and the
        // index survives, as tst_pk in restam shows.
        QTest::newRow("index named like the key, no key: fails on the key")
            << QStringLiteral("create table TST (COD numeric(3)); create unique index TST_PK on TST (COD)")
            << QStringList{exclui} << true << QStringLiteral("tst,tst_pk")
            << QString();
    }

    void excluiPK()
    {
        QFETCH(QString, criacao);
        QFETCH(QStringList, enviadas);
        QFETCH(bool, falha);
        QFETCH(QString, restam);
        QFETCH(QString, deixado);
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(criacao);
        Tdm modulo;
        QStringList obtidas;
        // Records each statement in order. When deixado is set, the hook creates that object as
        // soon as the index query appears, so the query sees it.
        modulo.Ao_Enviar = [&](const QString &sql) {
            obtidas << sql;
            if (!deixado.isEmpty() && sql.startsWith(QLatin1String("select INDEX_NAME")))
                base.Sql(deixado);
        };
        Operacoes_Esquema esquema(modulo);
        bool falhou = false;
        try {
            esquema.Exclui_PK(QStringLiteral("TST"));
        } catch (const EBancoDados &e) {
            falhou = true;
            QVERIFY2(e.Message().contains(QStringLiteral("tst_pk")), qPrintable(e.Message()));
        }
        // The list is compared even after a failure, proving nothing was sent after the failing
        // drop.
        QCOMPARE(obtidas, enviadas);
        QCOMPARE(falhou, falha);
        // string_agg with order by yields a sorted, comma-joined list such as tst,tst_nme to match
        // restam. Unquoted names are folded to lower case, so TST_NME appears as tst_nme. An empty
        // result is compared against an empty restam.
        QCOMPARE(base.Sql(QStringLiteral("select string_agg(relname, ',' order by relname) from pg_class"
                                         " where relname like 'tst%'")),
                 restam);
    }

    // Chains the operations on the server so that each depends on the one before. The row inserted
    // before the renames must read back as 1-um through the new table and column names, proving
    // the renames keep the data.
    void comandosNoServidor()
    {
        BaseTeste &base = BaseTeste::Instancia();
        Tdm modulo;
        Operacoes_Esquema esquema(modulo);
        esquema.Cria_Tabela(QStringLiteral("TST"), QStringLiteral("COD numeric(5), NME varchar(40)"));
        esquema.Cria_PK(QStringLiteral("TST"), QStringLiteral("COD"));
        esquema.Executa_SQL(QStringLiteral("insert into TST (COD, NME) values (1, 'um')"));
        esquema.Renomeia_Campo(QStringLiteral("TST"), QStringLiteral("NME"), QStringLiteral("DES"));
        esquema.Renomeia_Tabela(QStringLiteral("TST"), QStringLiteral("TSU"));
        QVERIFY(esquema.Existe_Tabela(QStringLiteral("TSU")));
        QVERIFY(!esquema.Existe_Tabela(QStringLiteral("TST")));
        QVERIFY(esquema.Existe_Campo(QStringLiteral("TSU"), QStringLiteral("DES")));
        QCOMPARE(base.Sql(QStringLiteral("select COD || '-' || DES from TSU")), QStringLiteral("1-um"));
        esquema.Exclui_Campo(QStringLiteral("TSU"), QStringLiteral("DES"));
        QVERIFY(!esquema.Existe_Campo(QStringLiteral("TSU"), QStringLiteral("DES")));
        esquema.Exclui_Tabela(QStringLiteral("TSU"));
        QVERIFY(!esquema.Existe_Tabela(QStringLiteral("TSU")));

        // The sequence is created straight through the base, so only renaming and dropping go
        // through Operacoes_Esquema.
        base.Sql(QStringLiteral("create sequence SEQ_A"));
        esquema.Renomeia_Sequencia(QStringLiteral("SEQ_A"), QStringLiteral("SEQ_B"));
        QVERIFY(esquema.Existe_Sequencia(QStringLiteral("SEQ_B")));
        esquema.Exclui_Sequencia(QStringLiteral("SEQ_B"));
        QVERIFY(!esquema.Existe_Sequencia(QStringLiteral("SEQ_B")));
    }

    void falhaTrazMensagemDoBanco()
    {
        Tdm modulo;
        Operacoes_Esquema esquema(modulo);
        try {
            // ROM has no column NAO_HA, so this must throw. The message must contain the server's
            // own invalid-identifier text.
            esquema.Exclui_Campo(QStringLiteral("ROM"), QStringLiteral("NAO_HA"));
            // Reached only if no exception was thrown.
            QFAIL("dropping a missing column should fail");
        } catch (const EBancoDados &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("ORA-00904: \"NAO_HA\": invalid identifier")), qPrintable(e.Message()));
        }
    }
};

QTEST_GUILESS_MAIN(TesteOperacoesEsquema)
#include "tst_operacoes_esquema.moc"
