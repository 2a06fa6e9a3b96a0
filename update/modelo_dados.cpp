// The model's judgements that depend on the rows of the installation: whether values fit,
// whether a key or a unique index would find repeated or empty values, where a sequence
// would start, whether working data of an interrupted run is left. Each is read from the
// server as a sum (a count, a least and greatest value, a group by), never row by row, and
// the same read is never sent twice.

#include "data/consulta.h"
#include "shared/excecao.h"
#include "update/modelo_esquema.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using Re = QRegularExpression;

// A value as Oracle writes it when it becomes text (a number without trailing zeros nor a
// zero before its point); `substr` converts it the same way on the stand-in.
QString comoTexto(const QString &expressao) { return QStringLiteral("substr(%1, 1, 4000)").arg(expressao); }

// The form of a text: every digit a zero. Values of one form have one length, and among them
// the least and the greatest are the extremes of every judgement of fit.
QString forma(const QString &expressao)
{
    return QStringLiteral("translate(%1, '0123456789', '0000000000')").arg(comoTexto(expressao));
}

// A value as the report shows it.
QString mostra(const QString &valor) { return valor.isNull() ? QStringLiteral("null") : QLatin1Char('\'') + valor + QLatin1Char('\''); }

bool ehLiteral(const QString &expressao)
{
    static const Re literal(QStringLiteral(R"(^('(?:[^']|'')*'|null)$)"), Re::CaseInsensitiveOption);
    return literal.match(expressao).hasMatch();
}

} // namespace

QList<QStringList> Modelo_Esquema::le(const QString &sql, const QString &oQue)
{
    if (const auto lido = lidos_.constFind(sql); lido != lidos_.cend())
        return *lido;
    QList<QStringList> linhas;
    try {
        if (leitor_)
            linhas = leitor_(sql, oQue);
    } catch (const Excecao &e) {
        // Not a failure of the run: what the rows would have decided stays unjudged.
        recusadas_ << QStringLiteral("%1 (%2): %3").arg(oQue, sql, e.Message());
    }
    lidos_.insert(sql, linhas);
    return linhas;
}

const QStringList &Modelo_Esquema::valores(const Tabela &tabela, Coluna &coluna)
{
    static const QStringList nenhum;
    if (!coluna.valores && !coluna.origem.isEmpty() && !tabela.origem.isEmpty() && leitor_
        && !ehLiteral(coluna.origem)) {
        const QString e = coluna.origem;
        QStringList extremos;
        for (const QStringList &linha :
             le(QStringLiteral("select %1, min(%2), max(%2) from %3 where %4 is not null group by %1")
                    .arg(forma(e), comoTexto(e), tabela.origem, e),
                QStringLiteral("valores de %1.%2").arg(tabela.origem, e)))
            for (int i = 1; i <= 2 && i < linha.size(); ++i)
                if (!extremos.contains(linha.at(i)))
                    extremos << linha.at(i);
        coluna.valores = extremos;
    }
    return coluna.valores ? *coluna.valores : nenhum;
}

bool Modelo_Esquema::temLinhas(const Tabela &tabela)
{
    // A table of the release's own making has no rows until they are copied into it.
    if (tabela.origem.isEmpty())
        return false;
    const QList<QStringList> linhas =
        le(QStringLiteral("select count(*) from ") + tabela.origem, QStringLiteral("linhas de ") + tabela.origem);
    return !linhas.isEmpty() && linhas.first().value(0).toLongLong() > 0;
}

std::optional<bool> Modelo_Esquema::Tem_Dados(const QString &consulta)
{
    // The counts of the phases that guard working data: rows of a table, values of a column.
    static const Re conta(QStringLiteral(R"(^\s*select\s+count\(\*\)\s+as\s+\w+\s+from\s+(\w+)(?:\s+where\s+(\w+)\s+is\s+not\s+null)?\s*$)"),
                          Re::CaseInsensitiveOption);
    const auto m = conta.match(consulta);
    if (!m.hasMatch())
        return std::nullopt;
    auto tab = tabelas.find(m.captured(1).toUpper());
    if (tab == tabelas.end())
        return false;
    if (m.captured(2).isEmpty())
        return temLinhas(*tab);
    Coluna *col = tab->coluna(m.captured(2).toUpper());
    return col && !valores(*tab, *col).isEmpty();
}

