/*
 * Tests the message layer at three levels: the catalogue read as data, the dialog requests a
 * recorder captures, and real QMessageBox dialogs shown offscreen and driven by keys or clicks.
 * Catalogue tests compare Texto_Mensagem with expected texts that use \r\n breaks. Recorder tests
 * create a DialogosGravados for their scope; Mensagem or Mostra_Dialogo then produce a
 * PedidoDialogo, and Responde can queue answers. Real-dialog tests go through comCaixaReal, which
 * finds the open modal box from a timer while the blocking call runs inside its event loop. Every
 * test starts and ends with Reinicia_Globais, so values such as Nme_Usu or an installed responder
 * do not carry into the next test.
 */
#include "apoio/dialogos_gravados.h"
#include "shared/catalogo_mensagens.h"
#include "shared/dialogo.h"
#include "shared/globais.h"
#include "shared/mensagem.h"
#include "shared/traducao.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

// QTest data columns and QFETCH need these enums registered as metatypes; without the declarations
// the _data tables would not compile.
Q_DECLARE_METATYPE(TipoDialogo)
Q_DECLARE_METATYPE(BotaoDialogo)

namespace
{

// What the real dialog showed.
struct CaixaVista {
    // The caption of the box, compared with the expected title for each kind of dialog.
    QString titulo;
    QString texto;
    // Button captions in the order QMessageBox::buttons() gives, mnemonic markers such as "&"
    // kept.
    QStringList botoes;
    // Captions of the default, focused and escape buttons. Each is empty when the box has no such
    // button, or when the focused widget is not a button.
    QString padrao;
    QString foco;
    QString esc;
    // NoIcon when the box sets no icon, which is what custom dialogs are expected to show.
    QMessageBox::Icon icone = QMessageBox::NoIcon;
};

// Runs `chamada`, which shows a real modal dialog, and acts on that dialog from the event
// loop: `acao` presses keys or clicks. Returns what the dialog showed.
std::optional<CaixaVista> comCaixaReal(const std::function<void(QMessageBox *)> &acao,
                                       const std::function<void()> &chamada)
{
    // Stays empty when no visible modal box turns up in time, so the caller can fail with "no
    // dialog was shown" instead of reading a missing value.
    std::optional<CaixaVista> vista;
    // Counts polls. With up to 200 tries 10 ms apart, the box has roughly two seconds to appear
    // before the search gives up without acting.
    int tentativas = 0;
    // Held in a std::function so the lambda can schedule itself again by name. It captures locals
    // by reference, which only works because every timer fires while chamada is still running its
    // modal loop.
    std::function<void()> procura = [&]() {
        auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The active modal widget may still be some other widget, or the box may not be shown yet;
        // in both cases it tries again later rather than reading a half-built box.
        if (!caixa || !caixa->isVisible()) {
            if (++tentativas < 200)
                QTimer::singleShot(10, procura);
            return;
        }
        CaixaVista v;
        v.titulo = caixa->windowTitle();
        v.texto = caixa->text();
        for (QAbstractButton *b : caixa->buttons())
            v.botoes.append(b->text());
        // defaultButton() is null when the box sets no default, hence the check before taking its
        // text.
        v.padrao = caixa->defaultButton() ? caixa->defaultButton()->text() : QString();
        // Only a focused button counts; any other focused widget leaves foco empty.
        if (auto *b = qobject_cast<QAbstractButton *>(caixa->focusWidget()))
            v.foco = b->text();
        v.esc = caixa->escapeButton() ? caixa->escapeButton()->text() : QString();
        v.icone = caixa->icon();
        // Everything is read before acao runs, because acao closes the box and may destroy its
        // buttons.
        vista = v;
        acao(caixa);
    };
    // A zero timer is only handled once an event loop runs. By then chamada has opened the
    // dialog's own modal loop, so the first poll usually finds the box at once.
    QTimer::singleShot(0, procura);
    // Blocks until the box is closed by acao or the retry budget runs out.
    chamada();
    return vista;
}

// A key as the user types it: to the widget that has the focus (the offscreen platform
// may not activate the window, so ask the box which of its widgets has it).
void tecla(QMessageBox *caixa, Qt::Key chave)
{
    // The application-wide focus widget is preferred. If the window was never activated this is
    // null, so the box's own focus widget is used, then the box itself.
    QWidget *alvo = QApplication::focusWidget();
    if (!alvo)
        alvo = caixa->focusWidget();
    QTest::keyClick(alvo ? alvo : caixa, chave);
}

void clica(QMessageBox *caixa, const QString &texto)
{
    // The match is on the exact caption, mnemonic marker included: "&Sim", not "Sim".
    for (QAbstractButton *b : caixa->buttons())
        if (b->text() == texto) {
            b->click();
            return;
        }
    caixa->done(0); // not found: close so the test fails instead of hanging
}

} // namespace

