#include "data/dialeto_oracle.h"

#include "shared/sql_texto.h"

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
            // Types, sizes and precisions under Oracle's names for the types the tool creates.
            + QStringLiteral(" case a.atttypid when 1043 then 'VARCHAR2' when 1042 then 'CHAR'"
                             " when 1700 then 'NUMBER' when 1114 then 'DATE' when 1082 then 'DATE'"
                             " else upper(pg_catalog.format_type(a.atttypid, null)) end as data_type,"
                             " case when a.atttypid in (1043, 1042) and a.atttypmod > 4 then a.atttypmod - 4"
                             " when a.atttypid in (1114, 1082) then 7 else 22 end as data_length,"
                             " case when a.atttypid = 1700 and a.atttypmod > 4"
                             " then ((a.atttypmod - 4) >> 16) & 65535 end as data_precision,"
                             " case when a.atttypid = 1700 and a.atttypmod > 4"
                             " then (a.atttypmod - 4) & 65535 end as data_scale,"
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
        // The columns of keys and other declared constraints, in their order.
        QStringLiteral("create or replace temporary view user_cons_columns as select ")
            + nomeOracle(QStringLiteral("k.conname")) + QStringLiteral(" as constraint_name, ")
            + nomeOracle(QStringLiteral("c.relname")) + QStringLiteral(" as table_name, ")
            + nomeOracle(QStringLiteral("a.attname")) + QStringLiteral(" as column_name,")
            + QStringLiteral(" u.ord as position from pg_catalog.pg_constraint k"
                             " join pg_catalog.pg_class c on c.oid = k.conrelid")
            + esquema
            + QStringLiteral(" cross join lateral unnest(k.conkey) with ordinality as u(attnum, ord)"
                             " join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attnum = u.attnum"),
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

namespace {

using Re = QRegularExpression;

// A statement cut into code and string literals, so that rewrites never touch a quoted text.
struct Trecho {
    QString texto;
    bool literal = false;
};

QList<Trecho> trechos(const QString &sql)
{
    QList<Trecho> partes;
    qsizetype inicio = 0;
    while (inicio < sql.size()) {
        const qsizetype aspa = sql.indexOf(QLatin1Char('\''), inicio);
        if (aspa < 0) {
            partes.append({sql.mid(inicio), false});
            break;
        }
        if (aspa > inicio)
            partes.append({sql.mid(inicio, aspa - inicio), false});
        // A doubled quote stays inside the literal.
        qsizetype fim = aspa + 1;
        for (;;) {
            fim = sql.indexOf(QLatin1Char('\''), fim);
            if (fim < 0 || fim + 1 >= sql.size() || sql.at(fim + 1) != QLatin1Char('\''))
                break;
            fim += 2;
        }
        fim = fim < 0 ? sql.size() : fim + 1;
        partes.append({sql.mid(aspa, fim - aspa), true});
        inicio = fim;
    }
    return partes;
}

QString junta(const QList<Trecho> &partes)
{
    QString sql;
    for (const Trecho &parte : partes)
        sql += parte.texto;
    return sql;
}

// Oracle's type names in PostgreSQL's: Oracle's DATE keeps the time of day, to the second.
QString tiposPostgreSQL(const QString &codigo)
{
    static const Re varchar2(QStringLiteral(R"(\bvarchar2\b)"), Re::CaseInsensitiveOption);
    static const Re number(QStringLiteral(R"(\bnumber\b)"), Re::CaseInsensitiveOption);
    static const Re date(QStringLiteral(R"(\bdate\b)"), Re::CaseInsensitiveOption);
    QString texto = codigo;
    texto.replace(varchar2, QStringLiteral("varchar"));
    texto.replace(number, QStringLiteral("numeric"));
    texto.replace(date, QStringLiteral("timestamp(0)"));
    return texto;
}

// Oracle's LIKE has no escape character unless one is named; PostgreSQL's has the backslash.
void likeSemEscape(QList<Trecho> &partes)
{
    static const Re like(QStringLiteral(R"(\blike\s*$)"), Re::CaseInsensitiveOption);
    static const Re escape(QStringLiteral(R"(^\s*escape\b)"), Re::CaseInsensitiveOption);
    for (qsizetype i = 0; i + 1 < partes.size(); ++i) {
        if (partes.at(i).literal || !partes.at(i + 1).literal || !like.match(partes.at(i).texto).hasMatch())
            continue;
        const bool temEscape = i + 2 < partes.size() && !partes.at(i + 2).literal
                               && escape.match(partes.at(i + 2).texto).hasMatch();
        if (!temEscape)
            partes.insert(i + 2, {QStringLiteral(" escape ''"), true});
    }
}

// Whether a statement may need a rewrite at all: only definitions, drops and renames are
// rewritten as a whole, and only a LIKE gets an escape clause. Most statements of a run are
// plain inserts, updates and selects, and leave here untouched without a pattern search.
bool podeMudar(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView inicio = QStringView(sql).mid(i, 6);
    for (const char *palavra : {"create", "alter", "drop", "rename"})
        if (inicio.startsWith(QLatin1String(palavra), Qt::CaseInsensitive))
            return true;
    return sql.contains(QLatin1String("like"), Qt::CaseInsensitive);
}

} // namespace

QString Reescreve_Para_PostgreSQL(const QString &sql)
{
    if (!podeMudar(sql))
        return sql;
    static const Re dropPurge(QStringLiteral(R"(^\s*(drop\s+table\s+\S+)\s+purge\s*$)"),
                              Re::CaseInsensitiveOption);
    static const Re rename(QStringLiteral(R"(^\s*rename\s+(\S+)\s+to\s+(\S+)\s*$)"),
                           Re::CaseInsensitiveOption);
    static const Re modify(QStringLiteral(R"(^\s*alter\s+table\s+(\S+)\s+modify\s+(\S+)\s+(.*?)\s*$)"),
                           Re::CaseInsensitiveOption | Re::DotMatchesEverythingOption);
    static const Re sequencia(QStringLiteral(R"(^\s*create\s+sequence\s)"), Re::CaseInsensitiveOption);
    static const Re opcoesSequencia(QStringLiteral(R"(\s+(nocache|noorder|order)\b)"),
                                    Re::CaseInsensitiveOption);
    static const Re ddl(QStringLiteral(R"(^\s*(create|alter)\s+table\s)"), Re::CaseInsensitiveOption);

    if (const auto m = dropPurge.match(sql); m.hasMatch())
        return m.captured(1);
    // ALTER TABLE ... RENAME TO also renames a sequence.
    if (const auto m = rename.match(sql); m.hasMatch())
        return QStringLiteral("alter table %1 rename to %2").arg(m.captured(1), m.captured(2));
    // Oracle's rules for changing a column's type live in a function of the stand-in.
    if (const auto m = modify.match(sql); m.hasMatch())
        return QStringLiteral("select oracle_modify(%1, %2, %3)")
            .arg(QuotedStr(m.captured(1)), QuotedStr(m.captured(2)), QuotedStr(tiposPostgreSQL(m.captured(3))));
    if (sequencia.match(sql).hasMatch())
        return QString(sql).replace(opcoesSequencia, QString()).trimmed();

    QList<Trecho> partes = trechos(sql);
    const bool definicao = ddl.match(sql).hasMatch();
    for (Trecho &parte : partes)
        if (definicao && !parte.literal)
            parte.texto = tiposPostgreSQL(parte.texto);
    likeSemEscape(partes);
    return junta(partes);
}
