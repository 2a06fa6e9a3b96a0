/*
 * Keeps an in-memory model of an Oracle user schema and judges SQL statements against it before
 * they run. Le fills the model from the dictionary views in a fixed order: tables, character set,
 * columns, constraints, constraint columns, indexes, index columns and sequences. It then hands
 * the model to Le_Dependencias. Aplica passes each statement to aplica, which tries a fixed list
 * of patterns, checks names, types, references and known column values, and on success changes the
 * model so later statements see the change. Each answer is a Juizo holding a result, a reason when
 * it fails and a warning; statements that no pattern covers come back Nao_Julgado.
 */
#include "update/modelo_esquema.h"

#include "data/data_module.h"

#include <QRegularExpression>

#include <cmath>

namespace {

using Re = QRegularExpression;
// SQL keywords may come in any case, so every statement pattern except the few that only pick out
// names uses this option.
constexpr auto semCaixa = Re::CaseInsensitiveOption;

// Names written without quotes are kept in upper case by the database.
QString nome(const QString &texto) { return texto.trimmed().toUpper(); }

// Compares against upper-case names only, so callers pass names already upper-cased by nome() or
// read from DATA_TYPE.
bool ehTexto(const QString &tipo)
{
    return tipo == QLatin1String("VARCHAR2") || tipo == QLatin1String("VARCHAR")
           || tipo == QLatin1String("CHAR") || tipo == QLatin1String("NVARCHAR2");
}

// A size as the dictionary would show it: no blanks, no scale of zero; a text's size in
// characters as "n CHAR", in bytes (the default) as n.
QString tamanhoNormal(const QString &tamanho)
{
    // Blanks are removed first, so the ",0" and suffix checks below see "5,0" and not "5, 0". For
    // example "10, 2" gives "10,2", "5,0" gives "5", "30 BYTE" gives "30" and "30 char" gives "30
    // CHAR", the same form that Le builds from CHAR_LENGTH and CHAR_USED.
    QString t = tamanho;
    t.remove(QLatin1Char(' '));
    if (t.endsWith(QLatin1String(",0")))
        t.chop(2);
    if (t.endsWith(QLatin1String("BYTE"), Qt::CaseInsensitive))
        t.chop(4);
    else if (t.endsWith(QLatin1String("CHAR"), Qt::CaseInsensitive))
        t = t.chopped(4) + QStringLiteral(" CHAR");
    return t;
}

// "TIPO (tamanho)" as the phases write a type.
struct Tipo {
    // tipo is upper-cased and tamanho is in tamanhoNormal's form; valido stays false, with both
    // texts empty, when the text does not start with a word.
    QString tipo, tamanho;
    bool valido = false;
};

// Only the leading word and an optional parenthesised size are read, and the rest of a definition
// such as "not null default 0" is ignored. For example "varchar2 ( 30 char ) not null" gives
// {"VARCHAR2", "30 CHAR", true}.
Tipo tipo(const QString &texto)
{
    // The lazy [^)]*? together with the surrounding \s* trims the blanks inside the parentheses,
    // so "( 10,2 )" captures "10,2".
    static const Re re(QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*([^)]*?)\s*\))?)"));
    const auto m = re.match(texto);
    if (!m.hasMatch())
        return {};
    return {nome(m.captured(1)), tamanhoNormal(m.captured(2)), true};
}

// Definitions separated by commas outside parentheses.
QStringList partes(const QString &definicoes)
{
    // Splits on commas at nesting depth zero. The depth is updated before the comma test, so "ID
    // number(10,2), NOME varchar2(30)" gives two parts and keeps "10,2" whole.
    QStringList lista;
    int nivel = 0;
    QString atual;
    for (const QChar c : definicoes) {
        if (c == QLatin1Char('('))
            ++nivel;
        else if (c == QLatin1Char(')'))
            --nivel;
        if (c == QLatin1Char(',') && nivel == 0) {
            lista << atual.trimmed();
            atual.clear();
        } else {
            atual += c;
        }
    }
    // An empty or blank last part is dropped, but an empty part between two commas is kept as an
    // empty string.
    if (!atual.trimmed().isEmpty())
        lista << atual.trimmed();
    return lista;
}

// Wraps the value in single quotes for messages; quotes inside the value are not doubled.
QString literal(const QString &texto)
{
    return QLatin1Char('\'') + texto + QLatin1Char('\'');
}

// Returns a message only for DATE with a size; callers treat any non-empty result as a failure.
QString semTamanhoData(const Tipo &t)
{
    if (t.tipo == QLatin1String("DATE") && !t.tamanho.isEmpty())
        return QStringLiteral("o tipo DATE não leva tamanho (DATE (%1))").arg(t.tamanho);
    return {};
}

} // namespace

// With "NUMBER" and "10,2" this gives "NUMBER(10,2)", and with an empty size just "NUMBER". The
// same text serves messages and the type comparison in the update branch.
QString Texto_Tipo(const QString &tipo, const QString &tamanho)
{
    return tamanho.isEmpty() ? tipo : QStringLiteral("%1(%2)").arg(tipo, tamanho);
}

