#include "update/dependencias_esquema.h"

#include "data/data_module.h"
#include "update/modelo_esquema.h"

#include <QRegularExpression>

namespace {

// The kinds of type a foreign key may tie together: Oracle takes a NUMBER for a NUMBER of
// another size and a character type for another character type, but no mix of kinds
// (Oracle Database Error Messages, "ORA-02267").
QString especie(const QString &tipo)
{
    if (tipo == QLatin1String("VARCHAR2") || tipo == QLatin1String("VARCHAR") || tipo == QLatin1String("CHAR")
        || tipo == QLatin1String("NVARCHAR2") || tipo == QLatin1String("NCHAR"))
        return QStringLiteral("texto");
    return tipo;
}

// "by the view V", as a reason names the object that has a name.
QString comArtigo(const QString &tipo, const QString &nome)
{
    if (tipo == QLatin1String("VIEW"))
        return QStringLiteral("pela visão ") + nome;
    if (tipo == QLatin1String("SYNONYM"))
        return QStringLiteral("pelo sinônimo ") + nome;
    if (tipo == QLatin1String("MATERIALIZED VIEW"))
        return QStringLiteral("pela visão materializada ") + nome;
    return QStringLiteral("pelo objeto %1 (%2)").arg(nome, tipo);
}

// The foreign keys that point at a constraint, as "the key F of table T" in a list.
QStringList quemAponta(const Dependencias_Esquema &d, const QString &restricao, const QString &excetoTabela = {})
{
    QStringList lista;
    for (const auto &f : d.estrangeiras)
        if (f.referenciada == restricao && f.tabela != excetoTabela)
            lista << QStringLiteral("pela chave estrangeira %1 da tabela %2").arg(f.nome, f.tabela);
    return lista;
}

// The table that holds a constraint, or empty.
const Modelo_Esquema::Tabela *donaDaRestricao(const Modelo_Esquema &modelo, const QString &restricao)
{
    for (const auto &t : modelo.tabelas)
        if (t.restricoes.contains(restricao))
            return &t;
    return nullptr;
}

// Whether a view's text names the column (a view on * takes them all).
bool usaColuna(const Dependencias_Esquema::Visao &v, const QString &coluna)
{
    const QRegularExpression palavra(
        QStringLiteral("(?<![\\w$#])%1(?![\\w$#])").arg(QRegularExpression::escape(coluna)));
    return v.texto.contains(QLatin1Char('*')) || v.texto.contains(palavra);
}

} // namespace

void Le_Dependencias(Tdm &dm, Modelo_Esquema &modelo)
{
    Dependencias_Esquema &d = modelo.dependencias;
    d.servidorTestes = dm.Dialeto_PostgreSQL();
    Consulta &q = dm.fdqry_Funcao;
    const auto texto = [&q](const char *campo) { return q.FieldByName(QLatin1String(campo)).AsString(); };
    // Objects of these kinds share one namespace with tables and sequences in a schema (Oracle
    // Database SQL Language Reference, "Database Object Namespaces"; indexes, constraints and
    // triggers have namespaces of their own). Oracle Database Reference, "USER_OBJECTS".
    Abre_Consulta(q, QStringLiteral("select OBJECT_NAME, OBJECT_TYPE from USER_OBJECTS where OBJECT_TYPE in "
                                    "('VIEW', 'SYNONYM', 'MATERIALIZED VIEW', 'PROCEDURE', 'FUNCTION', "
                                    "'PACKAGE', 'TYPE')"));
    for (; !q.Fim(); q.Proximo())
        d.objetos.insert(texto("OBJECT_NAME"), texto("OBJECT_TYPE"));
    // Oracle Database Reference, "USER_VIEWS" (VIEW_NAME, TEXT).
    Abre_Consulta(q, QStringLiteral("select VIEW_NAME, TEXT from USER_VIEWS"));
    for (; !q.Fim(); q.Proximo())
        d.visoes.insert(texto("VIEW_NAME"), {texto("VIEW_NAME"), {}, {}, texto("TEXT").toUpper(), {}});
    // Oracle Database Reference, "USER_DEPENDENCIES" (NAME, TYPE, REFERENCED_OWNER,
    // REFERENCED_NAME, REFERENCED_TYPE).
    Abre_Consulta(q, QStringLiteral("select NAME, REFERENCED_NAME, REFERENCED_TYPE from USER_DEPENDENCIES "
                                    "where TYPE = 'VIEW' and REFERENCED_TYPE in ('TABLE', 'VIEW') "
                                    "and REFERENCED_OWNER = USER"));
    for (; !q.Fim(); q.Proximo()) {
        const auto v = d.visoes.find(texto("NAME"));
        if (v == d.visoes.end())
            continue;
        if (texto("REFERENCED_TYPE") == QLatin1String("VIEW")) {
            v->visoes.insert(texto("REFERENCED_NAME"));
        } else {
            v->tabelas.insert(texto("REFERENCED_NAME"));
            v->seguidas.insert(texto("REFERENCED_NAME"));
        }
    }
    q.Limpa_SQL();
}

