#include "update/sql_fases_programa.h"

#include "shared/sql_texto.h"

#include <iterator>

QString Sql_Exclui_Acessos_Tela(int Num_Tel)
{
    return QStringLiteral("delete from USU_ACE where TEL_NUM = ") +
           QuotedStr(QString::number(Num_Tel));
}

QString Sql_Exclui_Tela(int Num_Tel)
{
    return QStringLiteral("delete from TEL where NUM = ") + QuotedStr(QString::number(Num_Tel));
}

QString Sql_Exclui_Acessos_Administradores()
{
    return QStringLiteral("delete from USU_ACE where USU_IDT = (select IDT from USU where IDT = "
                          "USU_ACE.USU_IDT and ADM = 'Sim')");
}

QString Sql_Exclui_Telas()
{
    return QStringLiteral("delete from TEL");
}

QString Sql_Inclui_Tela(int num, const QString &Nme_Tel, const QString &Des_Tel)
{
    return QStringLiteral("insert into TEL (NUM, NME, DES) values (") + QString::number(num) +
           QStringLiteral(", ") + QuotedStr(Nme_Tel) + QStringLiteral(", ") + QuotedStr(Des_Tel) +
           QStringLiteral(")");
}

QString Sql_Filiais_Estoque()
{
    return QStringLiteral("select COD as FIL_COD from FIL where CTL_EST = 'Sim' order by COD");
}

QString Sql_Administradores_Ativos()
{
    return QStringLiteral("select IDT from USU where ADM = 'Sim' and BLQ = 'Não' order by IDT");
}

QString Sql_Inclui_Acesso(const QString &filCod, const QString &usuIdt, int telNum)
{
    // Measured and written in one string: phase 20 makes one for each administrator of each
    // stock branch on each screen.
    constexpr QStringView inicio = u"insert into USU_ACE (FIL_COD, USU_IDT, TEL_NUM) values (";
    constexpr QStringView separador = u", ";
    char16_t digitos[12];
    char16_t *fimNumero = std::end(digitos);
    char16_t *numero = fimNumero;
    for (unsigned resto = telNum < 0 ? 0u - unsigned(telNum) : unsigned(telNum);; resto /= 10) {
        *--numero = char16_t(u'0' + resto % 10);
        if (resto < 10)
            break;
    }
    if (telNum < 0)
        *--numero = u'-';
    const QStringView textoNumero(numero, fimNumero);
    QString sql(inicio.size() + filCod.size() + 2 * separador.size() + Tamanho_Literal(usuIdt)
                    + textoNumero.size() + 1,
                Qt::Uninitialized);
    QChar *d = Escreve_Sql(sql.data(), inicio);
    d = Escreve_Sql(d, filCod);
    d = Escreve_Sql(d, separador);
    d = Escreve_Literal(d, usuIdt);
    d = Escreve_Sql(d, separador);
    d = Escreve_Sql(d, textoNumero);
    *d = u')';
    return sql;
}

QString Sql_Onde_Usa_Campo(const QString &Cpo)
{
    return QStringLiteral(
               "select TABLE_NAME, COLUMN_NAME from USER_TAB_COLUMNS where COLUMN_NAME like ") +
           QuotedStr(QLatin1Char('%') + Cpo + QLatin1Char('%')) +
           QStringLiteral(" order by TABLE_NAME");
}

QString Arquivo_Onde_Usa_Campo(const QString &Cpo)
{
    return QStringLiteral("C:\\OneDrive\\Quelvani\\Atualizacao\\") + Cpo + QStringLiteral(".txt");
}

QString Linha_Onde_Usa_Campo(const QString &tabela, const QString &coluna)
{
    const qsizetype pontos = 25 - tabela.size();
    return tabela + QString(pontos > 0 ? pontos : 0, QLatin1Char('.')) + coluna;
}

QString Arquivo_Romaneio_Da_Empresa(const QString &empresa)
{
    return Pasta_Atualizacao + QStringLiteral("Romaneio - ") + empresa + QStringLiteral(".txt");
}

QString Sql_Romaneios()
{
    return QStringLiteral(
        "select * from ROM where ENT_DTA between '01/01/01' and '31/12/30' order by ENT_DTA, NUM");
}

QString Sql_Baixas_Romaneio(const QString &numero)
{
    return QStringLiteral(
               "select sum(QDE) as QDE, sum(PSO_LIQ) as PSO_LIQ, sum(PSO_BRU) as PSO_BRU "
               "from   ROM_BXA where  ROM_NUM = ") +
           numero;
}

QString Sql_Baixas_Pedido(const QString &numero)
{
    return QStringLiteral(
               "select sum(QDE) as QDE, sum(PSO_LIQ) as PSO_LIQ, sum(PSO_BRU) as PSO_BRU "
               "from   PDT_PED_ITE_BXA where  NUM = ") +
           numero;
}
