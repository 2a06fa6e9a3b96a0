// Phases 01 to 17 in the engine, on the stand-in: the statements each entry sends, in
// order and as written, what they leave behind, and how failures are reported.

// The tables of statements read best as plain literals.
#undef QT_NO_CAST_FROM_ASCII

#include "apoio/base_teste.h"
#include "apoio/dialogos_gravados.h"
#include "apoio/entradas.h"
#include "apoio/maquina_teste.h"
#include "data/data_module.h"
#include "shared/globais.h"
#include "update/atualizador.h"
#include "update/fases.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Closing paragraph of every failure report; relatorio274 puts it after a blank line (a CRLF
// pair), so a change here changes every expected failure dialog in this file.
const QString restauracao = QStringLiteral("Restauração da base de dados necessária\r\n"
                                           "Contate o suporte técnico para instruções");

// Builds the exact text the failure dialog must show: a fixed header, the phase caption from
// Legenda_Fase, "i = " with the engine's Num_Err, then the restoration notice, with a CRLF pair
// between sections. When Num_Err is empty, as in sequenciaSemTabela, "i = " is followed directly
// by the blank line.
QString relatorio274(int fase, const QString &numErr)
{
    return QStringLiteral("Não foi possível realizar esta operação!\r\n\r\n") + Legenda_Fase(fase)
           + QStringLiteral("\r\n\r\ni = ") + numErr + QStringLiteral("\r\n\r\n") + restauracao;
}

// Existence checks and the key's removal, as the schema operations write them.
QString tabela(const QString &t)
{
    // Statement the engine sends to check that a table exists. The name goes in verbatim and
    // unquoted, so an empty entry gives "... = ''", which is what the "empty entry" rows expect.
    // Comparison with the sent statements is exact, so spacing and case here must match the engine
    // character for character.
    return QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = '%1'").arg(t);
}
// Column listing of a table, sent before phases 04, 07 and 12 touch a column; phase 04 sends it a
// second time before dropping its working column.
QString campos(const QString &t)
{
    return QStringLiteral("select COLUMN_NAME from USER_TAB_COLUMNS where TABLE_NAME = '%1'").arg(t);
}
// Constraint lookup, sent before a key is dropped in phases 01, 03 and 08. In phase 03 it is only
// sent when the key flag is "true".
QString constraints(const QString &t)
{
    return QStringLiteral("select CONSTRAINT_NAME from USER_CONSTRAINTS where TABLE_NAME = '%1'").arg(t);
}
// Existence check for a sequence, sent first by phases 02, 06 and 11; phase 06 drops the sequence
// again only when this finds it.
QString sequencia(const QString &s)
{
    return QStringLiteral("select SEQUENCE_NAME from USER_SEQUENCES where SEQUENCE_NAME = '%1'").arg(s);
}
// The two statements of a key removal, in this order: the drop of the <table>_PK constraint,
// trailing space included, then the index lookup. The row "01 table without its key fails" expects
// only the drop, because the run stops when it fails and the lookup is never sent.
QStringList excluiPK(const QString &t)
{
    return {QStringLiteral("alter table %1 drop constraint %1_PK ").arg(t),
            QStringLiteral("select INDEX_NAME from USER_INDEXES where TABLE_NAME = '%1'").arg(t)};
}
// Key creation as the engine writes it, with two spaces before "primary". For ("ETQ_NOV", "COD")
// it gives "alter table ETQ_NOV add constraint ETQ_NOV_PK  primary key (COD)".
QString criaPK(const QString &t, const QString &k)
{
    return QStringLiteral("alter table %1 add constraint %1_PK  primary key (%2)").arg(t, k);
}

// Columns of a table of the stand-in with their types, in their order.
QString colunas(const QString &t)
{
    // Reads the test database's pg_attribute catalog, not the statements sent, so it shows what
    // really changed. Ordering by attnum gives the declared column order, which is how phase 07
    // proves a column moved to the end. attnum > 0 skips system columns, and "not attisdropped"
    // skips dropped columns that stay in the catalog.
    return QStringLiteral("select string_agg(attname || ' ' || format_type(atttypid, atttypmod), ', ' "
                          "order by attnum) from pg_attribute where attrelid = '%1'::regclass and "
                          "attnum > 0 and not attisdropped")
        .arg(t);
}
QString chave(const QString &t)
{
    // Names of primary-key constraints (contype 'p'), comma separated. string_agg over no rows
    // yields null, so coalesce turns a table without a key into "no key", as the row "08 missing
    // table" expects.
    return QStringLiteral("select coalesce(string_agg(conname, ','), 'no key') from pg_constraint "
                          "where conrelid = '%1'::regclass and contype = 'p'")
        .arg(t);
}

// Files and folders under a folder, hidden ones too, as "name:content" ("name/" for folders).
QStringList conteudo(const QString &pasta)
{
    // Gives a listing that does not depend on the order in which the directory iterator returns
    // entries, so rows can compare it with a fixed list.
    QStringList itens;
    // Subdirectories with Hidden and NoDotAndDotDot reach nested files and dot-files such as
    // ".OCULTO", and still leave out "." and "..".
    for (QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo info(it.next());
        // Names are made relative to the searched folder, so "SUB/X.TXT" appears rather than an
        // absolute temporary path.
        const QString nome = QDir(pasta).relativeFilePath(info.filePath());
        if (info.isDir()) {
            // Folders get a trailing '/' so that a folder and a file of the same name remain
            // distinct entries.
            itens << nome + QLatin1Char('/');
        } else {
            QFile f(info.filePath());
            f.open(QIODevice::ReadOnly);
            // arquivos writes each file with its own first name as content, so "REL.BAK:REL.TXT"
            // means the file first called REL.TXT now bears the name REL.BAK.
            itens << nome + QLatin1Char(':') + QString::fromUtf8(f.readAll());
        }
    }
    // QStringList::sort is case sensitive by default, so ".REL_V2" sorts before "RELS_V2/" and
    // "OUTRO.DOC" before "REL.BAK"; the expected lists in arquivos_data are written in that order.
    itens.sort();
    return itens;
}

} // namespace

