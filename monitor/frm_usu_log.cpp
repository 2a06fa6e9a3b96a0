#include "monitor/frm_usu_log.h"

#include "data/data_module.h"
#include "monitor/botao_rapido.h"
#include "monitor/figuras_usu_log.h"
#include "monitor/grade_dados.h"
#include "monitor/modelo_usu_log.h"
#include "monitor/teclas_usu_log.h"
#include "monitor/usu_log.h"
#include "shared/destaca_foco.h"
#include "shared/dialogo.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/tecla_sistema.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// The application's handling of a failure in an event handler: its message in an error
// box, and the screen goes on.
template <typename Acao> void trata(Acao &&acao)
{
    try {
        acao();
    } catch (const std::exception &e) {
        Mostra_Dialogo(TipoDialogo::Erro, Texto_Da_Excecao(e), {BotaoDialogo::OK});
    }
}

} // namespace

Tfrm_Usu_Log::Tfrm_Usu_Log(Tdm &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      fdqry_Usu_Log(dm, true), dm_(dm)
{
    criaComponentes();
    fdqry_Usu_Log.Adiciona_SQL(Sql_Usu_Log);
    connect(spdbtn_Atualizar, &QAbstractButton::clicked, this,
            [this] { trata([this] { spdbtn_AtualizarClick(); }); });
    connect(spdbtn_Desconectar, &QAbstractButton::clicked, this,
            [this] { trata([this] { spdbtn_DesconectarClick(); }); });
    qApp->installEventFilter(this);
    // FormCreate: the list is loaded as the screen is made.
    spdbtn_Atualizar->click();
}

Tfrm_Usu_Log::~Tfrm_Usu_Log()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void Tfrm_Usu_Log::criaComponentes()
{
    setWindowTitle(QStringLiteral("003 - Usuários Logados"));
    setFixedSize(489, 377);
    // The suite's small dialog font: a six-digit identifier fits its 45-pixel column.
    setFont(QFont(QStringLiteral("Arial"), 8));

    pnl_Sair = new QWidget(this);
    pnl_Sair->setGeometry(0, height() - 60, width(), 60);
    pnl_Dad = new QWidget(this);
    pnl_Dad->setGeometry(0, 0, width(), height() - 60);

    dtsrc_Dis = new Modelo_Usu_Log(this);
    dbgrd = new Grade_Dados(pnl_Dad);
    auto *layout = new QVBoxLayout(pnl_Dad);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dbgrd);
    dbgrd->setModel(dtsrc_Dis);
    for (int coluna = 0; coluna < dtsrc_Dis->columnCount(); ++coluna)
        dbgrd->setColumnWidth(coluna, Modelo_Usu_Log::Largura(coluna));

    spdbtn_Desconectar =
        new Botao_Rapido(QStringLiteral("&Desconectar"), Figura_Desconectar(),
                         QStringLiteral("<F8> - Desconectar | Desconecta o registro selecionado"),
                         pnl_Sair);
    spdbtn_Desconectar->setGeometry(pnl_Sair->width() - 192, 0, 192, pnl_Sair->height());
    spdbtn_Atualizar =
        new Botao_Rapido(QStringLiteral("&Atualizar"), Figura_Atualizar(),
                         QStringLiteral("<F5> - Atualizar | Atualiza os dados da tela"), pnl_Sair);
    spdbtn_Atualizar->setGeometry(0, 0, pnl_Sair->width() - 192, pnl_Sair->height());
    dbgrd->setFocus();
}

void Tfrm_Usu_Log::FormActivate() { Destaca_Foco(this); }

void Tfrm_Usu_Log::spdbtn_AtualizarClick()
{
    // Emptied first: a reload that fails leaves no row that F8 could still act on.
    dtsrc_Dis->Define({});
    fdqry_Usu_Log.Fecha();
    fdqry_Usu_Log.Abre();
    dtsrc_Dis->Define(Le_Usuarios_Logados(fdqry_Usu_Log));
    Existe_Usu_Log = fdqry_Usu_Log.Quantidade() > 0;
    // While the screen is being made this has no visible effect.
    if (!Existe_Usu_Log) {
        listaVazia_ = true;
        close();
        listaVazia_ = false;
    }
}

void Tfrm_Usu_Log::spdbtn_DesconectarClick()
{
    const int linha = dbgrd->currentIndex().row();
    if (linha < 0 || linha >= dtsrc_Dis->Usuarios().size())
        return;
    Desconecta_Usuario(dtsrc_Dis->Usuarios().at(linha), dm_.fdqry_Atualiza);
    spdbtn_Atualizar->click();
}

bool Tfrm_Usu_Log::FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores)
{
    const Resultado_Tecla_Usu_Log r = Trata_Tecla_Usu_Log(tecla, modificadores);
    switch (r.acao) {
    case Acao_Usu_Log::Fecha:
        Fechou_Tela = true;
        close();
        return true;
    case Acao_Usu_Log::Atualiza:
        spdbtn_Atualizar->click();
        return true;
    case Acao_Usu_Log::Desconecta:
        spdbtn_Desconectar->click();
        return true;
    case Acao_Usu_Log::Nenhuma:
        break;
    }
    // A function key turned into Clear: no control sees it.
    return r.tecla != tecla;
}

bool Tfrm_Usu_Log::eventFilter(QObject *objeto, QEvent *evento)
{
    // Key preview: the screen sees every key pressed in it before the focused control.
    if (evento->type() == QEvent::KeyPress && objeto->isWidgetType()
        && static_cast<QWidget *>(objeto)->window() == this) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        const int codigo = Codigo_Virtual(tecla->key());
        if (codigo != 0 && FormKeyDown(codigo, tecla->modifiers()))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

bool Tfrm_Usu_Log::event(QEvent *evento)
{
    if (evento->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(evento);
}

void Tfrm_Usu_Log::showEvent(QShowEvent *evento)
{
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    QDialog::showEvent(evento);
}

void Tfrm_Usu_Log::closeEvent(QCloseEvent *evento)
{
    // Every close but the one of an emptied list is the user's: the keys, the title bar's
    // close box or its menu.
    if (!listaVazia_)
        Fechou_Tela = true;
    QDialog::closeEvent(evento);
}

bool Tfrm_Usu_Log::Filtra_Mensagem(std::uint32_t mensagem, std::uintptr_t wParam,
                                   std::intptr_t lParam, Qt::KeyboardModifiers modificadores)
{
    if (Entrega_Alt_F4(this, mensagem, wParam, modificadores))
        return true;
    return mensagem == WM_Syscommand
           && !Aceita_Comando_Sistema(static_cast<std::uint32_t>(wParam), lParam);
}

#ifdef Q_OS_WIN
bool Tfrm_Usu_Log::nativeEvent(const QByteArray &tipo, void *mensagem, qintptr *resultado)
{
    const auto *msg = static_cast<const MSG *>(mensagem);
    if (Filtra_Mensagem(msg->message, msg->wParam, msg->lParam,
                        QGuiApplication::queryKeyboardModifiers())) {
        *resultado = 0;
        return true;
    }
    return QDialog::nativeEvent(tipo, mensagem, resultado);
}
#endif

void Apresenta_Usu_Log(Tdm &dm, std::unique_ptr<QWidget> &tela)
{
    auto *frm_Usu_Log = new Tfrm_Usu_Log(dm);
    tela.reset(frm_Usu_Log);
    if (Existe_Usu_Log)
        frm_Usu_Log->exec();
}
