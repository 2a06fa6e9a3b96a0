#include "data/dialeto_oracle.h"

#include <QRegularExpression>

namespace {

// Oracle keeps names created without quotes in upper case; PostgreSQL in lower case. A
// name PostgreSQL stores in lower case is shown as Oracle would show it; any other name
// was created quoted and stays as it is.
QString nomeOracle(const QString &coluna)
{
    return QStringLiteral("(case when %1 = lower(%1) then upper(%1) else %1::text end)").arg(coluna);
}

} // namespace

QStringList Preparacao_Sessao_PostgreSQL()
{
    const QString esquema = QStringLiteral(
        " join pg_catalog.pg_namespace n on n.oid = c.relnamespace and n.nspname = current_schema()");
    return {
        // DMY reads '31/12/30' as Oracle's DD/MM/RR; ISO first keeps the driver's own
        // date parsing right.
        QStringLiteral("set DateStyle = 'ISO, DMY'"),
        QStringLiteral("create or replace temporary view user_tables as select ")
            + nomeOracle(QStringLiteral("c.relname")) + QStringLiteral(" as table_name")
            + QStringLiteral(" from pg_catalog.pg_class c") + esquema
            + QStringLiteral(" where c.relkind in ('r', 'p')"),
        QStringLiteral("create or replace temporary view user_tab_columns as select ")
            + nomeOracle(QStringLiteral("c.relname")) + QStringLiteral(" as table_name, ")
            + nomeOracle(QStringLiteral("a.attname")) + QStringLiteral(" as column_name,")
            + QStringLiteral(" upper(pg_catalog.format_type(a.atttypid, null)) as data_type,"
                             " a.attnum as column_id,"
                             " case when a.attnotnull then 'N' else 'Y' end as nullable"
                             " from pg_catalog.pg_attribute a"
                             " join pg_catalog.pg_class c on c.oid = a.attrelid")
            + esquema
            + QStringLiteral(" where c.relkind in ('r', 'p', 'v') and a.attnum > 0"
                             " and not a.attisdropped"),
        // Oracle lists not-null columns as check constraints of their own (outside a key).
        QStringLiteral("create or replace temporary view user_constraints as select ")
            + nomeOracle(QStringLiteral("k.conname")) + QStringLiteral(" as constraint_name, ")
            + nomeOracle(QStringLiteral("c.relname")) + QStringLiteral(" as table_name,")
            + QStringLiteral(" case k.contype when 'p' then 'P' when 'u' then 'U'"
                             " when 'f' then 'R' else 'C' end as constraint_type"
                             " from pg_catalog.pg_constraint k"
                             " join pg_catalog.pg_class c on c.oid = k.conrelid")
            + esquema
            + QStringLiteral(" union all select 'SYS_C' || c.oid || '_' || a.attnum, ")
            + nomeOracle(QStringLiteral("c.relname"))
            + QStringLiteral(", 'C' from pg_catalog.pg_attribute a"
                             " join pg_catalog.pg_class c on c.oid = a.attrelid")
            + esquema
            + QStringLiteral(" where c.relkind in ('r', 'p') and a.attnum > 0"
                             " and not a.attisdropped and a.attnotnull and not exists"
                             " (select 1 from pg_catalog.pg_constraint p where p.conrelid = c.oid"
                             " and p.contype = 'p' and a.attnum = any (p.conkey))"),
        QStringLiteral("create or replace temporary view user_indexes as select ")
            + nomeOracle(QStringLiteral("i.relname")) + QStringLiteral(" as index_name, ")
            + nomeOracle(QStringLiteral("c.relname")) + QStringLiteral(" as table_name,")
            + QStringLiteral(" case when x.indisunique then 'UNIQUE' else 'NONUNIQUE' end"
                             " as uniqueness"
                             " from pg_catalog.pg_index x"
                             " join pg_catalog.pg_class i on i.oid = x.indexrelid"
                             " join pg_catalog.pg_class c on c.oid = x.indrelid")
            + esquema,
        QStringLiteral("create or replace temporary view user_sequences as select ")
            + nomeOracle(QStringLiteral("s.sequencename")) + QStringLiteral(" as sequence_name,")
            + QStringLiteral(" s.min_value, s.max_value, s.increment_by,"
                             " coalesce(s.last_value, s.start_value) as last_number"
                             " from pg_catalog.pg_sequences s"
                             " where s.schemaname = current_schema()"),
    };
}

QString Reescreve_Para_PostgreSQL(const QString &sql)
{
    using Re = QRegularExpression;
    static const Re dropPurge(QStringLiteral(R"(^\s*(drop\s+table\s+\S+)\s+purge\s*$)"),
                              Re::CaseInsensitiveOption);
    static const Re rename(QStringLiteral(R"(^\s*rename\s+(\S+)\s+to\s+(\S+)\s*$)"),
                           Re::CaseInsensitiveOption);

    if (const auto m = dropPurge.match(sql); m.hasMatch())
        return m.captured(1);
    // ALTER TABLE ... RENAME TO also renames a sequence.
    if (const auto m = rename.match(sql); m.hasMatch())
        return QStringLiteral("alter table %1 rename to %2").arg(m.captured(1), m.captured(2));
    return sql;
}