// Each test builds a release with Release_Com_Entrada, runs it through Atualizador on a fresh Tdm,
// and compares the statements sent, the state left in the test database and the dialogs that were
// asked for.
class TesteFases : public QObject
{
    Q_OBJECT

    std::unique_ptr<Tdm> modulo;
    // Rebuilt for each test; sequenciaSemTabela samples its bloqueios list while the first dialog
    // is on record.
    std::unique_ptr<MaquinaTeste> maquina;
    // Every SQL text handed to the module's Ao_Enviar during executa, in send order. It is cleared
    // at the start of each run, so it holds exactly one run's statements.
    QStringList enviadas;

    // Runs the release to its end; the dialogs it asked for are returned.
    QList<PedidoDialogo> executa(Atualizador &motor)
    {
        // Clearing here, not in init, keeps each run's list separate when a test runs the engine
        // more than once.
        enviadas.clear();
        // The hook is set only around the run, and in the next step it is set back to null, so
        // statements sent outside the run are not recorded and the lambda's capture of this does
        // not outlive the run.
        modulo->Ao_Enviar = [this](const QString &sql) { enviadas << sql; };
        // The recorder is created before Executa, so every dialog the run asks for is captured;
        // its Pedidos are read after the run ends.
        DialogosGravados dialogos;
        motor.Executa(QString());
        modulo->Ao_Enviar = nullptr;
        return dialogos.Pedidos();
    }

private Q_SLOTS:
    // Every test starts from reset globals and a freshly recreated test database, so tables,
    // sequences and files left by an earlier row do not leak into the next one.
    void init()
    {
        Reinicia_Globais();
        BaseTeste::Instancia().Recria(false);
        modulo = std::make_unique<Tdm>();
        // The global dm is pointed at this test's module so that code reaching the module through
        // dm uses the same object whose Ao_Enviar is hooked.
        dm = modulo.get();
        maquina = std::make_unique<MaquinaTeste>();
    }

    // Tears down in reverse: the machine first, then dm is nulled before the module is destroyed,
    // so dm never points at a freed module.
    void cleanup()
    {
        maquina.reset();
        dm = nullptr;
        modulo.reset();
    }

