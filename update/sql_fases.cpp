#include "update/sql_fases.h"

#include "shared/sql_texto.h"

namespace {

const QString alterTable = QStringLiteral("alter table ");
const QString update = QStringLiteral("update ");

// Upper case letter by letter, accents included; no letter grows into two (ß stays).
QString maiusculas(const QString &texto)
{
    QString resultado = texto;
    for (QChar &c : resultado)
        c = c.toUpper();
    return resultado;
}

QString comTamanho(const QString &tipo, const QString &tamanho)
{
    return tipo + QStringLiteral(" (") + tamanho + QStringLiteral(")");
}

} // namespace

QString Sql_Adiciona_Campo_Antigo(const QString &tabela, const QString &tipoAntigo,
                                  const QString &tamanhoAntigo)
{
    // Only this exact spelling of the date type goes without a size.
    const QString tipo = tipoAntigo == QStringLiteral("Date") ? tipoAntigo
                                                                : comTamanho(tipoAntigo, tamanhoAntigo);
    return alterTable + tabela + QStringLiteral(" add ") + Campo_Antigo + QLatin1Char(' ') + tipo;
}

QString Sql_Copia_Para_Campo_Antigo(const QString &tabela, const QString &campo)
{
    return update + tabela + QStringLiteral(" set ") + Campo_Antigo + QStringLiteral(" = ") + campo;
}

QString Sql_Esvazia_Campo(const QString &tabela, const QString &campo)
{
    return update + tabela + QStringLiteral(" set ") + campo + QStringLiteral(" = null");
}

QString Sql_Modifica_Campo(const QString &tabela, const QString &campo, const QString &tipoNovo,
                           const QString &tamanhoNovo)
{
    return alterTable + tabela + QStringLiteral(" modify ") + campo + QLatin1Char(' ')
           + comTamanho(tipoNovo, tamanhoNovo);
}

QString Sql_Copia_Do_Campo_Antigo(const QString &tabela, const QString &campo,
                                  const QString &tamanhoNovo)
{
    QString comprimento = tamanhoNovo;
    comprimento.replace(QLatin1Char(','), QLatin1Char('.'));
    return update + tabela + QStringLiteral(" set ") + campo + QStringLiteral(" = substr(")
           + Campo_Antigo + QStringLiteral(",1,") + comprimento + QLatin1Char(')');
}

QString Sql_Conta_Valores(const QString &tabela, const QString &campo)
{
    QString sql = QStringLiteral("select count(*) as QTD from ") + tabela;
    if (!campo.isEmpty())
        sql += QStringLiteral(" where ") + campo + QStringLiteral(" is not null");
    return sql;
}

QString Texto_Campo_Antigo_Com_Valores(const QString &tabela)
{
    return QStringLiteral("O campo de trabalho %1 da tabela %2 guarda os valores de uma execução "
                          "interrompida e não foi excluído: a base de dados deve ser restaurada "
                          "a partir do backup antes de atualizar novamente.")
        .arg(Campo_Antigo, tabela);
}

QString Texto_Tabela_Temporaria_Com_Linhas()
{
    return QStringLiteral("A tabela de trabalho %1 guarda as linhas de uma execução interrompida e "
                          "não foi excluída: a base de dados deve ser restaurada a partir do "
                          "backup antes de atualizar novamente.")
        .arg(Tabela_Temporaria);
}

QString Sql_Maximo_Campo(const QString &tabela, const QString &campo)
{
    return QStringLiteral("select max(") + campo + QStringLiteral(") as ") + campo
           + QStringLiteral(" from ") + tabela;
}

QString Sql_Cria_Sequencia(const QString &sequencia, qint64 valorInicial)
{
    return QStringLiteral(" create sequence ") + sequencia
           + QStringLiteral(" increment by 1 start with ") + QString::number(valorInicial)
           + QStringLiteral(" nocache order ");
}

QString Texto_Sequencia_Sem_Tabela(const QString &sequencia, const QString &tabela)
{
    const QString quebra = QStringLiteral("\r\n");
    return QStringLiteral("SEQUÊNCIA") + quebra + quebra
           + QStringLiteral("Não foi possível criar a sequência \"") + maiusculas(sequencia)
           + QStringLiteral("\".") + quebra + quebra + QStringLiteral("Crie primeiro a tabela \"")
           + maiusculas(tabela) + QStringLiteral("\"!");
}

QString Sql_Adiciona_Campo(const QString &tabela, const QString &campo, const QString &tipo,
                           const QString &tamanho)
{
    // The date type takes no size, in whatever case it is written.
    const QString definicao = tipo.toUpper() == QStringLiteral("DATE") ? tipo : comTamanho(tipo, tamanho);
    return alterTable + tabela + QStringLiteral(" add ") + campo + QLatin1Char(' ') + definicao;
}

QString Sql_Preenche_Campo(const QString &tabela, const QString &campo, const QString &valor)
{
    return update + tabela + QStringLiteral(" set ") + campo + QStringLiteral(" = ") + QuotedStr(valor);
}

QString Sql_Copia_Da_Temporaria(const QString &tabela, const QString &campos)
{
    return QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + campos
           + QStringLiteral(") select ") + campos + QStringLiteral(" from ") + Tabela_Temporaria;
}

QString Novo_Nome_Arquivo(const QString &nome, const QString &textoAntigo, const QString &textoNovo)
{
    const qsizetype k = textoAntigo.isEmpty() ? -1 : nome.indexOf(textoAntigo, 0, Qt::CaseSensitive);
    return nome.left(k + 1) + textoNovo;
}

QString Sql_Seleciona_Substituicao(const QString &tabela, const QString &campo,
                                   const QString &campoChave, const QString &condicao,
                                   const QString &textoAntigo)
{
    return QStringLiteral("select ") + campoChave + QStringLiteral(", ") + campo
           + QStringLiteral(" from ") + tabela + QStringLiteral(" where ") + condicao
           + QStringLiteral(" and upper(") + campo + QStringLiteral(") like ")
           + QuotedStr(QLatin1Char('%') + maiusculas(textoAntigo) + QLatin1Char('%'))
           + QStringLiteral(" order by ") + campoChave;
}

QString Substitui_Texto(const QString &valor, const QString &textoAntigo, const QString &textoNovo)
{
    // An empty text occurs nowhere: the value stays as it is.
    if (textoAntigo.isEmpty())
        return valor;
    return QString(valor).replace(textoAntigo, textoNovo, Qt::CaseInsensitive);
}

QString Sql_Atualiza_Substituicao(const QString &tabela, const QString &campo, const QString &valor,
                                  const QString &condicao)
{
    return update + tabela + QStringLiteral(" set ") + campo + QStringLiteral(" = ") + QuotedStr(valor)
           + QStringLiteral(" where ") + condicao;
}
