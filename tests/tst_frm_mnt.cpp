/*
 * Exercises the maintenance form Tfrm_Mnt with Qt Test against a test database. Most slots build a
 * fresh form over the Tdm and MaquinaTeste that init() recreates, then check its design, what it
 * reads at creation and activation, its key handling and complete update runs. Key handling is
 * checked twice: as the plain functions Trata_Tecla and Codigo_Virtual, and as real key events
 * sent to a shown form. Runs are followed through the Atualizador's Estado_Mudou signal and
 * through DialogosComVista, which answers each modal report with OK and snapshots the form at that
 * moment. A run started by a click or key finishes inside that call, so the checks that follow see
 * its end state.
 */
#include "apoio/base_teste.h"
#include "apoio/etiquetas.h"
#include "apoio/dialogos_gravados.h"
#include "apoio/maquina_teste.h"
#include "data/data_module.h"
#include "shared/dialogo.h"
#include "shared/globais.h"
#include "shared/plataforma.h"
#include "shared/quelvani.h"
#include "shared/suporte.h"
#include "shared/tecla_sistema.h"
#include "update/atualizador.h"
#include "update/execucao_permitida.h"
#include "update/frm_mnt.h"
#include "update/gauge_pizza.h"
#include "update/release.h"
#include "update/teclas.h"
#include "update/versao.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Registers Release as a metatype so it can be a QTest data column and be read back with QFETCH;
// for this Release must be default-constructible and copyable.
Q_DECLARE_METATYPE(Release)

namespace {

// The warning FormActivate writes into lbl_Avi when the sequence check passes; the CR-LF line end
// is part of the compared text.
const QString avisoBackup =
    QStringLiteral("Sempre faça um \"BACKUP\" antes\r\nde realizar qualquer atualização.");
// lbl_Atu captions after a passing activation: the first on an installation, the second once
// fazSuporte() has made this a support workstation, as formActivate checks.
const QString legendaInstalacao = QStringLiteral("Atualização que será executada");
const QString legendaSuporte = QStringLiteral("Logado = Quelvani");
// Caption of lbl_Atu while phase 18 runs; it is still there when the report comes up. The number
// matches the index used in r.fases[18 - 1].
const QString legendaFase18 = QStringLiteral("18 - RODA PROGRAMA");
// The success report is this text alone; a failure report starts with textoFalha, then CR-LF and
// the reason, as releaseForaDeSequencia and falhaNaBase compare.
const QString textoSucesso = QStringLiteral("Operação realizada com sucesso!\r\n");
const QString textoFalha = QStringLiteral("Não foi possível realizar esta operação!\r\n");


// A release that runs no phase: a click goes straight to the closing steps without a
// single statement.
Release releaseSemFases()
{
    Release r;
    r.nome = QStringLiteral("sem fases");
    return r;
}

// This release with the version check switched on and a future version.
Release releaseValidando()
{
    // Starts from the release the program carries, so its phases stay as they are; only the
    // validation switch and the target version change.
    Release r = Release_Atual();
    r.nome = QStringLiteral("validando");
    r.chckbx_Val_Atu_Ver = true;
    // 215 is one above the 214 that init() puts in Versao_Atual, so the sequence check passes.
    // releaseForaDeSequencia sets the base to 213 so that the same release fails.
    r.jvclcedt_Dad_Fut = 215;
    return r;
}

// Counts the close requests a window receives.
struct ContaFechamentos : QObject {
    int vezes = 0;
    // Installed on the form with installEventFilter, so it sees each event before the form handles
    // it.
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::Close)
            ++vezes;
        // Returning false passes the close event on, so counting never changes what the form does
        // with it.
        return false;
    }
};

// Records the keys that reach a control.
struct TeclasRecebidas : QObject {
    QList<int> teclas;
    // Installed on the button itself: a key the form takes earlier never reaches this filter and
    // is not recorded.
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::KeyPress)
            teclas << static_cast<QKeyEvent *>(evento)->key();
        // false lets every key through to the button, so recording changes nothing.
        return false;
    }
};

// What the form shows at one moment.
struct Vista {
    // Filled only by vistaDe: the lbl_Atu and lbl_Avi texts, the Progress() of gg_Par and gg_Tot,
    // and whether the warning label and the whole window are shown.
    QString atu;
    QString avi;
    int par = 0;
    int tot = 0;
    bool aviVisivel = false;
    bool formVisivel = false;
};

// aviVisivel uses !isHidden(), the label's own flag, so a blink is seen even while the window is
// hidden; formVisivel uses isVisible() for the window itself.
Vista vistaDe(const Tfrm_Mnt &form)
{
    return {form.lbl_Atu->text(), form.lbl_Avi->text(), form.gg_Par->Progress(),
            form.gg_Tot->Progress(), !form.lbl_Avi->isHidden(), form.isVisible()};
}

// Answers every dialog with OK and keeps, with the request, what the form showed while
// the dialog was up.
class DialogosComVista
{
public:
    // Installs the responder for this object's lifetime and keeps the one it replaced. The lambda
    // captures this and the form by reference, so the object must be destroyed before the form and
    // must not be copied or moved; the tests declare it after the form.
    explicit DialogosComVista(const Tfrm_Mnt &form)
    {
        anterior_ = Instala_Respondedor_Dialogo([this, &form](const PedidoDialogo &pedido) {
            pedidos << pedido;
            // The snapshot is taken inside the modal request, so it shows the form exactly as the
            // report found it, before any closing step after the dialog.
            vistas << vistaDe(form);
            // Every report gets OK, so the run goes on to its closing steps as if the user had
            // confirmed.
            return ResultadoModal::OK;
        });
    }
    // Puts back the previous responder, so the next test's dialogs are answered as before.
    ~DialogosComVista() { Instala_Respondedor_Dialogo(anterior_); }
    DialogosComVista(const DialogosComVista &) = delete;
    DialogosComVista &operator=(const DialogosComVista &) = delete;

    QList<PedidoDialogo> pedidos;
    QList<Vista> vistas;

private:
    // The responder in effect before construction, restored by the destructor.
    RespondedorDialogo anterior_;
};

// Shows a window and waits until it is the active one. On the offscreen platform showing
// a window activates it; activateWindow() is there for platforms that don't.
bool mostraAtiva(QWidget &janela)
{
    janela.show();
    janela.activateWindow();
    // Returns false if the window does not become active before the default timeout; callers wrap
    // the call in QVERIFY so that fails the test.
    return QTest::qWaitForWindowActive(&janela);
}

// The components by their names, as the component table lists them.
QHash<QString, QWidget *> componentes(Tfrm_Mnt &f)
{
    // Built anew on each call from the form's member pointers. A name not in the map gives nullptr
    // from value(), which legendas and cores reject with QVERIFY(w).
    return {
        {QStringLiteral("pnl_Dad"), f.pnl_Dad},
        {QStringLiteral("lbl_Emp"), f.lbl_Emp},
        {QStringLiteral("lbl_Tot"), f.lbl_Tot},
        {QStringLiteral("gg_Tot"), f.gg_Tot},
        {QStringLiteral("lbl_Par"), f.lbl_Par},
        {QStringLiteral("gg_Par"), f.gg_Par},
        {QStringLiteral("grpbx_Ver"), f.grpbx_Ver},
        {QStringLiteral("lbl_Bse_Atu"), f.lbl_Bse_Atu},
        {QStringLiteral("jvclcedt_Dad_Atu"), f.jvclcedt_Dad_Atu},
        {QStringLiteral("lbl_Bse_Fut"), f.lbl_Bse_Fut},
        {QStringLiteral("jvclcedt_Dad_Fut"), f.jvclcedt_Dad_Fut},
        {QStringLiteral("btbtn_Executar"), f.btbtn_Executar},
        {QStringLiteral("chckbx_Tes_Usu_Log"), f.chckbx_Tes_Usu_Log},
        {QStringLiteral("chckbx_Val_Atu_Ver"), f.chckbx_Val_Atu_Ver},
        {QStringLiteral("pnl_Avi"), f.pnl_Avi},
        {QStringLiteral("lbl_Avi"), f.lbl_Avi},
        {QStringLiteral("pnl_Atu"), f.pnl_Atu},
        {QStringLiteral("lbl_Atu"), f.lbl_Atu},
    };
}