class TstMensagem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both init and cleanup reset the globals, so each test begins from the same state and leaves
    // nothing behind.
    void init();
    void cleanup();

    // The catalogue as data.
    void contagens();
    void textos_data();
    void textos();
    void todasAsLinhas();
    void acentos();
    void semLinha_data();
    void semLinha();
    void mensagem309();
    void mensagem354();
    void textoDoChamadorIntacto();

    // Requests as the recorder sees them.
    void pedidos_data();
    void pedidos();
    void respostaEnfileirada();
    void traducoes();
    void titulos_data();
    void titulos();
    void botoes_data();
    void botoes();
    void conjuntoDeBotoes();
    void respondedorAnterior();

    // The real dialog, offscreen.
    void real_data();
    void real();
    void realMostraDialogo_data();
    void realMostraDialogo();
};

void TstMensagem::init()
{
    Reinicia_Globais();
    // The display name is what custom dialogs show as their title (see titulos and
    // conjuntoDeBotoes), so it is set before each test.
    QCoreApplication::setApplicationName(u"manutencao"_s);
    QGuiApplication::setApplicationDisplayName(u"Quelvani - Atualização da Base de Dados"_s);
}

void TstMensagem::cleanup()
{
    Reinicia_Globais();
}

void TstMensagem::contagens()
{
    // Counters per row kind: i information, e error, c confirmation, cn confirmation defaulting to
    // No.
    int i = 0, e = 0, c = 0, cn = 0;
    QList<int> codigos;
    for (const LinhaCatalogo &l : Catalogo_Mensagens()) {
        codigos.append(l.codigo);
        switch (l.tipo) {
        case TipoLinha::Informacao:
            ++i;
            break;
        case TipoLinha::Erro:
            ++e;
            break;
        case TipoLinha::Confirmacao:
            ++c;
            break;
        case TipoLinha::ConfirmacaoNao:
            ++cn;
            break;
        }
        // Every row has exactly one source of fixed wording: either a fixed text or a non-empty
        // composition, never both and never neither.
        QVERIFY((l.fixo == nullptr) != l.composicao.empty());
    }
    // 192 + 29 + 1 + 1 = 223 rows, which matches the codes 248 to 471 (224 values) minus the gap
    // at 433.
    QCOMPARE(i, 192);
    QCOMPARE(c, 29);
    QCOMPARE(e, 1);
    QCOMPARE(cn, 1);
    QList<int> esperados;
    // The catalogue must be in ascending code order with no gaps other than 433, because the list
    // is compared element by element.
    for (int codigo = 248; codigo <= 471; ++codigo)
        if (codigo != 433)
            esperados.append(codigo);
    QCOMPARE(codigos, esperados);
    // Single rows checked by kind: 249 is the only error row and 251 the only confirmation
    // defaulting to No.
    QCOMPARE(Linha_Catalogo(249)->tipo, TipoLinha::Erro);
    QCOMPARE(Linha_Catalogo(251)->tipo, TipoLinha::ConfirmacaoNao);
    QCOMPARE(Linha_Catalogo(354)->tipo, TipoLinha::Confirmacao);
    QCOMPARE(Linha_Catalogo(460)->tipo, TipoLinha::Confirmacao);
    // Six rows use a composition instead of a fixed prefix; each of the two kinds is checked by a
    // row in textos_data.
    int compostas = 0;
    for (const LinhaCatalogo &l : Catalogo_Mensagens())
        compostas += l.composicao.empty() ? 0 : 1;
    QCOMPARE(compostas, 6);
}