// Returns an empty text when the value fits or cannot be judged, and a message otherwise. An empty
// value is null to the database, so it always fits.
QString Valor_Nao_Cabe(const QString &valor, const QString &tipo, const QString &tamanho,
                       const QString &conjunto)
{
    if (valor.isEmpty())
        return {};
    const QString destino = Texto_Tipo(tipo, tamanho);
    if (ehTexto(tipo)) {
        // A text type read without a size has no limit to check against.
        if (tamanho.isEmpty())
            return {};
        // The number before the blank: "30 CHAR" and "30" both give 30.
        const int maximo = tamanho.section(QLatin1Char(' '), 0, 0).toInt();
        // Character semantics, and NVARCHAR2 always, count code points through toUcs4, so a
        // character outside the basic plane counts once, not as two UTF-16 units.
        if (tamanho.endsWith(QLatin1String(" CHAR")) || tipo == QLatin1String("NVARCHAR2")) {
            if (valor.toUcs4().size() > maximo)
                return QStringLiteral("o valor %1 não cabe em %2").arg(literal(valor), destino);
            return {};
        }
        // In bytes of the database's character set: one a character in the single-byte
        // ones, UTF-8's in the others.
        const bool umByte = conjunto.startsWith(QLatin1String("WE8")) || conjunto == QLatin1String("US7ASCII");
        const qsizetype bytes = umByte ? valor.size() : valor.toUtf8().size();
        if (bytes <= maximo)
            return {};
        // When the byte count equals the character count, the value is too long in characters too,
        // so the byte detail is left out of the message.
        if (bytes == valor.toUcs4().size())
            return QStringLiteral("o valor %1 não cabe em %2").arg(literal(valor), destino);
        return QStringLiteral("o valor %1 não cabe em %2 (%3 bytes em %4)")
            .arg(literal(valor), destino, QString::number(bytes), conjunto);
    }
    if (tipo != QLatin1String("NUMBER"))
        return {}; // dates and other types are not judged
    // Accepts forms such as "12", "-3.", ".5" and "1e3", with blanks around them; a decimal comma
    // such as "1,5" is not a number here.
    static const Re numero(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!numero.match(valor).hasMatch())
        return QStringLiteral("o valor %1 não é um número (%2)").arg(literal(valor), destino);
    // NUMBER without a precision takes any number.
    if (tamanho.isEmpty())
        return {};
    const QStringList ps = tamanho.split(QLatin1Char(','));
    // A missing scale counts as 0, so "3" means NUMBER(3,0).
    const int precisao = ps.at(0).toInt();
    const int escala = ps.size() > 1 ? ps.at(1).toInt() : 0;
    const double fator = std::pow(10.0, escala);
    // The value is rounded to the scale before its integer digits are counted, so rounding that
    // adds a digit is caught. NUMBER(5,2) allows 3 integer digits: "999.994" rounds to 999.99 and
    // has 3, which fits; "999.995" rounds to 1000.00 and has 4, which fails.
    const double arredondado = std::abs(std::round(valor.toDouble() * fator) / fator);
    // A value below 1 has no integer digits, which also keeps log10 away from 0.
    const int inteiros = arredondado < 1 ? 0 : int(std::floor(std::log10(arredondado))) + 1;
    if (inteiros > precisao - escala)
        return QStringLiteral("o valor %1 não cabe em %2").arg(literal(valor), destino);
    return {};
}

// Linear search by exact, already upper-cased name. The pointer points into colunas and must not
// be kept across an append or a removal on that list.
Modelo_Esquema::Coluna *Modelo_Esquema::Tabela::coluna(const QString &nomeColuna)
{
    for (Coluna &c : colunas)
        if (c.nome == nomeColuna)
            return &c;
    return nullptr;
}

