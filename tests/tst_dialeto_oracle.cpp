// The statement forms the phases send to Oracle, on the stand-in: each must have Oracle's
// effect (or fail where Oracle fails) while the text the tool writes stays Oracle's.

#include "apoio/base_teste.h"
#include "data/data_module.h"
#include "data/dialeto_oracle.h"
#include "shared/excecao.h"

#include <QtTest>

namespace {

// Runs one statement as the tool does: the server's refusal, empty when it went through.
QString recusa(Tdm &modulo, const QString &sql)
{
    // The update query is cleared and given the new text on every call, because the tests call
    // this many times in a row on the same module and each call should run only the statement it
    // was passed.
    Consulta &q = modulo.fdqry_Atualiza;
    q.Limpa_SQL();
    q.Adiciona_SQL(sql);
    // Only EBancoDados is caught here; any other exception leaves the test function and fails it.
    // Callers take an empty result as success and any other text as the server's refusal message.
    try {
        q.Executa();
        return {};
    } catch (const EBancoDados &e) {
        // Rows match this message by substring with contains(), so only the part of the message
        // they quote has to agree.
        return e.Message();
    }
}

// False when the server refuses the statement.
bool executa(Tdm &modulo, const QString &sql) { return recusa(modulo, sql).isEmpty(); }

// Reads the column's type from PostgreSQL's catalog as format_type spells it. For example, a
// column declared NUMBER (5) reads back as "numeric(5,0)". The name goes into a quoted literal and
// is compared as stored, so callers pass the folded lowercase name ("x", "c"), not the name as
// written in the create statement.
QString tipoDaColuna(const QString &coluna)
{
    return BaseTeste::Instancia().Sql(
        QStringLiteral("select format_type(atttypid, atttypmod) from pg_attribute where "
                       "attrelid = 'tst'::regclass and attname = '%1'")
            .arg(coluna));
}

// The schema's tables (columns with type, default and not null), sequences, views and foreign
// keys, in one line.
QString esquema()
{
    // Rows are sorted by their own text, so the result does not depend on catalog order and two
    // calls compare equal when nothing changed. attnum > 0 skips system columns, and "not
    // attisdropped" skips columns removed by a drop, which the drop-column rows rely on. A
    // one-column table TST (A NUMBER) reads "tst (a numeric)". A sequence reads "sequence seq_b
    // start 3 increment 1 max …", a view only its name, and a foreign key "foreign key fil to
    // tst".
    return BaseTeste::Instancia().Sql(QStringLiteral(
        "select string_agg(d, '; ' order by d) from ("
        " select c.relname || ' (' || string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod)"
        " || coalesce(' default ' || pg_get_expr(f.adbin, f.adrelid), '')"
        " || case when a.attnotnull then ' not null' else '' end, ', ' order by a.attnum) || ')' as d"
        " from pg_class c join pg_namespace n on n.oid = c.relnamespace and n.nspname = current_schema()"
        " join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped"
        " left join pg_attrdef f on f.adrelid = c.oid and f.adnum = a.attnum"
        " where c.relkind = 'r' group by c.relname"
        " union all select 'sequence ' || sequencename || ' start ' || start_value || ' increment '"
        " || increment_by || ' max ' || max_value || case when cycle then ' cycle' else '' end"
        " from pg_sequences where schemaname = current_schema()"
        " union all select 'view ' || c.relname from pg_class c join pg_namespace n on n.oid = c.relnamespace"
        " and n.nspname = current_schema() where c.relkind = 'v'"
        " union all select 'foreign key ' || k.conrelid::regclass || ' to ' || k.confrelid::regclass"
        " from pg_constraint k join pg_namespace n on n.oid = k.connamespace and n.nspname = current_schema()"
        " where k.contype = 'f') x"));
}

} // namespace

// QtTest calls init before each test function and before each data row, and cleanup after it.
// Every row therefore starts on a rebuilt database with a new module.
class TesteDialetoOracle : public QObject
{
    Q_OBJECT

    std::unique_ptr<Tdm> modulo;

private Q_SLOTS:
    // Each row creates tables named TST, FIL or TMP again, so the database has to be rebuilt first
    // or the create statements would collide with the previous row's objects.
    void init()
    {
        BaseTeste::Instancia().Recria(false);
        // A new module per row keeps a row's state, such as an alter session in
        // conversoesDaSessao, from reaching the next row through the module.
        modulo = std::make_unique<Tdm>();
    }

    // The module is released before the next init rebuilds the database.
    void cleanup() { modulo.reset(); }