QString Modelo_Esquema::repetidos(const Tabela &tabela, const QStringList &campos, const QString &nomeChave)
{
    if (tabela.origem.isEmpty())
        return {};
    QStringList expressoes;
    for (const QString &campo : campos) {
        const Coluna *c = const_cast<Tabela &>(tabela).coluna(campo);
        if (!c || c->origem.isEmpty())
            return {}; // values the model does not follow
        expressoes << c->origem;
    }
    // The rows satisfy the key they have on the server, when the new key is made of the same
    // columns, unchanged.
    QStringList mesmas = expressoes;
    QStringList doServidor = chavesServidor.value(tabela.origem);
    std::sort(mesmas.begin(), mesmas.end());
    std::sort(doServidor.begin(), doServidor.end());
    if (!doServidor.isEmpty() && mesmas == doServidor)
        return {};

    // A primary key takes neither a null nor a repeated value (Oracle Database Error
    // Messages, "ORA-02437": cannot validate - primary key violated; a unique index (below)
    // leaves out the rows whose columns are all null, "ORA-00001").
    const bool chave = !nomeChave.isEmpty();
    QStringList apelidos, grupo, nulos, algumValor, todosValores;
    for (qsizetype i = 0; i < expressoes.size(); ++i) {
        const QString a = QStringLiteral("C%1").arg(i + 1);
        apelidos << QStringLiteral("%1 as %2").arg(expressoes.at(i), a);
        grupo << expressoes.at(i);
        nulos << expressoes.at(i) + QStringLiteral(" is null");
        algumValor << expressoes.at(i) + QStringLiteral(" is not null");
        todosValores << a + QStringLiteral(" is not null");
    }
    QStringList exemplo;
    for (qsizetype i = 0; i < expressoes.size(); ++i)
        exemplo << QStringLiteral("C%1").arg(i + 1);
    const QString sql =
        QStringLiteral("select sum(case when %1 then 1 else 0 end), sum(case when %1 then 0 else N end), "
                       "max(case when %1 then %2 end) "
                       "from (select %3, count(*) as N from %4%5 group by %6 having count(*) > 1%7) R")
            .arg(todosValores.join(QStringLiteral(" and ")), exemplo.join(QStringLiteral(" || ', ' || ")),
                 apelidos.join(QStringLiteral(", ")), tabela.origem,
                 chave ? QString() : QStringLiteral(" where ") + algumValor.join(QStringLiteral(" or ")),
                 grupo.join(QStringLiteral(", ")),
                 chave ? QStringLiteral(" or ") + nulos.join(QStringLiteral(" or ")) : QString());
    const QList<QStringList> linhas =
        le(sql, QStringLiteral("valores repetidos de %1 (%2)").arg(tabela.origem, campos.join(QStringLiteral(", "))));
    if (linhas.isEmpty())
        return {};
    const QStringList &r = linhas.first();
    const QString lista = campos.join(QStringLiteral(", "));
    QStringList motivos;
    if (r.value(1).toLongLong() > 0)
        motivos << QStringLiteral("%1 fica vazio (null) em %2 linha(s) de %3").arg(lista, r.value(1), tabela.nome);
    if (r.value(0).toLongLong() > 0)
        motivos << QStringLiteral("%1 se repete em %2: %3 valor(es) repetido(s), entre eles %4")
                       .arg(lista, tabela.nome, r.value(0), mostra(r.value(2)));
    return motivos.join(QStringLiteral("; "));
}

QString Modelo_Esquema::unicosQuebrados(const Tabela &tabela, const QString &campo)
{
    for (auto i = indicesUnicos.cbegin(); i != indicesUnicos.cend(); ++i) {
        if (indices.value(i.key()) != tabela.nome || !i.value().contains(campo))
            continue;
        if (const QString r = repetidos(tabela, i.value(), {}); !r.isEmpty())
            return QStringLiteral("o índice único %1 não aceitaria os novos valores: %2").arg(i.key(), r);
    }
    return {};
}

