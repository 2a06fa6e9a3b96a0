#include "data/dialeto_oracle.h"

#include "shared/sql_texto.h"

#include <QRegularExpression>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Oracle keeps names created without quotes in upper case; PostgreSQL in lower case. A
// name PostgreSQL stores in lower case is shown as Oracle would show it; any other name
// was created quoted and stays as it is.
QString nomeOracle(const QString &coluna)
{
    return QStringLiteral("(case when %1 = lower(%1) then upper(%1) else %1::text end)").arg(coluna);
}

} // namespace

QStringList Preparacao_Sessao(const QString &modulo)
{
    return {
        // A DDL behind another session's lock waits up to a minute, then fails; DML waits as
        // long as the lock is held (Oracle Database Reference, "DDL_LOCK_TIMEOUT").
        QStringLiteral("alter session set DDL_LOCK_TIMEOUT = 60"),
        // Dates and numbers written as text, and texts read as dates or numbers, in the same
        // form on every server, whatever the client's NLS_LANG or the server's territory would
        // give (Oracle Database Reference, "NLS_DATE_FORMAT", "NLS_NUMERIC_CHARACTERS"): the
        // releases write dates as '31/12/30' and decimals with a point.
        QStringLiteral("alter session set NLS_DATE_FORMAT = 'DD/MM/RR' NLS_NUMERIC_CHARACTERS = '.,'"),
        // V$SESSION.MODULE (Oracle Database PL/SQL Packages and Types Reference,
        // "DBMS_APPLICATION_INFO"), in a CALL both servers take as written.
        QStringLiteral("call DBMS_APPLICATION_INFO.SET_MODULE('%1', null)").arg(modulo),
    };
}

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
            // INTEGER is NUMBER(*,0), and a precision of * (38, the largest) is shown as none
            // (Oracle Database SQL Language Reference, "NUMBER Data Type"; Oracle Database
            // Reference, "ALL_TAB_COLUMNS").
            + QStringLiteral(" case a.atttypid when 1043 then 'VARCHAR2' when 1042 then 'CHAR'"
                             " when 1700 then 'NUMBER' when 21 then 'NUMBER' when 23 then 'NUMBER'"
                             " when 20 then 'NUMBER' when 1114 then 'DATE' when 1082 then 'DATE'"
                             " else upper(pg_catalog.format_type(a.atttypid, null)) end as data_type,"
                             // A text's length in bytes: its size when declared in bytes (it
                             // carries the check of its length in bytes), four bytes a character
                             // of AL32UTF8 when declared in characters, at most 4000 (Oracle
                             // Database Reference, "ALL_TAB_COLUMNS": DATA_LENGTH, CHAR_LENGTH,
                             // CHAR_USED).
                             " case when a.atttypid in (1043, 1042) and a.atttypmod > 4"
                             " then case when b.bytes then a.atttypmod - 4 else least(4 * (a.atttypmod - 4), 4000) end"
                             " when a.atttypid in (1114, 1082) then 7 else 22 end as data_length,"
                             " case when a.atttypid in (1043, 1042) and a.atttypmod > 4 then a.atttypmod - 4 else 0"
                             " end as char_length,"
                             " case when a.atttypid in (1043, 1042) then case when b.bytes then 'B' else 'C' end"
                             " end as char_used,"
                             " case when a.atttypid = 1700 and a.atttypmod > 4"
                             " and ((a.atttypmod - 4) >> 16) & 65535 < 38"
                             " then ((a.atttypmod - 4) >> 16) & 65535 end as data_precision,"
                             " case when a.atttypid = 1700 and a.atttypmod > 4"
                             " then (a.atttypmod - 4) & 65535 when a.atttypid in (21, 23, 20) then 0"
                             " end as data_scale,"
                             " a.attnum as column_id,"
                             " case when a.attnotnull then 'N' else 'Y' end as nullable"
                             " from pg_catalog.pg_attribute a"
                             " join pg_catalog.pg_class c on c.oid = a.attrelid")
            + esquema
            + QStringLiteral(" cross join lateral (select exists (select 1 from pg_catalog.pg_constraint k"
                             " where k.conrelid = c.oid and k.contype = 'c' and a.attnum = any (k.conkey)"
                             " and public.oracle_verificacao_bytes(k.oid)) as bytes) b")
            + QStringLiteral(" where c.relkind in ('r', 'p', 'v') and a.attnum > 0"
                             " and not a.attisdropped"),
        // Oracle lists not-null columns as check constraints of their own (outside a key). A
        // foreign key's R_CONSTRAINT_NAME is the key or unique constraint it points at, the
        // one that owns the index it relies on (Oracle Database Reference, "USER_CONSTRAINTS").
        QStringLiteral("create or replace temporary view user_constraints as select ")
            + nomeOracle(QStringLiteral("k.conname")) + QStringLiteral(" as constraint_name, ")
            + nomeOracle(QStringLiteral("c.relname")) + QStringLiteral(" as table_name,")
            + QStringLiteral(" case k.contype when 'p' then 'P' when 'u' then 'U'"
                             " when 'f' then 'R' else 'C' end as constraint_type,")
            + QStringLiteral(" (select ") + nomeOracle(QStringLiteral("p.conname"))
            + QStringLiteral(" from pg_catalog.pg_constraint p where k.contype = 'f' and p.conrelid = k.confrelid"
                             " and p.conindid = k.conindid and p.contype in ('p', 'u')) as r_constraint_name"
                             " from pg_catalog.pg_constraint k"
                             " join pg_catalog.pg_class c on c.oid = k.conrelid")
            + esquema + QStringLiteral(" and not public.oracle_verificacao_bytes(k.oid)")
            + QStringLiteral(" union all select 'SYS_C' || c.oid || '_' || a.attnum, ")
            + nomeOracle(QStringLiteral("c.relname"))
            + QStringLiteral(", 'C', null from pg_catalog.pg_attribute a"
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
            + esquema + QStringLiteral(" and not public.oracle_verificacao_bytes(k.oid)")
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
        // The schema's objects by name and kind (Oracle Database Reference, "USER_OBJECTS").
        QStringLiteral("create or replace temporary view user_objects as select ")
            + nomeOracle(QStringLiteral("c.relname")) + QStringLiteral(" as object_name,")
            + QStringLiteral(" case c.relkind when 'v' then 'VIEW' when 'm' then 'MATERIALIZED VIEW'"
                             " when 'S' then 'SEQUENCE' when 'i' then 'INDEX' when 'I' then 'INDEX'"
                             " else 'TABLE' end as object_type"
                             " from pg_catalog.pg_class c")
            + esquema + QStringLiteral(" where c.relkind in ('r', 'p', 'v', 'm', 'S', 'i', 'I')"),
        // The views and the text that defines them (Oracle Database Reference, "USER_VIEWS").
        QStringLiteral("create or replace temporary view user_views as select ")
            + nomeOracle(QStringLiteral("c.relname")) + QStringLiteral(" as view_name,")
            + QStringLiteral(" pg_catalog.pg_get_viewdef(c.oid) as text from pg_catalog.pg_class c")
            + esquema + QStringLiteral(" where c.relkind = 'v'"),
        // What each view is made from: the tables and views its rules name (Oracle Database
        // Reference, "USER_DEPENDENCIES").
        QStringLiteral("create or replace temporary view user_dependencies as select distinct ")
            + nomeOracle(QStringLiteral("c.relname")) + QStringLiteral(" as name, 'VIEW' as type, ")
            + nomeOracle(QStringLiteral("rn.nspname")) + QStringLiteral(" as referenced_owner, ")
            + nomeOracle(QStringLiteral("r.relname")) + QStringLiteral(" as referenced_name,")
            + QStringLiteral(" case r.relkind when 'v' then 'VIEW' else 'TABLE' end as referenced_type"
                             " from pg_catalog.pg_rewrite w"
                             " join pg_catalog.pg_class c on c.oid = w.ev_class")
            + esquema
            + QStringLiteral(" join pg_catalog.pg_depend d on d.classid = 'pg_catalog.pg_rewrite'::regclass"
                             " and d.objid = w.oid and d.refclassid = 'pg_catalog.pg_class'::regclass"
                             " join pg_catalog.pg_class r on r.oid = d.refobjid and r.oid <> c.oid"
                             " and r.relkind in ('r', 'p', 'v')"
                             " join pg_catalog.pg_namespace rn on rn.oid = r.relnamespace"),
        // Oracle Database Reference, "USER_IND_COLUMNS": each index's columns in their order.
        QStringLiteral("create or replace temporary view user_ind_columns as select ")
            + nomeOracle(QStringLiteral("i.relname")) + QStringLiteral(" as index_name, ")
            + nomeOracle(QStringLiteral("c.relname")) + QStringLiteral(" as table_name, ")
            + nomeOracle(QStringLiteral("a.attname")) + QStringLiteral(" as column_name,")
            + QStringLiteral(" u.ord as column_position from pg_catalog.pg_index x"
                             " join pg_catalog.pg_class i on i.oid = x.indexrelid"
                             " join pg_catalog.pg_class c on c.oid = x.indrelid")
            + esquema
            + QStringLiteral(" cross join lateral unnest(x.indkey) with ordinality as u(attnum, ord)"
                             " join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attnum = u.attnum"),
        QStringLiteral("create or replace temporary view user_sequences as select ")
            + nomeOracle(QStringLiteral("s.sequencename")) + QStringLiteral(" as sequence_name,")
            + QStringLiteral(" s.min_value, s.max_value, s.increment_by,"
                             " coalesce(s.last_value, s.start_value) as last_number"
                             " from pg_catalog.pg_sequences s"
                             " where s.schemaname = current_schema()"),
    };
}

