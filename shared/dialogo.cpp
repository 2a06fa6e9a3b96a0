#include "shared/dialogo.h"

#include "shared/thread_da_interface.h"
#include "shared/traducao.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QShortcut>
#include <QPushButton>
#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <utility>

namespace
{

RespondedorDialogo respondedor;

const char16_t *recursoBotao(BotaoDialogo botao)
{
    switch (botao) {
    case BotaoDialogo::Sim:
        return u"SMsgDlgYes";
    case BotaoDialogo::Nao:
        return u"SMsgDlgNo";
    case BotaoDialogo::OK:
        return u"SMsgDlgOK";
    case BotaoDialogo::Cancelar:
        return u"SMsgDlgCancel";
    case BotaoDialogo::Abortar:
        return u"SMsgDlgAbort";
    case BotaoDialogo::Repetir:
        return u"SMsgDlgRetry";
    case BotaoDialogo::Ignorar:
        return u"SMsgDlgIgnore";
    case BotaoDialogo::Todos:
        return u"SMsgDlgAll";
    case BotaoDialogo::NaoParaTodos:
        return u"SMsgDlgNoToAll";
    case BotaoDialogo::SimParaTodos:
        return u"SMsgDlgYesToAll";
    case BotaoDialogo::Ajuda:
        return u"SMsgDlgHelp";
    case BotaoDialogo::Fechar:
        return u"SMsgDlgClose";
    }
    return u"SMsgDlgOK";
}

// The class library takes the buttons as a set and shows them in the order of its
// enumeration, which BotaoDialogo follows: sort and drop repeats the same way.
QList<BotaoDialogo> comoConjunto(QList<BotaoDialogo> botoes)
{
    std::sort(botoes.begin(), botoes.end());
    botoes.erase(std::unique(botoes.begin(), botoes.end()), botoes.end());
    return botoes;
}

// The library's own default: OK, else Yes, else Retry; the first button when none of these
// is shown.
std::optional<BotaoDialogo> padraoDaBiblioteca(const QList<BotaoDialogo> &botoes)
{
    for (BotaoDialogo b : {BotaoDialogo::OK, BotaoDialogo::Sim, BotaoDialogo::Repetir})
        if (botoes.contains(b))
            return b;
    if (!botoes.isEmpty())
        return botoes.first();
    return std::nullopt;
}

// The button that Esc presses, as the library chooses it: Cancel, else No, else OK.
std::optional<BotaoDialogo> botaoEsc(const QList<BotaoDialogo> &botoes)
{
    for (BotaoDialogo b : {BotaoDialogo::Cancelar, BotaoDialogo::Nao, BotaoDialogo::OK})
        if (botoes.contains(b))
            return b;
    return std::nullopt;
}

QMessageBox::Icon icone(TipoDialogo tipo)
{
    switch (tipo) {
    case TipoDialogo::Aviso:
        return QMessageBox::Warning;
    case TipoDialogo::Erro:
        return QMessageBox::Critical;
    case TipoDialogo::Informacao:
        return QMessageBox::Information;
    case TipoDialogo::Confirmacao:
        return QMessageBox::Question;
    case TipoDialogo::Personalizado:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

int mostraCaixa(const PedidoDialogo &pedido)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // Without a widget application there is no one to ask: say so, answer nothing.
        qWarning("%s: %s", qUtf8Printable(pedido.titulo), qUtf8Printable(pedido.texto));
        return ResultadoModal::Nenhum;
    }
    QWidget *pai = QApplication::activeModalWidget();
    if (!pai)
        pai = QApplication::activeWindow();
    QMessageBox caixa(pai);
    caixa.setIcon(icone(pedido.tipo));
    caixa.setWindowTitle(pedido.titulo);
    caixa.setTextFormat(Qt::PlainText);
    QString texto = pedido.texto;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    caixa.setText(texto);

    QList<std::pair<QPushButton *, BotaoDialogo>> botoes;
    for (qsizetype i = 0; i < pedido.botoes.size(); ++i) {
        const BotaoDialogo botao = pedido.botoes.at(i);
        auto *widget = new QPushButton(pedido.textosBotoes.value(i, Texto_Botao(botao)));
        // One role for all keeps the buttons in the order asked.
        caixa.addButton(widget, QMessageBox::ActionRole);
        botoes.append({widget, botao});
    }
    auto widgetDe = [&botoes](std::optional<BotaoDialogo> botao) -> QPushButton * {
        for (const auto &[widget, b] : botoes)
            if (botao && b == *botao)
                return widget;
        return nullptr;
    };
    QPushButton *padrao = widgetDe(pedido.padrao);
    if (!padrao) // asked for a button that is not shown
        padrao = widgetDe(padraoDaBiblioteca(pedido.botoes));
    if (padrao)
        caixa.setDefaultButton(padrao);
    if (QPushButton *esc = widgetDe(botaoEsc(pedido.botoes)))
        caixa.setEscapeButton(esc);

    // Ctrl+C puts caption, text and buttons on the clipboard, so a technician can pass a
    // failure report on as it reads.
    auto *copia = new QShortcut(QKeySequence::Copy, &caixa);
    QObject::connect(copia, &QShortcut::activated, &caixa, [&pedido] {
        QGuiApplication::clipboard()->setText(Texto_Copia_Dialogo(pedido));
    });

    caixa.exec();
    const QAbstractButton *clicado = caixa.clickedButton();
    if (!clicado)
        return ResultadoModal::Cancelar; // closed without a button, as a closed form
    for (const auto &[widget, b] : botoes)
        if (widget == clicado)
            return Resultado_Botao(b);
    return ResultadoModal::OK; // the box's own OK, added when no button was asked for
}

} // namespace