    // Oracle's forms, the text the stand-in receives, and what that text does there: the
    // schema's tables and sequences after it, the rows of a select, or the server's refusal
    // ("recusada: " and part of its message, nothing changed). None may change meaning
    // silently.
    void formasOracle_data()
    {
        QTest::addColumn<QStringList>("preparo"); // sent through the tool first
        // The statement as the phases write it, sent unchanged through the tool.
        QTest::addColumn<QString>("oracle");
        // The exact text Reescreve_Para_PostgreSQL must return for the Oracle form, compared
        // character for character at the end of formasOracle.
        QTest::addColumn<QString>("postgres");
        // For a select, the NOM values joined by commas. Otherwise the esquema() text after the
        // statement, or "recusada: " followed by a fragment of the refusal.
        QTest::addColumn<QString>("efeito");

        // One numeric column, enough preparation for rows that only add, drop or alter a column.
        const QStringList tabela = {QStringLiteral("create table TST (A NUMBER)")};
        // Names chosen for the LIKE rows. Row 2 holds a, backslash, b; row 3 an underscore; row 4
        // a plain x; row 5 a percent sign. This lets a pattern show whether backslash, _ and % act
        // as wildcards or escapes.
        const QStringList nomes = {QStringLiteral("create table TST (N NUMBER, NOM VARCHAR2 (20))"),
                                   QStringLiteral("insert into TST values (1, 'xyz'), (2, 'a\\b'), (3, 'a_b'), "
                                                  "(4, 'axb'), (5, 'x%')")};
        // FIL references TST, so dropping TST must either be refused or cascade to the foreign
        // key.
        const QStringList referenciada = {QStringLiteral("create table TST (A NUMBER primary key)"),
                                          QStringLiteral("create table FIL (B NUMBER references TST)")};
        // The tail esquema() prints for a sequence given no increment or maximum, appended to each
        // sequence row's expected text.
        const QString sequenciaSemFim = QStringLiteral(" increment 1 max 9223372036854775807");

        // Literals, comments and quoted names are never rewritten.
        QTest::newRow("types outside literals only")
            << QStringList() << "create table TST (A NUMBER(5) default 0, B varchar2 (9) default 'DATE')"
            << "create table TST (A numeric(5) default 0, B varchar (9) check (coalesce(octet_length(B), 0) <= 9 or oracle_excede(tableoid, 'B', octet_length(B), 9)) default 'DATE')"
            << "tst (a numeric(5,0) default 0, b character varying(9) default 'DATE'::character varying)";
        // The apostrophe inside the -- comment must not open a literal. If it did, "B date" and
        // the char(10) after the newline would be left unrewritten. Both VARCHAR2 and CHAR gain
        // the oracle_excede check on octet_length, while the default 'number' stays as it is.
        QTest::newRow("comment holding a quote")
            << QStringList() << "create table TST (A varchar2(5) -- it's the key\n, B date, C char(10) default 'number')"
            << "create table TST (A varchar(5) check (coalesce(octet_length(A), 0) <= 5 or oracle_excede(tableoid, 'A', octet_length(A), 5)) -- it's the key\n, B timestamp(0), C char(10) check (coalesce(octet_length(C), 0) <= 10 or oracle_excede(tableoid, 'C', octet_length(C), 10)) default 'number')"
            << "tst (a character varying(5), b timestamp(0) without time zone, c character(10) default "
               "'number'::bpchar)";
        // A block comment is skipped the same way: the DATE inside it and the quote before the
        // create statement stay untouched, and only the real column type is rewritten.
        QTest::newRow("block comment holding a quote and a type")
            << QStringList() << "/* Bob's table */ create table TST (/* it's a DATE */ A date)"
            << "/* Bob's table */ create table TST (/* it's a DATE */ A timestamp(0))"
            << "tst (a timestamp(0) without time zone)";
        // A doubled quote inside a literal does not end it, so "date" inside the text stays, and
        // the B date after the literal is still rewritten to timestamp(0).
        QTest::newRow("doubled quotes inside a literal")
            << QStringList() << "create table TST (A varchar2(20) default 'it''s a date', B date)"
            << "create table TST (A varchar(20) check (coalesce(octet_length(A), 0) <= 20 or oracle_excede(tableoid, 'A', octet_length(A), 20)) default 'it''s a date', B timestamp(0))"
            << "tst (a character varying(20) default 'it''s a date'::character varying, b timestamp(0) without "
               "time zone)";
        // Quoted names keep their case and are never taken for types. esquema() prints them
        // unquoted as DATE and Number, while the types after them are still rewritten.
        QTest::newRow("quoted names")
            << QStringList() << "create table TST (\"DATE\" date, \"Number\" number(10,2))"
            << "create table TST (\"DATE\" timestamp(0), \"Number\" numeric(10,2))"
            << "tst (DATE timestamp(0) without time zone, Number numeric(10,2))";
        // $ counts as part of the name, so ENT$DATE is one word and only the type after it becomes
        // timestamp(0).
        QTest::newRow("name with $ that ends in a type name")
            << tabela << "alter table TST add ENT$DATE date"
            << "alter table TST add ENT$DATE timestamp(0)"
            << "tst (a numeric, ent$date timestamp(0) without time zone)";
        // A name made of type words joined by _ is kept whole, while the mixed-case type Date
        // after it is rewritten.
        QTest::newRow("name that holds type names")
            << tabela << "alter table TST add DATE_NUMBER Date"
            << "alter table TST add DATE_NUMBER timestamp(0)"
            << "tst (a numeric, date_number timestamp(0) without time zone)";
        // The rewrite still turns number into numeric but leaves the # in the name. The server
        // then refuses the text, and the schema must stay as it was.
        QTest::newRow("name with #: refused")
            << QStringList() << "create table TST (ORD#DATE number)"
            << "create table TST (ORD#DATE numeric)"
            << "recusada: syntax error";
        // The q'[…]' literal is passed through as written, and the size check is still added
        // before it. The server refuses the whole statement.
        QTest::newRow("q-quoted literal: refused")
            << QStringList() << "create table TST (A varchar2(10) default q'[it's]')"
            << "create table TST (A varchar(10) check (coalesce(octet_length(A), 0) <= 10 or oracle_excede(tableoid, 'A', octet_length(A), 10)) default q'[it's]')"
            << "recusada: syntax error";
        // Outside a column definition nothing is rewritten: the comparison A = 1 stays as it is
        // and the table keeps its type.
        QTest::newRow("no type rewrite outside definitions")
            << tabela << "update TST set A = null where A = 1"
            << "update TST set A = null where A = 1"
            << "tst (a numeric)";

        // Oracle's sizes.
        QTest::newRow("sizes in characters or bytes")
            << QStringList() << "create table TST (A VARCHAR2(40 CHAR), B varchar2 (10 byte), C CHAR(2 CHAR))"
            << "create table TST (A varchar(40), B varchar (10) check (coalesce(octet_length(B), 0) <= 10 or "
               "oracle_excede(tableoid, 'B', octet_length(B), 10)), C CHAR(2))"
            << "tst (a character varying(40), b character varying(10), c character(2))";
        // A * precision becomes 38 when a scale follows, (*,0) or (* , 2). NUMBER(*) with no scale
        // becomes plain numeric, and the spacing around * is kept.
        QTest::newRow("precision *")
            << QStringList() << "create table TST (A NUMBER(*,0), B number(*), C NUMBER (* , 2))"
            << "create table TST (A numeric(38,0), B numeric, C numeric (38 , 2))"
            << "tst (a numeric(38,0), b numeric, c numeric(38,2))";

        // INTEGER, smallint and int all become numeric(38), which the catalog prints as
        // numeric(38,0).
        QTest::newRow("integer is NUMBER(38)")
            << QStringList() << "create table TST (A INTEGER, B smallint, C int)"
            << "create table TST (A numeric(38), B numeric(38), C numeric(38))"
            << "tst (a numeric(38,0), b numeric(38,0), c numeric(38,0))";

        // Names of at most 30 bytes, a key's name included.
        const QString nome30 = QStringLiteral("TABELA_DE_NOME_COM_30_LETRAS_X");
        // nome30 is exactly 30 characters, so this create is accepted and esquema() shows the name
        // in lowercase.
        QTest::newRow("name of 30 characters")
            << QStringList() << QStringLiteral("create table %1 (A NUMBER)").arg(nome30)
            << QStringLiteral("create table %1 (A numeric)").arg(nome30)
            << QStringLiteral("%1 (a numeric)").arg(nome30.toLower());
        // One character more is refused by the server. The rewritten text is the same as the
        // accepted case apart from the extra letter, so the length limit is enforced when the
        // statement runs, not by the rewrite.
        QTest::newRow("table name of 31 characters: refused")
            << QStringList() << QStringLiteral("create table %1Y (A NUMBER)").arg(nome30)
            << QStringLiteral("create table %1Y (A numeric)").arg(nome30) << "recusada: ORA-00972";
        QTest::newRow("column name of 31 characters: refused")
            << tabela << QStringLiteral("alter table TST add %1Y NUMBER").arg(nome30)
            << QStringLiteral("alter table TST add %1Y numeric").arg(nome30) << "recusada: ORA-00972";
        // The table name is 28 characters, and adding _PK makes the constraint name 6 + 1 + 2 + 1
        // + 4 + 1 + 3 + 1 + 2 + 1 + 6 + 3 = 31. The limit applies to key names as well as table
        // names, so the row is refused.
        QTest::newRow("key T_PK of a table of 28 characters: refused")
            << QStringList{QStringLiteral("create table TABELA_DE_NOME_COM_28_LETRAS (A NUMBER)")}
            << "alter table TABELA_DE_NOME_COM_28_LETRAS add constraint TABELA_DE_NOME_COM_28_LETRAS_PK  primary key (A)"
            << "alter table TABELA_DE_NOME_COM_28_LETRAS add constraint TABELA_DE_NOME_COM_28_LETRAS_PK  primary key (A)"
            << "recusada: ORA-00972";
        // Oracle's rename becomes alter table … rename to, and the new name is held to the same
        // 30-character limit.
        QTest::newRow("renamed to 31 characters: refused")
            << tabela << QStringLiteral("rename TST to %1Y").arg(nome30)
            << QStringLiteral("alter table TST rename to %1Y").arg(nome30) << "recusada: ORA-00972";

        // Dropping columns.
        QTest::newRow("drop a column")
            << QStringList{QStringLiteral("create table TST (A NUMBER, B NUMBER)")} << "alter table TST drop column B"
            << "select oracle_drop_column('TST', 'B')" << "tst (a numeric)";
        // Dropping the only column of a key takes the key with it, leaving "tst (b numeric)".
        QTest::newRow("drop the column of a one-column key")
            << QStringList{QStringLiteral("create table TST (A NUMBER primary key, B NUMBER)")}
            << "alter table TST drop column A" << "select oracle_drop_column('TST', 'A')" << "tst (b numeric)";
        // Here A is one of two key columns, so oracle_drop_column refuses it and the table keeps
        // all three columns.
        QTest::newRow("drop a column of a two-column key: refused")
            << QStringList{QStringLiteral("create table TST (A NUMBER, B NUMBER, C NUMBER, constraint TST_PK primary key (A, B))")}
            << "alter table TST drop column A" << "select oracle_drop_column('TST', 'A')" << "recusada: ORA-12991";
        // A table cannot be left without columns, so dropping its only column is refused.
        QTest::newRow("drop the last column: refused")
            << tabela << "alter table TST drop column A" << "select oracle_drop_column('TST', 'A')"
            << "recusada: ORA-12983";
        // The refusal for a missing column quotes the column name in the message the row checks.
        QTest::newRow("drop a missing column: refused")
            << tabela << "alter table TST drop column B" << "select oracle_drop_column('TST', 'B')"
            << "recusada: ORA-00904: \"B\": invalid identifier";

        // An empty text is null.
        const QStringList comVazio = {nomes.first(), nomes.last(), QStringLiteral("insert into TST values (6, '')")};
        // comVazio adds a sixth row holding ''. In a comparison, '' is rewritten to null, so NOM =
        // null matches nothing and only N = 1 ('xyz') comes back.
        QTest::newRow("= '' is never true")
            << comVazio << "select NOM from TST where NOM = '' or N = 1 order by N"
            << "select NOM from TST where NOM = null or N = 1 order by N" << "xyz";
        // NOM <> null is never true either, so no row comes back and the joined result is the
        // empty string.
        QTest::newRow("<> '' is never true")
            << comVazio << "select NOM from TST where NOM <> '' order by N"
            << "select NOM from TST where NOM <> null order by N" << "";
        // Joined by ||, the '' stays a text literal. '' || 'xyz' is 'xyz', which matches row 1.
        QTest::newRow("'' joined to a text stays a text")
            << comVazio << "select NOM from TST where NOM = '' || 'xyz' order by N"
            << "select NOM from TST where NOM = '' || 'xyz' order by N" << "xyz";
        // Setting a value to '' goes through oracle_nulo with the table and column names, and the
        // not-null column makes the server refuse. Row 1 keeps 'x' and the schema is unchanged.
        QTest::newRow("update to '' of a column that may not be null: refused")
            << QStringList{QStringLiteral("create table TST (A NUMBER, B VARCHAR2 (5) not null)"),
                           QStringLiteral("insert into TST values (1, 'x')")}
            << "update TST set B = '' where A = 1"
            << "update TST set B = oracle_nulo('TST', 'B', B) where A = 1"
            << "recusada: ORA-01407: cannot update (\"TARNELO\".\"TST\".\"B\") to NULL";

        // Sequences.
        QTest::newRow("sequence as phase 06 sends it")
            << QStringList() << " create sequence SEQ_ORDEM increment by 1 start with 57 nocache order "
            << "create sequence SEQ_ORDEM increment by 1 start with 57"
            << QStringLiteral("sequence seq_ordem start 57") + sequenciaSemFim;
        // The option words nocache and order are dropped, but the name ORDER$SEQ, which starts
        // with an option word, is kept whole.
        QTest::newRow("sequence named after an option")
            << QStringList() << "create sequence ORDER$SEQ increment by 1 start with 5 nocache order"
            << "create sequence ORDER$SEQ increment by 1 start with 5"
            << QStringLiteral("sequence order$seq start 5") + sequenciaSemFim;
        // nocycle becomes PostgreSQL's "no cycle", while noorder and nocache are dropped. maxvalue
        // 9 is kept, so esquema() shows "max 9" with no cycle.
        QTest::newRow("sequence options PostgreSQL writes in two words")
            << QStringList() << "create sequence SEQ start with 2 maxvalue 9 nocycle noorder nocache"
            << "create sequence SEQ start with 2 maxvalue 9 no cycle"
            << "sequence seq start 2 increment 1 max 9";

        // LIKE has no escape character in Oracle unless one is named.
        QTest::newRow("like without escape character")
            << nomes << "select NOM from TST where 1=1 and upper(NOM) like '%A\\B%' order by N"
            << "select NOM from TST where 1=1 and upper(NOM) like '%A\\B%' escape '' order by N"
            << "a\\b";
        // escape '' goes after the whole pattern expression, not after its first literal. 'x' ||
        // '%' matches xyz and x%, rows 1 and 5.
        QTest::newRow("pattern built with ||")
            << nomes << "select NOM from TST where NOM like 'x' || '%' order by N"
            << "select NOM from TST where NOM like 'x' || '%' escape '' order by N"
            << "xyz,x%";
        // The LIKE keyword is found in capitals too. The pattern lower('A') || '\' || '%' is a,
        // backslash, %. With escape '' the backslash is a plain character and % a wildcard, so
        // only a\b matches.
        QTest::newRow("pattern of functions, in capitals")
            << nomes << "select NOM from TST where NOM LIKE lower('A') || '\\' || substr('%x', 1, 1) order by N"
            << "select NOM from TST where NOM LIKE lower('A') || '\\' || substr('%x', 1, 1) escape '' order by N"
            << "a\\b";
        // In not like, escape '' must come before the following "and". Of rows 1 to 3, only xyz
        // matches x%, so a\b and a_b are returned.
        QTest::newRow("not like, then and")
            << nomes << "select NOM from TST where NOM not like 'x' || '%' and N < 4 order by N"
            << "select NOM from TST where NOM not like 'x' || '%' escape '' and N < 4 order by N"
            << "a\\b,a_b";
        // After a parenthesised subquery, escape '' is added after the closing parenthesis. The
        // subquery yields 'a\b', which matches only itself.
        QTest::newRow("pattern from a subquery")
            << nomes << "select NOM from TST where NOM like (select max(NOM) from TST where N = 2) order by N"
            << "select NOM from TST where NOM like (select max(NOM) from TST where N = 2) escape '' order by N"
            << "a\\b";
        // A pattern with its own escape clause gets nothing added. 'x!%' escaped by ! matches the
        // literal text "x%", so only row 5 comes back.
        QTest::newRow("own escape after the whole pattern")
            << nomes << "select NOM from TST where NOM like 'x!' || '%' escape '!' order by N"
            << "select NOM from TST where NOM like 'x!' || '%' escape '!' order by N"
            << "x%";
        // The "like" inside the literal and inside the trailing comment is not treated as an
        // operator. The select returns the literal once, for N = 2.
        QTest::newRow("like inside a literal and a comment")
            << nomes << "select 'x like ''a\\b''' as NOM from TST where N = 2 -- and NOM like 'x'"
            << "select 'x like ''a\\b''' as NOM from TST where N = 2 -- and NOM like 'x'"
            << "x like 'a\\b'";
        // When the pattern has no operand after ||, the whole statement is sent to oracle_recusa
        // as one literal with its quotes doubled, so the server refuses it instead of running it
        // with another meaning.
        QTest::newRow("pattern left unfinished: refused")
            << nomes << "select NOM from TST where NOM like 'x' || order by N"
            << "select oracle_recusa('select NOM from TST where NOM like ''x'' || order by N')"
            << "recusada: Oracle's meaning";

        // alter table ... modify.
        QTest::newRow("modify a type")
            << QStringList{QStringLiteral("create table TST (PSO VARCHAR2 (10))")} << "alter table TST modify PSO NUMBER (10,2)"
            << "select oracle_modify('TST', 'PSO', 'numeric (10,2)')"
            << "tst (pso numeric(10,2))";
        // VARCHAR2 without CHAR passes bytes => true. The default is passed as a quoted literal in
        // padrao, with its quotes doubled, and the type words inside it are not rewritten.
        QTest::newRow("modify a type and a default holding type names")
            << QStringList{QStringLiteral("create table TST (C VARCHAR2 (5))")}
            << "alter table TST modify C VARCHAR2 (10) default 'number date'"
            << "select oracle_modify('TST', 'C', 'varchar (10)', bytes => true, padrao => '''number date''')"
            << "tst (c character varying(10) default 'number date'::character varying)";
        // A modify that changes only nullability passes no type, just nulo.
        QTest::newRow("modify not null")
            << tabela << "alter table TST modify A not null"
            << "select oracle_modify('TST', 'A', nulo => 'not null')"
            << "tst (a numeric not null)";
        // The existing null row makes the server refuse the not-null change.
        QTest::newRow("modify not null over a null: refused")
            << QStringList{tabela.first(), QStringLiteral("insert into TST values (null)")} << "alter table TST modify A not null"
            << "select oracle_modify('TST', 'A', nulo => 'not null')"
            << "recusada: contains null values";
        // The parenthesised form modify (A null) gives the same call as the bare form.
        QTest::newRow("modify null")
            << QStringList{QStringLiteral("create table TST (A NUMBER not null)")} << "alter table TST modify (A null)"
            << "select oracle_modify('TST', 'A', nulo => 'null')"
            << "tst (a numeric)";
        // Asking for null on a column that already accepts nulls is refused, as the row's error
        // code shows.
        QTest::newRow("modify null of a column that takes nulls: refused")
            << tabela << "alter table TST modify A null"
            << "select oracle_modify('TST', 'A', nulo => 'null')"
            << "recusada: ORA-01451";
        // Each column in the list becomes its own oracle_modify call inside one select. B's call
        // carries only the new type, because B had neither a default nor a null clause.
        QTest::newRow("modify several columns")
            << QStringList{QStringLiteral("create table TST (A NUMBER (5), B VARCHAR2 (5))")}
            << "alter table TST modify (A NUMBER (8) default 0 not null, B DATE)"
            << "select oracle_modify('TST', 'A', 'numeric (8)', padrao => '0', nulo => 'not null'), "
               "oracle_modify('TST', 'B', 'timestamp(0)')"
            << "tst (a numeric(8,0) default 0 not null, b timestamp(0) without time zone)";
        // A constraint after modify is not a form the rewrite handles, so the text is passed on
        // unchanged and the server rejects it.
        QTest::newRow("modify a constraint: refused")
            << tabela << "alter table TST modify A unique"
            << "alter table TST modify A unique"
            << "recusada: syntax error";

        // An unclosed modify list is also passed on as written, and the server refuses it.
        QTest::newRow("modify list left open: refused")
            << tabela << "alter table TST modify (A NUMBER (8),"
            << "alter table TST modify (A NUMBER (8)," << "recusada: syntax error";

        // Drops and renames, also after a comment.
        QTest::newRow("drop purge, in capitals after blanks")
            << tabela << "  DROP TABLE TST PURGE" << "DROP TABLE TST" << "";
        // cascade constraints becomes oracle_drop_cascade. FIL stays, but its foreign key goes, so
        // esquema() shows only "fil (b numeric)".
        QTest::newRow("drop cascade constraints purge")
            << referenciada << "drop table TST cascade constraints purge"
            << "select oracle_drop_cascade('TST')" << "fil (b numeric)";
        // A view on TST makes oracle_drop_cascade refuse the drop, and the table, the view and FIL
        // all remain.
        QTest::newRow("drop cascade constraints under a view: refused")
            << QStringList{referenciada.first(), QStringLiteral("create view VIS as select A from TST")}
            << "drop table TST cascade constraints" << "select oracle_drop_cascade('TST')"
            << "recusada: other objects depend on it";
        // Without cascade, only purge is dropped from the text, and the reference from FIL makes
        // the server refuse.
        QTest::newRow("drop of a referenced table: refused")
            << referenciada << "drop table TST purge" << "drop table TST"
            << "recusada: other objects depend on it";
        // The leading comment is absent from the rewritten text, which starts at drop.
        QTest::newRow("statement opening with a comment")
            << tabela << "-- the old table\ndrop table TST purge" << "drop table TST" << "";
        // A leading block comment, even one holding a quote, is likewise left out before rename is
        // turned into alter table … rename to.
        QTest::newRow("rename after a comment")
            << tabela << "/* it's new */ rename TST to TST_NOVA"
            << "alter table TST rename to TST_NOVA" << "tst_nova (a numeric)";
        // rename without "to" is not rewritten; the server refuses it as written.
        QTest::newRow("rename without a new name: refused")
            << tabela << "rename TST" << "rename TST" << "recusada: syntax error";
        // The rename is recognised in mixed case. The same alter table form renames a sequence,
        // which keeps its start of 3 under the new name.
        QTest::newRow("rename a sequence, mixed case")
            << QStringList{QStringLiteral("create sequence SEQ_A start with 3")} << "Rename SEQ_A to SEQ_B"
            << "alter table SEQ_A rename to SEQ_B"
            << QStringLiteral("sequence seq_b start 3") + sequenciaSemFim;
    }