QString Restricao_Referenciada(const Modelo_Esquema &modelo, const QString &restricao)
{
    // Oracle refuses with ORA-02273 (Oracle Database Error Messages), the table's own foreign
    // keys included.
    const QStringList apontam = quemAponta(modelo.dependencias, restricao);
    if (apontam.isEmpty())
        return {};
    return QStringLiteral("a chave %1 é referenciada %2").arg(restricao, apontam.join(QStringLiteral(" e ")));
}

QString Tabela_Referenciada(const Modelo_Esquema &modelo, const QString &tabela)
{
    // ORA-02449 (Oracle Database Error Messages, and "DROP TABLE", CASCADE CONSTRAINTS): only
    // other tables' foreign keys stop the drop.
    const auto t = modelo.tabelas.find(tabela);
    if (t == modelo.tabelas.end())
        return {};
    QStringList apontam;
    for (auto r = t->restricoes.cbegin(); r != t->restricoes.cend(); ++r)
        apontam << quemAponta(modelo.dependencias, r.key(), tabela);
    if (apontam.isEmpty())
        return {};
    return QStringLiteral("a tabela %1 é referenciada %2").arg(tabela, apontam.join(QStringLiteral(" e ")));
}

QString Coluna_Referenciada(const Modelo_Esquema &modelo, const QString &tabela, const QString &coluna)
{
    // ORA-12992 (Oracle Database Error Messages): a parent key column is not dropped.
    const auto t = modelo.tabelas.find(tabela);
    if (t == modelo.tabelas.end() || !t->chave.contains(coluna))
        return {};
    for (auto r = t->restricoes.cbegin(); r != t->restricoes.cend(); ++r) {
        if (r.value() != QLatin1Char('P'))
            continue;
        const QStringList apontam = quemAponta(modelo.dependencias, r.key());
        if (!apontam.isEmpty())
            return QStringLiteral("o campo %1.%2 está na chave %3, referenciada %4")
                .arg(tabela, coluna, r.key(), apontam.join(QStringLiteral(" e ")));
    }
    return {};
}

QString Tipo_Contra_Referencia(const Modelo_Esquema &modelo, const QString &tabela, const QString &coluna,
                               const QString &tipo, const QString &tamanho)
{
    for (const auto &f : modelo.dependencias.estrangeiras) {
        const qsizetype i = f.colunas.indexOf(coluna);
        if (f.tabela != tabela || i < 0)
            continue;
        const Modelo_Esquema::Tabela *pai = donaDaRestricao(modelo, f.referenciada);
        if (!pai || pai->restricoes.value(f.referenciada) != QLatin1Char('P') || i >= pai->chave.size())
            continue;
        const QString colunaPai = pai->chave.at(i);
        for (const auto &c : pai->colunas)
            if (c.nome == colunaPai && especie(c.tipo) != especie(tipo))
                return QStringLiteral("o campo %1.%2 é chave estrangeira (%3) para %4.%5, que é %6: "
                                      "não pode passar a %7")
                    .arg(tabela, coluna, f.nome, pai->nome, colunaPai, Texto_Tipo(c.tipo, c.tamanho),
                         Texto_Tipo(tipo, tamanho));
    }
    return {};
}

QString Objeto_Com_Nome(const Modelo_Esquema &modelo, const QString &nome)
{
    const auto o = modelo.dependencias.objetos.find(nome);
    if (o == modelo.dependencias.objetos.end())
        return {};
    return QStringLiteral("o nome %1 já é usado %2").arg(nome, comArtigo(o.value(), nome));
}

QString Nome_De_Indice_No_Servidor_Testes(const Modelo_Esquema &modelo, const QString &nome, bool indice)
{
    if (!modelo.dependencias.servidorTestes)
        return {};
    const QString diferenca = QStringLiteral(": o servidor de testes recusa, o Oracle aceitaria (lá os índices "
                                             "têm nomes à parte)");
    if (!indice && modelo.indices.contains(nome))
        return QStringLiteral("o nome %1 é de um índice da tabela %2").arg(nome, modelo.indices.value(nome)) + diferenca;
    if (indice && modelo.tabelas.contains(nome))
        return QStringLiteral("o índice da chave %1 teria o nome da tabela %1").arg(nome) + diferenca;
    if (indice && modelo.sequencias.contains(nome))
        return QStringLiteral("o índice da chave %1 teria o nome da sequência %1").arg(nome) + diferenca;
    if (indice && modelo.dependencias.objetos.contains(nome))
        return QStringLiteral("o índice da chave %1 teria o nome do objeto %1 (%2)")
                   .arg(nome, modelo.dependencias.objetos.value(nome))
               + diferenca;
    return {};
}