int Mostra_Dialogo(TipoDialogo tipo, const QString &texto, const QList<BotaoDialogo> &botoes,
                   int contextoAjuda, const BotaoDialogo *padrao)
{
    PedidoDialogo pedido;
    pedido.tipo = tipo;
    pedido.titulo = Titulo_Dialogo(tipo);
    pedido.texto = texto;
    pedido.botoes = comoConjunto(botoes);
    for (BotaoDialogo b : std::as_const(pedido.botoes))
        pedido.textosBotoes.append(Texto_Botao(b));
    pedido.temPadrao = padrao != nullptr;
    if (padrao)
        pedido.padrao = *padrao;
    else if (const auto proprio = padraoDaBiblioteca(pedido.botoes))
        pedido.padrao = *proprio;
    pedido.contextoAjuda = contextoAjuda;

    // The box belongs to the thread of the windows, whichever thread asks (the update's
    // phases run on one of their own); the responder of the tests is called there too.
    int resultado = ResultadoModal::Nenhum;
    Na_Thread_Da_Interface([&] { resultado = respondedor ? respondedor(pedido) : mostraCaixa(pedido); });
    return resultado;
}

QString Titulo_Dialogo(TipoDialogo tipo)
{
    switch (tipo) {
    case TipoDialogo::Aviso:
        return Texto_Traduzido(u"SMsgDlgWarning");
    case TipoDialogo::Erro:
        return Texto_Traduzido(u"SMsgDlgError");
    case TipoDialogo::Informacao:
        return Texto_Traduzido(u"SMsgDlgInformation");
    case TipoDialogo::Confirmacao:
        return Texto_Traduzido(u"SMsgDlgConfirm");
    case TipoDialogo::Personalizado:
        break;
    }
    // The library's custom dialog carries the application's title.
    return QGuiApplication::applicationDisplayName();
}

QString Texto_Botao(BotaoDialogo botao)
{
    return Texto_Traduzido(recursoBotao(botao));
}

int Resultado_Botao(BotaoDialogo botao)
{
    switch (botao) {
    case BotaoDialogo::Sim:
        return ResultadoModal::Sim;
    case BotaoDialogo::Nao:
        return ResultadoModal::Nao;
    case BotaoDialogo::OK:
        return ResultadoModal::OK;
    case BotaoDialogo::Cancelar:
        return ResultadoModal::Cancelar;
    case BotaoDialogo::Abortar:
        return ResultadoModal::Abortar;
    case BotaoDialogo::Repetir:
        return ResultadoModal::Repetir;
    case BotaoDialogo::Ignorar:
        return ResultadoModal::Ignorar;
    case BotaoDialogo::Todos:
        return ResultadoModal::Todos;
    case BotaoDialogo::NaoParaTodos:
        return ResultadoModal::NaoParaTodos;
    case BotaoDialogo::SimParaTodos:
        return ResultadoModal::SimParaTodos;
    case BotaoDialogo::Ajuda:
        return ResultadoModal::Ajuda;
    case BotaoDialogo::Fechar:
        return ResultadoModal::Fechar;
    }
    return ResultadoModal::Nenhum;
}

RespondedorDialogo Instala_Respondedor_Dialogo(RespondedorDialogo novo)
{
    return std::exchange(respondedor, std::move(novo));
}

QString Texto_Copia_Dialogo(const PedidoDialogo &pedido)
{
    const QString linha = QStringLiteral("---------------------------\n");
    QStringList botoes;
    for (qsizetype i = 0; i < pedido.botoes.size(); ++i)
        botoes << pedido.textosBotoes.value(i, Texto_Botao(pedido.botoes.at(i))).remove(QLatin1Char('&'));
    QString texto = pedido.texto;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return linha + pedido.titulo + QLatin1Char('\n') + linha + texto + QLatin1Char('\n') + linha
           + botoes.join(QStringLiteral("   ")) + QLatin1Char('\n') + linha;
}