    void formasOracle()
    {
        QFETCH(QStringList, preparo);
        QFETCH(QString, oracle);
        QFETCH(QString, postgres);
        QFETCH(QString, efeito);

        // The preparation goes through the tool, so its own Oracle forms are rewritten too. The
        // failing statement is shown if one is refused.
        for (const QString &sql : preparo)
            QVERIFY2(executa(*modulo, sql), qPrintable(sql));
        // The schema before the statement, compared again on a refusal.
        const QString antes = esquema();
        QString obtido;
        try {
            // Uses the function query rather than the update query that recusa uses.
            Consulta &q = modulo->fdqry_Funcao;
            q.Limpa_SQL();
            q.Adiciona_SQL(oracle);
            // Only a text beginning with lowercase "select" is opened as a query and must return a
            // NOM column. Everything else is executed and judged by the schema.
            if (oracle.startsWith(QLatin1String("select"))) {
                q.Abre();
                QStringList linhas;
                for (; !q.Fim(); q.Proximo())
                    linhas << q.FieldByName(QStringLiteral("NOM")).AsString();
                // Rows join with commas, and no rows give the empty string.
                obtido = linhas.join(QLatin1Char(','));
            } else {
                q.Executa();
                obtido = esquema();
            }
        } catch (const EBancoDados &e) {
            // Any refusal, from a select or another statement, becomes "recusada: " plus the
            // message.
            obtido = QStringLiteral("recusada: ") + e.Message();
        }
        const QLatin1String recusada("recusada: ");
        // A refused row passes when the message contains the expected text after its prefix, and
        // the schema is unchanged.
        if (efeito.startsWith(recusada)) {
            QVERIFY2(obtido.startsWith(recusada) && obtido.contains(efeito.mid(recusada.size())),
                     qPrintable(obtido));
            QCOMPARE(esquema(), antes); // a refusal changes nothing
        } else
            QCOMPARE(obtido, efeito);
        // The rewrite is checked last and on its own, for refused rows as well, so the text the
        // tool writes is pinned even where the server rejects it.
        QCOMPARE(Reescreve_Para_PostgreSQL(oracle), postgres);
    }

