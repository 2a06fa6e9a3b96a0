#include "update/frm_mnt.h"

#include "shared/dialogo.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/mensagem.h"
#include "shared/quelvani.h"
#include "shared/tecla_sistema.h"
#include "update/atualizador.h"
#include "update/execucao_permitida.h"
#include "update/gauge_pizza.h"
#include "update/release.h"
#include "update/teclas.h"
#include "update/versao.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QLabel *rotulo(const QString &texto, QWidget *pai, const QRect &posicao)
{
    auto *label = new QLabel(texto, pai);
    label->setGeometry(posicao);
    return label;
}

// A read-only numeric edit without a button, its digits in the given colour.
QLineEdit *editNumerico(QWidget *pai, const QColor &cor, const QRect &posicao)
{
    auto *edit = new QLineEdit(pai);
    edit->setGeometry(posicao);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setReadOnly(true);
    QPalette paleta = edit->palette();
    for (QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        paleta.setColor(grupo, QPalette::Text, cor);
    edit->setPalette(paleta);
    QFont fonte = edit->font();
    fonte.setBold(true);
    edit->setFont(fonte);
    return edit;
}

// A panel that takes no input, as the form's disabled panels do; its labels keep their
// colours.
QWidget *painel(QWidget *pai, const QRect &posicao)
{
    auto *p = new QWidget(pai);
    p->setGeometry(posicao);
    p->setAttribute(Qt::WA_TransparentForMouseEvents);
    p->setFocusPolicy(Qt::NoFocus);
    return p;
}

// The button's 35 x 35 picture: a green arrow that says "go".
QPixmap figuraExecutar()
{
    QPixmap figura(35, 35);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 90, 0), 1.5));
    p.setBrush(QColor(30, 160, 60));
    p.drawEllipse(QRectF(1.5, 1.5, 32, 32));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(13, 9), QPointF(26, 17.5), QPointF(13, 26)}));
    return figura;
}