QString Modelo_Esquema::nulosCopiados(const Tabela &destino, const Tabela &fonte, const QStringList &destinos,
                                      const QStringList &origens)
{
    if (fonte.origem.isEmpty())
        return {};
    // Every mandatory column of the new table receives a value in every row: its copied
    // column's, or its default (Oracle Database Error Messages, "ORA-01400": cannot insert
    // NULL).
    QStringList contagens{QStringLiteral("count(*)")};
    QList<const Coluna *> obrigatorias;
    QList<const Coluna *> copiadas;
    for (const Coluna &c : destino.colunas) {
        if (!destino.obrigatoria(c) || comPadrao_.contains(destino.nome + QLatin1Char('.') + c.nome))
            continue;
        const qsizetype i = destinos.indexOf(c.nome);
        const Coluna *de = i < 0 ? nullptr : const_cast<Tabela &>(fonte).coluna(origens.at(i));
        if (de && de->origem.isEmpty())
            continue;
        obrigatorias << &c;
        copiadas << de;
        if (de)
            contagens << QStringLiteral("count(%1)").arg(de->origem);
    }
    if (obrigatorias.isEmpty())
        return {};
    const QList<QStringList> linhas =
        le(QStringLiteral("select %1 from %2").arg(contagens.join(QStringLiteral(", ")), fonte.origem),
           QStringLiteral("valores vazios de ") + fonte.origem);
    if (linhas.isEmpty())
        return {};
    const QStringList &r = linhas.first();
    const qint64 total = r.value(0).toLongLong();
    int k = 1;
    for (qsizetype i = 0; i < obrigatorias.size(); ++i) {
        const QString para = QStringLiteral("%1.%2").arg(destino.nome, obrigatorias.at(i)->nome);
        if (!copiadas.at(i)) {
            if (total > 0)
                return QStringLiteral("%1 é obrigatório (not null), não está entre os campos copiados e %2 tem %3 linha(s)")
                    .arg(para, fonte.nome)
                    .arg(total);
            continue;
        }
        const qint64 vazios = total - r.value(k++).toLongLong();
        if (vazios > 0)
            return QStringLiteral("%1 é obrigatório (not null) e %2.%3 está vazio (null) em %4 linha(s)")
                .arg(para, fonte.nome, copiadas.at(i)->nome)
                .arg(vazios);
    }
    return {};
}

Modelo_Esquema::Juizo Modelo_Esquema::maiorValor(Tabela &tabela, Coluna &coluna)
{
    // The maximum as the run reads it: the same select on the server, or the greatest of the
    // values the release will have put there.
    // A table of the release's own making has no rows: the plan's start at 1 stands.
    if (tabela.origem.isEmpty())
        return {};
    QString texto;
    if (!coluna.origem.isEmpty() && !ehLiteral(coluna.origem)) {
        const QList<QStringList> linhas =
            le(QStringLiteral("select max(%1) from %2").arg(coluna.origem, tabela.origem),
               QStringLiteral("maior valor de %1.%2").arg(tabela.origem, coluna.origem));
        texto = linhas.isEmpty() ? QString() : linhas.first().value(0);
    } else {
        const QStringList &vs = valores(tabela, coluna);
        const bool numero = coluna.tipo == QLatin1String("NUMBER");
        for (const QString &v : vs)
            if (texto.isNull() || (numero ? v.toDouble() > texto.toDouble() : v > texto))
                texto = v;
    }
    if (texto.isEmpty()) {
        valorLido_ = QStringLiteral("1");
        return {};
    }
    try {
        valorLido_ = QString::number(Campo(QVariant(texto)).AsInteger());
    } catch (const Excecao &e) {
        return {Juizo::Falha, QStringLiteral("o maior %1 de %2 é %3: %4").arg(coluna.nome, tabela.nome, texto, e.Message()),
                {}};
    }
    return {};
}