void TstMensagem::textos_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto");
    // usuario is put into Nme_Usu before composing; rows 309 and 316 start their text with it.
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("esperado");
    const QString t = u"TEXTO"_s;
    QTest::newRow("248 text alone") << 248 << t << QString() << t;
    QTest::newRow("249 text alone") << 249 << t << QString() << t;
    QTest::newRow("250 text alone") << 250 << t << QString() << t;
    QTest::newRow("251 text alone") << 251 << t << QString() << t;
    // A row that is only the caller's text, given no text, composes to an empty result; textos
    // still requires it to be non-null.
    QTest::newRow("248 empty") << 248 << QString() << QString() << QString();
    QTest::newRow("252 fixed + text")
        << 252 << t << QString() << u"Não existe relatório disponível!\r\nTEXTO"_s;
    QTest::newRow("254 several lines")
        << 254 << QString() << QString()
        << u"O limite de 3 tentativas de acesso ao sistema foi atingido.\r\n\r\nPor medida de "
           u"segurança este usuário será bloqueado!\r\n"_s;
    // The caller's text follows the fixed lines directly, so a text beginning with \r\n leaves an
    // empty line in between.
    QTest::newRow("262 start-up")
        << 262 << u"\r\nfalhou"_s << QString()
        << u"Não é permitido Incluir/Alterar/Excluir\r\n\r\nCaso seja "
           u"necessário,\r\nentre em contato com a Quelvani\r\n\r\nfalhou"_s;
    // Composed rows 268 and 269 put the caller's text first and the fixed wording after it.
    QTest::newRow("268")
        << 268 << u"Peso"_s << QString()
        << u"Peso\r\n\r\nconstante na Etiqueta é\r\ndiferente do que foi informado!"_s;
    QTest::newRow("269")
        << 269 << u"Peso"_s << QString()
        << u"Peso\r\n\r\nconstante no Romaneio é\r\ndiferente do que foi informado!"_s;
    QTest::newRow("270 empty") << 270 << QString() << QString()
                               << u"Operação realizada com sucesso!\r\n"_s;
    QTest::newRow("274") << 274 << u"\r\nORA-00942"_s << QString()
                         << u"Não foi possível realizar esta operação!\r\n\r\nORA-00942"_s;
    // Row 284 has an empty fixed first line, so the result starts with a bare line break.
    QTest::newRow("284 empty first line") << 284 << t << QString() << u"\r\nTEXTO"_s;
    QTest::newRow("309 support") << 309 << t << u"SUPORTE"_s << u"SUPORTE, ATENÇÃO: \r\nTEXTO"_s;
    QTest::newRow("309 ordinary") << 309 << t << QString() << u", ATENÇÃO: \r\nTEXTO"_s;
    QTest::newRow("316 support")
        << 316 << t << u"SUPORTE"_s
        << u"SUPORTE, você não tem permissão para selecionar esse relatório.\r\n\r\nFavor entrar "
           u"em contato como o Administrador do Sistema.\r\nTEXTO"_s;
    QTest::newRow("318 accents")
        << 318 << QString() << QString()
        << u"ALERTA DE COTAÇÃO!\r\n\r\nExiste requisição fechada para geração de nova cotação.\r\n"_s;
    QTest::newRow("325 percent") << 325 << QString() << QString()
                                 << u"Soma do percentual é inferior a 100%\r\n"_s;
    // Some rows join the caller's text on the same line, with no break in between.
    QTest::newRow("330 same line")
        << 330 << u"Venda"_s << QString() << u"Pedido deve ser do tipo = Venda"_s;
    QTest::newRow("354") << 354 << u"1 a 10"_s << QString()
                         << u"Valor digitado fora do intervalo permitido!\r\n\r\n1 a 10\r\n\r\n"
                            u"Permanece o valor digitado?"_s;
    QTest::newRow("387 quotes") << 387 << QString() << QString()
                                << u"Etiqueta com qualidade \"Indústria\"!\r\n"_s;
    QTest::newRow("432 quotes")
        << 432 << QString() << QString()
        << u"Não é possível fazer romaneio\r\ncom um produto de origem \"IMPORTADO\"\r\npara um "
           u"pomar \"PRÓPRIO\"\r\n"_s;
    QTest::newRow("448") << 448 << t << QString()
                         << u"TEXTO\r\n\r\nReduza o período ou altere alguns filtros."_s;
    QTest::newRow("450 same line")
        << 450 << u"1 e 2"_s << QString() << u"O valor digitado deve estar entre 1 e 2"_s;
    // Row 453 ends its fixed text with no line break, so "Pedido referenciado!" and the caller's
    // text run together.
    QTest::newRow("453 no line break") << 453 << t << QString() << u"Pedido referenciado!TEXTO"_s;
    QTest::newRow("471 last")
        << 471 << QString() << QString()
        << u"ALERTA DE PEDIDOS EM ABERTO!\r\n\r\nPor favor, verifique no relatório de pedidos que "
           u"há pedidos em aberto ou fechados e não quitados.\r\n"_s;
}

void TstMensagem::textos()
{
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    QFETCH(QString, usuario);
    QFETCH(QString, esperado);
    Nme_Usu = usuario;
    const QString composto = Texto_Mensagem(static_cast<std::uint16_t>(codigo), texto);
    // A null result means the code has no row (see semLinha), so even an empty composed text has
    // to be non-null.
    QVERIFY(!composto.isNull());
    QCOMPARE(composto, esperado);

    // The same text must come out through Mensagem: the recorded request carries exactly the
    // composed string.
    DialogosGravados gravados;
    Mensagem(static_cast<std::uint16_t>(codigo), texto);
    QCOMPARE(gravados.Pedidos().size(), 1);
    QCOMPARE(gravados.Pedidos().first().texto, esperado);
}