    // One row per entry case. valores are the entry's fields, in the phase's own order. esperadas
    // is the exact list of statements. consulta may hold several queries joined by ';', and the
    // expected result puts '|' between columns and '\n' between rows and between queries.
    void entrada_data()
    {
        QTest::addColumn<int>("fase");
        QTest::addColumn<int>("passo");
        QTest::addColumn<QString>("preparo");  // on the stand-in, before the run
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QStringList>("esperadas");
        QTest::addColumn<QString>("consulta"); // what is left, afterwards
        QTest::addColumn<QString>("resultado");
        // On failure, Num_Err must begin with passo; on success passo is unused.
        QTest::addColumn<bool>("falha");       // ends in the failure report, on `passo`

        // Fixture with key tst_pk on cod and text weights '12.5' and '7'. Phase 04 turns these
        // into numeric(10,2), which the test database shows as 12.50 and 7.00.
        const QString tst = QStringLiteral("create table tst (cod numeric(5) not null, pso varchar(10), "
                                           "constraint tst_pk primary key (cod)); "
                                           "insert into tst values (1, '12.5'), (2, '7');");
        // Phase 08's check that a working table TMP left behind holds no rows; only an empty TMP
        // is dropped (see trabalhoInterrompidoFica).
        const QString contaTmp = QStringLiteral("select count(*) as QTD from TMP");

        // Phase 01 fields: old name, new name, key column. Trace: the key is found, dropped and
        // its index checked, the table is renamed, the new name is checked, and the key is
        // recreated as ETQ_NOV_PK; unquoted names fold to lower case, hence etq_nov_pk.
        QTest::newRow("01 key dropped under the old name, created under the new")
            << 1 << 1
            << QStringLiteral("create table etq_ant (cod numeric(5) not null, nom varchar(10), "
                              "constraint etq_ant_pk primary key (cod)); insert into etq_ant values (1, 'a');")
            << QStringList{"ETQ_ANT", "ETQ_NOV", "COD"}
            << (QStringList{constraints("ETQ_ANT")} + excluiPK("ETQ_ANT")
                + QStringList{tabela("ETQ_ANT"), "rename ETQ_ANT to ETQ_NOV", tabela("ETQ_NOV"),
                              criaPK("ETQ_NOV", "COD")})
            << chave("etq_nov") + "; select cod, nom from etq_nov" << "etq_nov_pk\n1|a" << false;
        // With no key, the constraint drop fails on pass 1, the rename is never sent, and
        // to_regclass('etq_nov') stays null ("t").
        QTest::newRow("01 table without its key fails and keeps its name")
            << 1 << 1
            << QStringLiteral("create table etq_ant (cod numeric(5) not null, nom varchar(10)); "
                              "insert into etq_ant values (1, 'a');")
            << QStringList{"ETQ_ANT", "ETQ_NOV", "COD"}
            << QStringList{constraints("ETQ_ANT"), "alter table ETQ_ANT drop constraint ETQ_ANT_PK "}
            << "select to_regclass('etq_nov') is null; select cod, nom from etq_ant" << "t\n1|a" << true;
        // With empty fields the three checks are still sent, with '' as the name; nothing is
        // found, nothing changes, and the run succeeds.
        QTest::newRow("01 empty entry: checks only")
            << 1 << 1 << QString() << QStringList()
            << QStringList{constraints(""), tabela(""), tabela("")}
            << "select 1" << "1" << false;
        // The sequence was created with start 5 and never used, so the first nextval after the
        // rename is still 5.
        QTest::newRow("02 sequence renamed, its next value kept")
            << 2 << 60 << QStringLiteral("create sequence seq_ant start 5;")
            << QStringList{"SEQ_ANT", "SEQ_NOV"}
            << QStringList{sequencia("SEQ_ANT"), "rename SEQ_ANT to SEQ_NOV"}
            << "select nextval('seq_nov')" << "5" << false;
        QTest::newRow("02 empty entry") << 2 << 1 << QString() << QStringList()
                                        << QStringList{sequencia("")} << "select 1" << "1" << false;
        // Phase 03 fields: table, old column, new column, key columns, key flag. "true" wraps the
        // rename in a key drop and a key recreation.
        QTest::newRow("03 column renamed, key rebuilt")
            << 3 << 2 << tst << QStringList{"TST", "PSO", "PESO", "COD", "true"}
            << (QStringList{constraints("TST")} + excluiPK("TST")
                + QStringList{tabela("TST"), "alter table TST rename column PSO to PESO", criaPK("TST", "COD")})
            << colunas("tst") + "; " + chave("tst")
            << "cod numeric(5,0), peso character varying(10)\ntst_pk" << false;
        // With the flag "false" neither the constraint lookup nor any key statement is sent.
        QTest::newRow("03 column renamed, key left alone")
            << 3 << 2 << tst << QStringList{"TST", "PSO", "PESO", "COD", "false"}
            << QStringList{tabela("TST"), "alter table TST rename column PSO to PESO"}
            << colunas("tst") << "cod numeric(5,0), peso character varying(10)" << false;
        // The rename of an absent column fails. passo 4 is the pass expected at the start of
        // Num_Err, and the columns stay as they were.
        QTest::newRow("03 missing old column fails") << 3 << 4 << tst << QStringList{"TST", "XYZ", "ABC", "", ""}
                                                     << QStringList{tabela("TST"), "alter table TST rename column XYZ to ABC"}
                                                     << colunas("tst") << "cod numeric(5,0), pso character varying(10)" << true;
        QTest::newRow("03 empty entry") << 3 << 1 << QString() << QStringList()
                                        << QStringList{tabela("")} << "select 1" << "1" << false;
        // Phase 04 fields: table, column, old type, old size, new type, new size, key columns, key
        // flag. Trace: the column is copied into OLD_CAMPO, the key is dropped, the column is
        // emptied and retyped, then refilled with substr using the new size with ',' turned into
        // '.' ("10,2" gives 10.2); after a second column check, OLD_CAMPO is dropped and the key
        // restored.
        QTest::newRow("04 text to number through the holding column")
            << 4 << 3 << tst << QStringList{"TST", "PSO", "VARCHAR2", "10", "NUMBER", "10,2", "COD", "true"}
            << (QStringList{campos("TST"), "alter table TST add OLD_CAMPO VARCHAR2 (10)",
                            "update TST set OLD_CAMPO = PSO", constraints("TST")}
                + excluiPK("TST")
                + QStringList{"update TST set PSO = null", "alter table TST modify PSO NUMBER (10,2)",
                              "update TST set PSO = substr(OLD_CAMPO,1,10.2)", campos("TST"),
                              "alter table TST drop column OLD_CAMPO", criaPK("TST", "COD")})
            << colunas("tst") + "; " + chave("tst") + "; select cod, pso from tst order by cod"
            << "cod numeric(5,0), pso numeric(10,2)\ntst_pk\n1|12.50\n2|7.00" << false;
        // A leftover OLD_CAMPO with no non-null values is dropped before the normal sequence
        // starts. Empty key fields mean no key statements.
        QTest::newRow("04 empty working column left behind is dropped")
            << 4 << 1 << tst + QStringLiteral(" alter table tst add old_campo varchar(10);")
            << QStringList{"TST", "PSO", "VARCHAR2", "10", "VARCHAR2", "20", "", ""}
            << QStringList{campos("TST"), "select count(*) as QTD from TST where OLD_CAMPO is not null",
                           "alter table TST drop column OLD_CAMPO", "alter table TST add OLD_CAMPO VARCHAR2 (10)",
                           "update TST set OLD_CAMPO = PSO", "update TST set PSO = null",
                           "alter table TST modify PSO VARCHAR2 (20)", "update TST set PSO = substr(OLD_CAMPO,1,20)",
                           campos("TST"), "alter table TST drop column OLD_CAMPO"}
            << colunas("tst") + "; select cod, pso from tst order by cod"
            << "cod numeric(5,0), pso character varying(20)\n1|12.5\n2|7" << false;
        // The old type written "DATE" gets its size appended; "DATE (7)" fails on the first
        // statement, the expected pass is 37, and the data stays as it was.
        QTest::newRow("04 DATE in upper case takes a size and is refused")
            << 4 << 37
            << QStringLiteral("create table tst (cod numeric(5), dat timestamp(0)); insert into tst values (1, '2026-12-25');")
            << QStringList{"TST", "DAT", "DATE", "7", "VARCHAR2", "10", "", ""}
            << QStringList{campos("TST"), "alter table TST add OLD_CAMPO DATE (7)"}
            << colunas("tst") + "; select dat from tst"
            << "cod numeric(5,0), dat timestamp(0) without time zone\n2026-12-25 00:00:00" << true;
        // The type written exactly "Date" gets no size, so the working column is created. The text
        // "25/12/26" is how the test database renders the timestamp after the substr to 8
        // characters.
        QTest::newRow("04 Date takes no size")
            << 4 << 1
            << QStringLiteral("create table tst (dat timestamp(0)); insert into tst values ('2026-12-25 10:11:12');")
            << QStringList{"TST", "DAT", "Date", "7", "VARCHAR2", "8", "", ""}
            << QStringList{campos("TST"), "alter table TST add OLD_CAMPO Date", "update TST set OLD_CAMPO = DAT",
                           "update TST set DAT = null", "alter table TST modify DAT VARCHAR2 (8)",
                           "update TST set DAT = substr(OLD_CAMPO,1,8)", campos("TST"),
                           "alter table TST drop column OLD_CAMPO"}
            << colunas("tst") + "; select dat from tst" << "dat character varying(8)\n25/12/26" << false;
        // Empty fields give "alter table  add OLD_CAMPO  ()", which fails on pass 1.
        QTest::newRow("04 empty entry fails in pass 1")
            << 4 << 1 << QString() << QStringList()
            << QStringList{campos(""), "alter table  add OLD_CAMPO  ()"} << "select 1" << "1" << true;
        // Phase 05 fields: table, column definitions, key. An existing table is dropped with purge
        // and created anew, so its old rows are gone (count 0).
        QTest::newRow("05 existing table replaced")
            << 5 << 1 << QStringLiteral("create table tst (x numeric); insert into tst values (1);")
            << QStringList{"TST", "COD NUMBER(5) not null, NOM VARCHAR2 (40), DAT DATE", "COD"}
            << QStringList{tabela("TST"), "drop table TST purge",
                           "create table TST (COD NUMBER(5) not null, NOM VARCHAR2 (40), DAT DATE)",
                           criaPK("TST", "COD")}
            << colunas("tst") + "; " + chave("tst") + "; select count(*) from tst"
            << "cod numeric(5,0), nom character varying(40), dat timestamp(0) without time zone\ntst_pk\n0" << false;
        QTest::newRow("05 empty entry fails in pass 1")
            << 5 << 1 << QString() << QStringList() << QStringList{tabela(""), "create table  ()"}
            << "select 1" << "1" << true;
        // Phase 06 fields: table, column, sequence. The sequence starts at max(NUM) itself: with
        // values 3, 57 and 12 it starts at 57, not 58.
        QTest::newRow("06 starts at the maximum itself")
            << 6 << 1 << QStringLiteral("create table tst (num numeric(9)); insert into tst values (3), (57), (12);")
            << QStringList{"TST", "NUM", "SEQ_TST"}
            << QStringList{tabela("TST"), "select max(NUM) as NUM from TST", sequencia("SEQ_TST"),
                           " create sequence SEQ_TST increment by 1 start with 57 nocache order "}
            << "select nextval('seq_tst')" << "57" << false;
        // With no rows, max is null and the start is 1.
        QTest::newRow("06 empty table starts at 1")
            << 6 << 1 << QStringLiteral("create table tst (num numeric(9));")
            << QStringList{"TST", "NUM", "SEQ_TST"}
            << QStringList{tabela("TST"), "select max(NUM) as NUM from TST", sequencia("SEQ_TST"),
                           " create sequence SEQ_TST increment by 1 start with 1 nocache order "}
            << "select nextval('seq_tst')" << "1" << false;
        // A sequence that already exists is dropped and created again, so its value of 900 is lost
        // and the next value is 57.
        QTest::newRow("06 existing sequence created again")
            << 6 << 1
            << QStringLiteral("create table tst (num numeric(9)); insert into tst values (57); create sequence seq_tst start 900;")
            << QStringList{"TST", "NUM", "SEQ_TST"}
            << QStringList{tabela("TST"), "select max(NUM) as NUM from TST", sequencia("SEQ_TST"),
                           "drop sequence SEQ_TST",
                           " create sequence SEQ_TST increment by 1 start with 57 nocache order "}
            << "select nextval('seq_tst')" << "57" << false;
        // Phase 07 fields: table, column, type, size, value. The column is dropped and added
        // again, so it moves to the end, and the value is quoted with its apostrophe doubled:
        // d'água becomes 'd''água'.
        QTest::newRow("07 column moved to the end and filled")
            << 7 << 1
            << QStringLiteral("create table tst (cod numeric(5), obs varchar(5), nom varchar(5)); "
                              "insert into tst values (1, 'x', 'a'), (2, 'y', 'b');")
            << QStringList{"TST", "OBS", "VARCHAR2", "20", "d'água"}
            << QStringList{campos("TST"), "alter table TST drop column OBS", "alter table TST add OBS VARCHAR2 (20)",
                           "update TST set OBS = 'd''água'"}
            << colunas("tst") + "; select cod, obs from tst order by cod"
            << "cod numeric(5,0), nom character varying(5), obs character varying(20)\n1|d'água\n2|d'água" << false;
        // "date" in lower case also takes no size. An empty value sends no update, so the new
        // column stays null in every row.
        QTest::newRow("07 date in any case, no value")
            << 7 << 1 << QStringLiteral("create table tst (cod numeric(5)); insert into tst values (1);")
            << QStringList{"TST", "DAT", "date", "7", ""}
            << QStringList{campos("TST"), "alter table TST add DAT date"}
            << colunas("tst") + "; select count(*) from tst where dat is null"
            << "cod numeric(5,0), dat timestamp(0) without time zone\n1" << false;
        QTest::newRow("07 empty entry fails in pass 1")
            << 7 << 1 << QString() << QStringList() << QStringList{campos(""), "alter table  add   ()"}
            << "select 1" << "1" << true;
        // Phase 08 fields: table, new definitions, columns to copy, key. Trace: an empty TMP is
        // dropped, TST's key is dropped and TST is renamed to TMP, the new TST is created and
        // filled from TMP, TMP is dropped and the key recreated; NOVO takes its default of 0.
        QTest::newRow("08 table rebuilt in a new order")
            << 8 << 1
            << tst + QStringLiteral(" create table tmp (z int);")
            << QStringList{"TST", "PSO VARCHAR2 (10), COD NUMBER (5) not null, NOVO NUMBER default 0", "COD, PSO", "COD"}
            << (QStringList{tabela("TMP"), contaTmp, "drop table TMP purge", constraints("TST")} + excluiPK("TST")
                + QStringList{tabela("TST"), "rename TST to TMP",
                              "create table TST (PSO VARCHAR2 (10), COD NUMBER (5) not null, NOVO NUMBER default 0)",
                              "insert into TST (COD, PSO) select COD, PSO from TMP", tabela("TMP"),
                              "drop table TMP purge", criaPK("TST", "COD")})
            << colunas("tst") + "; " + chave("tst") + "; select * from tst order by cod; select to_regclass('tmp') is null"
            << "pso character varying(10), cod numeric(5,0), novo numeric\ntst_pk\n12.5|1|0\n7|2|0\nt" << false;
        // No table NOVA means no key to drop and no rename; NOVA is created, but the copy reads
        // the TMP that was just dropped and fails, leaving NOVA with no key.
        QTest::newRow("08 missing table: created, then the copy fails")
            << 8 << 1 << QStringLiteral("create table tmp (z int);")
            << QStringList{"NOVA", "COD NUMBER (5)", "COD", "COD"}
            << QStringList{tabela("TMP"), contaTmp, "drop table TMP purge", constraints("NOVA"), tabela("NOVA"),
                           "create table NOVA (COD NUMBER (5))", "insert into NOVA (COD) select COD from TMP"}
            << colunas("nova") + "; " + chave("nova") << "cod numeric(5,0)\nno key" << true;
        // TMP is dropped before the empty create fails, so it is gone afterwards ("t").
        QTest::newRow("08 empty entry drops TMP and fails")
            << 8 << 1 << QStringLiteral("create table tmp (z int);") << QStringList()
            << QStringList{tabela("TMP"), contaTmp, "drop table TMP purge", constraints(""), tabela(""),
                           "create table  ()"}
            << "select to_regclass('tmp') is null" << "t" << true;
        // Phase 09 sends no statement, yet its row still runs to the success dialog and the full
        // total gauge.
        QTest::newRow("09 moves its gauge only") << 9 << 1 << QString() << QStringList() << QStringList()
                                                 << "select 1" << "1" << false;
        QTest::newRow("10 table dropped") << 10 << 1 << tst << QStringList{"TST"}
                                          << QStringList{tabela("TST"), "drop table TST purge"}
                                          << "select to_regclass('tst') is null" << "t" << false;
        // A table that is already absent is only checked; no drop is sent and the run still
        // succeeds.
        QTest::newRow("10 already gone") << 10 << 1 << QString() << QStringList{"TST"}
                                         << QStringList{tabela("TST")} << "select 1" << "1" << false;
        QTest::newRow("11 sequence dropped") << 11 << 1 << QStringLiteral("create sequence seq_tst;")
                                             << QStringList{"SEQ_TST"}
                                             << QStringList{sequencia("SEQ_TST"), "drop sequence SEQ_TST"}
                                             << "select to_regclass('seq_tst') is null" << "t" << false;
        QTest::newRow("11 empty entry") << 11 << 1 << QString() << QStringList() << QStringList{sequencia("")}
                                        << "select 1" << "1" << false;
        QTest::newRow("12 column dropped") << 12 << 1 << tst << QStringList{"TST", "PSO"}
                                           << QStringList{campos("TST"), "alter table TST drop column PSO"}
                                           << colunas("tst") << "cod numeric(5,0)" << false;
        // A column that is not in the listing is skipped without any statement.
        QTest::newRow("12 column already gone") << 12 << 1 << tst << QStringList{"TST", "XYZ"}
                                                << QStringList{campos("TST")} << colunas("tst")
                                                << "cod numeric(5,0), pso character varying(10)" << false;
        QTest::newRow("13 moves its gauge only") << 13 << 1 << QString() << QStringList() << QStringList()
                                                 << "select 1" << "1" << false;
        // Phase 16 fields: table, column, key column, where clause, search text, replacement,
        // where clause of the update. The search uses upper() with like, so every case variant is
        // replaced: 'Abc-abc-ABC' becomes "d'x-d'x-d'x", with the replacement's apostrophes
        // doubled.
        QTest::newRow("16 any case replaced in the rows selected")
            << 16 << 1
            << QStringLiteral("create table tst (cod numeric(5), obs varchar(30)); "
                              "insert into tst values (1, 'Abc-abc-ABC'), (2, 'abc'), (3, 'xyz');")
            << QStringList{"TST", "OBS", "COD", "COD = 1", "abc", "d'x", "COD = 1"}
            << QStringList{"select COD, OBS from TST where COD = 1 and upper(OBS) like '%ABC%' order by COD",
                           "update TST set OBS = 'd''x-d''x-d''x' where COD = 1"}
            << "select cod, obs from tst order by cod" << "1|d'x-d'x-d'x\n2|abc\n3|xyz" << false;
        // upper() covers the accents, and '_' acts as a wildcard, so 'MAÇÃ axb' is selected too.
        // One update is sent per selected row, each with "COD = 2": row 1's text gives 'pera', row
        // 2's gives its own text back, and the second update leaves row 2 as it was.
        QTest::newRow("16 accents; wildcards select, the replacement takes them literally")
            << 16 << 1
            << QStringLiteral("create table tst (cod numeric(5), obs varchar(30)); "
                              "insert into tst values (1, 'Maçã a_b'), (2, 'MAÇÃ axb'), (3, 'maca');")
            << QStringList{"TST", "OBS", "COD", "COD < 3", "maçã a_b", "pera", "COD = 2"}
            << QStringList{"select COD, OBS from TST where COD < 3 and upper(OBS) like '%MAÇÃ A_B%' order by COD",
                           "update TST set OBS = 'pera' where COD = 2", "update TST set OBS = 'MAÇÃ axb' where COD = 2"}
            << "select cod, obs from tst order by cod" << "1|Maçã a_b\n2|MAÇÃ axb\n3|maca" << false;
        QTest::newRow("16 empty entry fails in pass 1")
            << 16 << 1 << QString() << QStringList()
            << QStringList{"select ,  from  where  and upper() like '%%' order by "} << "select 1" << "1" << true;
        QTest::newRow("17 moves its gauge only") << 17 << 1 << QString() << QStringList() << QStringList()
                                                 << "select 1" << "1" << false;
    }