namespace {

// A statement cut into the pieces Oracle reads, in one pass: a literal (quotes doubled
// inside), a quoted name and a comment are whole pieces, so nothing inside them is ever
// taken for a keyword; a name runs on through Oracle's $, # and _.
enum class Tipo { Espaco, Comentario, Literal, Nome, Palavra, Numero, Simbolo };

struct Peca {
    Tipo tipo;
    qsizetype inicio;
    qsizetype tamanho;
    QString troca; // the piece's new text, when trocada
    bool trocada = false;
};

qsizetype fimDelimitado(QStringView sql, qsizetype i, QChar aspa)
{
    for (;;) {
        const qsizetype fim = sql.indexOf(aspa, i);
        if (fim < 0)
            return sql.size();
        if (fim + 1 < sql.size() && sql.at(fim + 1) == aspa) {
            i = fim + 2;
            continue;
        }
        return fim + 1;
    }
}

bool continuaNome(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

QList<Peca> pecas(QStringView sql)
{
    QList<Peca> lista;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype inicio = i;
        const QChar c = sql.at(i);
        const QChar seguinte = i + 1 < n ? sql.at(i + 1) : QChar();
        Tipo tipo = Tipo::Simbolo;
        if (c.isSpace()) {
            tipo = Tipo::Espaco;
            while (i < n && sql.at(i).isSpace())
                ++i;
        } else if (c == u'-' && seguinte == u'-') {
            tipo = Tipo::Comentario;
            i = sql.indexOf(u'\n', i);
            if (i < 0)
                i = n;
        } else if (c == u'/' && seguinte == u'*') {
            tipo = Tipo::Comentario;
            i = sql.indexOf(u"*/", i + 2);
            i = i < 0 ? n : i + 2;
        } else if (c == u'\'' || c == u'"') {
            tipo = c == u'\'' ? Tipo::Literal : Tipo::Nome;
            i = fimDelimitado(sql, i + 1, c);
        } else if (c.isLetter()) {
            tipo = Tipo::Palavra;
            while (i < n && continuaNome(sql.at(i)))
                ++i;
        } else if (c.isDigit() || (c == u'.' && seguinte.isDigit())) {
            tipo = Tipo::Numero;
            while (i < n && (sql.at(i).isDigit() || sql.at(i) == u'.'))
                ++i;
            if (i + 1 < n && (sql.at(i) == u'e' || sql.at(i) == u'E') &&
                (sql.at(i + 1).isDigit() || sql.at(i + 1) == u'+' || sql.at(i + 1) == u'-')) {
                i += 2;
                while (i < n && sql.at(i).isDigit())
                    ++i;
            }
        } else {
            i += c == u'|' && seguinte == u'|' ? 2 : 1;
        }
        lista.append({tipo, inicio, i - inicio, {}, false});
    }
    return lista;
}

// One statement being rewritten. Positions count the pieces that are code (no blanks, no
// comments); an edit replaces a piece's text, so all else reaches the server as written.
class Instrucao
{
public:
    explicit Instrucao(const QString &sql) : sql_(sql), pecas_(pecas(sql))
    {
        for (qsizetype i = 0; i < pecas_.size(); ++i)
            if (pecas_.at(i).tipo != Tipo::Espaco && pecas_.at(i).tipo != Tipo::Comentario)
                codigo_.append(i);
    }