    void tiposOracle_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("esperado"); // empty: Oracle refuses it
        // Upper, lower and mixed case and optional spaces before the size must give the same
        // catalog type; only a DATE with a size is refused.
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
        // For a refused type, a valid table is made first, so the alter path can be checked for
        // refusing the same type.
        if (esperado.isEmpty()) {
            QVERIFY(executa(*modulo, QStringLiteral("create table TST (X NUMBER)")));
            QVERIFY(!executa(*modulo, QStringLiteral("alter table TST add Y ") + tipo));
            return;
        }
        // The accepted type is tried both in a create and in an added column, and both must give
        // the same catalog type.
        QVERIFY(executa(*modulo, QStringLiteral("alter table TST add Y ") + tipo));
        QCOMPARE(tipoDaColuna(QStringLiteral("x")), esperado);
        QCOMPARE(tipoDaColuna(QStringLiteral("y")), esperado);
    }

    void dataGuardaAHora()
    {
        // DATE keeps the time of day. The text in day/month/year order reads back with hours,
        // minutes and seconds, and no fraction.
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
        // valor "null" leaves the column empty, so the type change is allowed; valorFinal "" is
        // how the null reads back.
        QTest::newRow("empty column changes type")
            << "VARCHAR2 (10)" << "null" << "NUMBER (5)" << "numeric(5,0)" << "";
        // An empty tipoFinal means the modify is refused and the column keeps its first type and
        // value.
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
        // 1.5 widened to NUMBER (10,2) keeps its value, read back as 1.50 at scale 2.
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
        // Recorded before the modify, so a refused row can check that the type did not change.
        const QString tipoInicial = tipoDaColuna(QStringLiteral("c"));
        QVERIFY(executa(*modulo, QStringLiteral("insert into TST values (%1)").arg(valor)));
        // Refusal is expected exactly when tipoFinal is empty.
        QCOMPARE(executa(*modulo, QStringLiteral("alter table TST modify C ") + novoTipo),
                 !tipoFinal.isEmpty());
        QCOMPARE(tipoDaColuna(QStringLiteral("c")), tipoFinal.isEmpty() ? tipoInicial : tipoFinal);
        QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select C from TST")), valorFinal);
    }

    void sequencia()
    {
        // The leading and trailing spaces and the nocache and order options are sent as phase 06
        // writes them.
        QVERIFY(executa(*modulo, QStringLiteral(" create sequence SEQ_TST increment by 1 start with 57 nocache order ")));
        QVERIFY(executa(*modulo, QStringLiteral("rename SEQ_TST to SEQ_NOVA")));
        BaseTeste &base = BaseTeste::Instancia();
        // After the rename, the sequence still starts at 57 and steps by 1: the first two values
        // are 57 and 58.
        QCOMPARE(base.Sql(QStringLiteral("select nextval('seq_nova')")), QStringLiteral("57"));
        QCOMPARE(base.Sql(QStringLiteral("select nextval('seq_nova')")), QStringLiteral("58"));
        // Starting at 0 is refused, being below the default minimum of 1 for an ascending
        // sequence.
        QVERIFY(!executa(*modulo, QStringLiteral(" create sequence SEQ_ZERO increment by 1 start with 0 nocache order ")));
    }

    void conversoes_data()
    {
        // Phase 04's copy back: the holding column's value through substr into the column.
        QTest::addColumn<QString>("antigo");
        // Every value is an SQL literal inserted into OLD_CAMPO, which has the old type.
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("novo");
        // The third argument of substr, written as SQL. Decimals in it count only by their whole
        // part.
        QTest::addColumn<QString>("comprimento");
        QTest::addColumn<QString>("esperado"); // empty: refused
        // The number reads as text in its shortest form, so 12.50 becomes "12.5" and 0.5 becomes
        // ".5".
        QTest::newRow("number to text, no trailing zeros") << "NUMBER (10,2)" << "12.50" << "VARCHAR2 (10)" << "10" << "12.5";
        QTest::newRow("number to text, no leading zero") << "NUMBER (10,2)" << "0.5" << "VARCHAR2 (10)" << "10" << ".5";
        QTest::newRow("number cut as text") << "NUMBER" << "123456" << "VARCHAR2 (3)" << "3" << "123";
        // With a length of 6.9, substr keeps 6 characters: '1234.56' becomes '1234.5', stored at
        // scale 2 as 1234.50.
        QTest::newRow("length with decimals cut to its whole part") << "NUMBER (10,2)" << "1234.56" << "NUMBER (10,2)" << "6.9" << "1234.50";
        // A length of 10.2 keeps 10 characters, more than '12.34' has, so the value is copied
        // whole.
        QTest::newRow("number to number, 10,2 as 10.2") << "NUMBER (10,2)" << "12.34" << "NUMBER (10,2)" << "10.2" << "12.34";
        // The date becomes text in the session's two-digit-year form, 25/12/26, whose 8 characters
        // fit the length.
        QTest::newRow("date to text") << "DATE" << "'25/12/2026 10:11:12'" << "VARCHAR2 (8)" << "8" << "25/12/26";
        QTest::newRow("text to number") << "VARCHAR2 (10)" << "' 42 '" << "NUMBER (5)" << "5" << "42";
        QTest::newRow("text that is no number: refused") << "VARCHAR2 (10)" << "'abc'" << "NUMBER (5)" << "5" << "";
        // A two-digit year is read with RR: 26 gives 2026 and 75 gives 1975.
        QTest::newRow("text to date, RR this century") << "VARCHAR2 (10)" << "'25/12/26'" << "DATE" << "8" << "2026-12-25 00:00:00";
        QTest::newRow("text to date, RR last century") << "VARCHAR2 (10)" << "'31/12/75'" << "DATE" << "8" << "1975-12-31 00:00:00";
        QTest::newRow("text to date, four-digit year") << "VARCHAR2 (10)" << "'01/02/2027'" << "DATE" << "10" << "2027-02-01 00:00:00";
        // A length of 4.9 keeps 4 characters, "abcd".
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
        // The copy is expected to fail exactly when esperado is empty, and the stored value is
        // checked only when it succeeds.
        QCOMPARE(executa(*modulo, QStringLiteral("update TST set C = substr(OLD_CAMPO,1,%1)").arg(comprimento)),
                 !esperado.isEmpty());
        if (!esperado.isEmpty())
            QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select C from TST")), esperado);
    }

    // A value copied into a column of another type, as phase 04 copies a column back
    // (update ... set C = OLD_CAMPO) and phase 08 copies rows back (insert ... select), in
    // the formats of the tool's session or of another the session set.
    void conversoesDaSessao_data()
    {
        // Runs after the inserts, so the values are stored in the tool's own formats and only the
        // copies see the changed ones.
        QTest::addColumn<QString>("formatos"); // an alter session, or empty: the tool's own
        QTest::addColumn<QString>("antigo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("novo");
        QTest::addColumn<QString>("esperado"); // "ORA-…": refused with that error
        // Builds a row from UTF-8 C strings, so the row name and all five columns come from one
        // call.
        const auto linha = [](const char *nome, const char *formatos, const char *antigo, const char *valor,
                              const char *novo, const char *esperado) {
            QTest::newRow(nome) << QString::fromUtf8(formatos) << QString::fromUtf8(antigo)
                                << QString::fromUtf8(valor) << QString::fromUtf8(novo) << QString::fromUtf8(esperado);
        };
        linha("number, trailing zeros dropped", "", "NUMBER (10,2)", "12.30", "VARCHAR2 (10)", "12.3");
        linha("number, no zero before the point", "", "NUMBER (10,2)", "0.50", "VARCHAR2 (10)", ".5");
        linha("negative number below one", "", "NUMBER (10,2)", "-0.5", "VARCHAR2 (10)", "-.5");
        linha("whole number", "", "NUMBER (10,2)", "7", "VARCHAR2 (10)", "7");
        // NUMBER (10,3) holds 1.5 at scale 3, but its shortest text "1.5" still fits VARCHAR2 (3).
        linha("number that fits only in its shortest form", "", "NUMBER (10,3)", "1.5", "VARCHAR2 (3)", "1.5");
        linha("date in the session's DD/MM/RR", "", "DATE", "'25/12/2026'", "VARCHAR2 (8)", "25/12/26");
        linha("text to number", "", "VARCHAR2 (10)", "' 42.5 '", "NUMBER (5,1)", "42.5");
        // NaN and Infinity are not read as numbers, and neither is a comma taken as a group
        // separator.
        linha("NaN is not a number", "", "VARCHAR2 (10)", "'NaN'", "NUMBER (5)", "ORA-01722");
        linha("Infinity is not a number", "", "VARCHAR2 (10)", "'Infinity'", "NUMBER (5)", "ORA-01722");
        linha("no group separator", "", "VARCHAR2 (10)", "'1,5'", "NUMBER (5,1)", "ORA-01722");
        linha("text to date, two-digit year", "", "VARCHAR2 (10)", "'01/01/01'", "DATE", "2001-01-01 00:00:00");
        linha("text to date, RR last century", "", "VARCHAR2 (10)", "'31/12/75'", "DATE", "1975-12-31 00:00:00");
        // A time that the session's date format does not contain is refused instead of being
        // dropped.
        linha("text to date with a time the format lacks", "", "VARCHAR2 (20)", "'25/12/2026 10:11'", "DATE",
              "ORA-01830");
        // The format fits, but 31 February does not exist, so the copy is refused.
        linha("text to date, no such day", "", "VARCHAR2 (10)", "'31/02/26'", "DATE", "ORA-01847");
        // With NLS_NUMERIC_CHARACTERS ',.', the decimal sign is a comma both ways, and a point is
        // no longer accepted.
        linha("decimal comma: number to text", "alter session set NLS_NUMERIC_CHARACTERS = ',.'",
              "NUMBER (10,2)", "12.30", "VARCHAR2 (10)", "12,3");
        linha("decimal comma: text to number", "alter session set NLS_NUMERIC_CHARACTERS = ',.'",
              "VARCHAR2 (10)", "'12,5'", "NUMBER (5,1)", "12.5");
        linha("decimal comma: a point is refused", "alter session set NLS_NUMERIC_CHARACTERS = ',.'",
              "VARCHAR2 (10)", "'12.5'", "NUMBER (5,1)", "ORA-01722");
        // With DD-MON-RR a date becomes text with a month abbreviation, and a text of digits only
        // is no longer a date.
        linha("DD-MON-RR: a date becomes text", "alter session set NLS_DATE_FORMAT = 'DD-MON-RR'", "DATE",
              "'25/12/2026'", "VARCHAR2 (10)", "25-DEC-26");
        linha("DD-MON-RR: a text of numbers is no date", "alter session set NLS_DATE_FORMAT = 'DD-MON-RR'",
              "VARCHAR2 (10)", "'01/01/01'", "DATE", "ORA-01843");
        linha("DD-MON-RR: a text in its form", "alter session set NLS_DATE_FORMAT = 'DD-MON-RR'",
              "VARCHAR2 (10)", "'05-JAN-01'", "DATE", "2001-01-05 00:00:00");
        linha("DD/MM/YYYY: a date becomes text", "alter session set NLS_DATE_FORMAT = 'DD/MM/YYYY'", "DATE",
              "'25/12/2026'", "VARCHAR2 (10)", "25/12/2026");
    }

    void conversoesDaSessao()
    {
        QFETCH(QString, formatos);
        QFETCH(QString, antigo);
        QFETCH(QString, valor);
        QFETCH(QString, novo);
        QFETCH(QString, esperado);
        BaseTeste &base = BaseTeste::Instancia();
        // TST holds the target C in the new type beside OLD_CAMPO in the old one, and TMP holds
        // the same value in the old type for the insert…select copy.
        QVERIFY(executa(*modulo, QStringLiteral("create table TST (C %1, OLD_CAMPO %2)").arg(novo, antigo)));
        QVERIFY(executa(*modulo, QStringLiteral("create table TMP (C %1)").arg(antigo)));
        QVERIFY(executa(*modulo, QStringLiteral("insert into TST (OLD_CAMPO) values (%1)").arg(valor)));
        QVERIFY(executa(*modulo, QStringLiteral("insert into TMP (C) values (%1)").arg(valor)));
        if (!formatos.isEmpty())
            QVERIFY(executa(*modulo, formatos));
        // The update sets C on the one row. The insert then adds a second row copied from TMP, so
        // both copy paths are checked against the same expected value.
        for (const QString &copia : {QStringLiteral("update TST set C = OLD_CAMPO"),
                                     QStringLiteral("insert into TST (C) select C from TMP")}) {
            QString obtido = recusa(*modulo, copia);
            // Every row copied into holds the same value.
            if (obtido.isEmpty())
                obtido = base.Sql(QStringLiteral("select case when count(distinct C) = 1 then min(C) end from TST"));
            if (esperado.startsWith(QLatin1String("ORA-")))
                QVERIFY2(obtido.contains(esperado), qPrintable(copia + QStringLiteral(": ") + obtido));
            else
                QCOMPARE(obtido, esperado);
        }
    }

    // A session's formats are what Oracle takes: two different characters, neither a digit
    // nor a sign, and a date format of known elements.
    void formatosRecusados_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("erro");
        // Each command must be refused with the given code. Two equal characters, a digit, a
        // single character and an unknown date element are all rejected.
        QTest::newRow("same character twice") << "alter session set NLS_NUMERIC_CHARACTERS = '..'" << "ORA-12705";
        QTest::newRow("a digit") << "alter session set NLS_NUMERIC_CHARACTERS = '.1'" << "ORA-12705";
        QTest::newRow("one character") << "alter session set NLS_NUMERIC_CHARACTERS = ','" << "ORA-12705";
        QTest::newRow("unknown date element") << "alter session set NLS_DATE_FORMAT = 'DD/QQ/RR'" << "ORA-01821";
    }

    void formatosRecusados()
    {
        QFETCH(QString, comando);
        QFETCH(QString, erro);
        const QString obtido = recusa(*modulo, comando);
        // An empty message would mean the command was accepted, so it has to be non-empty as well
        // as contain the code.
        QVERIFY2(!obtido.isEmpty() && obtido.contains(erro), qPrintable(obtido));
    }

    // A text column holds its size in bytes unless declared in characters, and the dictionary
    // says which (the database's character set is AL32UTF8).
    void tamanhosEmBytes_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("erro"); // empty: stored
        // The three values USER_TAB_COLUMNS gives for the column, separated by spaces:
        // DATA_LENGTH, CHAR_LENGTH and CHAR_USED.
        QTest::addColumn<QString>("dicionario"); // DATA_LENGTH CHAR_LENGTH CHAR_USED
        // The type text doubles as the row's name.
        const auto linha = [](const char *tipo, const char *valor, const char *erro, const char *dicionario) {
            QTest::newRow(tipo) << QString::fromUtf8(tipo) << QString::fromUtf8(valor) << QString::fromUtf8(erro)
                                << QString::fromUtf8(dicionario);
        };
        // "Não" is three characters but four bytes in UTF-8, so a VARCHAR2 (3) counted in bytes
        // refuses it, with actual 4 and maximum 3.
        linha("VARCHAR2 (3)", "Não",
              "ORA-12899: value too large for column \"TARNELO\".\"TST\".\"C\" (actual: 4, maximum: 3)", "3 3 B");
        linha("VARCHAR2 (4)", "Não", "", "4 4 B");
        linha("VARCHAR2 (3 BYTE)", "Sim", "", "3 3 B");
        // Declared in characters, the value fits. DATA_LENGTH is 3 × 4 = 12 with CHAR_USED C, and
        // for 2000 characters the row expects a DATA_LENGTH of 4000.
        linha("VARCHAR2 (3 CHAR)", "Não", "", "12 3 C");
        linha("VARCHAR2 (2000 CHAR)", "Não", "", "4000 2000 C");
        // CHAR (3) counts bytes in the same way and refuses the four-byte value.
        linha("CHAR (3)", "Não",
              "ORA-12899: value too large for column \"TARNELO\".\"TST\".\"C\" (actual: 4, maximum: 3)", "3 3 B");
    }

    void tamanhosEmBytes()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, valor);
        QFETCH(QString, erro);
        QFETCH(QString, dicionario);
        QVERIFY(executa(*modulo, QStringLiteral("create table TST (N NUMBER, C %1)").arg(tipo)));
        // Row 1 holds no C, so the update below has a row to set.
        QVERIFY(executa(*modulo, QStringLiteral("insert into TST (N) values (1)")));
        // The same value inserted and set by an update.
        for (const QString &sql : {QStringLiteral("insert into TST (N, C) values (2, '%1')").arg(valor),
                                   QStringLiteral("update TST set C = '%1' where N = 1").arg(valor)}) {
            const QString obtido = recusa(*modulo, sql);
            QVERIFY2(erro.isEmpty() ? obtido.isEmpty() : obtido.contains(erro),
                     qPrintable(sql + QStringLiteral(": ") + obtido));
        }
        Consulta &q = modulo->fdqry_Funcao;
        // Reads the dictionary view as Oracle exposes it, for the one column C of TST.
        Abre_Consulta(q, QStringLiteral("select DATA_LENGTH || ' ' || CHAR_LENGTH || ' ' || CHAR_USED as D"
                                        " from USER_TAB_COLUMNS where TABLE_NAME = 'TST' and COLUMN_NAME = 'C'"));
        QCOMPARE(q.FieldByName(QStringLiteral("D")).AsString(), dicionario);
        // The length check is no constraint of Oracle's dictionary.
        Abre_Consulta(q, QStringLiteral("select count(*) as N from USER_CONSTRAINTS where TABLE_NAME = 'TST'"));
        // The octet_length check the rewrite adds must not show up as a constraint of TST in the
        // dictionary.
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsInteger(), 0);
    }

    // A column in bytes stays so when renamed, and a modify sets its unit anew.
    void tamanhosEmBytesAoMudar()
    {
        // %1 is the column, %2 the length in bytes given and %3 the maximum, filled in by chained
        // arg calls.
        const QString excede = QStringLiteral("ORA-12899: value too large for column \"TARNELO\".\"TST\".\"%1\" "
                                              "(actual: %2, maximum: %3)");
        QVERIFY(executa(*modulo, QStringLiteral("create table TST (C VARCHAR2 (3))")));
        // After the rename, column D is still counted in bytes and refuses the four-byte "Não".
        QVERIFY(executa(*modulo, QStringLiteral("alter table TST rename column C to D")));
        QVERIFY2(recusa(*modulo, QStringLiteral("insert into TST values ('Não')")).contains(excede.arg(QStringLiteral("D")).arg(4).arg(3)),
                 "renamed");
        // A modify to CHAR semantics makes "Não" fit in 3 characters.
        QCOMPARE(recusa(*modulo, QStringLiteral("alter table TST modify D VARCHAR2 (3 CHAR)")), QString());
        QCOMPARE(recusa(*modulo, QStringLiteral("insert into TST values ('Não')")), QString());
        // Going back to 3 bytes is refused, because the stored "Não" takes 4.
        QVERIFY2(recusa(*modulo, QStringLiteral("alter table TST modify D VARCHAR2 (3)")).contains(QStringLiteral("ORA-01441")),
                 "a value too long in bytes");
        QCOMPARE(recusa(*modulo, QStringLiteral("alter table TST modify D VARCHAR2 (4)")), QString());
        // VARCHAR2 (4) is bytes again: "Nãoo" takes 5 bytes and is refused against a maximum of 4.
        QVERIFY2(recusa(*modulo, QStringLiteral("insert into TST values ('Nãoo')")).contains(excede.arg(QStringLiteral("D")).arg(5).arg(4)),
                 "modified to bytes");
        // An added column counts bytes as well: 'ão' is 3 bytes against a maximum of 2.
        QCOMPARE(recusa(*modulo, QStringLiteral("alter table TST add E VARCHAR2 (2)")), QString());
        QVERIFY2(recusa(*modulo, QStringLiteral("update TST set E = 'ão'")).contains(excede.arg(QStringLiteral("E")).arg(3).arg(2)),
                 "added in bytes");
    }

    void maiusculasELike_data()
    {
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QString>("esperado");
        // upper() turns 'maçã verde' into 'MAÇÃ VERDE', so the accented pattern finds row 1.
        QTest::newRow("accents upper-cased") << "'%MAÇÃ%'" << "maçã verde";
        // _ stands for any one character, so A_B matches a\b, a_b and axb.
        QTest::newRow("underscore is a wildcard") << "'%A_B%'" << "a\\b,a_b,axb";
        // The backslash is a plain character, so only a\b matches.
        QTest::newRow("backslash is a plain character") << "'%A\\B%'" << "a\\b";
        QTest::newRow("percent in the middle") << "'%A%B%'" << "a\\b,a_b,axb";
    }

    void maiusculasELike()
    {
        QFETCH(QString, padrao);
        QFETCH(QString, esperado);
        // The rows are inserted through the tool, so they go through its rewriting like any other
        // statement.
        QVERIFY(executa(*modulo, QStringLiteral("create table TST (N NUMBER, NOM VARCHAR2 (20))")));
        QVERIFY(executa(*modulo, QStringLiteral("insert into TST values (1, 'maçã verde'), (2, 'a\\b'), "
                                                "(3, 'a_b'), (4, 'axb')")));
        Consulta &q = modulo->fdqry_Funcao;
        q.Limpa_SQL();
        // The tool receives the filter in the form phase code writes it, so the escape '' rewrite
        // applies here as well.
        q.Adiciona_SQL(QStringLiteral("select N, NOM from TST where 1=1 and upper(NOM) like ") + padrao
                       + QStringLiteral(" order by N"));
        q.Abre();
        QStringList achados;
        for (; !q.Fim(); q.Proximo())
            achados << q.FieldByName(QStringLiteral("NOM")).AsString();
        QCOMPARE(achados.join(QLatin1Char(',')), esperado);
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TesteDialetoOracle)
#include "tst_dialeto_oracle.moc"
