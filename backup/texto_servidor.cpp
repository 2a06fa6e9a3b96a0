#include "backup/texto_servidor.h"

#include "shared/criptografia.h"
#include "shared/excecao.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString Troca_Caracteres(const QString &texto, const QString &acao)
{
    // Pairs as the server undoes them; the order matters for texts holding both sides.
    static const QString originais[] = {u"/"_s, u"\\"_s, u"%"_s, u"#"_s, u"'"_s};
    static const QString trocados[] = {u"~"_s, u"^"_s, u"´"_s, u"`"_s, u"º"_s};

    bool trocar = acao == u"Trocar";
    if (!trocar && acao != u"Devolver")
        throw Excecao(u"Parâmetro Inválido: "_s + acao);
    QString resultado = texto;
    for (int i = 0; i < 5; ++i) {
        if (trocar)
            resultado.replace(originais[i], trocados[i]);
        else
            resultado.replace(trocados[i], originais[i]);
    }
    return resultado;
}

QString Normaliza_Lista(const QString &texto)
{
    if (texto.isEmpty())
        return texto;
    // Items are joined with | alone: a blank first item gives '' with no separator before
    // it, as for any other item.
    QStringList itens = texto.split(u'|');
    for (QString &item : itens)
        if (Remove_Espacos(item).isEmpty())
            item = u"''"_s;
    return itens.join(u'|');
}

QString Trata_Null(const QString &texto, const QString &lado)
{
    if (lado == u"Cliente" && texto == u"null")
        return u"null_"_s;
    if (lado == u"Servidor" && texto == u"null_")
        return u"null"_s;
    return texto;
}

std::int32_t Conta_Ocorrencias(const QString &texto, const QString &parte)
{
    if (parte.isEmpty())
        return 0;
    return static_cast<std::int32_t>(texto.count(parte)); // counts overlapping matches
}