// The caption or text a component shows.
QString legenda(const QWidget *w)
{
    // Tries the widget types in turn: labels, group boxes, any abstract button (so check boxes
    // too), line edits.
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    // A text no expected caption equals. The two edit rows expect an empty text, so a widget type
    // not handled above fails instead of passing by accident.
    return QStringLiteral("<no caption>");
}

QWidget *alvoDasTeclas(QWidget &form)
{
    // Keys go where a keyboard would send them: the focused widget when it lies in this form, else
    // the form itself. A test that cleared the focus still reaches the form's own key handling.
    QWidget *foco = QApplication::focusWidget();
    return foco && foco->window() == &form ? foco : &form;
}

} // namespace

// Qt Test runs each private slot between init() and cleanup(); a slot named X_data supplies the
// rows for slot X, which then runs once per row.
class TesteFrmMnt : public QObject
{
    Q_OBJECT

    std::unique_ptr<Tdm> modulo;
    // Also rebuilt per test. Its bloqueios list shows, as true and false entries, what the run
    // asked of the machine; the run tests compare it.
    std::unique_ptr<MaquinaTeste> maquina;

    // Makes this a support workstation through the test machine and checks the program agrees.
    // Forms read this state when they are built (habilitacao, formCreate), so it has to come
    // before the form.
    void fazSuporte()
    {
        maquina->Faz_Suporte();
        QVERIFY(Verifica_Suporte());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Forms are shown and closed many times; without this, closing the last visible window
        // would quit the application in the middle of the suite.
        QApplication::setQuitOnLastWindowClosed(false);
        // XE leads to the test's own database before any connection is opened: Executar
        // asks the server for other copies' sessions first.
        BaseTeste::Instancia().Recria();
    }

    void init()
    {
        // Globals are reset first so that the company name and Versao_Atual = 214 set below hold
        // for every test. The activation checks expect the upper-cased company and 214.
        Reinicia_Globais();
        maquina = std::make_unique<MaquinaTeste>();
        Empresa = StrToTQuelvani(QStringLiteral("Pomarella"));
        Versao_Atual = 214;
        modulo = std::make_unique<Tdm>();
    }

    void cleanup()
    {
        // The machine is released first, then the data module; the forms, locals of each slot, are
        // already destroyed by then.
        maquina.reset();
        modulo.reset();
    }