    QString Reescrita();

private:
    qsizetype fim() const { return codigo_.size(); }
    const Peca &peca(qsizetype k) const { return pecas_.at(codigo_.at(k)); }
    QStringView texto(qsizetype k) const
    {
        return QStringView(sql_).mid(peca(k).inicio, peca(k).tamanho);
    }
    bool tipo(qsizetype k, Tipo t) const { return k >= 0 && k < fim() && peca(k).tipo == t; }
    bool palavra(qsizetype k, const char *p) const
    {
        return tipo(k, Tipo::Palavra) &&
               texto(k).compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    }
    bool simbolo(qsizetype k, const char *s) const
    {
        return tipo(k, Tipo::Simbolo) && texto(k) == QLatin1String(s);
    }
    bool reservada(qsizetype k) const;

    void troca(qsizetype k, const QString &novo);
    void apaga(qsizetype k);
    QStringView textoPeca(const Peca &p) const
    {
        return p.trocada ? QStringView(p.troca) : QStringView(sql_).mid(p.inicio, p.tamanho);
    }
    QString juntaPecas(qsizetype primeira, qsizetype ultima) const;
    QString trecho(qsizetype de, qsizetype ate) const;
    QString resultado() const;

    qsizetype fimNome(qsizetype k) const;
    qsizetype fimParenteses(qsizetype k) const;
    qsizetype fimOperando(qsizetype k) const;
    qsizetype fimExpressao(qsizetype k) const;

