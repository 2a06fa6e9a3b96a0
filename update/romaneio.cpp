#include "update/romaneio.h"

#include "shared/excecao.h"
#include "shared/numero_decimal.h"


#include <limits>
#include <optional>

namespace {

constexpr qint64 maximo = std::numeric_limits<qint64>::max();

EConversao naoNumerico(QStringView texto)
{
    return EConversao(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
}

EConversao grandeDemais(QStringView texto)
{
    return EConversao(QStringLiteral("'%1' é grande demais para o cálculo do estoque").arg(texto));
}

// `valor` rounded to a multiple of 10^casas, halfway to the even multiple; casas <= 18.
quint64 arredondaPar(quint64 valor, int casas)
{
    quint64 potencia = 1;
    for (int i = 0; i < casas; ++i)
        potencia *= 10;
    const quint64 quociente = valor / potencia;
    const quint64 resto = valor % potencia;
    const quint64 metade = potencia / 2;
    const bool sobe = resto > metade || (resto == metade && quociente % 2 == 1);
    return (quociente + (sobe ? 1 : 0)) * potencia;
}

// The usual text of a weight or a sum, without blanks or an exponent, with up to 15 whole
// digits and 3 decimals, read in one pass; nothing when it is anything else.
std::optional<qint64> milesimosSimples(QStringView texto)
{
    qsizetype i = !texto.isEmpty() && (texto.front() == u'-' || texto.front() == u'+') ? 1 : 0;
    qint64 valor = 0;
    int inteiros = 0;
    int decimais = -1; // no separator yet
    for (; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (decimais < 0 ? ++inteiros > 15 : ++decimais > 3)
                return std::nullopt;
            valor = valor * 10 + (c - u'0');
        } else if ((c == u'.' || c == u',') && decimais < 0) {
            decimais = 0;
        } else {
            return std::nullopt;
        }
    }
    if (inteiros + qMax(decimais, 0) == 0)
        return std::nullopt;
    for (int k = qMax(decimais, 0); k < 3; ++k)
        valor *= 10;
    return texto.front() == u'-' ? -valor : valor;
}

} // namespace

qint64 Milesimos(QStringView decimal)
{
    // Read in place, without a copy of the text: phase 22 reads nine values per packing list.
    if (const auto simples = milesimosSimples(decimal))
        return *simples;
    const QStringView texto = decimal.trimmed();
    if (texto.isEmpty())
        return 0;
    const std::optional<Numero_Decimal> numero = Le_Numero_Decimal(texto);
    if (!numero || qAbs(numero->expoente) > 1000)
        throw naoNumerico(decimal);
    const bool negativo = numero->negativo;
    const auto &digitos = numero->digitos;

    // value * 1000 = digits * 10^deslocamento
    const qint64 deslocamento = numero->expoente - numero->decimais + 3;
    const qsizetype inteiros = digitos.size() + (deslocamento < 0 ? deslocamento : 0);
    qint64 valor = 0;
    for (qsizetype k = 0; k < inteiros; ++k) {
        const int d = digitos[k];
        if (valor > (maximo - d) / 10)
            throw grandeDemais(decimal);
        valor = valor * 10 + d;
    }
    if (deslocamento > 0) {
        for (qint64 k = 0; k < deslocamento; ++k) {
            if (valor > maximo / 10)
                throw grandeDemais(decimal);
            valor *= 10;
        }
    } else if (deslocamento < 0) {
        // The digits dropped decide the rounding: above half up, below half down, exactly
        // half to the even neighbour. With fewer digits than places dropped, the first
        // dropped is a zero.
        const int digito = inteiros < 0 ? 0 : digitos[inteiros];
        bool sobe = digito > 5;
        if (digito == 5) {
            bool alemDaMetade = false;
            for (qsizetype k = inteiros + 1; k < digitos.size(); ++k)
                alemDaMetade = alemDaMetade || digitos[k] != 0;
            sobe = alemDaMetade || valor % 2 == 1;
        }
        if (sobe) {
            if (valor == maximo)
                throw grandeDemais(decimal);
            ++valor;
        }
    }
    return negativo ? -valor : valor;
}

QString Texto_Peso(qint64 milesimos, const QString &separadorDecimal)
{
    quint64 absoluto = milesimos < 0 ? quint64(0) - quint64(milesimos) : quint64(milesimos);
    const int excesso = int(QString::number(absoluto).size()) - 15;
    if (excesso > 0)
        absoluto = arredondaPar(absoluto, excesso);
    QString texto = QString::number(absoluto / 1000);
    QString fracao = QStringLiteral("%1").arg(absoluto % 1000, 3, 10, QLatin1Char('0'));
    while (fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    if (!fracao.isEmpty())
        texto += separadorDecimal + fracao;
    return absoluto != 0 && milesimos < 0 ? QLatin1Char('-') + texto : texto;
}

Medidas_Romaneio Estoque_Calculado(const Medidas_Romaneio &E, const Medidas_Romaneio &B,
                                   const Medidas_Romaneio &V)
{
    const auto subtrai = [](qint64 e, qint64 b, qint64 v) {
        qint64 r = 0;
        if (__builtin_sub_overflow(e, b, &r) || __builtin_sub_overflow(r, v, &r))
            throw EConversao(QStringLiteral("Estoque calculado grande demais"));
        return r;
    };
    return {subtrai(E.QDE, B.QDE, V.QDE), subtrai(E.PSO_LIQ, B.PSO_LIQ, V.PSO_LIQ),
            subtrai(E.PSO_BRU, B.PSO_BRU, V.PSO_BRU)};
}

QString Linha_Romaneio(const QString &data, const QString &numero, const Medidas_Romaneio &E,
                       const Medidas_Romaneio &B, const Medidas_Romaneio &V,
                       const Medidas_Romaneio &S, const Medidas_Romaneio &X,
                       const QString &separadorDecimal)
{
    const auto cinco = [](const QString &nome, auto valor) {
        return QStringLiteral(" # ") + nome + QStringLiteral(" E=") + valor(0) +
               QStringLiteral(" | B=") + valor(1) + QStringLiteral(" | V=") + valor(2) +
               QStringLiteral(" | S=") + valor(3) + QStringLiteral(" | X=") + valor(4);
    };
    const Medidas_Romaneio *m[5] = {&E, &B, &V, &S, &X};
    return data + QStringLiteral(" | R=") + numero +
           cinco(QStringLiteral("QDE"), [&](int k) { return QString::number(m[k]->QDE); }) +
           cinco(QStringLiteral("LIQ"),
                 [&](int k) { return Texto_Peso(m[k]->PSO_LIQ, separadorDecimal); }) +
           cinco(QStringLiteral("BRU"),
                 [&](int k) { return Texto_Peso(m[k]->PSO_BRU, separadorDecimal); });
}

Progresso_Romaneio::Progresso_Romaneio(int maximo, const QLocale &locale)
    : locale_(locale), deMaximo_(QStringLiteral(" de ") + locale.toString(maximo))
{
}
