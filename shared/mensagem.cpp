/*
 * Turns a catalogue code and a caller's text into a dialog. Texto_Mensagem builds the text from
 * the code's row: either a fixed prefix followed by the caller's text, or a sequence of pieces.
 * Mensagem takes the dialog kind and buttons from the row's type and returns the button chosen.
 * For a code without a row, both give an empty result: a null string, or 0.
 */
#include "shared/mensagem.h"

#include "shared/catalogo_mensagens.h"
#include "shared/dialogo.h"
#include "shared/globais.h"

QString Texto_Mensagem(std::uint16_t codigo, const QString &texto)
{
    const LinhaCatalogo *linha = Linha_Catalogo(codigo);
    if (!linha)
        return QString();
    // Never null for a code with a row, even when every piece is empty.
    QString resultado = QStringLiteral("");
    // A row with a fixed text returns here, so its composition is not used; the caller's text
    // follows the fixed part directly.
    if (linha->fixo) {
        resultado += QStringView(linha->fixo);
        resultado += texto;
        return resultado;
    }
    for (const Parte &parte : linha->composicao) {
        switch (parte.peca) {
        case Peca::Fixo:
            resultado += QStringView(parte.fixo);
            break;
        case Peca::Texto:
            resultado += texto;
            break;
        case Peca::Usuario:
            // The name comes from the global Nme_Usu as it stands at the moment of the call.
            resultado += Nme_Usu;
            break;
        }
    }
    return resultado;
}

std::uint16_t Mensagem(std::uint16_t codigo, const QString &texto)
{
    const LinhaCatalogo *linha = Linha_Catalogo(codigo);
    if (!linha)
        return 0;
    const QString composto = Texto_Mensagem(codigo, texto);
    const QList<BotaoDialogo> simNao{BotaoDialogo::Sim, BotaoDialogo::Nao};
    const QList<BotaoDialogo> ok{BotaoDialogo::OK};
    int resultado = ResultadoModal::Nenhum;
    switch (linha->tipo) {
    case TipoLinha::Informacao:
        resultado = Mostra_Dialogo(TipoDialogo::Informacao, composto, ok, 0);
        break;
    case TipoLinha::Erro:
        resultado = Mostra_Dialogo(TipoDialogo::Erro, composto, ok, 0);
        break;
    case TipoLinha::Confirmacao:
        resultado = Mostra_Dialogo(TipoDialogo::Confirmacao, composto, simNao, 0);
        break;
    // Differs from Confirmacao only in passing Nao to Mostra_Dialogo as the extra argument.
    case TipoLinha::ConfirmacaoNao: {
        const BotaoDialogo nao = BotaoDialogo::Nao;
        resultado = Mostra_Dialogo(TipoDialogo::Confirmacao, composto, simNao, 0, &nao);
        break;
    }
    }
    return static_cast<std::uint16_t>(resultado);
}