void TstMensagem::todasAsLinhas()
{
    // Every row shows one dialog of its kind with its composed text, help context 0.
    Nme_Usu = u"SUPORTE"_s;
    for (const LinhaCatalogo &l : Catalogo_Mensagens()) {
        DialogosGravados gravados;
        const std::uint16_t resultado = Mensagem(l.codigo, u"xyz"_s);
        QCOMPARE(gravados.Pedidos().size(), 1);
        const PedidoDialogo &p = gravados.Pedidos().first();
        QCOMPARE(p.texto, Texto_Mensagem(l.codigo, u"xyz"_s));
        // The caller's text "xyz" has to appear in every row's dialog, whatever the row's layout.
        QVERIFY2(p.texto.contains(u"xyz"_s), qPrintable(QString::number(l.codigo)));
        QCOMPARE(p.contextoAjuda, 0);
        switch (l.tipo) {
        case TipoLinha::Informacao:
        case TipoLinha::Erro:
            QCOMPARE(p.tipo,
                     l.tipo == TipoLinha::Erro ? TipoDialogo::Erro : TipoDialogo::Informacao);
            QCOMPARE(p.botoes, QList<BotaoDialogo>{BotaoDialogo::OK});
            // With no answer queued, the recorder answers with the dialog's default button.
            // Information rows set none and return OK (1).
            QVERIFY(!p.temPadrao);
            QCOMPARE(resultado, 1);
            break;
        case TipoLinha::Confirmacao:
        case TipoLinha::ConfirmacaoNao:
            QCOMPARE(p.tipo, TipoDialogo::Confirmacao);
            QCOMPARE(p.botoes, (QList<BotaoDialogo>{BotaoDialogo::Sim, BotaoDialogo::Nao}));
            // Only ConfirmacaoNao rows set an explicit default (No, 7). Plain confirmations rely
            // on the implicit default Yes and return 6.
            QCOMPARE(p.temPadrao, l.tipo == TipoLinha::ConfirmacaoNao);
            QCOMPARE(resultado, l.tipo == TipoLinha::ConfirmacaoNao ? 7 : 6);
            break;
        }
        // The fixed text is the start of the dialog text (rows with a fixed text).
        if (l.fixo)
            QVERIFY(p.texto.startsWith(QStringView(l.fixo)));
    }
}

void TstMensagem::acentos()
{
    // Accented letters are single UTF-16 code units, not bytes of their UTF-8 form.
    const QString sucesso = Texto_Mensagem(270, QString());
    // "Operação realizada com sucesso!\r\n" has ç and ã at indexes 5 and 6 and 33 code units in
    // all. Text read as UTF-8 bytes would be longer and put other values at those indexes.
    QCOMPARE(sucesso.at(5).unicode(), 0x00E7); // ç
    QCOMPARE(sucesso.at(6).unicode(), 0x00E3); // ã
    QCOMPARE(sucesso.size(), 33);
    // With no user name, row 309 begins ", ATENÇÃO: ", so index 6 is the Ç.
    QCOMPARE(Texto_Mensagem(309, QString()).at(6).unicode(), 0x00C7); // Ç of ATENÇÃO
    // "Informação": ç at index 7. "&Não": ã at index 2, after the mnemonic marker.
    QCOMPARE(Titulo_Dialogo(TipoDialogo::Informacao).at(7).unicode(), 0x00E7);
    QCOMPARE(Texto_Botao(BotaoDialogo::Nao).at(2).unicode(), 0x00E3);
}

void TstMensagem::semLinha_data()
{
    QTest::addColumn<int>("codigo");
    // Codes just below and just above the catalogue (247, 472), the one gap (433), and the two
    // ends of the uint16 range.
    QTest::newRow("0") << 0;
    QTest::newRow("247") << 247;
    QTest::newRow("433") << 433;
    QTest::newRow("472") << 472;
    QTest::newRow("65535") << 65535;
}

void TstMensagem::semLinha()
{
    QFETCH(int, codigo);
    DialogosGravados gravados;
    // A code with no row shows nothing and returns 0, a value no button result uses.
    QCOMPARE(Mensagem(static_cast<std::uint16_t>(codigo), u"nada"_s), 0);
    QVERIFY(gravados.Pedidos().isEmpty());
    QVERIFY(Texto_Mensagem(static_cast<std::uint16_t>(codigo), u"nada"_s).isNull());
    QVERIFY(Linha_Catalogo(static_cast<std::uint16_t>(codigo)) == nullptr);
}

void TstMensagem::mensagem309()
{
    DialogosGravados gravados;
    QCOMPARE(Mensagem(309, u"Verifique o estoque."_s), 1);
    const QString texto = gravados.Pedidos().first().texto;
    // An empty Nme_Usu leaves the message beginning with the comma, and the caller's text lands on
    // a line of its own.
    QVERIFY(texto.startsWith(u", ATENÇÃO: \r\n"_s));
    QCOMPARE(texto.split(u"\r\n"_s), (QStringList{u", ATENÇÃO: "_s, u"Verifique o estoque."_s}));
}

void TstMensagem::mensagem354()
{
    DialogosGravados gravados;
    // The queued No answers this one request, so Mensagem returns 7 instead of the default.
    gravados.Responde(ResultadoModal::Nao);
    QCOMPARE(Mensagem(354, u"Mínimo 1, máximo 10"_s), 7);
    const PedidoDialogo &p = gravados.Pedidos().first();
    // Five lines: fixed line, blank, caller text, blank, question. The blanks come from the
    // doubled \r\n around the caller's text.
    QCOMPARE(p.texto.split(u"\r\n"_s),
             (QStringList{u"Valor digitado fora do intervalo permitido!"_s, QString(),
                          u"Mínimo 1, máximo 10"_s, QString(), u"Permanece o valor digitado?"_s}));
    QCOMPARE(p.tipo, TipoDialogo::Confirmacao);
    QCOMPARE(p.textosBotoes, (QStringList{u"&Sim"_s, u"&Não"_s}));
}