    void tipos(bool verificaBytes);
    void vazios();
    void opcoesSequencia();
    bool likes();
    QString excluiTabela() const;
    QString renomeia() const;
    QString excluiCampo(qsizetype k) const;
    QString modifica(qsizetype k) const;
    qsizetype modificaColuna(qsizetype k, const QString &tabela, QStringList &chamadas) const;

    const QString &sql_;
    QList<Peca> pecas_;
    QList<qsizetype> codigo_;
    bool mudou_ = false;
    QList<qsizetype> emBytes_; // text types sized in bytes
};

void Instrucao::troca(qsizetype k, const QString &novo)
{
    Peca &p = pecas_[codigo_.at(k)];
    p.troca = novo;
    p.trocada = true;
    mudou_ = true;
}

// A word taken out takes the blank before it along.
void Instrucao::apaga(qsizetype k)
{
    troca(k, QString());
    const qsizetype antes = codigo_.at(k) - 1;
    if (antes >= 0 && pecas_.at(antes).tipo == Tipo::Espaco) {
        pecas_[antes].troca.clear();
        pecas_[antes].trocada = true;
    }
}

QString Instrucao::juntaPecas(qsizetype primeira, qsizetype ultima) const
{
    QString texto;
    texto.reserve(sql_.size() + 16);
    for (qsizetype i = primeira; i <= ultima; ++i)
        texto += textoPeca(pecas_.at(i));
    return texto;
}

// The text of code pieces de..ate-1, with what lies between them and the edits made.
QString Instrucao::trecho(qsizetype de, qsizetype ate) const
{
    return de < ate ? juntaPecas(codigo_.at(de), codigo_.at(ate - 1)) : QString();
}

QString Instrucao::resultado() const
{
    return mudou_ ? juntaPecas(0, pecas_.size() - 1).trimmed() : sql_;
}

// Oracle's words that end an expression or open a clause: never a value, a column or a type.
bool Instrucao::reservada(qsizetype k) const
{
    static const char *const palavras[] = {
        "and",       "as",         "between", "by",    "check",  "constraint", "default",
        "else",      "end",        "escape",  "from",  "group",  "having",     "in",
        "intersect", "is",         "like",    "minus", "not",    "or",         "order",
        "primary",   "references", "then",    "union", "unique", "when",       "where"};
    for (const char *p : palavras)
        if (palavra(k, p))
            return true;
    return false;
}

// A name, possibly qualified (owner.table): the position after it, or -1.
qsizetype Instrucao::fimNome(qsizetype k) const
{
    if (!tipo(k, Tipo::Palavra) && !tipo(k, Tipo::Nome))
        return -1;
    while (simbolo(k + 1, ".") && (tipo(k + 2, Tipo::Palavra) || tipo(k + 2, Tipo::Nome)))
        k += 2;
    return k + 1;
}

qsizetype Instrucao::fimParenteses(qsizetype k) const
{
    int nivel = 0;
    for (; k < fim(); ++k) {
        if (simbolo(k, "("))
            ++nivel;
        else if (simbolo(k, ")") && --nivel == 0)
            return k + 1;
    }
    return -1;
}

// An operand of an expression: a literal, a number, a (qualified) name, a call, a case, a
// parenthesis, a bind, with any signs before it. The position after it, or -1.
qsizetype Instrucao::fimOperando(qsizetype k) const
{
    while (simbolo(k, "+") || simbolo(k, "-"))
        ++k;
    if (tipo(k, Tipo::Literal) || tipo(k, Tipo::Numero) || simbolo(k, "?"))
        return k + 1;
    if (simbolo(k, "("))
        return fimParenteses(k);
    if (simbolo(k, ":") && (tipo(k + 1, Tipo::Palavra) || tipo(k + 1, Tipo::Numero)))
        return k + 2;
    if (palavra(k, "case")) {
        for (int nivel = 0; k < fim(); ++k) {
            if (palavra(k, "case"))
                ++nivel;
            else if (palavra(k, "end") && --nivel == 0)
                return k + 1;
        }
        return -1;
    }
    // A typed literal (date '2026-12-25') or a national one (N'maçã').
    if ((palavra(k, "date") || palavra(k, "timestamp") || palavra(k, "n")) &&
        tipo(k + 1, Tipo::Literal))
        return k + 2;
    if (reservada(k))
        return -1;
    k = fimNome(k);
    if (k >= 0 && simbolo(k, "("))
        return fimParenteses(k);
    return k;
}

qsizetype Instrucao::fimExpressao(qsizetype k) const
{
    for (;;) {
        k = fimOperando(k);
        if (k < 0 || !tipo(k, Tipo::Simbolo))
            return k;
        const QStringView operador = texto(k);
        if (operador != u"||" && operador != u"+" && operador != u"-" && operador != u"*" &&
            operador != u"/")
            return k;
        ++k;
    }
}

// Oracle's type names in PostgreSQL's. Oracle's DATE keeps the time of day, to the second;
// a size in characters is the plain size, one in bytes (Oracle's default) the plain size and
// a check of the length in bytes; NUMBER(*,s) has Oracle's largest precision.
void Instrucao::tipos(bool verificaBytes)
{
    for (qsizetype k = 0; k < fim(); ++k) {
        if (palavra(k, "varchar2") || palavra(k, "char")) {
            if (palavra(k, "varchar2"))
                troca(k, QStringLiteral("varchar"));
            if (!simbolo(k + 1, "(") || !tipo(k + 2, Tipo::Numero))
                continue;
            const bool unidade = (palavra(k + 3, "char") || palavra(k + 3, "byte")) && simbolo(k + 4, ")");
            const qsizetype fecha = unidade ? k + 4 : simbolo(k + 3, ")") ? k + 3 : -1;
            if (fecha < 0)
                continue;
            if (unidade)
                apaga(k + 3);
            if (unidade && palavra(k + 3, "char"))
                continue;
            // A size in bytes: the column, named before its type, gets a check of its length
            // in bytes, which the stand-in's text types count in characters.
            emBytes_.append(k);
            if (verificaBytes && (tipo(k - 1, Tipo::Palavra) || tipo(k - 1, Tipo::Nome)) && !reservada(k - 1)) {
                const QString coluna = texto(k - 1).toString();
                const QString maximo = texto(k + 2).toString();
                troca(fecha, QStringLiteral(") check (coalesce(octet_length(%1), 0) <= %2 or oracle_excede(tableoid, %3, "
                                            "octet_length(%1), %2))")
                                 .arg(coluna, maximo, QuotedStr(coluna)));
            }
        } else if (palavra(k, "number")) {
            troca(k, QStringLiteral("numeric"));
            if (simbolo(k + 1, "(") && simbolo(k + 2, "*") && simbolo(k + 3, ")")) {
                apaga(k + 1);
                apaga(k + 2);
                apaga(k + 3);
            } else if (simbolo(k + 1, "(") && simbolo(k + 2, "*") && simbolo(k + 3, ",")) {
                troca(k + 2, QStringLiteral("38"));
            }
        } else if (palavra(k, "date")) {
            troca(k, QStringLiteral("timestamp(0)"));
        } else if (palavra(k, "integer") || palavra(k, "int") || palavra(k, "smallint")) {
            // NUMBER(38) under another name, far wider than PostgreSQL's integers (Oracle
            // Database SQL Language Reference, "ANSI, DB2, and SQL/DS Data Types").
            troca(k, QStringLiteral("numeric(38)"));
        }
    }
}

// An empty text is null to Oracle (Oracle Database SQL Language Reference, "Nulls"): a
// comparison with '' is never true, and an update that sets a column to '' sets it to null,
// which a column that may not be null refuses with ORA-01407. Elsewhere (a concatenation, a
// call's argument, a value inserted) the stand-in keeps the empty text.
void Instrucao::vazios()
{
    const bool atualiza = palavra(0, "update");
    const qsizetype tabela = atualiza ? fimNome(1) : -1;
    bool emSet = false;
    for (qsizetype k = 0; k < fim(); ++k) {
        if (atualiza && palavra(k, "set"))
            emSet = k == tabela;
        else if (palavra(k, "where"))
            emSet = false;
        if (!tipo(k, Tipo::Literal) || texto(k) != u"''" || simbolo(k + 1, "||") || simbolo(k - 1, "||"))
            continue;
        const bool atribuicao = emSet && simbolo(k - 1, "=") && tipo(k - 2, Tipo::Palavra) &&
                                (palavra(k - 3, "set") || simbolo(k - 3, ","));
        if (atribuicao)
            troca(k, QStringLiteral("oracle_nulo(%1, %2, %3)")
                         .arg(QuotedStr(trecho(1, tabela)), QuotedStr(texto(k - 2).toString()),
                              texto(k - 2).toString()));
        else if (simbolo(k - 1, "=") || simbolo(k - 1, "<") || simbolo(k - 1, ">"))
            troca(k, QStringLiteral("null"));
    }
}

// PostgreSQL's sequences have no ORDER (one server) and cache nothing unless asked; Oracle's
// one-word options are two words there.
void Instrucao::opcoesSequencia()
{
    for (qsizetype k = fimNome(2); k > 0 && k < fim(); ++k) {
        if (palavra(k, "nocache") || palavra(k, "order") || palavra(k, "noorder"))
            apaga(k);
        else if (palavra(k, "nocycle"))
            troca(k, QStringLiteral("no cycle"));
        else if (palavra(k, "nomaxvalue"))
            troca(k, QStringLiteral("no maxvalue"));
        else if (palavra(k, "nominvalue"))
            troca(k, QStringLiteral("no minvalue"));
    }
}

// Oracle's LIKE has no escape character unless one is named; PostgreSQL's has the backslash.
// The clause goes after the whole pattern; false when the pattern's end cannot be told.
bool Instrucao::likes()
{
    for (qsizetype k = 0; k < fim(); ++k) {
        if (!palavra(k, "like"))
            continue;
        const qsizetype padrao = fimExpressao(k + 1);
        if (padrao < 0)
            return false;
        if (!palavra(padrao, "escape"))
            troca(padrao - 1,
                  textoPeca(peca(padrao - 1)).toString() + QStringLiteral(" escape ''"));
    }
    return true;
}

// drop table T [cascade constraints] [purge]: nothing goes to a recycle bin here, and the
// foreign keys that name T go with it in a function of the stand-in.
QString Instrucao::excluiTabela() const
{
    qsizetype k = fimNome(2);
    if (k < 0)
        return sql_;
    const QString tabela = trecho(2, k);
    const bool cascata = palavra(k, "cascade") && palavra(k + 1, "constraints");
    if (cascata)
        k += 2;
    const bool purge = palavra(k, "purge");
    if (purge)
        ++k;
    if (k != fim() || (!cascata && !purge))
        return sql_;
    if (cascata)
        return QStringLiteral("select oracle_drop_cascade(%1)").arg(QuotedStr(tabela));
    return QStringLiteral("%1 %2 %3").arg(texto(0), texto(1), tabela);
}

// ALTER TABLE ... RENAME TO also renames a sequence.
QString Instrucao::renomeia() const
{
    const qsizetype nome = fimNome(1);
    const qsizetype novo = palavra(nome, "to") ? fimNome(nome + 1) : -1;
    if (novo != fim())
        return sql_;
    return QStringLiteral("alter table %1 rename to %2")
        .arg(trecho(1, nome), trecho(nome + 1, novo));
}

// alter table T drop column C, with Oracle's refusals, in a function of the stand-in.
QString Instrucao::excluiCampo(qsizetype k) const
{
    if (!(tipo(k, Tipo::Palavra) || tipo(k, Tipo::Nome)) || k + 1 != fim())
        return sql_;
    return QStringLiteral("select oracle_drop_column(%1, %2)")
        .arg(QuotedStr(trecho(2, k - 2)), QuotedStr(texto(k).toString()));
}

// Oracle's rules for changing a column live in a function of the stand-in, called once per
// column. A form it does not take goes as written, and the server refuses it.
QString Instrucao::modifica(qsizetype k) const
{
    const QString tabela = trecho(2, k - 1);
    QStringList chamadas;
    if (simbolo(k, "(")) {
        do
            k = modificaColuna(k + 1, tabela, chamadas);
        while (k > 0 && simbolo(k, ","));
        k = simbolo(k, ")") ? k + 1 : -1;
    } else {
        k = modificaColuna(k, tabela, chamadas);
    }
    if (k != fim())
        return sql_;
    return QStringLiteral("select ") + chamadas.join(QStringLiteral(", "));
}

// C [TYPE] [default EXPR] [not null | null]: the position after it, or -1.
qsizetype Instrucao::modificaColuna(qsizetype k, const QString &tabela, QStringList &chamadas) const
{
    if (!tipo(k, Tipo::Palavra) && !tipo(k, Tipo::Nome))
        return -1;
    QString chamada = QStringLiteral("oracle_modify(%1, %2")
                          .arg(QuotedStr(tabela), QuotedStr(texto(k).toString()));
    const qsizetype coluna = k++;
    if (tipo(k, Tipo::Palavra) && !reservada(k) && !palavra(k, "null")) {
        const qsizetype inicio = k++;
        if (simbolo(k, "("))
            k = fimParenteses(k);
        if (k < 0)
            return -1;
        chamada += QStringLiteral(", ") + QuotedStr(trecho(inicio, k));
        if (emBytes_.contains(inicio))
            chamada += QStringLiteral(", bytes => true");
    }
    if (palavra(k, "default")) {
        const qsizetype inicio = ++k;
        k = fimExpressao(k);
        if (k < 0)
            return -1;
        chamada += QStringLiteral(", padrao => ") + QuotedStr(trecho(inicio, k));
    }
    if (palavra(k, "not") && palavra(k + 1, "null")) {
        chamada += QStringLiteral(", nulo => 'not null'");
        k += 2;
    } else if (palavra(k, "null")) {
        chamada += QStringLiteral(", nulo => 'null'");
        ++k;
    }
    if (k == coluna + 1)
        return -1;
    chamadas.append(chamada + u')');
    return k;
}

QString Instrucao::Reescrita()
{
    if (palavra(0, "drop") && palavra(1, "table"))
        return excluiTabela();
    if (palavra(0, "rename"))
        return renomeia();
    const bool definicao = palavra(0, "create") || palavra(0, "alter");
    const qsizetype k = palavra(0, "alter") && palavra(1, "table") ? fimNome(2) : -1;
    if (definicao)
        tipos(!palavra(k, "modify"));
    if (k >= 0) {
        if (palavra(k, "modify"))
            return modifica(k + 1);
        if (palavra(k, "drop") && palavra(k + 1, "column"))
            return excluiCampo(k + 2);
    }
    vazios();
    if (definicao && palavra(1, "sequence"))
        opcoesSequencia();
    if (!likes())
        return QStringLiteral("select oracle_recusa(%1)").arg(QuotedStr(sql_));
    return resultado();
}

// Whether the quote or K at `j` of a text of `n` characters, looked at from `i`, may call
// for a rewrite: a quote followed by another (an empty text, or a quote doubled inside
// one), or the K of LIKE in any case of its ASCII letters, as Oracle reads keywords.
bool pedeReescrita(const char16_t *c, qsizetype n, qsizetype j, qsizetype i)
{
    if (c[j] == u'\'')
        return j + 1 < n && c[j + 1] == u'\'';
    return j >= i + 2 && j + 1 < n && (c[j - 2] | 0x20) == u'l' && (c[j - 1] | 0x20) == u'i'
           && (c[j + 1] | 0x20) == u'e';
}

// Whether a statement may need a rewrite at all: only definitions, drops and renames are
// rewritten as a whole, only a LIKE gets an escape clause and only an empty text may become
// a null. Most statements of a run are plain inserts, updates and selects, and leave here
// untouched without being cut up; one opening with a comment is looked at whole.
bool podeMudar(const QString &sql)
{
    const char16_t *c = QStringView(sql).utf16();
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n && QChar::isSpace(c[i]))
        ++i;
    if (i < n && (c[i] == u'-' || c[i] == u'/'))
        return true;
    const QStringView inicio = QStringView(sql).mid(i, 6);
    // Only a statement opening with one of these letters is looked at word by word.
    const char16_t primeira = inicio.isEmpty() ? u' ' : char16_t(inicio.front().unicode() | 0x20);
    if (primeira == u'a' || primeira == u'c' || primeira == u'd' || primeira == u'r')
        for (const char *palavra : {"create", "alter", "drop", "rename"})
            if (inicio.startsWith(QLatin1String(palavra), Qt::CaseInsensitive))
                return true;
    // Quotes and K's are rare enough that only the characters around each are looked at.
    // They are found in one pass, eight characters at a time where the processor can: a
    // statement is sent for every row some phases change.
    qsizetype j = i;
#ifdef __SSE2__
    const __m128i aspa = _mm_set1_epi16('\'');
    const __m128i k = _mm_set1_epi16('k');
    const __m128i minuscula = _mm_set1_epi16(0x20);
    for (; j + 8 <= n; j += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + j));
        const __m128i achados =
            _mm_or_si128(_mm_cmpeq_epi16(v, aspa), _mm_cmpeq_epi16(_mm_or_si128(v, minuscula), k));
        // Two bits per character.
        for (unsigned m = unsigned(_mm_movemask_epi8(achados)); m != 0; m &= m - 1, m &= m - 1)
            if (pedeReescrita(c, n, j + __builtin_ctz(m) / 2, i))
                return true;
    }
