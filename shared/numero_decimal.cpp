/*
 * Parses a number's text in one left-to-right scan without converting it to a binary value: sign,
 * then digits with at most one separator, then an optional exponent. The text fails unless every
 * character is consumed.
 */
#include "shared/numero_decimal.h"

#include <QtGlobal>

std::optional<Numero_Decimal> Le_Numero_Decimal(QStringView texto)
{
    Numero_Decimal numero;
    qsizetype i = 0;
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+'))
        numero.negativo = texto[i++] == u'-';
    bool algumDigito = false;
    bool separador = false;
    for (; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c >= u'0' && c <= u'9') {
            algumDigito = true;
            // Zeros are dropped only before the first nonzero digit and the separator. For "0.05",
            // the first zero is skipped and the rest are kept, giving digitos {0,5} and decimais
            // 2, so the value is 5 x 10^-2.
            if (numero.digitos.isEmpty() && c == u'0' && !separador)
                continue;
            numero.digitos.append(char(c - u'0'));
            numero.decimais += separador ? 1 : 0;
        } else if ((c == u'.' || c == u',') && !separador) {
            separador = true;
        } else {
            break;
        }
    }
    if (algumDigito && i < texto.size() && (texto[i] == u'e' || texto[i] == u'E')) {
        const bool expoenteNegativo = ++i < texto.size() && texto[i] == u'-';
        if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+'))
            ++i;
        const qsizetype inicio = i;
        for (; i < texto.size() && texto[i] >= u'0' && texto[i] <= u'9'; ++i)
            numero.expoente =
                qMin<qint64>(numero.expoente * 10 + (texto[i].unicode() - u'0'), 1'000'000);
        if (i == inicio)
            return std::nullopt;
        numero.expoente = expoenteNegativo ? -numero.expoente : numero.expoente;
    }
    if (!algumDigito || i != texto.size())
        return std::nullopt;
    return numero;
}