void TstMensagem::textoDoChamadorIntacto()
{
    DialogosGravados gravados;
    const QString original = u"linha"_s;
    QString texto = original;
    // Rows 252 and 268 add their fixed wording on opposite sides of the caller's text. The
    // caller's string must come back unchanged after both.
    Mensagem(252, texto);
    Mensagem(268, texto);
    QCOMPARE(texto, original);
}

void TstMensagem::pedidos_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<TipoDialogo>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("botoes");
    QTest::addColumn<bool>("temPadrao");
    QTest::addColumn<BotaoDialogo>("padrao");
    QTest::addColumn<int>("resultado");
    // Button captions as recorded in textosBotoes, mnemonic markers included.
    const QStringList ok{u"OK"_s};
    const QStringList simNao{u"&Sim"_s, u"&Não"_s};
    QTest::newRow("248 empty still shows")
        << 248 << QString() << TipoDialogo::Informacao << u"Informação"_s << ok << false
        << BotaoDialogo::OK << 1;
    QTest::newRow("249 error") << 249 << u"falha"_s << TipoDialogo::Erro << u"Erro"_s << ok << false
                               << BotaoDialogo::OK << 1;
    QTest::newRow("250 question") << 250 << u"Continuar?"_s << TipoDialogo::Confirmacao
                                  << u"Confirmar"_s << simNao << false << BotaoDialogo::Sim << 6;
    QTest::newRow("251 defaults to No")
        << 251 << u"Apagar?"_s << TipoDialogo::Confirmacao << u"Confirmar"_s << simNao << true
        << BotaoDialogo::Nao << 7;
    QTest::newRow("270 success") << 270 << QString() << TipoDialogo::Informacao << u"Informação"_s
                                 << ok << false << BotaoDialogo::OK << 1;
    // Row 274 reports a failure, yet it is still an information dialog with OK, not an error
    // dialog.
    QTest::newRow("274 failure") << 274 << u"\r\nerro"_s << TipoDialogo::Informacao
                                 << u"Informação"_s << ok << false << BotaoDialogo::OK << 1;
}

void TstMensagem::pedidos()
{
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    QFETCH(TipoDialogo, tipo);
    QFETCH(QString, titulo);
    QFETCH(QStringList, botoes);
    QFETCH(bool, temPadrao);
    QFETCH(BotaoDialogo, padrao);
    QFETCH(int, resultado);
    DialogosGravados gravados;
    QCOMPARE(Mensagem(static_cast<std::uint16_t>(codigo), texto), resultado);
    QCOMPARE(gravados.Pedidos().size(), 1);
    const PedidoDialogo &p = gravados.Pedidos().first();
    QCOMPARE(p.tipo, tipo);
    QCOMPARE(p.titulo, titulo);
    QCOMPARE(QStringList(p.textosBotoes), botoes);
    QCOMPARE(p.temPadrao, temPadrao);
    QCOMPARE(p.padrao, padrao);
    QCOMPARE(p.contextoAjuda, 0);
    QCOMPARE(p.texto, Texto_Mensagem(static_cast<std::uint16_t>(codigo), texto));
}

void TstMensagem::respostaEnfileirada()
{
    DialogosGravados gravados;
    // Answers are used in the order they were queued, one per request.
    gravados.Responde(ResultadoModal::Nao);
    gravados.Responde(ResultadoModal::Sim);
    // 250 takes the first queued answer (No, 7) and 251 takes the second (Yes, 6). The third call
    // finds the queue empty and gets 251's default, No (7).
    QCOMPARE(Mensagem(250, QString()), 7);
    QCOMPARE(Mensagem(251, QString()), 6);
    QCOMPARE(Mensagem(251, QString()), 7); // queue empty: the default button
    QCOMPARE(gravados.Pedidos().size(), 3);
}

void TstMensagem::traducoes()
{
    const auto tabela = Traducoes_Dialogo();
    // 18 resource entries; the first and last names pin the order of the table.
    QCOMPARE(tabela.size(), size_t{18});
    QCOMPARE(QStringView(tabela.front().recurso), u"SMsgDlgWarning");
    QCOMPARE(QStringView(tabela.back().recurso), u"SMsgDlgClose");
    QCOMPARE(Texto_Traduzido(u"SMsgDlgHelpNone"), u"No help available"_s);
    QCOMPARE(Texto_Traduzido(u"SMsgDlgHelpHelp"), u"Ajuda"_s);
    // Retry is left in English, unlike the other captions (see botoes_data).
    QCOMPARE(Texto_Traduzido(u"SMsgDlgRetry"), u"&Retry"_s);
    QCOMPARE(Texto_Traduzido(u"SMsgDlgOK"), u"OK"_s);
    QVERIFY(!Texto_Traduzido(u"SMsgDlgHelp").isEmpty());
    // An unknown resource name returns a null string, not an empty one.
    QVERIFY(Texto_Traduzido(u"SMsgDlgNada").isNull());
}