    void formulario()
    {
        Tfrm_Mnt form(Release_Atual(), *modulo);
        // The design size is checked before showing and again after (below), so the platform frame
        // must not change the client area.
        QCOMPARE(form.windowTitle(), QStringLiteral("Atualiza a Base de Dados"));
        QCOMPARE(form.size(), QSize(354, 336));
        QCOMPARE(form.font().family(), QStringLiteral("Arial"));
        const Qt::WindowFlags f = form.windowFlags();
        QVERIFY(form.isWindow());
        // Without CustomizeWindowHint the platform would add its default buttons.
        QVERIFY(f.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(f.testFlag(Qt::WindowTitleHint));
        // Each forbidden button hint is named in hex on failure.
        for (Qt::WindowType botao : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                     Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
            QVERIFY2(!f.testFlag(botao), qPrintable(QString::number(botao, 16)));

        QVERIFY(mostraAtiva(form));
        QCOMPARE(form.size(), QSize(354, 336));
        // Checks the flags the native window actually got, which the platform may set apart from
        // the widget's requested flags.
        QCOMPARE(form.windowHandle()->flags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                                                 | Qt::WindowMaximizeButtonHint),
                 Qt::WindowFlags());
        // Centred up to the window frame, whose size the platform only tells once the
        // window is on screen.
        const QPoint centroTela = form.screen()->availableGeometry().center();
        const QPoint desvio = form.frameGeometry().center() - centroTela;
        const QSize moldura = form.frameGeometry().size() - form.size();
        // The allowed offset is the frame thickness on each axis: a 354x336 client in a 362x366
        // frame may sit up to 8 px off horizontally and 30 px vertically.
        QVERIFY2(qAbs(desvio.x()) <= moldura.width() && qAbs(desvio.y()) <= moldura.height(),
                 qPrintable(QStringLiteral("form centred at %1,%2, screen at %3,%4")
                                .arg(form.frameGeometry().center().x())
                                .arg(form.frameGeometry().center().y())
                                .arg(centroTela.x())
                                .arg(centroTela.y())));
    }

    void legendas_data()
    {
        QTest::addColumn<QString>("componente");
        QTest::addColumn<QString>("texto");
        // One row per captioned component; the row's value is also the key into componentes().
        QTest::newRow("lbl_Emp") << QStringLiteral("lbl_Emp") << QStringLiteral("E M P R E S A");
        QTest::newRow("lbl_Tot") << QStringLiteral("lbl_Tot") << QStringLiteral("Total");
        QTest::newRow("lbl_Par") << QStringLiteral("lbl_Par") << QStringLiteral("Parcial");
        QTest::newRow("grpbx_Ver") << QStringLiteral("grpbx_Ver") << QStringLiteral("Versão dos Dados");
        QTest::newRow("lbl_Bse_Atu") << QStringLiteral("lbl_Bse_Atu") << QStringLiteral("Atual");
        QTest::newRow("lbl_Bse_Fut") << QStringLiteral("lbl_Bse_Fut") << QStringLiteral("Futura");
        // Value 0 under the display format "#" shows no digit.
        QTest::newRow("jvclcedt_Dad_Atu") << QStringLiteral("jvclcedt_Dad_Atu") << QString();
        QTest::newRow("jvclcedt_Dad_Fut") << QStringLiteral("jvclcedt_Dad_Fut") << QString();
        QTest::newRow("btbtn_Executar") << QStringLiteral("btbtn_Executar") << QStringLiteral("Executar");
        QTest::newRow("chckbx_Tes_Usu_Log") << QStringLiteral("chckbx_Tes_Usu_Log")
                                            << QStringLiteral("Testa usuários logados");
        QTest::newRow("chckbx_Val_Atu_Ver") << QStringLiteral("chckbx_Val_Atu_Ver")
                                            << QStringLiteral("Valida e atualiza versão");
        QTest::newRow("lbl_Avi") << QStringLiteral("lbl_Avi") << QStringLiteral("MENSAGEM  do  BACKUP");
        QTest::newRow("lbl_Atu") << QStringLiteral("lbl_Atu") << QStringLiteral("ATUALIZAÇÃO");
    }

    void legendas()
    {
        QFETCH(QString, componente);
        QFETCH(QString, texto);
        Tfrm_Mnt form(Release_Atual(), *modulo);
        QWidget *w = componentes(form).value(componente);
        QVERIFY(w);
        QCOMPARE(legenda(w), texto);
        // isHidden, not isVisible: the form is never shown in this test, so only each widget's own
        // flag is checked.
        QVERIFY(!w->isHidden());
    }

    void cores_data()
    {
        QTest::addColumn<QString>("componente");
        // The role is stored as int and cast back to ColorRole in cores(). Rows for the Window
        // role also require autoFillBackground, without which that colour is never painted.
        QTest::addColumn<int>("papel");
        QTest::addColumn<QColor>("cor");
        QTest::newRow("lbl_Emp text navy") << QStringLiteral("lbl_Emp") << int(QPalette::WindowText)
                                           << QColor(0, 0, 128);
        QTest::newRow("lbl_Emp on yellow") << QStringLiteral("lbl_Emp") << int(QPalette::Window)
                                           << QColor(255, 255, 0);
        QTest::newRow("lbl_Avi red") << QStringLiteral("lbl_Avi") << int(QPalette::WindowText)
                                     << QColor(255, 0, 0);
        QTest::newRow("lbl_Atu blue") << QStringLiteral("lbl_Atu") << int(QPalette::WindowText)
                                      << QColor(0, 0, 255);
        QTest::newRow("jvclcedt_Dad_Atu red") << QStringLiteral("jvclcedt_Dad_Atu") << int(QPalette::Text)
                                              << QColor(255, 0, 0);
        QTest::newRow("jvclcedt_Dad_Fut green") << QStringLiteral("jvclcedt_Dad_Fut")
                                                << int(QPalette::Text) << QColor(0, 128, 0);
    }

    void cores()
    {
        QFETCH(QString, componente);
        QFETCH(int, papel);
        QFETCH(QColor, cor);
        Tfrm_Mnt form(Release_Atual(), *modulo);
        // Shown first so the palette is the one in effect on an active window.
        QVERIFY(mostraAtiva(form));
        const QWidget *w = componentes(form).value(componente);
        QVERIFY(w);
        // The edits sit in the disabled group box: the colour must hold in every state.
        for (QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(w->palette().color(grupo, QPalette::ColorRole(papel)), cor);
        if (papel == QPalette::Window)
            QVERIFY(w->autoFillBackground());
    }

    void disposicao()
    {
        Tfrm_Mnt form(Release_Atual(), *modulo);
        QVERIFY(mostraAtiva(form));
        const QRect cliente = form.rect();

        // Top panel is full width and 230 high. The bottom panel is 40 high at the foot. The
        // middle panel fills the rows between: with a 336-high client pnl_Atu starts at 296, so
        // pnl_Avi spans rows 230 to 295.
        QCOMPARE(form.pnl_Dad->geometry(), QRect(0, 0, cliente.width(), 230));
        QCOMPARE(form.pnl_Atu->height(), 40);
        QCOMPARE(form.pnl_Atu->geometry(), QRect(0, cliente.height() - 40, cliente.width(), 40));
        QCOMPARE(form.pnl_Avi->geometry(),
                 QRect(QPoint(0, 230), QPoint(cliente.right(), form.pnl_Atu->geometry().top() - 1)));
        QCOMPARE(form.lbl_Avi->parentWidget(), form.pnl_Avi);
        // Each label fills its panel, so its centred text is centred on the panel.
        QCOMPARE(form.lbl_Avi->geometry(), form.pnl_Avi->rect());
        QCOMPARE(form.lbl_Atu->parentWidget(), form.pnl_Atu);
        QCOMPARE(form.lbl_Atu->geometry(), form.pnl_Atu->rect());
        // The lower panels take no input, as disabled panels don't.
        for (QWidget *p : {form.pnl_Avi, form.pnl_Atu}) {
            QVERIFY(p->testAttribute(Qt::WA_TransparentForMouseEvents));
            QCOMPARE(p->focusPolicy(), Qt::NoFocus);
        }
        for (QLabel *l : {form.lbl_Emp, form.lbl_Avi, form.lbl_Atu})
            QCOMPARE(l->alignment() & Qt::AlignCenter, Qt::AlignCenter);
        QVERIFY(form.lbl_Emp->font().bold());
        QVERIFY(form.lbl_Emp->font().underline());
        QVERIFY(form.lbl_Avi->font().bold());

        for (TGauge *g : {form.gg_Tot, form.gg_Par})
            QCOMPARE(g->size(), QSize(70, 70));
        QCOMPARE(form.gg_Tot->MinValue(), 0);
        // 22 is also what the total gauge reads at the end of a successful run (execucaoSemFases,
        // execucaoNaBase).
        QCOMPARE(form.gg_Tot->MaxValue(), 22);
        QCOMPARE(form.gg_Tot->Progress(), 0);
        QCOMPARE(form.gg_Par->Progress(), 0);

        QCOMPARE(form.btbtn_Executar->iconSize(), QSize(35, 35));
        // availableSizes must list 35x35, so the icon has an image of that size instead of only
        // the display size being set.
        QVERIFY(form.btbtn_Executar->icon().availableSizes().contains(QSize(35, 35)));
        QCOMPARE(form.btbtn_Executar->cursor().shape(), Qt::PointingHandCursor);
        // The button holds the focus once shown; Enter clicks only a focused button (see
        // trataTecla).
        QCOMPARE(QApplication::focusWidget(), form.btbtn_Executar);
    }

    void habilitacao_data()
    {
        QTest::addColumn<bool>("suporte");
        QTest::newRow("installation") << false;
        QTest::newRow("support workstation") << true;
    }

    void habilitacao()
    {
        QFETCH(bool, suporte);
        if (suporte)
            fazSuporte();
        Tfrm_Mnt form(Release_Atual(), *modulo);
        // The version group and both edits are disabled and read-only whatever the support state;
        // only the validation box follows it.
        QVERIFY(!form.grpbx_Ver->isEnabled());
        QVERIFY(!form.jvclcedt_Dad_Atu->isEnabled());
        QVERIFY(!form.jvclcedt_Dad_Fut->isEnabled());
        QVERIFY(form.jvclcedt_Dad_Atu->isReadOnly());
        QVERIFY(form.jvclcedt_Dad_Fut->isReadOnly());
        QVERIFY(!form.chckbx_Tes_Usu_Log->isEnabled());
        QCOMPARE(form.chckbx_Val_Atu_Ver->isEnabled(), suporte);
        QVERIFY(form.btbtn_Executar->isEnabled());
        // The blink timer repeats every 500 ms and is already running after construction, before
        // the form is shown.
        QCOMPARE(form.tmr_Avi->interval(), 500);
        QVERIFY(!form.tmr_Avi->isSingleShot());
        QVERIFY(form.tmr_Avi->isActive());
        // Fechou_Tela starts false; a close from the keyboard sets it, while a run that closes the
        // form leaves it false (teclasNoFormulario).
        QVERIFY(!form.Fechou_Tela);
    }

    void formCreate_data()
    {
        QTest::addColumn<Release>("release");
        QTest::addColumn<bool>("suporte");
        QTest::addColumn<bool>("testa");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<int>("futura");
        QTest::addColumn<QString>("textoFutura");

        // Only the logged-users flag differs from the release the program carries.
        Release testaUsuarios = Release_Atual();
        testaUsuarios.chckbx_Tes_Usu_Log = true;

        // futura and textoFutura follow the release's validation switch: 215 and its text in the
        // validating rows, 0 and an empty edit elsewhere.
        QTest::newRow("this release") << Release_Atual() << false << false << false << 0 << QString();
        QTest::newRow("this release, support") << Release_Atual() << true << false << false << 0
                                               << QString();
        QTest::newRow("validating 215") << releaseValidando() << false << false << true << 215
                                        << QStringLiteral("215");
        QTest::newRow("validating 215, support") << releaseValidando() << true << false << true << 215
                                                 << QStringLiteral("215");
        QTest::newRow("logged-users test") << testaUsuarios << false << true << false << 0 << QString();
    }

    void formCreate()
    {
        QFETCH(Release, release);
        QFETCH(bool, suporte);
        QFETCH(bool, testa);
        QFETCH(bool, valida);
        QFETCH(int, futura);
        QFETCH(QString, textoFutura);
        if (suporte)
            fazSuporte();
        // Leftovers of an earlier form must not survive creation.
        Testa_Usu_Log = !testa;
        Valida_Versao = !valida;
        // 999 is no row's expected future version, so a value kept from before creation would fail
        // the check below.
        Versao_Futura = 999;

        Tfrm_Mnt form(release, *modulo);
        // The check states come from the release, the enabled state of the validation box from
        // support, and the three globals are rewritten from the release.
        QCOMPARE(form.chckbx_Tes_Usu_Log->isChecked(), testa);
        QCOMPARE(form.chckbx_Val_Atu_Ver->isChecked(), valida);
        QCOMPARE(form.chckbx_Val_Atu_Ver->isEnabled(), suporte);
        QCOMPARE(form.jvclcedt_Dad_Fut->text(), textoFutura);
        QCOMPARE(Testa_Usu_Log, testa);
        QCOMPARE(Valida_Versao, valida);
        QCOMPARE(Versao_Futura, futura);
    }

    void caixasLidasSoNaCriacao()
    {
        // On a support workstation the version box can be ticked after the form appeared;
        // that changes neither the flag nor the run.
        fazSuporte();
        Tfrm_Mnt form(releaseSemFases(), *modulo);
        QVERIFY(mostraAtiva(form));
        // This release does not validate, so the version group is hidden; neither clicking the box
        // nor a new activation shows it.
        QVERIFY(form.grpbx_Ver->isHidden());
        QTest::mouseClick(form.chckbx_Val_Atu_Ver, Qt::LeftButton);
        QVERIFY(form.chckbx_Val_Atu_Ver->isChecked());
        QVERIFY(!Valida_Versao);
        QVERIFY(form.grpbx_Ver->isHidden());
        form.FormActivate();
        QVERIFY(form.grpbx_Ver->isHidden());

        DialogosGravados dialogos;
        QStringList enviadas;
        // Ao_Enviar records the text of each SQL statement the module sends.
        modulo->Ao_Enviar = [&enviadas](const QString &sql) { enviadas << sql; };
        form.btbtn_Executar->click();
        // A version write would have needed a future version: none was tried (only the
        // sessions of other copies were asked for), the run ended in success.
        QCOMPARE(dialogos.Pedidos().size(), 1);
        QCOMPARE(dialogos.Pedidos().first().texto, textoSucesso);
        QCOMPARE(enviadas, QStringList{Sql_Sessoes_Do_Programa()});
        // The run closed the form after its report.
        QVERIFY(!form.isVisible());
    }

    void formActivate_data()
    {
        QTest::addColumn<bool>("mostrando"); // activated by showing the window, else called
        QTest::addColumn<Release>("release");
        QTest::addColumn<bool>("suporte");
        QTest::addColumn<int>("atual");
        QTest::addColumn<QString>("rode"); // empty: the check passes and the labels fill

        // fixa asks for a fixed version 300 instead of the future one; oito has future version 8,
        // so the current version it expects is 7.
        Release fixa = releaseValidando();
        fixa.Usa_Versao_Fixa = true;
        fixa.Versao_Fixa = 300;
        Release oito = releaseValidando();
        oito.jvclcedt_Dad_Fut = 8;

        struct Caso {
            const char *nome;
            Release release;
            bool suporte;
            int atual;
            QString rode;
        };
        // The rows trace the sequence check. With future 8, a base at 7 passes, at 6 the message
        // names 7 and at 8 it names 9. Support skips that check (at 6 it passes), yet the fixed
        // 300 is still demanded on a support workstation, and a base already at 300 passes.
        const QList<Caso> casos = {
            {"this release", Release_Atual(), false, 214, {}},
            {"this release, support", Release_Atual(), true, 214, {}},
            {"validating, one behind", releaseValidando(), false, 214, {}},
            {"validating, one behind, support", releaseValidando(), true, 214, {}},
            {"validating 8, at 6", oito, false, 6, QStringLiteral("7")},
            {"validating 8, at 7", oito, false, 7, {}},
            {"validating 8, at 8", oito, false, 8, QStringLiteral("9")},
            {"validating 8, at 6, support", oito, true, 6, {}},
            {"fixed 300, at 214", fixa, false, 214, QStringLiteral("300")},
            {"fixed 300, at 214, support", fixa, true, 214, QStringLiteral("300")},
            {"fixed 300, at 300", fixa, false, 300, {}},
        };
        // Each case runs twice, once activated by showing the window and once by calling
        // FormActivate directly; both paths must give the same result.
        for (const Caso &c : casos)
            for (bool mostrando : {false, true})
                QTest::newRow(qPrintable(QString::fromUtf8(c.nome)
                                         + (mostrando ? QStringLiteral(" / shown") : QStringLiteral(" / called"))))
                    << mostrando << c.release << c.suporte << c.atual << c.rode;
    }

    void formActivate()
    {
        QFETCH(bool, mostrando);
        QFETCH(Release, release);
        QFETCH(bool, suporte);
        QFETCH(int, atual);
        QFETCH(QString, rode);
        if (suporte)
            fazSuporte();
        Versao_Atual = atual;
        // A marker text: a passing check must leave Msg_Erro untouched.
        Msg_Erro = QStringLiteral("anterior");
        DialogosGravados dialogos;

        Tfrm_Mnt form(release, *modulo);
        if (mostrando)
            QVERIFY(mostraAtiva(form));
        else
            form.FormActivate();

        // Erro_Sequencia is set exactly in the rows that name a version to run.
        QCOMPARE(Erro_Sequencia, !rode.isEmpty());
        if (rode.isEmpty()) {
            QCOMPARE(Msg_Erro, QStringLiteral("anterior"));
            QCOMPARE(form.lbl_Emp->text(), QStringLiteral("POMARELLA"));
            QCOMPARE(form.lbl_Avi->text(), avisoBackup);
            QCOMPARE(form.jvclcedt_Dad_Atu->text(), QString::number(atual));
            QCOMPARE(form.grpbx_Ver->isHidden(), !release.chckbx_Val_Atu_Ver);
            QCOMPARE(form.lbl_Atu->text(), suporte ? legendaSuporte : legendaInstalacao);
        } else {
            // The message ends with the version to run, taken from the row.
            QCOMPARE(Msg_Erro, QStringLiteral("DESCRIÇÃO DO ERRO:\r\n\r\nTela de Manutenção:\r\n\r\n"
                                              "Atualização fora de sequencia!\r\nRode a Atualização ")
                                   + rode);
            // On failure nothing is filled: the labels keep their design texts, the edit stays
            // empty and the version group is shown even for a release that does not validate.
            QCOMPARE(form.lbl_Emp->text(), QStringLiteral("E M P R E S A"));
            QCOMPARE(form.lbl_Avi->text(), QStringLiteral("MENSAGEM  do  BACKUP"));
            QCOMPARE(form.jvclcedt_Dad_Atu->text(), QString());
            QVERIFY(!form.grpbx_Ver->isHidden());
            QCOMPARE(form.lbl_Atu->text(), QStringLiteral("ATUALIZAÇÃO"));
        }
        // The check blocks nothing and shows nothing.
        QVERIFY(form.btbtn_Executar->isEnabled());
        QVERIFY(dialogos.Pedidos().isEmpty());
    }

    void reativacao()
    {
        // The labels are filled again each time the form becomes the active window.
        Tfrm_Mnt form(Release_Atual(), *modulo);
        QVERIFY(mostraAtiva(form));
        QCOMPARE(form.lbl_Emp->text(), QStringLiteral("POMARELLA"));
        QCOMPARE(form.jvclcedt_Dad_Atu->text(), QStringLiteral("214"));

        // New company and version values are not picked up while another window is active; they
        // appear only when the form is activated again.
        Empresa = StrToTQuelvani(QStringLiteral("Vale_Fruta"));
        Versao_Atual = 215;
        QWidget outra;
        outra.resize(100, 100);
        QVERIFY(mostraAtiva(outra));
        QVERIFY(!form.isActiveWindow());
        QCOMPARE(form.lbl_Emp->text(), QStringLiteral("POMARELLA"));

        outra.close();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.lbl_Emp->text(), QStringLiteral("VALE_FRUTA"));
        QCOMPARE(form.jvclcedt_Dad_Atu->text(), QStringLiteral("215"));
    }

    void trataTecla_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<bool>("foco");
        QTest::addColumn<bool>("habilitado");
        QTest::addColumn<int>("acao");
        QTest::addColumn<int>("depois");

        const auto nada = Qt::KeyboardModifiers();
        // The actions are compared as int, so the expected values are stored the same way.
        const int nenhuma = int(Acao_Tecla::Nenhuma);
        const int clica = int(Acao_Tecla::Clica_Executar);
        const int fecha = int(Acao_Tecla::Fecha);

        // Columns: key code, modifiers, whether the button has focus, whether it is enabled, the
        // expected action and the key code left after handling. The codes follow
        // codigoVirtual_data: 13 Enter, 27 Esc, 112 to 123 F1 to F12.
        QTest::newRow("Enter, button focused") << 13 << nada << true << true << clica << 13;
        QTest::newRow("Ctrl+Shift+Enter, button focused")
            << 13 << (Qt::ControlModifier | Qt::ShiftModifier) << true << true << clica << 13;
        // Enter clicks only when the button has the focus; modifiers don't matter.
        QTest::newRow("Enter, button not focused") << 13 << nada << false << true << nenhuma << 13;
        QTest::newRow("Esc") << 27 << nada << false << true << fecha << 27;
        // Esc closes whatever the modifiers, focus or enabled state, and its code is left as it
        // was.
        QTest::newRow("Alt+Ctrl+Shift+Esc")
            << 27 << (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier) << true << false
            << fecha << 27;
        // Only Alt, alone or with the keypad flag, makes F4 a close; any other modifier set does
        // nothing. Every F1 to F12 row leaves code 12, the code the Clear row passes through with
        // no action.
        QTest::newRow("Alt+F4") << 115 << Qt::KeyboardModifiers(Qt::AltModifier) << true << true
                                << fecha << 12;
        QTest::newRow("Alt+F4 from the keypad")
            << 115 << (Qt::AltModifier | Qt::KeypadModifier) << false << true << fecha << 12;
        QTest::newRow("F4") << 115 << nada << true << true << nenhuma << 12;
        QTest::newRow("Ctrl+F4") << 115 << Qt::KeyboardModifiers(Qt::ControlModifier) << true << true
                                 << nenhuma << 12;
        QTest::newRow("Shift+F4") << 115 << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << true
                                  << nenhuma << 12;
        QTest::newRow("Alt+Shift+F4") << 115 << (Qt::AltModifier | Qt::ShiftModifier) << true << true
                                      << nenhuma << 12;
        QTest::newRow("Alt+Ctrl+F4") << 115 << (Qt::AltModifier | Qt::ControlModifier) << true << true
                                     << nenhuma << 12;
        // F5 clicks whatever the focus or modifiers, but only while the button is enabled.
        QTest::newRow("F5, enabled") << 116 << nada << false << true << clica << 12;
        QTest::newRow("Ctrl+F5, enabled") << 116 << Qt::KeyboardModifiers(Qt::ControlModifier) << true
                                          << true << clica << 12;
        QTest::newRow("F5, disabled") << 116 << nada << false << false << nenhuma << 12;
        // Codes outside 112 to 123 (124, 127, 111) and a letter pass through unchanged and do
        // nothing.
        QTest::newRow("F13") << 124 << nada << true << true << nenhuma << 124;
        QTest::newRow("F16") << 127 << nada << true << true << nenhuma << 127;
        QTest::newRow("key below F1") << 111 << nada << true << true << nenhuma << 111;
        QTest::newRow("Clear") << 12 << nada << true << true << nenhuma << 12;
        QTest::newRow("letter A") << 65 << nada << true << true << nenhuma << 65;
        // The other function keys, plain with focus and with Alt without focus, do nothing and all
        // come back as 12.
        for (int f = 1; f <= 12; ++f) {
            if (f == 4 || f == 5)
                continue; // rows of their own above
            QTest::newRow(qPrintable(QStringLiteral("F%1 with the button focused").arg(f)))
                << 111 + f << nada << true << true << nenhuma << 12;
            QTest::newRow(qPrintable(QStringLiteral("Alt+F%1").arg(f)))
                << 111 + f << Qt::KeyboardModifiers(Qt::AltModifier) << false << true << nenhuma << 12;
        }
    }