Modelo_Esquema Modelo_Esquema::Le(Tdm &dm)
{
    Modelo_Esquema modelo;
    Consulta &q = dm.fdqry_Funcao;
    const auto texto = [&q](const char *campo) { return q.FieldByName(QLatin1String(campo)).AsString(); };
    // The query object is shared by every step, and each Abre_Consulta replaces the one before.
    // Tables are read first so the later steps can skip rows of objects that are not tables, such
    // as views.
    Abre_Consulta(q, QStringLiteral("select TABLE_NAME from USER_TABLES"));
    for (; !q.Fim(); q.Proximo()) {
        const QString tabela = texto("TABLE_NAME");
        // Unlike the empty one given to a table made by create table, the second value here is the
        // table's own name. The later branches test it through tab->origem to tell a table with
        // server rows from one made during the run.
        modelo.tabelas.insert(tabela, {tabela, tabela, {}, {}, {}});
    }
    // Lengths of texts are judged in the database's character set.
    Abre_Consulta(q, QStringLiteral("select VALUE from NLS_DATABASE_PARAMETERS where PARAMETER = 'NLS_CHARACTERSET'"));
    // When the parameter is missing, conjunto stays empty and Valor_Nao_Cabe counts UTF-8 bytes.
    if (!q.Vazia())
        modelo.conjunto = texto("VALUE");
    Abre_Consulta(q, QStringLiteral("select TABLE_NAME, COLUMN_NAME, DATA_TYPE, CHAR_LENGTH, CHAR_USED, DATA_PRECISION, "
                                    "DATA_SCALE, NULLABLE from USER_TAB_COLUMNS order by TABLE_NAME, COLUMN_ID"));
    for (; !q.Fim(); q.Proximo()) {
        const auto t = modelo.tabelas.find(texto("TABLE_NAME"));
        if (t == modelo.tabelas.end())
            continue; // a view
        const QString tipoColuna = texto("DATA_TYPE");
        QString tamanho;
        // Sizes are built in tamanhoNormal's form so they compare equal to sizes parsed from
        // statements. For example DATA_PRECISION 10 with DATA_SCALE 0 becomes "10,0" and then
        // "10", and NUMBER without a precision keeps an empty size.
        if (ehTexto(tipoColuna))
            tamanho = texto("CHAR_LENGTH") + (texto("CHAR_USED") == QLatin1String("C") ? QStringLiteral(" CHAR") : QString());
        else if (tipoColuna == QLatin1String("NUMBER") && !texto("DATA_PRECISION").isEmpty())
            tamanho = tamanhoNormal(texto("DATA_PRECISION") + QLatin1Char(',') + texto("DATA_SCALE"));
        const QString coluna = texto("COLUMN_NAME");
        // obrigatoria comes from NULLABLE = 'N'; the column's own name fills the fifth place, as
        // the table's name does for the table.
        t->colunas.append({coluna, tipoColuna, tamanho, texto("NULLABLE") == QLatin1String("N"), coluna, {}});
    }
    // Oracle Database Reference, "USER_CONSTRAINTS": R_CONSTRAINT_NAME is the key a foreign
    // key points at.
    Abre_Consulta(q, QStringLiteral("select TABLE_NAME, CONSTRAINT_NAME, CONSTRAINT_TYPE, R_CONSTRAINT_NAME "
                                    "from USER_CONSTRAINTS"));
    for (; !q.Fim(); q.Proximo()) {
        const auto t = modelo.tabelas.find(texto("TABLE_NAME"));
        if (t == modelo.tabelas.end())
            continue;
        // Only the first letter of the type is kept; foreign keys start with no columns, which the
        // next query fills.
        t->restricoes.insert(texto("CONSTRAINT_NAME"), texto("CONSTRAINT_TYPE").at(0));
        if (t->restricoes.value(texto("CONSTRAINT_NAME")) == QLatin1Char('R'))
            modelo.dependencias.estrangeiras.append(
                {texto("CONSTRAINT_NAME"), t->nome, {}, texto("R_CONSTRAINT_NAME")});
    }
    // A key column is not null through its key; a not-null of its own stays when the key goes.
    QSet<QString> proprias;
    // Ordering by POSITION keeps the columns of a key and of a foreign key in their declared
    // order.
    Abre_Consulta(q, QStringLiteral("select TABLE_NAME, CONSTRAINT_NAME, COLUMN_NAME from USER_CONS_COLUMNS "
                                    "order by TABLE_NAME, CONSTRAINT_NAME, POSITION"));
    for (; !q.Fim(); q.Proximo()) {
        const auto t = modelo.tabelas.find(texto("TABLE_NAME"));
        if (t == modelo.tabelas.end())
            continue;
        const QChar tipoRestricao = t->restricoes.value(texto("CONSTRAINT_NAME"));
        if (tipoRestricao == QLatin1Char('P'))
            t->chave << texto("COLUMN_NAME");
        else if (tipoRestricao == QLatin1Char('C'))
            proprias.insert(t->nome + QLatin1Char('.') + texto("COLUMN_NAME"));
        else if (tipoRestricao == QLatin1Char('R'))
            for (auto &f : modelo.dependencias.estrangeiras)
                if (f.nome == texto("CONSTRAINT_NAME"))
                    f.colunas << texto("COLUMN_NAME");
    }
    // A key column reads as NULLABLE 'N' through its key alone. Unless a C constraint names it,
    // obrigatoria is set back to false so the model does not keep it not null once the key is
    // dropped.
    for (Tabela &t : modelo.tabelas)
        for (Coluna &c : t.colunas)
            if (t.chave.contains(c.nome) && !proprias.contains(t.nome + QLatin1Char('.') + c.nome))
                c.obrigatoria = false;
    // chavesServidor keeps the keys as read; nothing in aplica changes it.
    for (const Tabela &t : std::as_const(modelo.tabelas))
        if (!t.chave.isEmpty())
            modelo.chavesServidor.insert(t.nome, t.chave);
    Abre_Consulta(q, QStringLiteral("select TABLE_NAME, INDEX_NAME, UNIQUENESS from USER_INDEXES"));
    QSet<QString> unicos;
    for (; !q.Fim(); q.Proximo()) {
        // indices maps every index name to its table, the key's own index included.
        modelo.indices.insert(texto("INDEX_NAME"), texto("TABLE_NAME"));
        // A key's own index goes and comes with the key, which the model follows itself.
        const auto t = modelo.tabelas.constFind(texto("TABLE_NAME"));
        // Only unique indexes whose name is not the table's P constraint are kept for the column
        // lists below.
        if (texto("UNIQUENESS") == QLatin1String("UNIQUE")
            && !(t != modelo.tabelas.cend() && t->restricoes.value(texto("INDEX_NAME")) == QLatin1Char('P')))
            unicos.insert(texto("INDEX_NAME"));
    }
    // Oracle Database Reference, "USER_IND_COLUMNS": the columns of each index, in order.
    Abre_Consulta(q, QStringLiteral("select INDEX_NAME, COLUMN_NAME from USER_IND_COLUMNS "
                                    "order by INDEX_NAME, COLUMN_POSITION"));
    for (; !q.Fim(); q.Proximo())
        if (unicos.contains(texto("INDEX_NAME")))
            modelo.indicesUnicos[texto("INDEX_NAME")] << texto("COLUMN_NAME");
    Abre_Consulta(q, QStringLiteral("select SEQUENCE_NAME from USER_SEQUENCES"));
    for (; !q.Fim(); q.Proximo())
        modelo.sequencias.insert(texto("SEQUENCE_NAME"));
    q.Limpa_SQL();
    // The dependencies are read last, once the tables, constraints and indexes are complete.
    Le_Dependencias(dm, modelo);
    return modelo;
}