void TstMensagem::titulos_data()
{
    QTest::addColumn<TipoDialogo>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("warning") << TipoDialogo::Aviso << u"Atenção"_s;
    QTest::newRow("error") << TipoDialogo::Erro << u"Erro"_s;
    QTest::newRow("information") << TipoDialogo::Informacao << u"Informação"_s;
    QTest::newRow("confirmation") << TipoDialogo::Confirmacao << u"Confirmar"_s;
    // Custom dialogs take the application display name set in init as their title.
    QTest::newRow("custom: application title")
        << TipoDialogo::Personalizado << u"Quelvani - Atualização da Base de Dados"_s;
}

void TstMensagem::titulos()
{
    QFETCH(TipoDialogo, tipo);
    QFETCH(QString, titulo);
    QCOMPARE(Titulo_Dialogo(tipo), titulo);
}

void TstMensagem::botoes_data()
{
    QTest::addColumn<BotaoDialogo>("botao");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("resultado");
    QTest::newRow("Yes") << BotaoDialogo::Sim << u"&Sim"_s << 6;
    QTest::newRow("No") << BotaoDialogo::Nao << u"&Não"_s << 7;
    QTest::newRow("OK") << BotaoDialogo::OK << u"OK"_s << 1;
    QTest::newRow("Cancel") << BotaoDialogo::Cancelar << u"Cancelar"_s << 2;
    QTest::newRow("Abort") << BotaoDialogo::Abortar << u"&Abortar"_s << 3;
    // The caption stays "&Retry"; the result numbers are the values Mensagem and Mostra_Dialogo
    // return for each button.
    QTest::newRow("Retry stays English") << BotaoDialogo::Repetir << u"&Retry"_s << 4;
    QTest::newRow("Ignore") << BotaoDialogo::Ignorar << u"&Ignorar"_s << 5;
    QTest::newRow("All") << BotaoDialogo::Todos << u"&Todos"_s << 12;
    QTest::newRow("No to all") << BotaoDialogo::NaoParaTodos << u"&Não para Todos"_s << 13;
    QTest::newRow("Yes to all") << BotaoDialogo::SimParaTodos << u"Sim para &Todos"_s << 14;
    QTest::newRow("Help") << BotaoDialogo::Ajuda << u"&Ajuda"_s << 9;
    QTest::newRow("Close") << BotaoDialogo::Fechar << u"&Fechar"_s << 8;
}

void TstMensagem::botoes()
{
    QFETCH(BotaoDialogo, botao);
    QFETCH(QString, texto);
    QFETCH(int, resultado);
    QCOMPARE(Texto_Botao(botao), texto);
    QCOMPARE(Resultado_Botao(botao), resultado);
}

void TstMensagem::conjuntoDeBotoes()
{
    // The buttons are a set shown in the library's order; the default is OK, else Yes.
    DialogosGravados gravados;
    // The list is treated as a set. Cancel, No, Yes, No becomes Yes, No, Cancel, with the
    // duplicate No dropped and the order fixed regardless of input.
    Mostra_Dialogo(
        TipoDialogo::Aviso, u"x"_s,
        {BotaoDialogo::Cancelar, BotaoDialogo::Nao, BotaoDialogo::Sim, BotaoDialogo::Nao});
    const PedidoDialogo &p = gravados.Pedidos().first();
    QCOMPARE(p.botoes,
             (QList<BotaoDialogo>{BotaoDialogo::Sim, BotaoDialogo::Nao, BotaoDialogo::Cancelar}));
    QCOMPARE(QStringList(p.textosBotoes), (QStringList{u"&Sim"_s, u"&Não"_s, u"Cancelar"_s}));
    QCOMPARE(p.titulo, u"Atenção"_s);
    // No default was passed, so temPadrao stays false, but padrao still reports Yes, the button
    // used when nothing else is chosen.
    QVERIFY(!p.temPadrao);
    QCOMPARE(p.padrao, BotaoDialogo::Sim);
    const BotaoDialogo fechar = BotaoDialogo::Fechar;
    // Help context 17 and a pointer to the default button. Passing the pointer sets temPadrao, and
    // the context is carried into the request unchanged.
    Mostra_Dialogo(TipoDialogo::Personalizado, u"y"_s, {BotaoDialogo::Fechar, BotaoDialogo::OK}, 17,
                   &fechar);
    const PedidoDialogo &q = gravados.Pedidos().last();
    QCOMPARE(q.botoes, (QList<BotaoDialogo>{BotaoDialogo::OK, BotaoDialogo::Fechar}));
    QVERIFY(q.temPadrao);
    QCOMPARE(q.padrao, BotaoDialogo::Fechar);
    QCOMPARE(q.contextoAjuda, 17);
    QCOMPARE(q.titulo, u"Quelvani - Atualização da Base de Dados"_s);
}