// Keys, clicks and the like: what a user sends.
bool entradaDoUsuario(const QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

Tfrm_Mnt::Tfrm_Mnt(const Release &release, Tdm &dm, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      release_(release), dm_(dm), motor_(std::make_unique<Atualizador>(release, dm))
{
    criaComponentes();
    connect(motor_.get(), &Atualizador::Estado_Mudou, this, &Tfrm_Mnt::mostraMotor);
    connect(tmr_Avi, &QTimer::timeout, this, &Tfrm_Mnt::tmr_AviTimer);
    connect(btbtn_Executar, &QPushButton::clicked, this, &Tfrm_Mnt::btbtn_ExecutarClick);
    connect(btbtn_Cancelar, &QPushButton::clicked, motor_.get(), &Atualizador::Cancela_Espera);
    qApp->installEventFilter(this);
    FormCreate();
}

Tfrm_Mnt::~Tfrm_Mnt()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void Tfrm_Mnt::criaComponentes()
{
    setWindowTitle(QStringLiteral("Atualiza a Base de Dados"));
    setFixedSize(354, 336);
    setFont(QFont(QStringLiteral("Arial"), 9));

    pnl_Dad = new QWidget(this);
    pnl_Dad->setGeometry(0, 0, 354, 230);

    lbl_Emp = rotulo(QStringLiteral("E M P R E S A"), pnl_Dad, QRect(8, 8, 338, 26));
    lbl_Emp->setAlignment(Qt::AlignCenter);
    lbl_Emp->setAutoFillBackground(true);
    {
        QPalette paleta = lbl_Emp->palette();
        paleta.setColor(QPalette::Window, Qt::yellow);
        paleta.setColor(QPalette::WindowText, QColor(0, 0, 128));
        lbl_Emp->setPalette(paleta);
        QFont fonte = lbl_Emp->font();
        fonte.setBold(true);
        fonte.setUnderline(true);
        fonte.setPointSize(12);
        lbl_Emp->setFont(fonte);
    }

    lbl_Tot = rotulo(QStringLiteral("Total"), pnl_Dad, QRect(16, 44, 70, 16));
    lbl_Tot->setAlignment(Qt::AlignCenter);
    gg_Tot = new TGauge(pnl_Dad);
    gg_Tot->setGeometry(16, 62, 70, 70);
    gg_Tot->setMinValue(0);
    gg_Tot->setMaxValue(22);
    gg_Tot->setProgress(0);

    lbl_Par = rotulo(QStringLiteral("Parcial"), pnl_Dad, QRect(98, 44, 70, 16));
    lbl_Par->setAlignment(Qt::AlignCenter);
    gg_Par = new TGauge(pnl_Dad);
    gg_Par->setGeometry(98, 62, 70, 70);
    gg_Par->setProgress(0);

    grpbx_Ver = new QGroupBox(QStringLiteral("Versão dos Dados"), pnl_Dad);
    grpbx_Ver->setGeometry(186, 42, 156, 90);
    grpbx_Ver->setEnabled(false);
    lbl_Bse_Atu = rotulo(QStringLiteral("Atual"), grpbx_Ver, QRect(12, 30, 50, 16));
    jvclcedt_Dad_Atu = editNumerico(grpbx_Ver, Qt::red, QRect(66, 26, 76, 22));
    lbl_Bse_Fut = rotulo(QStringLiteral("Futura"), grpbx_Ver, QRect(12, 60, 50, 16));
    jvclcedt_Dad_Fut = editNumerico(grpbx_Ver, QColor(0, 128, 0), QRect(66, 56, 76, 22));
    jvclcedt_Dad_Atu->setText(Texto_Versao(0));
    jvclcedt_Dad_Fut->setText(Texto_Versao(release_.jvclcedt_Dad_Fut));

    btbtn_Executar = new QPushButton(QIcon(figuraExecutar()), QStringLiteral("Executar"), pnl_Dad);
    btbtn_Executar->setIconSize(QSize(35, 35));
    btbtn_Executar->setGeometry(16, 148, 152, 50);
    btbtn_Executar->setCursor(Qt::PointingHandCursor);
    {
        QFont fonte = btbtn_Executar->font();
        fonte.setBold(true);
        btbtn_Executar->setFont(fonte);
    }

    btbtn_Cancelar = new QPushButton(QStringLiteral("Cancelar (Esc)"), pnl_Dad);
    btbtn_Cancelar->setGeometry(btbtn_Executar->geometry());
    btbtn_Cancelar->setFont(btbtn_Executar->font());
    btbtn_Cancelar->setCursor(Qt::PointingHandCursor);
    btbtn_Cancelar->hide();

    chckbx_Tes_Usu_Log = new QCheckBox(QStringLiteral("Testa usuários logados"), pnl_Dad);
    chckbx_Tes_Usu_Log->setGeometry(186, 150, 160, 20);
    chckbx_Tes_Usu_Log->setChecked(release_.chckbx_Tes_Usu_Log);
    chckbx_Tes_Usu_Log->setEnabled(false);
    chckbx_Val_Atu_Ver = new QCheckBox(QStringLiteral("Valida e atualiza versão"), pnl_Dad);
    chckbx_Val_Atu_Ver->setGeometry(186, 176, 160, 20);
    chckbx_Val_Atu_Ver->setChecked(release_.chckbx_Val_Atu_Ver);
    chckbx_Val_Atu_Ver->setEnabled(false);

    pnl_Avi = painel(this, QRect(0, 230, 354, 66));
    tmr_Avi = new QTimer(this);
    tmr_Avi->setInterval(500);
    tmr_Avi->start();
    lbl_Avi = rotulo(QStringLiteral("MENSAGEM  do  BACKUP"), pnl_Avi, pnl_Avi->rect());
    lbl_Avi->setAlignment(Qt::AlignCenter);
    // A line longer than the form (the session a run waits for) goes on in the next one.
    lbl_Avi->setWordWrap(true);
    {
        QPalette paleta = lbl_Avi->palette();
        paleta.setColor(QPalette::WindowText, Qt::red);
        lbl_Avi->setPalette(paleta);
        QFont fonte = lbl_Avi->font();
        fonte.setBold(true);
        fonte.setPointSize(11);
        lbl_Avi->setFont(fonte);
    }

    pnl_Atu = painel(this, QRect(0, 296, 354, 40));
    lbl_Atu = rotulo(QStringLiteral("ATUALIZAÇÃO"), pnl_Atu, pnl_Atu->rect());
    lbl_Atu->setAlignment(Qt::AlignCenter);
    {
        QPalette paleta = lbl_Atu->palette();
        paleta.setColor(QPalette::WindowText, Qt::blue);
        lbl_Atu->setPalette(paleta);
        QFont fonte = lbl_Atu->font();
        fonte.setBold(true);
        fonte.setPointSize(10);
        lbl_Atu->setFont(fonte);
    }
    btbtn_Executar->setFocus();
}

void Tfrm_Mnt::FormCreate()
{
    chckbx_Val_Atu_Ver->setEnabled(Acesso_Suporte);
    Testa_Usu_Log = chckbx_Tes_Usu_Log->isChecked();
    Valida_Versao = chckbx_Val_Atu_Ver->isChecked();
    Versao_Futura = release_.jvclcedt_Dad_Fut;
}

void Tfrm_Mnt::FormActivate()
{
    if (!Verifica_Sequencia_Versao(release_))
        return;
    lbl_Emp->setText(TQuelvaniToStr(Empresa).toUpper());
    lbl_Avi->setText(QStringLiteral("Sempre faça um \"BACKUP\" antes\r\nde realizar qualquer atualização."));
    jvclcedt_Dad_Atu->setText(Texto_Versao(Versao_Atual));
    grpbx_Ver->setVisible(Valida_Versao);
    lbl_Atu->setText(Acesso_Suporte ? QStringLiteral("Logado = Quelvani")
                                    : QStringLiteral("Atualização que será executada"));
}

void Tfrm_Mnt::chckbx_Val_Atu_VerClick()
{
    // Part of the form, attached to no event in this release.
    Valida_Versao = chckbx_Val_Atu_Ver->isChecked();
    grpbx_Ver->setVisible(chckbx_Val_Atu_Ver->isChecked());
}

void Tfrm_Mnt::tmr_AviTimer()
{
    // The label's own flag: isVisible() would also read the window's, and a tick while the
    // window is not on screen would then never hide the label.
    lbl_Avi->setVisible(lbl_Avi->isHidden());
}

void Tfrm_Mnt::btbtn_ExecutarClick()
{
    if (motor_->Em_Execucao())
        return;
    if (!Execucao_Permitida(dm_, release_))
        return;
    tmr_Avi->stop();
    lbl_Avi->setVisible(true);
    // The caption stays what the form shows until a phase sets its own; the failure report
    // quotes it too.
    motor_->Define_lbl_Atu(lbl_Atu->text());
    motor_->Define_lbl_Emp(lbl_Emp->text());
    try {
        if (!motor_->Executa(jvclcedt_Dad_Fut->text())) {
            // Nothing ran (its dialog said why): the form waits as before the key.
            tmr_Avi->start();
            return;
        }
    } catch (const Excecao &e) {
        // The version could not be written: the application's own error report, and the
        // form stays open for another try.
        Mostra_Dialogo(TipoDialogo::Erro, e.Message(), {BotaoDialogo::OK});
        return;
    } catch (...) {
        // Anything else that got through the closing steps is reported; the run is over
        // all the same and the form closes.
        Mostra_Dialogo(TipoDialogo::Erro, Texto_Da_Excecao(std::current_exception()),
                       {BotaoDialogo::OK});
    }
    close();
}

void Tfrm_Mnt::mostraMotor()
{
    // The controls follow the engine's values all the time; they are repainted when the
    // engine lets messages through.
    const Atualizador &m = *motor_;
    gg_Tot->setMaxValue(m.gg_Tot().MaxValue());
    gg_Tot->setProgress(m.gg_Tot().Progress());
    gg_Par->setMaxValue(m.gg_Par().MaxValue());
    gg_Par->setProgress(m.gg_Par().Progress());
    if (m.Opcoes_Desmarcadas()) {
        chckbx_Tes_Usu_Log->setChecked(false);
        chckbx_Val_Atu_Ver->setChecked(false);
    }
    const bool oferece = m.Cancelamento_Oferecido();
    if (oferece == btbtn_Cancelar->isHidden()) {
        btbtn_Cancelar->setVisible(oferece);
        btbtn_Executar->setVisible(!oferece);
        if (oferece)
            btbtn_Cancelar->setFocus();
    }
    // Outside a run the labels show the form's own texts.
    if (m.Em_Execucao()) {
        lbl_Atu->setText(m.lbl_Atu());
        lbl_Avi->setText(m.lbl_Avi());
    }
}

bool Tfrm_Mnt::FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores)
{
    const Resultado_Tecla r = Trata_Tecla(tecla, modificadores, btbtn_Executar->hasFocus(),
                                          btbtn_Executar->isEnabled());
    switch (r.acao) {
    case Acao_Tecla::Clica_Executar:
        btbtn_Executar->click();
        return true;
    case Acao_Tecla::Fecha:
        Fechou_Tela = true;
        close();
        return true;
    case Acao_Tecla::Nenhuma:
        break;
    }
    // A function key turned into Clear: nothing after this handler sees it.
    return r.tecla != tecla;
}

bool Tfrm_Mnt::eventFilter(QObject *objeto, QEvent *evento)
{
    // While the phases run, keys and clicks go nowhere (a support workstation does not
    // block input): nothing typed then can close the form or answer a dialog unread. A
    // dialog of the run gets its own input.
    if (motor_->Em_Execucao() && entradaDoUsuario(evento) && !QApplication::activeModalWidget()) {
        // Once the engine offers to cancel a statement that waits, Esc and the button do it.
        if (motor_->Cancelamento_Oferecido()) {
            if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape) {
                motor_->Cancela_Espera();
                return true;
            }
            if (objeto == btbtn_Cancelar && evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease)
                return QWidget::eventFilter(objeto, evento);
        }
        return true;
    }
    // Key preview: the form sees every key pressed in it before the focused control.
    if (evento->type() == QEvent::KeyPress && objeto->isWidgetType()
        && static_cast<QWidget *>(objeto)->window() == this) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        const int codigo = Codigo_Virtual(tecla->key());
        if (codigo != 0 && FormKeyDown(codigo, tecla->modifiers()))
            return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void Tfrm_Mnt::closeEvent(QCloseEvent *evento)
{
    // A run always ends in its report; the driver closes the form afterwards. Closing now
    // would end the application under the run, and every later dialog with it.
    if (motor_->Em_Execucao()) {
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

#ifdef Q_OS_WIN
bool Tfrm_Mnt::nativeEvent(const QByteArray &tipo, void *mensagem, qintptr *resultado)
{
    const auto *msg = static_cast<const MSG *>(mensagem);
    if (Entrega_Alt_F4(this, msg->message, msg->wParam, QGuiApplication::queryKeyboardModifiers())) {
        *resultado = 0;
        return true;
    }
    return QWidget::nativeEvent(tipo, mensagem, resultado);
}
#endif

bool Tfrm_Mnt::event(QEvent *evento)
{
    // The form comes back to the front during a run too (input released to offer a cancel):
    // its labels then show the run, not the texts of before F5.
    if (evento->type() == QEvent::WindowActivate && !motor_->Em_Execucao())
        FormActivate();
    return QWidget::event(evento);
}

void Tfrm_Mnt::showEvent(QShowEvent *evento)
{
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    QWidget::showEvent(evento);
}