    void trataTecla()
    {
        QFETCH(int, tecla);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(bool, foco);
        QFETCH(bool, habilitado);
        QFETCH(int, acao);
        QFETCH(int, depois);
        // No form is involved: the function takes the key, modifiers, focus and enabled state, and
        // only its returned action and code are compared.
        const Resultado_Tecla r = Trata_Tecla(tecla, mods, foco, habilitado);
        QCOMPARE(int(r.acao), acao);
        QCOMPARE(r.tecla, depois);
    }

    void codigoVirtual_data()
    {
        QTest::addColumn<int>("teclaQt");
        QTest::addColumn<int>("codigo");
        // Return and keypad Enter both map to 13; keys outside the table, such as a letter or Alt
        // alone, give 0.
        QTest::newRow("Return") << int(Qt::Key_Return) << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 13;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 27;
        QTest::newRow("F1") << int(Qt::Key_F1) << 112;
        QTest::newRow("F4") << int(Qt::Key_F4) << 115;
        QTest::newRow("F5") << int(Qt::Key_F5) << 116;
        QTest::newRow("F12") << int(Qt::Key_F12) << 123;
        QTest::newRow("F13") << int(Qt::Key_F13) << 124;
        QTest::newRow("F16") << int(Qt::Key_F16) << 127;
        QTest::newRow("letter A: unknown") << int(Qt::Key_A) << 0;
        QTest::newRow("Alt alone: unknown") << int(Qt::Key_Alt) << 0;
    }