void TstMensagem::respondedorAnterior()
{
    int chamadas = 0;
    // Counts its calls and answers 42, a value no button returns, so its answers are easy to tell
    // apart.
    const RespondedorDialogo meu = [&chamadas](const PedidoDialogo &) {
        ++chamadas;
        return 42;
    };
    // Installing returns the responder it replaces; an empty function means none was installed.
    const RespondedorDialogo antes = Instala_Respondedor_Dialogo(meu);
    QVERIFY(!antes); // none installed between tests
    QCOMPARE(Mensagem(270, QString()), 42);
    QCOMPARE(chamadas, 1);
    {
        // The recorder installs itself over the current responder and restores it when it goes out
        // of scope. Inside, Mensagem returns the default OK (1) and ours is not called.
        DialogosGravados gravados; // stacks over ours and puts it back
        QCOMPARE(Mensagem(270, QString()), 1);
    }
    QCOMPARE(Mensagem(270, QString()), 42);
    // Installing an empty responder removes the current one and hands it back. Calling it directly
    // makes the third call: 966, 972 and 975.
    const RespondedorDialogo devolvido = Instala_Respondedor_Dialogo({});
    QVERIFY(devolvido);
    QCOMPARE(devolvido(PedidoDialogo{}), 42);
    QCOMPARE(chamadas, 3);
}

void TstMensagem::real_data()
{
    QTest::addColumn<int>("codigo");
    // "click:" is followed by the exact caption, so "click:&Sim" presses the Yes button.
    QTest::addColumn<QString>("acao"); // "Enter", "Esc", a key letter, or "click:<caption>"
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("botoes");
    QTest::addColumn<QString>("padrao");
    // A real box shows \r\n breaks as \n, so expected texts here use \n only.
    QTest::addColumn<QString>("texto"); // as the box shows it
    QTest::addColumn<int>("icone");
    QTest::addColumn<int>("resultado");
    const QStringList ok{u"OK"_s};
    const QStringList simNao{u"&Sim"_s, u"&Não"_s};
    const int info = QMessageBox::Information;
    const int pergunta = QMessageBox::Question;
    const QString sucesso = u"Operação realizada com sucesso!\nTEXTO"_s;
    QTest::newRow("270 Enter") << 270 << u"Enter"_s << u"Informação"_s << ok << u"OK"_s << sucesso
                               << info << 1;
    QTest::newRow("270 Esc") << 270 << u"Esc"_s << u"Informação"_s << ok << u"OK"_s << sucesso
                             << info << 1;
    QTest::newRow("270 click") << 270 << u"click:OK"_s << u"Informação"_s << ok << u"OK"_s
                               << sucesso << info << 1;
    QTest::newRow("248 text alone")
        << 248 << u"Enter"_s << u"Informação"_s << ok << u"OK"_s << u"TEXTO"_s << info << 1;
    QTest::newRow("249 error") << 249 << u"Enter"_s << u"Erro"_s << ok << u"OK"_s << u"TEXTO"_s
                               << int(QMessageBox::Critical) << 1;
    QTest::newRow("250 Enter: Yes, the dialog's own default")
        << 250 << u"Enter"_s << u"Confirmar"_s << simNao << u"&Sim"_s << u"TEXTO"_s << pergunta
        << 6;
    QTest::newRow("250 Esc: No") << 250 << u"Esc"_s << u"Confirmar"_s << simNao << u"&Sim"_s
                                 << u"TEXTO"_s << pergunta << 7;
    // N and S act as the mnemonics of "&Não" and "&Sim".
    QTest::newRow("250 key N") << 250 << u"N"_s << u"Confirmar"_s << simNao << u"&Sim"_s
                               << u"TEXTO"_s << pergunta << 7;
    // Row 251 makes No the default, so Enter answers No (7), unlike row 250.
    QTest::newRow("251 Enter: No") << 251 << u"Enter"_s << u"Confirmar"_s << simNao << u"&Não"_s
                                   << u"TEXTO"_s << pergunta << 7;
    QTest::newRow("251 click Yes") << 251 << u"click:&Sim"_s << u"Confirmar"_s << simNao
                                   << u"&Não"_s << u"TEXTO"_s << pergunta << 6;
    QTest::newRow("251 key S") << 251 << u"S"_s << u"Confirmar"_s << simNao << u"&Não"_s
                               << u"TEXTO"_s << pergunta << 6;
    QTest::newRow("354 lines") << 354 << u"click:&Não"_s << u"Confirmar"_s << simNao << u"&Sim"_s
                               << u"Valor digitado fora do intervalo permitido!\n\nTEXTO\n\n"
                                  u"Permanece o valor digitado?"_s
                               << pergunta << 7;
}