    // Runs one entry case. The statements must match exactly, and the database state, the Erro
    // flag, the total gauge and the single dialog are all checked.
    void entrada()
    {
        QFETCH(int, fase);
        QFETCH(int, passo);
        QFETCH(QString, preparo);
        QFETCH(QStringList, valores);
        QFETCH(QStringList, esperadas);
        QFETCH(QString, consulta);
        QFETCH(QString, resultado);
        QFETCH(bool, falha);
        BaseTeste &base = BaseTeste::Instancia();
        // An empty setup is skipped, so rows that need no tables send nothing to the test
        // database.
        if (!preparo.isEmpty())
            base.Sql(preparo);

        Atualizador motor(Release_Com_Entrada(fase, valores, passo), *modulo);
        const QList<PedidoDialogo> dialogos = executa(motor);

        QCOMPARE(enviadas, esperadas);
        QCOMPARE(base.Sql(consulta), resultado);
        QCOMPARE(motor.Erro, falha);
        // The total gauge stops at 1 when the run fails and reaches 22 when it succeeds.
        QCOMPARE(motor.gg_Tot().Progress(), falha ? 1 : 22);
        QCOMPARE(dialogos.size(), 1);
        if (falha) {
            // Num_Err must be the pass number, a CRLF pair, then some text: with passo 37 it must
            // start with "37\r\n\r\n". The reason after it comes from the database and is not
            // fixed here.
            const QString prefixo = QString::number(passo) + QStringLiteral("\r\n\r\n");
            QVERIFY2(motor.Num_Err.startsWith(prefixo) && motor.Num_Err.size() > prefixo.size(),
                     qPrintable(motor.Num_Err));
            QCOMPARE(dialogos.first().texto, relatorio274(fase, motor.Num_Err));
        } else {
            QCOMPARE(dialogos.first().texto, QStringLiteral("Operação realizada com sucesso!\r\n"));
        }
    }