// Answers a dictionary query "select ... from VIEW where A = 'x' and B = 'y'" from the model
// instead of the server. For example "select 1 from user_tab_columns where table_name = 'CLIENTE'
// and column_name = 'NOME'" is true only if the model has that column. A view other than the five
// handled gives no rows, so the answer is false.
bool Modelo_Esquema::Tem_Linha(const QString &consulta) const
{
    // The lazy .+? stops at the first "from", and a where clause is required.
    static const Re select(QStringLiteral(R"(^\s*select\s+.+?\s+from\s+(\w+)\s+where\s+(.*)$)"), semCaixa);
    static const Re igual(QStringLiteral(R"(^\s*(\w+)\s*=\s*'((?:[^']|'')*)'\s*$)"));
    static const Re e(QStringLiteral(R"(\s+and\s+)"), semCaixa);
    const auto m = select.match(consulta);
    if (!m.hasMatch())
        return false;
    // The rows of the view, as column -> value.
    QList<QMap<QString, QString>> linhas;
    const QString visao = m.captured(1).toUpper();
    // Each table adds rows only for the view being asked about; indexes and sequences are not tied
    // to tables, so they are added after the loop.
    for (const Tabela &t : tabelas) {
        const QString tn = QStringLiteral("TABLE_NAME");
        if (visao == QLatin1String("USER_TABLES"))
            linhas.append({{tn, t.nome}});
        else if (visao == QLatin1String("USER_TAB_COLUMNS"))
            for (const Coluna &c : t.colunas)
                linhas.append({{tn, t.nome}, {QStringLiteral("COLUMN_NAME"), c.nome}});
        else if (visao == QLatin1String("USER_CONSTRAINTS"))
            for (const QString &r : t.restricoes.keys())
                linhas.append({{tn, t.nome}, {QStringLiteral("CONSTRAINT_NAME"), r}});
    }
    if (visao == QLatin1String("USER_INDEXES"))
        for (auto i = indices.cbegin(); i != indices.cend(); ++i)
            linhas.append({{QStringLiteral("TABLE_NAME"), i.value()}, {QStringLiteral("INDEX_NAME"), i.key()}});
    if (visao == QLatin1String("USER_SEQUENCES"))
        for (const QString &s : sequencias)
            linhas.append({{QStringLiteral("SEQUENCE_NAME"), s}});
    for (const auto &linha : linhas) {
        bool casa = true;
        // Conditions are split on "and" only. Anything that is not column = 'literal', an "or"
        // among them, makes the row fail.
        for (const QString &condicao : m.captured(2).split(e)) {
            const auto c = igual.match(condicao);
            // An empty text is null to the database: it equals nothing.
            const QString valor = c.captured(2).replace(QLatin1String("''"), QLatin1String("'"));
            casa = casa && c.hasMatch() && !valor.isEmpty() && linha.value(c.captured(1).toUpper()) == valor;
        }
        if (casa)
            return true;
    }
    return false;
}

// Tables, sequences, other named objects and then indexes are checked in that order; the first
// message found is returned, and an empty text means the name is free.
QString Modelo_Esquema::nomeEmUso(const QString &n) const
{
    if (tabelas.contains(n))
        return QStringLiteral("a tabela %1 já existe").arg(n);
    if (sequencias.contains(n))
        return QStringLiteral("o nome %1 já é usado pela sequência %1").arg(n);
    if (const QString objeto = Objeto_Com_Nome(*this, n); !objeto.isEmpty())
        return objeto;
    return Nome_De_Indice_No_Servidor_Testes(*this, n, false);
}

// A change the views on the table (or column) would not stop on Oracle: a warning naming
// them, or the stand-in's refusal.
Modelo_Esquema::Juizo Modelo_Esquema::comVisoes(Mudanca mudanca, const QString &tabela, const QString &coluna) const
{
    // A refusal becomes Falha with that reason; otherwise the result is Passa and carries the
    // warning, which may be empty.
    const Efeito_Visoes efeito = Visoes_Afetadas(*this, mudanca, tabela, coluna);
    if (!efeito.recusa.isEmpty())
        return {Juizo::Falha, efeito.recusa, {}};
    return {Juizo::Passa, {}, efeito.aviso};
}

// valorLido_ is cleared for each statement, and the text is trimmed because every pattern in
// aplica is anchored at both ends.
Modelo_Esquema::Juizo Modelo_Esquema::Aplica(const QString &sql)
{
    valorLido_.clear();
    return aplica(sql.trimmed());
}