void TstMensagem::real()
{
    QFETCH(int, codigo);
    QFETCH(QString, acao);
    QFETCH(QString, titulo);
    QFETCH(QStringList, botoes);
    QFETCH(QString, padrao);
    QFETCH(QString, texto);
    QFETCH(int, icone);
    QFETCH(int, resultado);
    int obtido = -1;
    const auto vista = comCaixaReal(
        [&acao](QMessageBox *caixa) {
            if (acao == u"Enter")
                tecla(caixa, Qt::Key_Return);
            else if (acao == u"Esc")
                tecla(caixa, Qt::Key_Escape);
            else if (acao == u"S")
                tecla(caixa, Qt::Key_S);
            else if (acao == u"N")
                tecla(caixa, Qt::Key_N);
            else
                clica(caixa, acao.mid(6));
        },
        [&] { obtido = Mensagem(static_cast<std::uint16_t>(codigo), u"TEXTO"_s); });
    QVERIFY2(vista, "no dialog was shown");
    QCOMPARE(vista->titulo, titulo);
    QCOMPARE(vista->botoes, botoes);
    QCOMPARE(vista->padrao, padrao);
    // The default button must also hold the focus when the box opens, otherwise Enter would go to
    // another button.
    QCOMPARE(vista->foco, padrao); // the default button starts with the focus
    // Escape maps to OK in single-button boxes and to No in Yes/No boxes.
    QCOMPARE(vista->esc, botoes.size() == 1 ? u"OK"_s : u"&Não"_s);
    QCOMPARE(vista->texto, texto); // line breaks shown as \n
    QCOMPARE(int(vista->icone), icone);
    QCOMPARE(obtido, resultado);
    // Once Mensagem returns, no modal widget may remain open to block later tests.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TstMensagem::realMostraDialogo_data()
{
    QTest::addColumn<TipoDialogo>("tipo");
    QTest::addColumn<QList<BotaoDialogo>>("pedidos");
    QTest::addColumn<bool>("enter"); // else Esc
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("botoes");
    QTest::addColumn<int>("icone");
    QTest::addColumn<int>("resultado");
    // Button order in the box is fixed no matter the requested order. Enter takes OK (1) and Esc
    // takes Cancel (2).
    QTest::newRow("warning OK/Cancel Enter")
        << TipoDialogo::Aviso << QList<BotaoDialogo>{BotaoDialogo::Cancelar, BotaoDialogo::OK}
        << true << u"Atenção"_s << QStringList{u"OK"_s, u"Cancelar"_s} << int(QMessageBox::Warning)
        << 1;
    QTest::newRow("warning OK/Cancel Esc")
        << TipoDialogo::Aviso << QList<BotaoDialogo>{BotaoDialogo::OK, BotaoDialogo::Cancelar}
        << false << u"Atenção"_s << QStringList{u"OK"_s, u"Cancelar"_s} << int(QMessageBox::Warning)
        << 2;
    // For Abort/Retry/Ignore, Enter gives Retry (4).
    QTest::newRow("custom Abort/Retry/Ignore Enter: Retry")
        << TipoDialogo::Personalizado
        << QList<BotaoDialogo>{BotaoDialogo::Abortar, BotaoDialogo::Repetir, BotaoDialogo::Ignorar}
        << true << u"Quelvani - Atualização da Base de Dados"_s
        << QStringList{u"&Abortar"_s, u"&Retry"_s, u"&Ignorar"_s} << int(QMessageBox::NoIcon) << 4;
    QTest::newRow("confirmation Yes/No/Cancel Esc: Cancel")
        << TipoDialogo::Confirmacao
        << QList<BotaoDialogo>{BotaoDialogo::Sim, BotaoDialogo::Nao, BotaoDialogo::Cancelar}
        << false << u"Confirmar"_s << QStringList{u"&Sim"_s, u"&Não"_s, u"Cancelar"_s}
        << int(QMessageBox::Question) << 2;
    // Four buttons shown as All, No to All, Yes to All, Close. With neither OK nor Yes among them,
    // Enter gives 12, the All button.
    QTest::newRow("all the to-all buttons")
        << TipoDialogo::Informacao
        << QList<BotaoDialogo>{BotaoDialogo::SimParaTodos, BotaoDialogo::NaoParaTodos,
                               BotaoDialogo::Todos, BotaoDialogo::Fechar}
        << true << u"Informação"_s
        << QStringList{u"&Todos"_s, u"&Não para Todos"_s, u"Sim para &Todos"_s, u"&Fechar"_s}
        << int(QMessageBox::Information) << 12;
}

void TstMensagem::realMostraDialogo()
{
    QFETCH(TipoDialogo, tipo);
    QFETCH(QList<BotaoDialogo>, pedidos);
    QFETCH(bool, enter);
    QFETCH(QString, titulo);
    QFETCH(QStringList, botoes);
    QFETCH(int, icone);
    QFETCH(int, resultado);
    int obtido = -1;
    const auto vista = comCaixaReal(
        [enter](QMessageBox *caixa) { tecla(caixa, enter ? Qt::Key_Return : Qt::Key_Escape); },
        [&] { obtido = Mostra_Dialogo(tipo, u"linha 1\r\nlinha 2"_s, pedidos); });
    QVERIFY(vista);
    QCOMPARE(vista->titulo, titulo);
    QCOMPARE(vista->botoes, botoes);
    // The \r\n passed in shows as \n in the real box, as with Mensagem.
    QCOMPARE(vista->texto, u"linha 1\nlinha 2"_s);
    QCOMPARE(int(vista->icone), icone);
    QCOMPARE(obtido, resultado);
}

// QTEST_MAIN creates a full application object, which the real QMessageBox tests need in order to
// show widgets.
QTEST_MAIN(TstMensagem)
#include "tst_mensagem.moc"