    // What an interrupted run left in the working column of phase 04 or the working table of
    // phase 08 may be the only copy of the data: the pass stops before dropping it, and says
    // the database must be restored.
    void trabalhoInterrompidoFica_data()
    {
        QTest::addColumn<int>("fase");
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QStringList>("esperadas");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<QString>("mensagem");

        // Killed once the column was emptied: the values are only in OLD_CAMPO.
        QTest::newRow("04 values only in the working column")
            << 4
            << QStringLiteral("create table tst (cod numeric(5), pso varchar(10), old_campo varchar(10)); "
                              "insert into tst values (1, null, '12.5'), (2, null, '7'), (3, null, null);")
            << QStringList{"TST", "PSO", "VARCHAR2", "10", "NUMBER", "10,2", "", ""}
            << QStringList{campos("TST"), "select count(*) as QTD from TST where OLD_CAMPO is not null"}
            << "select cod, pso, old_campo from tst order by cod" << "1||12.5\n2||7\n3||"
            << "O campo de trabalho OLD_CAMPO da tabela TST guarda os valores de uma execução interrompida "
               "e não foi excluído: a base de dados deve ser restaurada a partir do backup antes de "
               "atualizar novamente.";
        // Killed between the rename and the copy: the rows are only in TMP.
        QTest::newRow("08 rows only in the working table")
            << 8 << QStringLiteral("create table tmp (cod numeric(5), pso varchar(10)); insert into tmp values (1, '12.5');")
            << QStringList{"TST", "COD NUMBER (5), PSO VARCHAR2 (10)", "COD, PSO", "COD"}
            << QStringList{tabela("TMP"), "select count(*) as QTD from TMP"}
            << "select * from tmp; select to_regclass('tst') is null" << "1|12.5\nt"
            << "A tabela de trabalho TMP guarda as linhas de uma execução interrompida e não foi "
               "excluída: a base de dados deve ser restaurada a partir do backup antes de atualizar "
               "novamente.";
    }