    void codigoVirtual()
    {
        QFETCH(int, teclaQt);
        QFETCH(int, codigo);
        QCOMPARE(Codigo_Virtual(teclaQt), codigo);
    }

    void teclasNoFormulario_data()
    {
        // F4 as Windows hands it to the window: a system key message, never a key event.
        const int f4DoSistema = -1;
        // A negative code is not a Qt key; the test uses it to deliver F4 through Entrega_Alt_F4
        // as a system key message.
        QTest::addColumn<int>("tecla");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<QString>("foco"); // "botao", "caixa" (support workstation) or "nenhum"
        QTest::addColumn<bool>("habilitado");
        QTest::addColumn<QString>("efeito"); // "clica", "fecha" or "nada"

        const auto nada = Qt::KeyboardModifiers();
        const QString botao = QStringLiteral("botao");
        const QString caixa = QStringLiteral("caixa");
        const QString nenhum = QStringLiteral("nenhum");
        const QString clica = QStringLiteral("clica");
        const QString fecha = QStringLiteral("fecha");
        const QString semEfeito = QStringLiteral("nada");

        QTest::newRow("Esc") << int(Qt::Key_Escape) << nada << botao << true << fecha;
        QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                   << botao << true << fecha;
        QTest::newRow("Esc, button disabled") << int(Qt::Key_Escape) << nada << nenhum << false << fecha;
        QTest::newRow("Alt+F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::AltModifier) << botao
                                << true << fecha;
        QTest::newRow("Alt+F4, focus on the box") << int(Qt::Key_F4)
                                                  << Qt::KeyboardModifiers(Qt::AltModifier) << caixa
                                                  << true << fecha;
        QTest::newRow("Alt+F4 from Windows") << f4DoSistema << Qt::KeyboardModifiers(Qt::AltModifier)
                                             << botao << true << fecha;
        // An Alt+F4 system message closes whatever control has the focus, but Alt+Shift+F4 from
        // the system does nothing, as in the Trata_Tecla rows.
        QTest::newRow("Alt+F4 from Windows, focus on the box")
            << f4DoSistema << Qt::KeyboardModifiers(Qt::AltModifier) << caixa << true << fecha;
        QTest::newRow("Alt+Shift+F4 from Windows")
            << f4DoSistema << (Qt::AltModifier | Qt::ShiftModifier) << botao << true << semEfeito;
        QTest::newRow("F4") << int(Qt::Key_F4) << nada << botao << true << semEfeito;
        QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                 << botao << true << semEfeito;
        QTest::newRow("Shift+F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << botao << true << semEfeito;
        QTest::newRow("Alt+Shift+F4") << int(Qt::Key_F4) << (Qt::AltModifier | Qt::ShiftModifier)
                                      << botao << true << semEfeito;
        QTest::newRow("F1") << int(Qt::Key_F1) << nada << botao << true << semEfeito;
        // Enter clicks only on the focused button, whatever its modifiers; with the box focused or
        // nothing focused it does nothing.
        QTest::newRow("Enter on the button") << int(Qt::Key_Return) << nada << botao << true << clica;
        QTest::newRow("keypad Enter on the button")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << botao << true << clica;
        QTest::newRow("Ctrl+Enter on the button")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << botao << true << clica;
        QTest::newRow("Enter, focus on the box") << int(Qt::Key_Return) << nada << caixa << true
                                                 << semEfeito;
        QTest::newRow("Enter, no focus") << int(Qt::Key_Return) << nada << nenhum << true << semEfeito;
        // F5 clicks from any focus and with Shift, provided the button is enabled.
        QTest::newRow("F5") << int(Qt::Key_F5) << nada << botao << true << clica;
        QTest::newRow("Shift+F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << botao << true << clica;
        QTest::newRow("F5, focus on the box") << int(Qt::Key_F5) << nada << caixa << true << clica;
        QTest::newRow("F5, no focus") << int(Qt::Key_F5) << nada << nenhum << true << clica;
        QTest::newRow("F5, button disabled") << int(Qt::Key_F5) << nada << nenhum << false << semEfeito;
    }

    void teclasNoFormulario()
    {
        QFETCH(int, tecla);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(QString, foco);
        QFETCH(bool, habilitado);
        QFETCH(QString, efeito);
        if (foco == QStringLiteral("caixa"))
            fazSuporte(); // the only other control that can take the focus

        // With no phase on, a click ends at once in the success report and the form closes.
        Tfrm_Mnt form(releaseSemFases(), *modulo);
        QVERIFY(mostraAtiva(form));
        // The enabled state is set after showing, so this row's value is the one in effect when
        // the key arrives.
        form.btbtn_Executar->setEnabled(habilitado);
        if (foco == QStringLiteral("botao"))
            form.btbtn_Executar->setFocus();
        else if (foco == QStringLiteral("caixa"))
            form.chckbx_Val_Atu_Ver->setFocus();
        else
            form.btbtn_Executar->clearFocus();
        // Confirms the focus landed where the row asked; otherwise the key would test some other
        // case.
        QCOMPARE(form.btbtn_Executar->hasFocus(), foco == QStringLiteral("botao"));
        QCOMPARE(form.chckbx_Val_Atu_Ver->hasFocus(), foco == QStringLiteral("caixa"));

        ContaFechamentos fechamentos;
        form.installEventFilter(&fechamentos);
        QSignalSpy cliques(form.btbtn_Executar, &QPushButton::clicked);
        DialogosGravados dialogos;
        // A negative code goes through the system-key path; any other is a real key event sent
        // where the keyboard would send it.
        if (tecla < 0)
            QVERIFY(Entrega_Alt_F4(&form, WM_Syskeydown, Tecla::F4, mods));
        else
            QTest::keyClick(alvoDasTeclas(form), Qt::Key(tecla), mods);

        if (efeito == QStringLiteral("clica")) {
            // The click runs the (empty) update and closes the form.
            QCOMPARE(cliques.size(), 1);
            QCOMPARE(dialogos.Pedidos().size(), 1);
            QCOMPARE(dialogos.Pedidos().first().texto, textoSucesso);
            // Exactly one close even when the key clicked: the run's closing steps close the form
            // once.
            QCOMPARE(fechamentos.vezes, 1);
            QVERIFY(!form.isVisible());
            // A run's close leaves Fechou_Tela false, a close from the keyboard sets it; that is
            // how the two cases differ.
            QVERIFY(!form.Fechou_Tela);
        } else if (efeito == QStringLiteral("fecha")) {
            QCOMPARE(cliques.size(), 0);
            QVERIFY(dialogos.Pedidos().isEmpty());
            QCOMPARE(fechamentos.vezes, 1);
            QVERIFY(!form.isVisible());
            QVERIFY(form.Fechou_Tela);
            // A close from the keyboard happens before any run, so the machine recorded nothing.
            QVERIFY(maquina->bloqueios.isEmpty());
        } else {
            QCOMPARE(cliques.size(), 0);
            QVERIFY(dialogos.Pedidos().isEmpty());
            QCOMPARE(fechamentos.vezes, 0);
            QVERIFY(form.isVisible());
            QVERIFY(!form.Fechou_Tela);
            // When nothing happened, the blink timer is still running.
            QVERIFY(form.tmr_Avi->isActive());
        }
    }

    void teclasDeFuncaoNaoChegamAoControle_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<bool>("chega");
        for (int f = 1; f <= 12; ++f) {
            if (f == 5)
                continue; // clicks the button
            QTest::newRow(qPrintable(QStringLiteral("F%1").arg(f)))
                << int(Qt::Key_F1) + f - 1 << Qt::KeyboardModifiers() << false;
        }
        QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        // Keys the form does not take reach the button unchanged.
        QTest::newRow("F13") << int(Qt::Key_F13) << Qt::KeyboardModifiers() << true;
        QTest::newRow("F16") << int(Qt::Key_F16) << Qt::KeyboardModifiers() << true;
        QTest::newRow("letter A") << int(Qt::Key_A) << Qt::KeyboardModifiers() << true;
    }

    void teclasDeFuncaoNaoChegamAoControle()
    {
        QFETCH(int, tecla);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(bool, chega);
        Tfrm_Mnt form(releaseSemFases(), *modulo);
        QVERIFY(mostraAtiva(form));
        // The button holds the focus from the start, so sending to it matches a real key press.
        QVERIFY(form.btbtn_Executar->hasFocus());
        TeclasRecebidas recebidas;
        form.btbtn_Executar->installEventFilter(&recebidas);
        QTest::keyClick(form.btbtn_Executar, Qt::Key(tecla), mods);
        QCOMPARE(recebidas.teclas.contains(tecla), chega);
        // None of these keys closes the form or starts a run.
        QVERIFY(form.isVisible());
    }

    void piscaAviso_data()
    {
        QTest::addColumn<bool>("mostrando");
        QTest::newRow("window shown") << true;
        QTest::newRow("window not shown yet") << false;
    }

    void piscaAviso()
    {
        QFETCH(bool, mostrando);
        Tfrm_Mnt form(Release_Atual(), *modulo);
        if (mostrando)
            QVERIFY(mostraAtiva(form));
        // The label's own visibility flips, whether or not the window is on screen.
        const bool antes = form.lbl_Avi->isHidden();
        // Called directly, the slot flips the label with no timer involved.
        form.tmr_AviTimer();
        QCOMPARE(form.lbl_Avi->isHidden(), !antes);
        form.tmr_AviTimer();
        QCOMPARE(form.lbl_Avi->isHidden(), antes);

        // And the timer drives it: every tick flips it once, half a second apart.
        QList<bool> escondido;
        QList<qint64> quando;
        QElapsedTimer relogio;
        // Each tick records the label state and the elapsed time since the restart below.
        connect(form.tmr_Avi, &QTimer::timeout, this, [&] {
            escondido << form.lbl_Avi->isHidden();
            quando << relogio.elapsed();
        });
        // Measured from a restart of the running timer: no tick comes before its time, and
        // a late delivery on a busy machine only lengthens the measure.
        QVERIFY(form.tmr_Avi->isActive());
        form.tmr_Avi->start();
        relogio.start();
        // Up to 30 s for three ticks, so a slow machine does not fail; only the alternation and
        // the lower time bound are checked.
        QTRY_VERIFY_WITH_TIMEOUT(escondido.size() >= 3, 30000);
        // Consecutive samples differ, so each tick flipped the label exactly once.
        for (int i = 1; i < 3; ++i)
            QCOMPARE(escondido.at(i), !escondido.at(i - 1));
        // Three ticks take a second and a half (a coarse timer may fire 5 % early), so only
        // a timer running too fast fails here.
        QVERIFY2(quando.at(2) >= 1400, qPrintable(QString::number(quando.at(2))));
    }

    void execucaoSemFases_data()
    {
        QTest::addColumn<bool>("suporte");
        QTest::newRow("installation") << false;
        QTest::newRow("support workstation") << true;
    }

    void execucaoSemFases()
    {
        // A click with no phase switched on: no statement, the success report, the form
        // closes. What the form shows follows the driver.
        QFETCH(bool, suporte);
        if (suporte)
            fazSuporte();
        Tfrm_Mnt form(releaseSemFases(), *modulo);
        QVERIFY(mostraAtiva(form));
        // The caption before the click depends on support, as formActivate shows.
        const QString legendaAntes = suporte ? legendaSuporte : legendaInstalacao;
        QCOMPARE(form.lbl_Atu->text(), legendaAntes);
        form.tmr_AviTimer(); // the warning blinked off just before the click
        QVERIFY(form.lbl_Avi->isHidden());

        QList<Vista> vistas;
        // Motor() is the form's Atualizador; a snapshot is kept on each of its state changes.
        connect(&form.Motor(), &Atualizador::Estado_Mudou, this, [&] { vistas << vistaDe(form); });
        DialogosComVista dialogos(form);
        QStringList enviadas;
        modulo->Ao_Enviar = [&enviadas](const QString &sql) { enviadas << sql; };
        QTest::mouseClick(form.btbtn_Executar, Qt::LeftButton);

        // The run starts: the warning says so, the caption is still the form's.
        const auto inicio = std::find_if(vistas.cbegin(), vistas.cend(), [](const Vista &v) {
            return v.avi == QStringLiteral("Atualização em andamento.\r\nPor favor, aguarde...");
        });
        QVERIFY(inicio != vistas.cend());
        const Vista &primeira = *inicio;
        QVERIFY(primeira.aviVisivel);
        QCOMPARE(primeira.atu, legendaAntes);
        QCOMPARE(primeira.tot, 0);

        QCOMPARE(dialogos.pedidos.size(), 1);
        QCOMPARE(dialogos.pedidos.first().texto, textoSucesso);
        const Vista &noDialogo = dialogos.vistas.first();
        QCOMPARE(noDialogo.avi, QStringLiteral("Operação finalizada\r\nAtualização sem erros"));
        QVERIFY(noDialogo.aviVisivel);
        // At the report the total gauge reads 22, its maximum, though no phase ran; the partial
        // gauge reads 0 here and in every snapshot.
        QCOMPARE(noDialogo.tot, 22);
        QCOMPARE(noDialogo.par, 0);
        QCOMPARE(noDialogo.atu, legendaAntes);
        for (const Vista &v : std::as_const(vistas))
            QCOMPARE(v.par, 0);

        // After the report lbl_Atu is emptied, the blink timer has stopped with the warning shown,
        // and the form is hidden.
        QCOMPARE(form.lbl_Atu->text(), QString());
        QVERIFY(!form.tmr_Avi->isActive());
        QVERIFY(!form.lbl_Avi->isHidden());
        QVERIFY(!form.isVisible());
        QVERIFY(!form.Fechou_Tela);
        QVERIFY(!form.Motor().Erro);
        // Only the sessions of other copies were asked for, before the run.
        QCOMPARE(enviadas, QStringList{Sql_Sessoes_Do_Programa()});
        // On an installation the machine recorded true, then false; on a support workstation only
        // the false.
        QCOMPARE(maquina->bloqueios, suporte ? QList<bool>{false} : QList<bool>({true, false}));
    }

    void fechamentoDuranteExecucao_data()
    {
        QTest::addColumn<QString>("pedido");
        QTest::addColumn<bool>("suporte");
        // Only the first row is an installation; each pedido names one way of asking to close or
        // to click again during the run.
        QTest::newRow("Esc") << QStringLiteral("Esc") << false;
        QTest::newRow("Esc on a support workstation") << QStringLiteral("Esc") << true;
        QTest::newRow("Alt+F4") << QStringLiteral("Alt+F4") << true;
        QTest::newRow("Alt+F4 from Windows") << QStringLiteral("Alt+F4 sistema") << true;
        QTest::newRow("close from the window system") << QStringLiteral("sistema") << true;
        QTest::newRow("close called on the form") << QStringLiteral("close") << true;
        QTest::newRow("click on the button") << QStringLiteral("clique") << true;
        QTest::newRow("Enter on the button") << QStringLiteral("Enter") << true;
    }

    void fechamentoDuranteExecucao()
    {
        // Input that arrives while phase 18 runs (a support workstation does not block it)
        // changes nothing: the run ends in its one report with the form still up, and the
        // form closes after it.
        QFETCH(QString, pedido);
        QFETCH(bool, suporte);
        if (suporte)
            fazSuporte();
        // Phase 18 runs against a freshly recreated database.
        BaseTeste::Instancia().Recria();
        Tfrm_Mnt form(Release_Atual(), *modulo);
        // With interval 0 every pass emits a state change, so the request below can fire exactly
        // at pass 10.
        form.Motor().Intervalo_Progresso = 0;
        QVERIFY(mostraAtiva(form));
        QSignalSpy cliques(form.btbtn_Executar, &QPushButton::clicked);
        bool pediu = false;
        connect(&form.Motor(), &Atualizador::Estado_Mudou, this, [&] {
            // pediu limits the request to one, made at the first state change with the partial
            // gauge at 10.
            if (pediu || form.Motor().gg_Par().Progress() != 10)
                return;
            pediu = true;
            if (pedido == QStringLiteral("Esc")) {
                QTest::keyClick(alvoDasTeclas(form), Qt::Key_Escape);
            } else if (pedido == QStringLiteral("Alt+F4")) {
                QTest::keyClick(alvoDasTeclas(form), Qt::Key_F4, Qt::AltModifier);
            } else if (pedido == QStringLiteral("Alt+F4 sistema")) {
                QVERIFY(Entrega_Alt_F4(&form, WM_Syskeydown, Tecla::F4, Qt::AltModifier));
            } else if (pedido == QStringLiteral("Enter")) {
                QTest::keyClick(alvoDasTeclas(form), Qt::Key_Return);
            } else if (pedido == QStringLiteral("sistema")) {
                // What the platform delivers when the window manager asks the window to close.
                QCloseEvent fechar;
                // Sent to the QWindow instead of the widget, the way the platform hands a close
                // request from the window manager.
                QCoreApplication::sendEvent(form.windowHandle(), &fechar);
            } else if (pedido == QStringLiteral("close")) {
                form.close();
            } else {
                QTest::mouseClick(form.btbtn_Executar, Qt::LeftButton);
            }
        });
        DialogosComVista dialogos(form);
        // F5 starts the run; the whole run, its report included, completes inside this call.
        QTest::keyClick(alvoDasTeclas(form), Qt::Key_F5);

        QVERIFY(pediu);
        // The single click is F5's; the click or Enter during the run adds no second clicked
        // signal.
        QCOMPARE(cliques.size(), 1);
        QCOMPARE(dialogos.pedidos.size(), 1);
        QCOMPARE(dialogos.pedidos.first().texto, textoSucesso);
        // The report came while the form was still shown, with the total gauge at 22.
        QVERIFY(dialogos.vistas.first().formVisivel);
        QCOMPARE(dialogos.vistas.first().tot, 22);
        QVERIFY(!form.isVisible());
        // The form closed through the run's closing steps, not through the request, so Fechou_Tela
        // stays false.
        QVERIFY(!form.Fechou_Tela);
    }

    void cursorDeEsperaPelaTela()
    {
        // The phases' statements put the wait cursor up through the screen's thread, and it
        // comes down once they stop: nothing of the screen is touched from the phases' own
        // thread, which Qt would warn of. Here statements of 10 ms, then a quiet 300 ms (the
        // cursor comes down), then statements again (it goes up again).
        QTest::failOnWarning(QRegularExpression(QStringLiteral("thread|QObject|QTimer")));
        Release r = releaseSemFases();
        // Only phase 18 is on, with 60 statements: step 31 sleeps 0.3 s, each other step 0.01 s.
        r.fases[18 - 1] = true;
        for (int passo = 1; passo <= 60; ++passo)
            r.roda_programa.append({passo, QStringLiteral("call DBMS_SESSION.SLEEP(%1)")
                                               .arg(passo == 31 ? QStringLiteral("0.3") : QStringLiteral("0.01"))});
        Tfrm_Mnt form(r, *modulo);
        QVERIFY(mostraAtiva(form));
        QList<bool> espera; // the cursor seen every 50 ms
        QTimer amostra;
        amostra.setInterval(50);
        connect(&amostra, &QTimer::timeout, this, [&] {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            espera << (cursor && cursor->shape() == Qt::WaitCursor);
        });
        amostra.start();
        DialogosComVista dialogos(form);
        QTest::keyClick(alvoDasTeclas(form), Qt::Key_F5);
        amostra.stop();
        QCOMPARE(dialogos.pedidos.size(), 1);
        QCOMPARE(dialogos.pedidos.first().texto, textoSucesso);
        // At least half of the samples must see the wait cursor, which leaves room for the samples
        // taken in the quiet pause.
        QVERIFY2(espera.count(true) >= espera.size() / 2, qPrintable(QString::number(espera.count(true))));
        // The cursor may come down after the call returns, so the check polls until no override
        // cursor is left.
        QTRY_VERIFY(!QGuiApplication::overrideCursor());
    }

    void excecaoDeOutraClasseFechaOFormulario()
    {
        // An exception that is not the application's own passes through the closing steps
        // (here out of the success dialog): it is reported and the form still closes.
        Tfrm_Mnt form(releaseSemFases(), *modulo);
        QVERIFY(mostraAtiva(form));
        QList<PedidoDialogo> pedidos;
        const RespondedorDialogo anterior = Instala_Respondedor_Dialogo([&](const PedidoDialogo &p) {
            pedidos << p;
            // Throws only on the first request, the success report; the error report that follows
            // is answered with OK.
            if (pedidos.size() == 1)
                throw std::runtime_error("falha fora da classe base");
            return ResultadoModal::OK;
        });
        // qScopeGuard restores the previous responder even when a failed check returns early.
        const auto restaura = qScopeGuard([&] { Instala_Respondedor_Dialogo(anterior); });
        QTest::keyClick(alvoDasTeclas(form), Qt::Key_F5);

        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos.at(0).texto, textoSucesso);
        // The second request is an error dialog carrying the exception's own text.
        QCOMPARE(pedidos.at(1).tipo, TipoDialogo::Erro);
        QCOMPARE(pedidos.at(1).texto, QStringLiteral("falha fora da classe base"));
        QVERIFY(!form.isVisible());
        // After the exception the engine no longer counts as running.
        QVERIFY(!form.Motor().Em_Execucao());
    }

    void releaseForaDeSequencia_data()
    {
        QTest::addColumn<int>("gatilho");
        // 0 selects a mouse click; any other value is the Qt key to press.
        QTest::newRow("click") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("F5") << int(Qt::Key_F5);
    }

    void releaseForaDeSequencia()
    {
        // The database is two versions behind: Executar runs nothing and shows why; the
        // form stays for the technician to close.
        QFETCH(int, gatilho);
        // With the base at 213 and the release validating towards 215, the check expects 214, so
        // the form starts with a sequence error naming 214.
        BaseTeste::Instancia().Sql(Sql_Grava_Versao(QStringLiteral("213")));
        // The database is shared across tests and not recreated by init(), so the version goes
        // back to 214 on any way out of this test.
        const auto restaura = qScopeGuard([] { BaseTeste::Instancia().Sql(Sql_Grava_Versao(QStringLiteral("214"))); });
        Versao_Atual = 213;
        Tfrm_Mnt form(releaseValidando(), *modulo);
        QVERIFY(mostraAtiva(form));
        QVERIFY(Erro_Sequencia);
        const QString motivo = Msg_Erro;
        QVERIFY(motivo.endsWith(QStringLiteral("Rode a Atualização 214")));

        DialogosComVista dialogos(form);
        QStringList enviadas;
        modulo->Ao_Enviar = [&enviadas](const QString &sql) { enviadas << sql; };
        if (gatilho == 0)
            QTest::mouseClick(form.btbtn_Executar, Qt::LeftButton);
        else
            QTest::keyClick(alvoDasTeclas(form), Qt::Key(gatilho));

        QCOMPARE(dialogos.pedidos.size(), 1);
        // The report is the failure prefix, CR-LF and the reason stored when the form was
        // activated.
        QCOMPARE(dialogos.pedidos.first().texto, textoFalha + QStringLiteral("\r\n") + motivo);
        QVERIFY(form.isVisible());
        QVERIFY(form.tmr_Avi->isActive());
        QCOMPARE(form.Motor().gg_Tot().Progress(), 0);
        // Nothing ran, so the machine recorded nothing and the total gauge stayed at 0.
        QVERIFY(maquina->bloqueios.isEmpty());
        // The version was read again, and nothing else was sent.
        QCOMPARE(enviadas, QStringList{QStringLiteral("select VER_DAD as VER_DAD_ATU from CFG")});
        // The labels keep their design texts.
        QCOMPARE(form.lbl_Emp->text(), QStringLiteral("E M P R E S A"));
        QCOMPARE(form.lbl_Atu->text(), QStringLiteral("ATUALIZAÇÃO"));
    }

    void execucaoNaBase()
    {
        // This release, started with F5: phase 18 corrects the labels while the form
        // follows the phase.
        BaseTeste &base = BaseTeste::Instancia();
        base.Recria();
        // The expected labels are read before the run and checked to differ from the current ones,
        // so the comparison after the run passes only if phase 18 changed them.
        const QString esperadas = base.Sql(Etiquetas_Corrigidas);
        const QString cfg = base.Sql(QStringLiteral("select VER_DAD from CFG"));
        QVERIFY(esperadas != base.Sql(Etiquetas_Atuais));

        Tfrm_Mnt form(Release_Atual(), *modulo);
        // Every pass told, to see each of them.
        form.Motor().Intervalo_Progresso = 0;
        QVERIFY(mostraAtiva(form));
        QList<Vista> vistas;
        connect(&form.Motor(), &Atualizador::Estado_Mudou, this, [&] { vistas << vistaDe(form); });
        DialogosComVista dialogos(form);
        QTest::keyClick(alvoDasTeclas(form), Qt::Key_F5);

        QCOMPARE(dialogos.pedidos.size(), 1);
        QCOMPARE(dialogos.pedidos.first().texto, textoSucesso);
        QCOMPARE(base.Sql(Etiquetas_Atuais), esperadas);
        // VER_DAD is unchanged: this run did not write the version.
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), cfg);