// Patterns are tried in the order below and the first match wins. criaPK must come before
// adicionaCampo, because "add constraint X primary key" would also match "add (name) (rest)". Each
// branch does all its checks before it changes the model, so a failure leaves the model as it was,
// except where a branch's own comment says otherwise.
Modelo_Esquema::Juizo Modelo_Esquema::aplica(const QString &sql)
{
    // DotMatchesEverything lets a column list span lines, and the greedy (.*) runs to the last
    // closing parenthesis.
    static const Re criaTabela(QStringLiteral(R"(^create\s+table\s+(\S+)\s*\((.*)\)$)"),
                               semCaixa | Re::DotMatchesEverythingOption);
    static const Re excluiTabela(QStringLiteral(R"(^drop\s+table\s+(\S+)(\s+purge)?$)"), semCaixa);
    static const Re renomeia(QStringLiteral(R"(^rename\s+(\S+)\s+to\s+(\S+)$)"), semCaixa);
    static const Re criaPK(QStringLiteral(R"(^alter\s+table\s+(\S+)\s+add\s+constraint\s+(\S+)\s+primary\s+key\s*\((.*)\)$)"),
                           semCaixa);
    static const Re excluiRestricao(QStringLiteral(R"(^alter\s+table\s+(\S+)\s+drop\s+constraint\s+(\S+)$)"), semCaixa);
    static const Re excluiIndice(QStringLiteral(R"(^drop\s+index\s+(\S+)$)"), semCaixa);
    static const Re excluiSequencia(QStringLiteral(R"(^drop\s+sequence\s+(\S+)$)"), semCaixa);
    static const Re criaSequencia(QStringLiteral(R"(^create\s+sequence\s+(\S+)(\s.*)?$)"), semCaixa);
    static const Re renomeiaCampo(QStringLiteral(R"(^alter\s+table\s+(\S+)\s+rename\s+column\s+(\S+)\s+to\s+(\S+)$)"),
                                  semCaixa);
    static const Re excluiCampo(QStringLiteral(R"(^alter\s+table\s+(\S+)\s+drop\s+column\s+(\S+)$)"), semCaixa);
    static const Re adicionaCampo(QStringLiteral(R"(^alter\s+table\s+(\S+)\s+add\s+(\S+)\s+(.+)$)"), semCaixa);
    static const Re modificaCampo(QStringLiteral(R"(^alter\s+table\s+(\S+)\s+modify\s+(\S+)\s+(.+)$)"), semCaixa);
    static const Re atualiza(QStringLiteral(R"(^update\s+(\S+)\s+set\s+(\w+)\s*=\s*(.+?)(\s+where\s+.*)?$)"),
                             semCaixa | Re::DotMatchesEverythingOption);
    static const Re copia(QStringLiteral(R"(^insert\s+into\s+(\S+)\s*\((.*?)\)\s*select\s+(.*?)\s+from\s+(\S+)$)"),
                          semCaixa);
    static const Re maximo(QStringLiteral(R"(^select\s+max\((\w+)\)\s+as\s+\w+\s+from\s+(\S+)$)"), semCaixa);
    static const Re selecionaDois(QStringLiteral(R"(^select\s+(\w+),\s*(\w+)\s+from\s+(\S+)\s+where\s)"), semCaixa);

    const auto falha = [](const QString &motivo) { return Juizo{Juizo::Falha, motivo, {}}; };
    const auto semTabela = [&](const QString &t) { return falha(QStringLiteral("a tabela %1 não existe").arg(t)); };
    const auto semCampo = [&](const QString &t, const QString &c) {
        return falha(QStringLiteral("o campo %1.%2 não existe").arg(t, c));
    };
    // One match object is reused; each test reassigns it before hasMatch is read.
    QRegularExpressionMatch m;

    if ((m = criaTabela.match(sql)).hasMatch()) {
        const QString t = nome(m.captured(1));
        if (const QString uso = nomeEmUso(t); !uso.isEmpty())
            return falha(uso);
        Tabela nova{t, {}, {}, {}, {}};
        static const Re restricao(QStringLiteral(R"(^(constraint|primary|unique|foreign|check)\b)"), semCaixa);
        static const Re definicao(QStringLiteral(R"(^(\S+)\s+(.*)$)"), Re::DotMatchesEverythingOption);
        for (const QString &parte : partes(m.captured(2))) {
            const auto d = definicao.match(parte);
            // Out-of-line constraints in the list are skipped, so a key declared inside create
            // table is not recorded.
            if (restricao.match(parte).hasMatch() || !d.hasMatch())
                continue;
            const Tipo tc = tipo(d.captured(2));
            if (const QString erro = semTamanhoData(tc); !erro.isEmpty())
                return falha(erro);
            const QString c = nome(d.captured(1));
            if (nova.coluna(c))
                return falha(QStringLiteral("o campo %1.%2 aparece duas vezes").arg(t, c));
            // Only the words "not null" make the column required; a bare "null" leaves it
            // optional.
            const bool obrigatoria = d.captured(2).contains(Re(QStringLiteral(R"(\bnot\s+null\b)"), semCaixa));
            const bool padrao = d.captured(2).contains(Re(QStringLiteral(R"(\bdefault\b)"), semCaixa));
            nova.colunas.append({c, tc.tipo, tc.tamanho, obrigatoria, {}, QStringList()});
            // comPadrao_ records the column as "TABLE.COLUMN".
            if (padrao)
                comPadrao_.insert(t + QLatin1Char('.') + c);
            // Each not-null column gets a C constraint under a name built from a running counter,
            // so it counts as a not-null of its own, as in Le.
            if (obrigatoria)
                nova.restricoes.insert(QStringLiteral("SYS_C%1").arg(++restricoesCriadas_), QLatin1Char('C'));
        }
        // The table is inserted only after every part has parsed, so a failure on any column adds
        // nothing.
        tabelas.insert(t, nova);
        return {};
    }
    if ((m = excluiTabela.match(sql)).hasMatch()) {
        const QString t = nome(m.captured(1));
        if (!tabelas.contains(t))
            return semTabela(t);
        if (const QString referencia = Tabela_Referenciada(*this, t); !referencia.isEmpty())
            return falha(referencia);
        // The views are judged before anything is removed, so a Falha leaves the table in place; a
        // Passa with its warning is returned at the end.
        const Juizo juizo = comVisoes(Mudanca::Exclui, t);
        if (juizo.resultado == Juizo::Falha)
            return juizo;
        tabelas.remove(t);
        // Unique index lists are removed before indices because this lookup needs indices to find
        // each index's table; in the other order the lists would be left behind.
        indicesUnicos.removeIf([this, &t](const auto &i) { return indices.value(i.key()) == t; });
        indices.removeIf([&t](const auto &i) { return i.value() == t; });
        Tabela_Excluida(dependencias, t);
        return juizo;
    }
    if ((m = renomeia.match(sql)).hasMatch()) {
        const QString de = nome(m.captured(1)), para = nome(m.captured(2));
        // The name may belong to either a table or a sequence; the new name must be free
        // everywhere.
        if (!tabelas.contains(de) && !sequencias.contains(de))
            return falha(QStringLiteral("não há tabela nem sequência %1").arg(de));
        if (const QString uso = nomeEmUso(para); !uso.isEmpty())
            return falha(uso);
        // remove returns true only when the name was a sequence, and then nothing else changes.
        if (sequencias.remove(de)) {
            sequencias.insert(para);
            return {};
        }
        // Constraints and indexes keep their names.
        const Juizo juizo = comVisoes(Mudanca::Renomeia, de);
        Tabela t = tabelas.take(de);
        t.nome = para;
        tabelas.insert(para, t);
        // Index owners follow the new name; indicesUnicos is keyed by index name and needs no
        // change.
        for (QString &dono : indices)
            if (dono == de)
                dono = para;
        Tabela_Renomeada(dependencias, de, para);
        return juizo;
    }
    if ((m = criaPK.match(sql)).hasMatch()) {
        const QString t = nome(m.captured(1)), n = nome(m.captured(2));
        auto tab = tabelas.find(t);
        if (tab == tabelas.end())
            return semTabela(t);
        // A table holds at most one P constraint.
        for (auto r = tab->restricoes.cbegin(); r != tab->restricoes.cend(); ++r)
            if (r.value() == QLatin1Char('P'))
                return falha(QStringLiteral("a tabela %1 já tem chave primária (%2)").arg(t, r.key()));
        // The key's name must be free among every table's constraints and every index, because the
        // key also creates an index of that name.
        for (const Tabela &outra : std::as_const(tabelas))
            if (outra.restricoes.contains(n))
                return falha(QStringLiteral("o nome %1 já é usado por uma constraint da tabela %2").arg(n, outra.nome));
        if (indices.contains(n))
            return falha(QStringLiteral("o nome %1 já é usado por um índice da tabela %2").arg(n, indices.value(n)));
        if (const QString uso = Nome_De_Indice_No_Servidor_Testes(*this, n, true); !uso.isEmpty())
            return falha(uso);
        // All listed columns must exist before anything changes; names are trimmed and upper-cased
        // by nome().
        const QStringList chave = m.captured(3).split(QLatin1Char(','));
        for (const QString &c : chave)
            if (!tab->coluna(nome(c)))
                return semCampo(t, nome(c));
        QStringList novaChave;
        for (const QString &c : chave)
            novaChave << nome(c);
        // A non-empty answer from repetidos stops the key.
        if (const QString r = repetidos(*tab, novaChave, n); !r.isEmpty())
            return falha(QStringLiteral("a chave %1 não pode ser criada: %2").arg(n, r));
        tab->chave = novaChave;
        tab->restricoes.insert(n, QLatin1Char('P'));
        // The key's index is owned by the table, which is what the drop-constraint and drop-index
        // branches look for.
        indices.insert(n, t);
        return {};
    }
    if ((m = excluiRestricao.match(sql)).hasMatch()) {
        const QString t = nome(m.captured(1)), n = nome(m.captured(2));
        auto tab = tabelas.find(t);
        if (tab == tabelas.end())
            return semTabela(t);
        if (!tab->restricoes.contains(n)) {
            // A missing name ending in "_PK" gets a message naming the key the table actually has,
            // if it has one.
            if (!n.endsWith(QLatin1String("_PK")))
                return falha(QStringLiteral("não há constraint %1").arg(n));
            // The key the table has under another name is the one in the way.
            const QString outra = tab->restricoes.key(QLatin1Char('P'));
            return falha(outra.isEmpty() ? QStringLiteral("não há chave primária %1").arg(n)
                                         : QStringLiteral("não há chave primária %1: a chave primária de %2 se chama %3")
                                               .arg(n, t, outra));
        }
        if (const QString referencia = Restricao_Referenciada(*this, n); !referencia.isEmpty())
            return falha(referencia);
        // The key's index goes with the key, and its columns may hold nulls again.
        const QChar tipoRestricao = tab->restricoes.take(n);
        if (tipoRestricao == QLatin1Char('P')) {
            tab->chave.clear();
            // The key's index goes with it, and indicesComAChave_ remembers it so a later drop
            // index can say where it went.
            if (indices.value(n) == t) {
                indices.remove(n);
                indicesComAChave_.insert(n, t);
            }
        } else if (tipoRestricao == QLatin1Char('U')) {
            // A unique constraint removes the unique column list of the same name.
            indicesUnicos.remove(n);
        }
        Restricao_Excluida(dependencias, n);
        return {};
    }
    if ((m = excluiIndice.match(sql)).hasMatch()) {
        const QString n = nome(m.captured(1));
        if (!indices.contains(n)) {
            // The key took its index along; another index of the table is why the run looks
            // for it.
            const QString dona = indicesComAChave_.value(n);
            const QStringList outros = indices.keys(dona);
            if (dona.isEmpty() || outros.isEmpty())
                return falha(QStringLiteral("não há índice %1").arg(n));
            return falha(QStringLiteral("não há índice %1: ele saiu com a chave, e a execução tenta excluí-lo "
                                        "porque a tabela %2 tem outro índice, %3")
                             .arg(n, dona, outros.join(QStringLiteral(", "))));
        }
        // An index that backs a primary key cannot be dropped by itself.
        if (tabelas.value(indices.value(n)).restricoes.value(n) == QLatin1Char('P'))
            return falha(QStringLiteral("o índice %1 é o da chave primária").arg(n));
        indices.remove(n);
        indicesUnicos.remove(n);
        return {};
    }
    if ((m = excluiSequencia.match(sql)).hasMatch()) {
        const QString s = nome(m.captured(1));
        if (!sequencias.remove(s))
            return falha(QStringLiteral("a sequência %1 não existe").arg(s));
        return {};
    }
    if ((m = criaSequencia.match(sql)).hasMatch()) {
        const QString s = nome(m.captured(1));
        if (const QString uso = nomeEmUso(s); !uso.isEmpty())
            return falha(sequencias.contains(s) ? QStringLiteral("a sequência %1 já existe").arg(s) : uso);
        // An ascending sequence's least value is 1 unless the statement names another, and it
        // cannot start below it (Oracle Database SQL Language Reference, "CREATE SEQUENCE",
        // MINVALUE and START WITH; Oracle Database Error Messages, "ORA-04006").
        static const Re inicio(QStringLiteral(R"(\bstart\s+with\s+(-?\d+)\b)"), semCaixa);
        static const Re minimo(QStringLiteral(R"(\bminvalue\b)"), semCaixa);
        // For example "start with 0" fails, while "start with 0 minvalue 0" passes, because any
        // MINVALUE clause skips the check without its value being read.
        if (const auto i = inicio.match(m.captured(2)); i.hasMatch() && i.captured(1).toLongLong() < 1
                                                        && !minimo.match(m.captured(2)).hasMatch())
            return falha(QStringLiteral("a sequência %1 começaria em %2, abaixo de 1, o menor valor de uma "
                                        "sequência crescente")
                             .arg(s, i.captured(1)));
        sequencias.insert(s);
        return {};
    }
    if ((m = renomeiaCampo.match(sql)).hasMatch()) {
        const QString t = nome(m.captured(1)), de = nome(m.captured(2)), para = nome(m.captured(3));
        auto tab = tabelas.find(t);
        if (tab == tabelas.end())
            return semTabela(t);
        Coluna *c = tab->coluna(de);
        if (!c)
            return semCampo(t, de);
        if (tab->coluna(para))
            return falha(QStringLiteral("o campo %1.%2 já existe").arg(t, para));
        // The key column is renamed in place, so its position in the key stays the same.
        if (const qsizetype i = tab->chave.indexOf(de); i >= 0)
            tab->chave[i] = para;
        for (auto i = indicesUnicos.begin(); i != indicesUnicos.end(); ++i)
            if (indices.value(i.key()) == t)
                i->replaceInStrings(Re(QStringLiteral("^%1$").arg(Re::escape(de))), para);
        c->nome = para;
        Coluna_Renomeada(dependencias, t, de, para);
        // The views are judged with the old column name, after the model has already changed.
        return comVisoes(Mudanca::Renomeia, t, de);
    }
    if ((m = excluiCampo.match(sql)).hasMatch()) {
        const QString t = nome(m.captured(1)), c = nome(m.captured(2));
        auto tab = tabelas.find(t);
        if (tab == tabelas.end())
            return semTabela(t);
        if (!tab->coluna(c))
            return semCampo(t, c);
        // A table must keep at least one column.
        if (tab->colunas.size() == 1)
            return falha(QStringLiteral("%1.%2 é o único campo da tabela").arg(t, c));
        if (const QString referencia = Coluna_Referenciada(*this, t, c); !referencia.isEmpty())
            return falha(referencia);
        const Juizo juizo = comVisoes(Mudanca::Exclui, t, c);
        if (juizo.resultado == Juizo::Falha)
            return juizo;
        tab->colunas.removeIf([&c](const Coluna &col) { return col.nome == c; });
        // Any unique index that includes the column is dropped as a whole.
        indicesUnicos.removeIf([this, &t, &c](const auto &i) { return indices.value(i.key()) == t && i.value().contains(c); });
        Coluna_Excluida(dependencias, t, c);
        return juizo;
    }
    if ((m = adicionaCampo.match(sql)).hasMatch()) {
        const QString t = nome(m.captured(1)), c = nome(m.captured(2));
        // Constraints other than a primary key, which criaPK takes first, are not judged.
        if (c == QLatin1String("CONSTRAINT"))
            return {Juizo::Nao_Julgado, {}, {}};
        auto tab = tabelas.find(t);
        if (tab == tabelas.end())
            return semTabela(t);
        if (tab->coluna(c))
            return falha(QStringLiteral("o campo %1.%2 já existe").arg(t, c));
        const Tipo tc = tipo(m.captured(3));
        if (const QString erro = semTamanhoData(tc); !erro.isEmpty())
            return falha(erro);
        // obrigatoria is always false here, whatever the statement says. On a table with server
        // rows the new column's origem is "null", since the existing rows hold nothing; on a table
        // made during the run it stays empty.
        tab->colunas.append({c, tc.tipo, tc.tamanho, false, tab->origem.isEmpty() ? QString() : QStringLiteral("null"),
                             QStringList()});
        return {};
    }
    if ((m = modificaCampo.match(sql)).hasMatch()) {
        const QString t = nome(m.captured(1)), c = nome(m.captured(2));
        auto tab = tabelas.find(t);
        if (tab == tabelas.end())
            return semTabela(t);
        Coluna *col = tab->coluna(c);
        if (!col)
            return semCampo(t, c);
        // Only the type and size are read; a "null" or "not null" after them is ignored.
        const Tipo novo = tipo(m.captured(3));
        if (const QString erro = semTamanhoData(novo); !erro.isEmpty())
            return falha(erro);
        if (const QString referencia = Tipo_Contra_Referencia(*this, t, c, novo.tipo, novo.tamanho);
            !referencia.isEmpty())
            return falha(referencia);
        const Juizo juizo = comVisoes(Mudanca::Altera, t, c);
        if (juizo.resultado == Juizo::Falha)
            return juizo;
        // With values, only a type of the same kind, into which every value fits.
        const QStringList &atuais = valores(*tab, *col);
        if (!atuais.isEmpty()) {
            const QString de = Texto_Tipo(col->tipo, col->tamanho), para = Texto_Tipo(novo.tipo, novo.tamanho);
            // Text types may change into one another, such as VARCHAR2(10) into CHAR(20), but
            // NUMBER into VARCHAR2 is refused once values exist; each value must then fit the new
            // type.
            if (col->tipo != novo.tipo && !(ehTexto(col->tipo) && ehTexto(novo.tipo)))
                return falha(QStringLiteral("%1.%2 tem valores e não pode passar de %3 a %4").arg(t, c, de, para));
            for (const QString &v : atuais)
                if (const QString erro = Valor_Nao_Cabe(v, novo.tipo, novo.tamanho, conjunto); !erro.isEmpty())
                    return falha(QStringLiteral("%1.%2 tem valores: %3").arg(t, c, erro));
        }
        col->tipo = novo.tipo;
        col->tamanho = novo.tamanho;
        return juizo;
    }
    if ((m = atualiza.match(sql)).hasMatch()) {
        const QString t = nome(m.captured(1)), c = nome(m.captured(2));
        const QString valor = m.captured(3).trimmed();
        auto tab = tabelas.find(t);
        if (tab == tabelas.end())
            return semTabela(t);
        Coluna *col = tab->coluna(c);
        if (!col)
            return semCampo(t, c);
        const QString destino = Texto_Tipo(col->tipo, col->tamanho);
        // Rows chosen by a condition: what they will hold is not followed.
        if (!m.captured(4).isEmpty()) {
            col->origem.clear();
            col->valores.reset();
            return {};
        }
        // Four forms are understood: null, a quoted text, substr(column,1,n) and another column's
        // name; anything else is not judged, and the model is left as it was.
        static const Re texto(QStringLiteral(R"(^'((?:[^']|'')*)'$)"));
        static const Re corte(QStringLiteral(R"(^substr\(\s*(\w+)\s*,\s*1\s*,\s*([\d.]+)\s*\)$)"), semCaixa);
        static const Re campo(QStringLiteral(R"(^\w+$)"));
        QStringList novos;
        QString aviso;
        // What the column holds afterwards, as an expression over the server's rows.
        QString origem;
        if (valor.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
            if (tab->obrigatoria(*col))
                return falha(QStringLiteral("%1.%2 é obrigatório (not null) e não pode ficar vazio").arg(t, c));
            origem = QStringLiteral("null");
        } else if (const auto v = texto.match(valor); v.hasMatch()) {
            // Doubled quotes are undone, so 'O''NEIL' stores O'NEIL.
            novos << v.captured(1).replace(QLatin1String("''"), QLatin1String("'"));
            origem = valor;
        } else if (const auto s = corte.match(valor); s.hasMatch()) {
            Coluna *fonte = tab->coluna(nome(s.captured(1)));
            if (!fonte)
                return semCampo(t, nome(s.captured(1)));
            const int comprimento = int(s.captured(2).toDouble());
            for (const QString &v : valores(*tab, *fonte))
                if (!novos.contains(v.left(comprimento)))
                    novos << v.left(comprimento);
            // The substr expression is built only over a source that has an origem; otherwise
            // origem stays empty.
            if (!fonte->origem.isEmpty())
                origem = QStringLiteral("substr(%1,1,%2)").arg(fonte->origem, s.captured(2));
        } else if (campo.match(valor).hasMatch()) {
            Coluna *fonte = tab->coluna(nome(valor));
            if (!fonte)
                return semCampo(t, nome(valor));
            const QString tipoFonte = Texto_Tipo(fonte->tipo, fonte->tamanho);
            // Types are compared as text, so VARCHAR2(30) and VARCHAR2(30 CHAR) count as different
            // and only add a warning.
            if (tipoFonte != destino)
                aviso = QStringLiteral("%1.%2 é %3, a release espera %4").arg(t, fonte->nome, tipoFonte, destino);
            novos = valores(*tab, *fonte);
            origem = fonte->origem;
        } else {
            return {Juizo::Nao_Julgado, {}, {}};
        }
        // Each new value must fit the column; when there is a type warning, it comes first in the
        // failure message.
        for (const QString &v : std::as_const(novos))
            if (const QString erro = Valor_Nao_Cabe(v, col->tipo, col->tamanho, conjunto); !erro.isEmpty())
                return falha(aviso.isEmpty() ? QStringLiteral("%1.%2: %3").arg(t, c, erro)
                                             : aviso + QStringLiteral(": ") + erro);
        // A table without server rows has no expression to carry.
        if (tab->origem.isEmpty())
            origem.clear();
        // A unique index on the column takes the new values only when none repeats (nulls
        // are left out of it).
        const Coluna antes = *col;
        col->origem = origem;
        col->valores = novos;
        if (const QString erro = origem == QLatin1String("null") ? QString() : unicosQuebrados(*tab, c); !erro.isEmpty()) {
            *col = antes;
            return falha(erro);
        }
        return {Juizo::Passa, {}, aviso};
    }
    if ((m = copia.match(sql)).hasMatch()) {
        const QString t = nome(m.captured(1)), f = nome(m.captured(4));
        auto tab = tabelas.find(t);
        auto fonte = tabelas.find(f);
        if (tab == tabelas.end())
            return semTabela(t);
        if (fonte == tabelas.end())
            return semTabela(f);
        // Both lists are split by commas; for example "insert into NOVA (A,B) select X,Y from
        // VELHA" pairs A with X and B with Y.
        const QStringList destinos = m.captured(2).split(QLatin1Char(','));
        const QStringList origens = m.captured(3).split(QLatin1Char(','));
        if (destinos.size() != origens.size())
            return falha(QStringLiteral("as listas de campos de %1 e %2 não têm o mesmo tamanho").arg(t, f));
        QStringList paraNomes, deNomes;
        for (qsizetype i = 0; i < destinos.size(); ++i) {
            Coluna *para = tab->coluna(nome(destinos.at(i)));
            Coluna *de = fonte->coluna(nome(origens.at(i)));
            if (!para)
                return semCampo(t, nome(destinos.at(i)));
            if (!de)
                return semCampo(f, nome(origens.at(i)));
            // Each source value must fit its target column before the table changes.
            for (const QString &v : valores(*fonte, *de))
                if (const QString erro = Valor_Nao_Cabe(v, para->tipo, para->tamanho, conjunto); !erro.isEmpty())
                    return falha(QStringLiteral("%1.%2: %3").arg(t, para->nome, erro));
            paraNomes << para->nome;
            deNomes << de->nome;
        }
        // A non-empty answer from nulosCopiados stops the copy.
        if (const QString erro = nulosCopiados(*tab, *fonte, paraNomes, deNomes); !erro.isEmpty())
            return falha(erro);
        // The table now holds the rows of the other, the columns left out of the list empty.
        tab->origem = fonte->origem;
        for (Coluna &para : tab->colunas) {
            const qsizetype i = paraNomes.indexOf(para.nome);
            Coluna *de = i < 0 ? nullptr : fonte->coluna(deNomes.at(i));
            // Unlisted columns become "null" on a table with server rows, or stay empty on one
            // made during the run, and they hold no values.
            para.origem = de ? de->origem : (tab->origem.isEmpty() ? QString() : QStringLiteral("null"));
            para.valores = de ? valores(*fonte, *de) : QStringList();
        }
        return {};
    }
    if ((m = maximo.match(sql)).hasMatch() || (m = selecionaDois.match(sql)).hasMatch()) {
        // max(...) has two captures and the two-column select has three, so the last captured
        // index tells which one matched.
        const bool max = m.lastCapturedIndex() == 2;
        const QString t = nome(m.captured(max ? 2 : 3));
        auto tab = tabelas.find(t);
        if (tab == tabelas.end())
            return semTabela(t);
        for (int i = 1; i <= (max ? 1 : 2); ++i)
            if (!tab->coluna(nome(m.captured(i))))
                return semCampo(t, nome(m.captured(i)));
        // The largest-value query is answered by maiorValor; the two-column select only has its
        // names checked.
        if (max)
            return maiorValor(*tab, *tab->coluna(nome(m.captured(1))));
        return {};
    }
    // No pattern matched: the statement is not judged and the model does not change.
    return {Juizo::Nao_Julgado, {}, {}};
}