    // Runs a phase over work an interrupted run left behind: only the checks are sent, the data
    // stays in place, and Num_Err carries pass 1 with the restoration message.
    void trabalhoInterrompidoFica()
    {
        QFETCH(int, fase);
        QFETCH(QString, preparo);
        QFETCH(QStringList, valores);
        QFETCH(QStringList, esperadas);
        QFETCH(QString, consulta);
        QFETCH(QString, resultado);
        QFETCH(QString, mensagem);
        BaseTeste &base = BaseTeste::Instancia();
        // Every row here has a setup, so it runs unconditionally.
        base.Sql(preparo);

        Atualizador motor(Release_Com_Entrada(fase, valores), *modulo);
        const QList<PedidoDialogo> dialogos = executa(motor);

        QCOMPARE(enviadas, esperadas);
        QCOMPARE(base.Sql(consulta), resultado);
        QVERIFY(motor.Erro);
        // No pass is given to Release_Com_Entrada here, and the failure is reported on pass 1.
        QCOMPARE(motor.Num_Err, QStringLiteral("1\r\n\r\n") + mensagem);
        QCOMPARE(dialogos.size(), 1);
        QCOMPARE(dialogos.first().texto, relatorio274(fase, motor.Num_Err));
    }

    // Proves that a failure ends the run: the table drop of phase 10, which comes later, is never
    // checked or sent, and FICA survives.
    void falhaParaAsFasesSeguintes()
    {
        // Phase 04 fails on pass 5; phase 10's entry, later in the run, must not happen.
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("create table tst (dat timestamp(0)); create table fica (x int);"));
        Release r = Release_Com_Entrada(4, {"TST", "DAT", "DATE", "7", "VARCHAR2", "10", "", ""}, 5);
        // fases is indexed from 0, so phase 10 is index 9.
        r.fases[10 - 1] = true;
        r.exclui_tabelas = {{1, QStringLiteral("FICA")}};
        Atualizador motor(r, *modulo);
        executa(motor);
        QVERIFY(motor.Erro);
        QVERIFY(!enviadas.contains(tabela("FICA")));
        QCOMPARE(base.Sql(QStringLiteral("select to_regclass('fica') is not null")), QStringLiteral("t"));
        QCOMPARE(motor.gg_Tot().Progress(), 1);
    }

    // Phase 06 with a missing table: the first entry is refused in its own dialog, the second
    // entry still creates SEQ_TST, and the run then stops with an empty Num_Err.
    void sequenciaSemTabela()
    {
        // The missing table is reported in its own dialog, input released first; the
        // phase goes on to its end, and then the run stops with an empty pass number.
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("create table tst (num numeric(9)); insert into tst values (8); "
                                "create table fica (x int);"));
        // The entry names are written in lower case; the dialog shows them upper-cased, accents
        // included ("NÃO_HÁ", "SEQ_NOVA").
        Release r = Release_Com_Entrada(6, {"não_há", "NUM", "seq_nova"}, 3);
        // The second entry runs after the refusal; SEQ_TST starts at max(NUM), which is 8.
        r.cria_sequencias.append({7, QStringLiteral("TST"), QStringLiteral("NUM"), QStringLiteral("SEQ_TST")});
        r.fases[10 - 1] = true;
        r.exclui_tabelas = {{1, QStringLiteral("FICA")}};
        Atualizador motor(r, *modulo);
        motor.Intervalo_Progresso = 0;
        QList<bool> bloqueioNoDialogo;
        int parcialNoDialogo = -1;
        DialogosGravados dialogos;
        // Samples the partial gauge and bloqueios once, at the first state change seen while
        // exactly one dialog is on record; parcialNoDialogo < 0 keeps later changes from
        // overwriting the sample.
        connect(&motor, &Atualizador::Estado_Mudou, this, [&] {
            if (dialogos.Pedidos().size() == 1 && parcialNoDialogo < 0) {
                parcialNoDialogo = motor.gg_Par().Progress();
                bloqueioNoDialogo = maquina->bloqueios;
            }
        });
        motor.Executa(QString());

        QVERIFY(motor.Erro);
        QCOMPARE(motor.Num_Err, QString());
        // At that moment bloqueios reads {true, false}.
        QCOMPARE(bloqueioNoDialogo, QList<bool>({true, false}));
        // The partial gauge reads 4 when the refusal is shown and 100 at the end, so the phase ran
        // to its end after the dialog.
        QCOMPARE(parcialNoDialogo, 4);
        QCOMPARE(motor.gg_Par().Progress(), 100);
        QCOMPARE(motor.gg_Tot().Progress(), 1);
        QCOMPARE(dialogos.Pedidos().size(), 2);
        QCOMPARE(dialogos.Pedidos().at(0).texto,
                 QStringLiteral("SEQUÊNCIA\r\n\r\nNão foi possível criar a sequência \"SEQ_NOVA\".\r\n\r\n"
                                "Crie primeiro a tabela \"NÃO_HÁ\"!"));
        QCOMPARE(dialogos.Pedidos().at(1).texto, relatorio274(6, QString()));
        // The second entry's sequence exists and starts at 8, so the refusal did not stop the rest
        // of the phase.
        QCOMPARE(base.Sql(QStringLiteral("select nextval('seq_tst')")), QStringLiteral("8"));
        QCOMPARE(base.Sql(QStringLiteral("select to_regclass('fica') is not null")), QStringLiteral("t"));
    }

    // antes lists what is created under the Rel folder, and every file holds its own name; depois
    // is the conteudo listing afterwards. The C:\Quelvani paths in the entries reach the temporary
    // root given in QUELVANI_RAIZ.
    void arquivos_data()
    {
        QTest::addColumn<QStringList>("antes"); // under C:\Quelvani\Rel; "NAME/" is a folder
        QTest::addColumn<int>("fase");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<bool>("suporte");
        QTest::addColumn<QStringList>("depois");

        const QString pst = QStringLiteral("C:\\Quelvani\\Rel\\");
        const QStringList dois{"A.TXT", "B.TXT"};
        // Phase 14 takes one full path and deletes only that file: no wildcard, no folder, no
        // missing name, case-insensitive path, and nothing at all on a support workstation.
        QTest::newRow("14 named file deleted") << dois << 14 << QStringList{pst + "A.TXT"} << false
                                               << QStringList{"B.TXT:B.TXT"};
        QTest::newRow("14 hidden file deleted") << QStringList{".OCULTO", "B.TXT"} << 14
                                                << QStringList{pst + ".OCULTO"} << false << QStringList{"B.TXT:B.TXT"};
        QTest::newRow("14 wildcard path deletes nothing") << dois << 14 << QStringList{pst + "*.TXT"} << false
                                                          << QStringList{"A.TXT:A.TXT", "B.TXT:B.TXT"};
        QTest::newRow("14 missing file") << dois << 14 << QStringList{pst + "C.TXT"} << false
                                         << QStringList{"A.TXT:A.TXT", "B.TXT:B.TXT"};
        QTest::newRow("14 folder path deletes nothing") << QStringList{"SUB/", "SUB/X.TXT"} << 14
                                                        << QStringList{pst + "SUB"} << false
                                                        << QStringList{"SUB/", "SUB/X.TXT:SUB/X.TXT"};
        QTest::newRow("14 path in other case") << dois << 14 << QStringList{"c:\\QUELVANI\\rel\\a.txt"} << false
                                               << QStringList{"B.TXT:B.TXT"};
        QTest::newRow("14 support workstation touches nothing") << dois << 14 << QStringList{pst + "A.TXT"}
                                                                << true << QStringList{"A.TXT:A.TXT", "B.TXT:B.TXT"};
        QTest::newRow("14 empty entry") << dois << 14 << QStringList() << false
                                        << QStringList{"A.TXT:A.TXT", "B.TXT:B.TXT"};
        // Phase 15 fields: folder, search text, old text, new text. The expected names keep the
        // name up to and including the first character of the old text and then add the new text:
        // "REL.TXT" gives "REL." + "BAK".
        QTest::newRow("15 extension replaced")
            << QStringList{"REL.TXT", "REL2.TXT", "OUTRO.DOC"} << 15 << QStringList{pst, "REL", ".", "BAK"}
            << false << QStringList{"OUTRO.DOC:OUTRO.DOC", "REL.BAK:REL.TXT", "REL2.BAK:REL2.TXT"};
        // The search ignores case but the old text does not: "_v1" is not found in "DADOS_V1.TXT",
        // so nothing of the name is kept and it becomes just "v2.txt".
        QTest::newRow("15 search without regard to case, old text with case")
            << QStringList{"dados_v1.txt", "DADOS_V1.TXT"} << 15 << QStringList{pst, "DADOS", "_v1", "v2.txt"}
            << false << QStringList{"dados_v2.txt:dados_v1.txt", "v2.txt:DADOS_V1.TXT"};
        // "REL.TXT" would become "REL.BAK", which already exists, so both files stay untouched.
        QTest::newRow("15 an existing file is never replaced")
            << QStringList{"REL.TXT", "REL.BAK"} << 15 << QStringList{pst, "REL.T", ".", "BAK"} << false
            << QStringList{"REL.BAK:REL.BAK", "REL.TXT:REL.TXT"};
        QTest::newRow("15 folder in other case")
            << QStringList{"REL.TXT"} << 15 << QStringList{"C:\\quelvani\\REL\\", "rel", ".", "BAK"} << false
            << QStringList{"REL.BAK:REL.TXT"};
        // With "#" absent, "X.TXT" would become "A.BAK", which matches "a.bak" apart from case, so
        // the rename is refused.
        QTest::newRow("15 a name taken in other case is never replaced")
            << QStringList{"X.TXT", "a.bak"} << 15 << QStringList{pst, "X", "#", "A.BAK"} << false
            << QStringList{"X.TXT:X.TXT", "a.bak:a.bak"};
        // ".REL_V1" is matched although it does not begin with "REL", and the folder is renamed
        // along with the files.
        QTest::newRow("15 folders and hidden entries renamed too")
            << QStringList{"RELS_V1/", ".REL_V1"} << 15 << QStringList{pst, "REL", "_V1", "V2"} << false
            << QStringList{".REL_V2:.REL_V1", "RELS_V2/"};
        QTest::newRow("15 support workstation touches nothing")
            << QStringList{"REL.TXT"} << 15 << QStringList{pst, "REL", ".", "BAK"} << true
            << QStringList{"REL.TXT:REL.TXT"};
        QTest::newRow("15 empty entry: every new name empty, nothing renamed")
            << dois << 15 << QStringList() << false << QStringList{"A.TXT:A.TXT", "B.TXT:B.TXT"};
    }

    void arquivos()
    {
        QFETCH(QStringList, antes);
        QFETCH(int, fase);
        QFETCH(QStringList, valores);
        QFETCH(bool, suporte);
        QFETCH(QStringList, depois);
        // A temporary root of its own for each row; QUELVANI_RAIZ points the installation paths at
        // it.
        QTemporaryDir raiz;
        qputenv("QUELVANI_RAIZ", QFile::encodeName(raiz.path()));
        // The installation's data folder, where the run keeps its journal.
        QVERIFY(QDir(raiz.path()).mkpath(QStringLiteral("Quelvani/Dados")));
        const QString pasta = raiz.filePath(QStringLiteral("Quelvani/Rel"));
        QDir().mkpath(pasta);
        // Entries ending in '/' become folders; every other entry becomes a file that holds its
        // own name, so conteudo can tell what was renamed.
        for (const QString &item : antes) {
            if (item.endsWith(QLatin1Char('/'))) {
                QDir(pasta).mkpath(item);
                continue;
            }
            QFile f(pasta + QLatin1Char('/') + item);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(item.toUtf8());
        }
        // An empty folder searches the process's current folder.
        const QString atual = QDir::currentPath();
        QDir::setCurrent(pasta);
        // The global support flag for this row; with true, phases 14 and 15 leave every file as it
        // was.
        Acesso_Suporte = suporte;

        Atualizador motor(Release_Com_Entrada(fase, valores), *modulo);
        executa(motor);
        QDir::setCurrent(atual);

        // File phases never fail and send no SQL, whether or not anything was renamed or deleted.
        QVERIFY(!motor.Erro);
        QCOMPARE(conteudo(pasta), depois);
        QVERIFY(enviadas.isEmpty());
    }
};

// Runs with a QCoreApplication, with no GUI, and the moc output included below supplies the
// meta-object code for the private slots.
QTEST_GUILESS_MAIN(TesteFases)
#include "tst_fases.moc"
