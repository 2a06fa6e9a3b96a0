#include "shared/criptografia.h"

#include "shared/excecao.h"

namespace
{

// Value of a piece of hexadecimal digits, read as the platform reads "$" followed by the
// piece: one or more digits of either case, nothing else (an empty piece included).
int hexadecimal(QStringView peca)
{
    bool ok = !peca.isEmpty();
    int valor = 0;
    for (QChar c : peca) {
        const int digito = (c >= u'0' && c <= u'9')   ? c.unicode() - u'0'
                           : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                           : (c >= u'a' && c <= u'f') ? c.unicode() - u'a' + 10
                                                      : -1;
        if (digito < 0) {
            ok = false;
            break;
        }
        valor = valor * 16 + digito;
    }
    if (!ok)
        throw Inteiro_Invalido(QLatin1Char('$') + peca.toString());
    return valor;
}

// "%1.2x": at least two hexadecimal digits, upper case.
QString doisDigitos(int valor)
{
    return QStringLiteral("%1").arg(valor, 2, 16, QLatin1Char('0')).toUpper();
}

// Key characters are taken cyclically from the first one; the position advances before
// each character of the text.
class Chave
{
public:
    explicit Chave(const QString &chave) : chave_(chave) {}
    int proximo()
    {
        posicao_ = posicao_ < chave_.size() ? posicao_ + 1 : 1;
        // The key must not be empty; an empty one leaves the values unchanged.
        return posicao_ <= chave_.size() ? chave_.at(posicao_ - 1).unicode() : 0;
    }

private:
    const QString &chave_;
    qsizetype posicao_ = 0;
};

} // namespace

QString Criptografia(const QString &acao, const QString &texto, const QString &chave)
{
    QString resultado;
    if (Remove_Espacos(texto).isEmpty())
        return resultado;
    Chave posicao(chave);
    if (acao == u"C") {
        int deslocamento = 77;
        resultado = doisDigitos(deslocamento);
        for (QChar c : texto) {
            int valor = (c.unicode() + deslocamento) % 255;
            valor ^= posicao.proximo();
            resultado += doisDigitos(valor);
            deslocamento = valor;
        }
    } else if (acao == u"D") {
        int deslocamento = hexadecimal(QStringView(texto).left(2));
        // Positions count from 1 as in the stored format's definition: the pair at i and
        // i + 1 is mid(i - 1, 2). The body runs at least once, so the pair after the start
        // pair is always read; a last unpaired digit is read alone only at position 3.
        qsizetype i = 3;
        do {
            const int valor = hexadecimal(QStringView(texto).mid(i - 1, 2));
            int t = valor ^ posicao.proximo();
            if (t <= deslocamento)
                t = t - deslocamento + 255;
            else
                t = t - deslocamento;
            resultado += QChar(static_cast<char16_t>(t));
            deslocamento = valor;
            i += 2;
        } while (i < texto.size());
    }
    return resultado;
}

QString Remove_Espacos(const QString &texto)
{
    QString resultado = texto;
    resultado.remove(QLatin1Char(' '));
    return resultado;
}