#endif
    for (; j < n; ++j)
        if ((c[j] == u'\'' || (c[j] | 0x20) == u'k') && pedeReescrita(c, n, j, i))
            return true;
    return false;
}

} // namespace

QString Reescreve_Para_PostgreSQL(const QString &sql)
{
    if (!podeMudar(sql))
        return sql;
    // The session's wait for DDL locks, which the stand-in's event trigger reads.
    static const QRegularExpression esperaDdl(
        QStringLiteral("^\\s*alter\\s+session\\s+set\\s+ddl_lock_timeout\\s*=\\s*(\\d{1,7})\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = esperaDdl.match(sql); m.hasMatch())
        return QStringLiteral("set oracle.ddl_lock_timeout = ") + m.captured(1);
    // The session's formats, which the stand-in's conversions read.
    static const QRegularExpression nls(
        QStringLiteral("^\\s*alter\\s+session\\s+set((?:\\s+nls_(?:date_format|numeric_characters)\\s*=\\s*'[^']*')+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = nls.match(sql); m.hasMatch()) {
        static const QRegularExpression parametro(QStringLiteral("(nls_\\w+)\\s*=\\s*('[^']*')"),
                                                  QRegularExpression::CaseInsensitiveOption);
        QStringList argumentos;
        for (auto i = parametro.globalMatch(m.captured(1)); i.hasNext();) {
            const QRegularExpressionMatch p = i.next();
            argumentos << p.captured(1).toLower() + QStringLiteral(" => ") + p.captured(2);
        }
        return QStringLiteral("select oracle_alter_session(") + argumentos.join(QStringLiteral(", "))
               + QLatin1Char(')');
    }
    return Instrucao(sql).Reescrita();
}

QString Erro_Para_Oracle(const QString &erro)
{
    // A DDL that waited the session's DDL_LOCK_TIMEOUT for a lock fails with ORA-00054 (Oracle
    // Database Reference, "DDL_LOCK_TIMEOUT"; Oracle Database Error Messages, "ORA-00054"), and
    // a statement cancelled from the client with ORA-01013 ("ORA-01013"): the stand-in's lock
    // timeout and cancel say so in its own words.
    if (erro.contains(QLatin1String("canceling statement due to lock timeout")))
        return QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    if (erro.contains(QLatin1String("canceling statement due to user request")))
        return QStringLiteral("ORA-01013: user requested cancel of current operation");
    return erro;
}