Efeito_Visoes Visoes_Afetadas(const Modelo_Esquema &modelo, Mudanca mudanca, const QString &tabela,
                              const QString &coluna)
{
    // On Oracle a change of a table invalidates the views on it and goes through (Oracle
    // Database Development Guide, "Schema Object Dependency"; Oracle Database Reference,
    // "USER_DEPENDENCIES"); a dropped or renamed table or column leaves them unable to
    // compile until they are made again. The stand-in refuses to drop a table or column, or
    // change a column's type, that a view uses; its views follow renames.
    QStringList invalidas, recusam;
    const QString alvo = coluna.isEmpty() ? QStringLiteral("a tabela ") + tabela
                                          : QStringLiteral("o campo %1.%2").arg(tabela, coluna);
    for (const auto &v : modelo.dependencias.visoes) {
        const bool usa = coluna.isEmpty() || usaColuna(v, coluna);
        if (usa && v.tabelas.contains(tabela))
            invalidas << v.nome;
        if (usa && v.seguidas.contains(tabela) && mudanca != Mudanca::Renomeia)
            recusam << v.nome;
    }
    // The views made from an invalid view are invalid too.
    QStringList sobreElas;
    for (bool mais = true; mais;) {
        mais = false;
        for (const auto &v : modelo.dependencias.visoes)
            if (!invalidas.contains(v.nome) && !sobreElas.contains(v.nome))
                for (const QString &base : v.visoes)
                    if (invalidas.contains(base) || sobreElas.contains(base)) {
                        sobreElas << v.nome;
                        mais = true;
                        break;
                    }
    }
    Efeito_Visoes efeito;
    if (invalidas.size() == 1)
        efeito.aviso = QStringLiteral("a visão %1 usa %2 e fica inválida no Oracle").arg(invalidas.first(), alvo);
    else if (!invalidas.isEmpty())
        efeito.aviso = QStringLiteral("as visões %1 usam %2 e ficam inválidas no Oracle")
                           .arg(invalidas.join(QStringLiteral(", ")), alvo);
    if (sobreElas.size() == 1)
        efeito.aviso += QStringLiteral(", e também a visão %1, que depende de outra visão inválida").arg(sobreElas.first());
    else if (!sobreElas.isEmpty())
        efeito.aviso += QStringLiteral(", e também as visões %1, que dependem de outras visões inválidas")
                            .arg(sobreElas.join(QStringLiteral(", ")));
    if (!efeito.aviso.isEmpty())
        efeito.aviso += invalidas.size() + sobreElas.size() == 1 ? QStringLiteral(": confira-a depois da atualização")
                                                                 : QStringLiteral(": confira-as depois da atualização");
    if (modelo.dependencias.servidorTestes && !recusam.isEmpty())
        efeito.recusa = (recusam.size() == 1 ? QStringLiteral("a visão %1 usa %2: o servidor de testes recusa esta "
                                                              "mudança, o Oracle a faria e deixaria a visão inválida")
                                             : QStringLiteral("as visões %1 usam %2: o servidor de testes recusa esta "
                                                              "mudança, o Oracle a faria e deixaria as visões inválidas"))
                            .arg(recusam.join(QStringLiteral(", ")), alvo);
    return efeito;
}

void Tabela_Renomeada(Dependencias_Esquema &d, const QString &de, const QString &para)
{
    for (auto &f : d.estrangeiras)
        if (f.tabela == de)
            f.tabela = para;
    for (auto &v : d.visoes)
        if (v.seguidas.remove(de))
            v.seguidas.insert(para);
}

void Tabela_Excluida(Dependencias_Esquema &d, const QString &tabela)
{
    d.estrangeiras.removeIf([&](const auto &f) { return f.tabela == tabela; });
}

void Coluna_Renomeada(Dependencias_Esquema &d, const QString &tabela, const QString &de, const QString &para)
{
    for (auto &f : d.estrangeiras)
        if (f.tabela == tabela)
            for (QString &c : f.colunas)
                if (c == de)
                    c = para;
}

void Coluna_Excluida(Dependencias_Esquema &d, const QString &tabela, const QString &coluna)
{
    // A foreign key goes with its column.
    d.estrangeiras.removeIf([&](const auto &f) { return f.tabela == tabela && f.colunas.contains(coluna); });
}

void Restricao_Excluida(Dependencias_Esquema &d, const QString &restricao)
{
    d.estrangeiras.removeIf([&](const auto &f) { return f.nome == restricao; });
}