        // The partial gauge counts every pass under the phase's caption; the total gauge
        // waits for the end of the phase.
        QList<int> passos;
        // Reduces the snapshots under phase 18's caption to the distinct partial values in order,
        // and requires the total gauge to stay 0 until the partial reaches 100.
        for (const Vista &v : std::as_const(vistas))
            if (v.atu == legendaFase18) {
                if (passos.isEmpty() || passos.constLast() != v.par)
                    passos << v.par;
                if (v.par < 100)
                    QCOMPARE(v.tot, 0);
            }
        // Every value from 0 to 100 appears once and in order: 101 distinct steps.
        QCOMPARE(passos.size(), 101);
        for (int i = 0; i <= 100; ++i)
            QCOMPARE(passos.at(i), i);
        // The first snapshot where the total became 1 already shows the partial at 100.
        const auto aposFase = std::find_if(vistas.cbegin(), vistas.cend(), [](const Vista &v) {
            return v.atu == legendaFase18 && v.tot == 1;
        });
        QVERIFY(aposFase != vistas.cend());
        QCOMPARE(aposFase->par, 100);
        // The last snapshot shows the total gauge at its maximum, 22.
        QCOMPARE(vistas.constLast().tot, 22);

        const Vista &noDialogo = dialogos.vistas.first();
        QCOMPARE(noDialogo.atu, legendaFase18);
        QCOMPARE(noDialogo.tot, 22);
        QCOMPARE(noDialogo.avi, QStringLiteral("Operação finalizada\r\nAtualização sem erros"));
        QCOMPARE(form.lbl_Atu->text(), QString());
        QVERIFY(!form.isVisible());
        QCOMPARE(maquina->bloqueios, QList<bool>({true, false}));
    }

    void falhaNaBase()
    {
        // Phase 18 fails on its pass 50: the form shows the restore warning in the report
        // and still closes.
        BaseTeste &base = BaseTeste::Instancia();
        base.Recria();
        // Dropping etq_pso makes phase 18 fail; the test expects the failure at pass 50.
        base.Sql(QStringLiteral("drop table etq_pso"));
        const QString antes = base.Sql(Etiquetas_Atuais);

        Tfrm_Mnt form(Release_Atual(), *modulo);
        QVERIFY(mostraAtiva(form));
        DialogosComVista dialogos(form);
        // Enter on the focused button starts the run.
        QTest::keyClick(alvoDasTeclas(form), Qt::Key_Return);

        QCOMPARE(dialogos.pedidos.size(), 1);
        const QString texto = dialogos.pedidos.first().texto;
        const QString restauracao = QStringLiteral(
            "Restauração da base de dados necessária\r\nContate o suporte técnico para instruções");
        // Layout of the report: failure prefix, CR-LF, the phase caption, a blank line, "i = 50",
        // a blank line, the details, a blank line and the restore warning.
        QVERIFY2(texto.startsWith(textoFalha + QStringLiteral("\r\n") + legendaFase18
                                  + QStringLiteral("\r\n\r\ni = 50\r\n\r\n")),
                 qPrintable(texto));
        QVERIFY2(texto.endsWith(QStringLiteral("\r\n\r\n") + restauracao), qPrintable(texto));
        const Vista &noDialogo = dialogos.vistas.first();
        QCOMPARE(noDialogo.atu, legendaFase18);
        QCOMPARE(noDialogo.avi, restauracao);
        // At the report the partial gauge stopped at 50 and the total reads 1.
        QCOMPARE(noDialogo.par, 50);
        QCOMPARE(noDialogo.tot, 1);
        QVERIFY(form.Motor().Erro);
        QCOMPARE(form.lbl_Atu->text(), QString());
        QVERIFY(!form.isVisible());
        // The labels match those read before the run, so no change from the failed phase remained.
        QCOMPARE(base.Sql(Etiquetas_Atuais), antes);
        QCOMPARE(maquina->bloqueios, QList<bool>({true, false}));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot of TesteFrmMnt
// in turn.
QTEST_MAIN(TesteFrmMnt)
#include "tst_frm_mnt.moc"
