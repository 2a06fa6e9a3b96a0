#include "apoio/base_teste.h"
#include "apoio/dialogos_gravados.h"
#include "apoio/processos.h"
#include "data/data_module.h"
#include "monitor/botao_rapido.h"
#include "monitor/frm_usu_log.h"
#include "monitor/grade_dados.h"
#include "monitor/modelo_usu_log.h"
#include "monitor/teclas_usu_log.h"
#include "monitor/usu_log.h"
#include "shared/destaca_foco.h"
#include "shared/globais.h"
#include "shared/plataforma.h"
#include "shared/tecla_sistema.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Records the keys that reach a control after the screen's key preview.
struct Sonda : QObject {
    QList<int> teclas;
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::KeyPress)
            teclas << static_cast<QKeyEvent *>(evento)->key();
        return false;
    }
};

QString linhasDaTabela()
{
    return BaseTeste::Instancia().Sql(QStringLiteral("select PID, CPU from USU_LOG order by PID"));
}

} // namespace

class TesteUsuLog : public QObject
{
    Q_OBJECT

    std::unique_ptr<Tdm> modulo;

    // The rows as the grid shows them, one line per row, fields separated by '|'.
    static QStringList naGrade(const Tfrm_Usu_Log &tela)
    {
        QStringList linhas;
        const QAbstractItemModel *m = tela.dbgrd->model();
        for (int l = 0; l < m->rowCount(); ++l) {
            QStringList campos;
            for (int c = 0; c < m->columnCount(); ++c)
                campos << m->index(l, c).data().toString();
            linhas << campos.join(QLatin1Char('|'));
        }
        return linhas;
    }

    static void mostra(Tfrm_Usu_Log &tela)
    {
        tela.show();
        tela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init()
    {
        Reinicia_Globais();
        BaseTeste::Instancia().Recria();
        modulo = std::make_unique<Tdm>();
    }

    void cleanup() { modulo.reset(); }

    void sqlExclusao_data()
    {
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain") << qint64(4812) << QStringLiteral("ESCRITORIO02")
                               << QStringLiteral("delete from USU_LOG where PID = 4812 and CPU = 'ESCRITORIO02'");
        QTest::newRow("quote doubled")
            << qint64(7) << QStringLiteral("D'AVILA-PC")
            << QStringLiteral("delete from USU_LOG where PID = 7 and CPU = 'D''AVILA-PC'");
        QTest::newRow("quote that would end the text")
            << qint64(1) << QStringLiteral("X' or '1'='1")
            << QStringLiteral("delete from USU_LOG where PID = 1 and CPU = 'X'' or ''1''=''1'");
    }

    void sqlExclusao()
    {
        QFETCH(qint64, pid);
        QFETCH(QString, cpu);
        QFETCH(QString, sql);
        QCOMPARE(Sql_Exclui_Usu_Log(pid, cpu), sql);
        QCOMPARE(Sql_Usu_Log, QStringLiteral("select * from USU_LOG order by TRS desc, CPU, LGN"));
    }

    void teclas_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<int>("acao");
        QTest::addColumn<int>("depois");
        const int fecha = int(Acao_Usu_Log::Fecha), nada = int(Acao_Usu_Log::Nenhuma);
        const Qt::KeyboardModifiers sem = Qt::NoModifier;
        QTest::newRow("Esc") << Tecla::Esc << sem << fecha << Tecla::Esc;
        QTest::newRow("Shift+Esc") << Tecla::Esc << Qt::KeyboardModifiers(Qt::ShiftModifier) << fecha << Tecla::Esc;
        QTest::newRow("Alt+F4") << Tecla::F4 << Qt::KeyboardModifiers(Qt::AltModifier) << fecha << Tecla::Clear;
        QTest::newRow("Alt+F4 on the keypad")
            << Tecla::F4 << (Qt::AltModifier | Qt::KeypadModifier) << fecha << Tecla::Clear;
        QTest::newRow("Ctrl+Alt+F4") << Tecla::F4 << (Qt::AltModifier | Qt::ControlModifier) << nada << Tecla::Clear;
        QTest::newRow("F4") << Tecla::F4 << sem << nada << Tecla::Clear;
        QTest::newRow("F5") << Tecla::F5 << sem << int(Acao_Usu_Log::Atualiza) << Tecla::Clear;
        QTest::newRow("Ctrl+F5") << Tecla::F5 << Qt::KeyboardModifiers(Qt::ControlModifier)
                                 << int(Acao_Usu_Log::Atualiza) << Tecla::Clear;
        QTest::newRow("F8") << Tecla::F8 << sem << int(Acao_Usu_Log::Desconecta) << Tecla::Clear;
        QTest::newRow("F1") << Tecla::F1 << sem << nada << Tecla::Clear;
        QTest::newRow("F12") << Tecla::F12 << sem << nada << Tecla::Clear;
        QTest::newRow("F13 passes") << Tecla::F12 + 1 << sem << nada << Tecla::F12 + 1;
        QTest::newRow("Enter passes") << Tecla::Enter << sem << nada << Tecla::Enter;
    }

    void teclas()
    {
        QFETCH(int, tecla);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(int, acao);
        QFETCH(int, depois);
        const Resultado_Tecla_Usu_Log r = Trata_Tecla_Usu_Log(tecla, mods);
        QCOMPARE(int(r.acao), acao);
        QCOMPARE(r.tecla, depois);
    }

    void comandoSistema_data()
    {
        QTest::addColumn<quint32>("comando");
        QTest::addColumn<qint64>("posicao");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("close box") << quint32(0xF060) << qint64(0x00C80190) << true;
        QTest::newRow("close from the menu, system's low bits") << quint32(0xF063) << qint64(1) << true;
        QTest::newRow("close without a position") << quint32(0xF060) << qint64(0) << false;
        QTest::newRow("move by the title bar") << quint32(0xF012) << qint64(0x00C80190) << false;
        QTest::newRow("move") << quint32(0xF010) << qint64(0x00C80190) << false;
        QTest::newRow("minimise") << quint32(0xF020) << qint64(0x00C80190) << false;
        QTest::newRow("window menu") << quint32(0xF100) << qint64(0) << false;
    }

    void comandoSistema()
    {
        QFETCH(quint32, comando);
        QFETCH(qint64, posicao);
        QFETCH(bool, aceito);
        QCOMPARE(Aceita_Comando_Sistema(comando, static_cast<std::intptr_t>(posicao)), aceito);
    }

    void computadorLocal()
    {
        const QString local = Nome_Computador();
        QVERIFY(!local.isEmpty());
        QVERIFY(local.size() <= 15);
        QCOMPARE(local, local.toUpper());
        QVERIFY(Computador_Local(local.toLower()));
        QVERIFY(Computador_Local(local + QStringLiteral("   "))); // padded column
        QVERIFY(!Computador_Local(local + QStringLiteral("X")));
        QVERIFY(!Computador_Local(QString()));
    }

    void aparencia()
    {
        Tfrm_Usu_Log tela(*modulo);
        QCOMPARE(tela.windowTitle(), QStringLiteral("003 - Usuários Logados"));
        QCOMPARE(tela.size(), QSize(489, 377));
        QCOMPARE(tela.minimumSize(), tela.maximumSize());
        const Qt::WindowFlags f = tela.windowFlags();
        QVERIFY(f.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!f.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!f.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!f.testFlag(Qt::WindowContextHelpButtonHint));

        QCOMPARE(tela.pnl_Sair->geometry(), QRect(0, 317, 489, 60));
        QCOMPARE(tela.pnl_Dad->geometry(), QRect(0, 0, 489, 317));
        QCOMPARE(tela.dbgrd->parentWidget(), tela.pnl_Dad);
        QCOMPARE(tela.spdbtn_Desconectar->geometry(), QRect(297, 0, 192, 60));
        QCOMPARE(tela.spdbtn_Atualizar->geometry(), QRect(0, 0, 297, 60));

        struct Botao {
            Botao_Rapido *b;
            const char *legenda, *curta, *longa;
        };
        for (const Botao &e : {Botao{tela.spdbtn_Atualizar, "&Atualizar", "<F5> - Atualizar",
                                    "Atualiza os dados da tela"},
                               Botao{tela.spdbtn_Desconectar, "&Desconectar", "<F8> - Desconectar",
                                     "Desconecta o registro selecionado"}}) {
            QCOMPARE(e.b->text(), QString::fromUtf8(e.legenda));
            QCOMPARE(e.b->toolTip(), QString::fromUtf8(e.curta));
            QCOMPARE(e.b->statusTip(), QString::fromUtf8(e.longa));
            QCOMPARE(e.b->cursor().shape(), Qt::PointingHandCursor);
            QCOMPARE(e.b->Figura().size(), QSize(35, 35));
            QCOMPARE(e.b->focusPolicy(), Qt::NoFocus);
        }

        const QHeaderView *titulos = tela.dbgrd->horizontalHeader();
        const QStringList esperados{QStringLiteral("PID"), QStringLiteral("USUÁRIO"),
                                    QStringLiteral("COMPUTADOR"), QStringLiteral("TRS"),
                                    QStringLiteral("LOGON")};
        const QList<int> larguras{45, 110, 150, 30, 110};
        QCOMPARE(tela.dtsrc_Dis->columnCount(), 5);
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(tela.dtsrc_Dis->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), esperados.at(c));
            QCOMPARE(tela.dbgrd->columnWidth(c), larguras.at(c));
            const QFont fonte = tela.dtsrc_Dis->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>();
            QVERIFY(fonte.bold() && fonte.underline());
            QCOMPARE(tela.dtsrc_Dis->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                     Qt::Alignment(Qt::AlignCenter));
            QCOMPARE(tela.dtsrc_Dis->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                     Qt::Alignment(Qt::AlignCenter));
            QVERIFY(!(tela.dtsrc_Dis->index(0, c).flags() & Qt::ItemIsEditable));
        }
        // A six-digit identifier is read whole, not elided (a wider one needs a wider column,
        // which the user can drag).
        const int margens = 2 * (tela.dbgrd->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        QVERIFY(tela.dbgrd->fontMetrics().horizontalAdvance(QStringLiteral("999999")) + margens + 1
                <= tela.dbgrd->columnWidth(0));
        QCOMPARE(titulos->sectionResizeMode(0), QHeaderView::Interactive);
        QVERIFY(!titulos->isHidden());
        QVERIFY(!tela.dbgrd->verticalHeader()->isHidden()); // the row indicator
        QCOMPARE(tela.dbgrd->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(tela.dbgrd->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(tela.dbgrd->showGrid());
        QVERIFY(tela.dbgrd->tabKeyNavigation());
    }

    // TRS descending, then computer, then logon; the fixture's two rows and three of ours.
    void listaNaOrdem()
    {
        BaseTeste::Instancia().Sql(QStringLiteral(
            "insert into USU_LOG (PID, USU, CPU, TRS, LGN) values "
            "(11, 'ANA', 'ESCRITORIO01', 3, timestamp '2026-12-11 08:00:00'),"
            "(12, 'BIA', 'ESCRITORIO02', 3, timestamp '2026-12-11 06:00:00'),"
            "(13, 'CAIO', 'A-BALANCA', 7, timestamp '2026-12-11 09:30:00')"));
        Tfrm_Usu_Log tela(*modulo);
        QVERIFY(Existe_Usu_Log);
        QCOMPARE(naGrade(tela), (QStringList{
                                    QStringLiteral("13|CAIO|A-BALANCA|7|11/12/2026 09:30:00"),
                                    QStringLiteral("11|ANA|ESCRITORIO01|3|11/12/2026 08:00:00"),
                                    QStringLiteral("12|BIA|ESCRITORIO02|3|11/12/2026 06:00:00"),
                                    QStringLiteral("4812|MARTA|ESCRITORIO02|3|11/12/2026 07:42:10"),
                                    QStringLiteral("9377|BALANCA1|RECEPCAO01|1|11/12/2026 06:05:51"),
                                }));
        QCOMPARE(tela.dbgrd->currentIndex().row(), 0);
        tela.dbgrd->selectRow(2);
        QCOMPARE(tela.dbgrd->Texto_Linha_Atual(),
                 QStringLiteral("12\tBIA\tESCRITORIO02\t3\t11/12/2026 06:00:00"));
    }

    // Start-up's step: shown modally only when someone is logged in; a list that cannot be
    // read shows the error box, leaves the screen hidden, and lets nothing escape.
    void apresentacao_data()
    {
        QTest::addColumn<QString>("estrago");
        QTest::addColumn<bool>("mostrada");
        QTest::addColumn<bool>("erro");
        QTest::newRow("someone logged in") << QString() << true << false;
        QTest::newRow("nobody logged in") << QStringLiteral("delete from USU_LOG") << false << false;
        QTest::newRow("table missing") << QStringLiteral("drop table USU_LOG") << false << true;
        QTest::newRow("column missing") << QStringLiteral("alter table USU_LOG drop column TRS") << false << true;
    }

    void apresentacao()
    {
        QFETCH(QString, estrago);
        QFETCH(bool, mostrada);
        QFETCH(bool, erro);
        if (!estrago.isEmpty())
            BaseTeste::Instancia().Sql(estrago);
        DialogosGravados dialogos;
        bool viuTela = false;
        QTimer::singleShot(0, this, [&] {
            if (auto *t = qobject_cast<Tfrm_Usu_Log *>(QApplication::activeModalWidget())) {
                viuTela = t->isVisible();
                t->close();
            }
        });
        std::unique_ptr<QWidget> tela;
        Apresenta_Usu_Log(*modulo, tela);
        QVERIFY(tela);
        QCOMPARE(viuTela, mostrada);
        QCOMPARE(Existe_Usu_Log, mostrada);
        QCOMPARE(dialogos.Pedidos().size(), erro ? 1 : 0);
        if (erro) {
            QCOMPARE(dialogos.Pedidos().first().tipo, TipoDialogo::Erro);
            QVERIFY2(dialogos.Pedidos().first().texto.contains(QStringLiteral("usu_log"), Qt::CaseInsensitive)
                         || dialogos.Pedidos().first().texto.contains(QStringLiteral("TRS"), Qt::CaseInsensitive),
                     qPrintable(dialogos.Pedidos().first().texto));
        }
    }

    void encerraClienteDesteComputador()
    {
        Arvore_Processos arvore;
        QVERIFY(Processo_Vivo(arvore.Pai()) && Processo_Vivo(arvore.Filho()));
        // The suite may record the name in any case.
        BaseTeste::Instancia().Sql(QStringLiteral("insert into USU_LOG (PID, USU, CPU, TRS) values (%1, 'JOAO', %2, 9)")
                                       .arg(arvore.Pai())
                                       .arg(QStringLiteral("'") + Nome_Computador().toLower() + QStringLiteral("'")));
        Tfrm_Usu_Log tela(*modulo);
        mostra(tela);
        QCOMPARE(tela.dtsrc_Dis->Usuarios().first().PID.value_or(0), qint64(arvore.Pai()));

        QTest::keyClick(tela.dbgrd, Qt::Key_F8);
        arvore.Recolhe();
        QTRY_VERIFY_WITH_TIMEOUT(!Processo_Vivo(arvore.Pai()), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!Processo_Vivo(arvore.Filho()), 30000);
        QCOMPARE(linhasDaTabela(), QStringLiteral("4812|ESCRITORIO02\n9377|RECEPCAO01"));
        QCOMPARE(tela.dtsrc_Dis->rowCount(), 2);
        QVERIFY(tela.isVisible());
        QVERIFY(!tela.Fechou_Tela);
    }

    // A row of another computer names a process over there: whatever runs here under that
    // number stays. Its record goes, and with the last record the dialog closes.
    void outroComputadorSoPerdeORegistro()
    {
        Arvore_Processos local;
        BaseTeste::Instancia().Sql(
            QStringLiteral("delete from USU_LOG; insert into USU_LOG (PID, USU, CPU, TRS) values (%1, 'ANA', 'D''AVILA-PC', 2)")
                .arg(local.Pai()));
        Tfrm_Usu_Log tela(*modulo);
        mostra(tela);
        QTest::keyClick(tela.dbgrd, Qt::Key_F8);
        QVERIFY(Processo_Vivo(local.Pai()));
        QVERIFY(Processo_Vivo(local.Filho()));
        QCOMPARE(linhasDaTabela(), QString());
        QVERIFY(!Existe_Usu_Log);
        QVERIFY(!tela.isVisible());
        QVERIFY(!tela.Fechou_Tela);
    }

    void exclusaoQueFalhaDeixaATelaAberta()
    {
        DialogosGravados dialogos;
        Tfrm_Usu_Log tela(*modulo);
        mostra(tela);
        BaseTeste::Instancia().Sql(QStringLiteral("alter table USU_LOG rename to USU_LOG_X"));
        QTest::keyClick(tela.dbgrd, Qt::Key_F8);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        QCOMPARE(dialogos.Pedidos().first().tipo, TipoDialogo::Erro);
        QVERIFY(tela.isVisible());
        QCOMPARE(tela.dtsrc_Dis->rowCount(), 2);
        QVERIFY(Existe_Usu_Log);
    }

    // A reload that fails empties the list: F8 then ends no process and deletes no record
    // read before, even once the table is back.
    void recargaQueFalhaEsvaziaALista()
    {
        Arvore_Processos arvore;
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("delete from USU_LOG; insert into USU_LOG (PID, USU, CPU, TRS) values (%1, 'JOAO', '%2', 9)")
                     .arg(arvore.Pai())
                     .arg(Nome_Computador()));
        DialogosGravados dialogos;
        Tfrm_Usu_Log tela(*modulo);
        mostra(tela);
        base.Sql(QStringLiteral("alter table USU_LOG rename to USU_LOG_X"));
        QTest::keyClick(tela.dbgrd, Qt::Key_F5);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        QCOMPARE(dialogos.Pedidos().first().tipo, TipoDialogo::Erro);
        QCOMPARE(tela.dtsrc_Dis->rowCount(), 0);
        QVERIFY(tela.isVisible());

        base.Sql(QStringLiteral("alter table USU_LOG_X rename to USU_LOG"));
        QTest::keyClick(tela.dbgrd, Qt::Key_F8);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        QVERIFY(Processo_Vivo(arvore.Pai()));
        QCOMPARE(base.Sql(QStringLiteral("select count(*) from USU_LOG")), QStringLiteral("1"));
    }

    // A record without PID names no process: F8 says so in the error box and leaves the
    // record, the list and every process as they were.
    void registroSemPid()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("alter table USU_LOG drop constraint USU_LOG_PK; "
                                "alter table USU_LOG alter column PID drop not null; "
                                "delete from USU_LOG; "
                                "insert into USU_LOG (PID, USU, CPU, TRS) values (null, 'JOAO', '%1', 9)")
                     .arg(Nome_Computador()));
        DialogosGravados dialogos;
        Tfrm_Usu_Log tela(*modulo);
        mostra(tela);
        QCOMPARE(naGrade(tela), QStringList{QStringLiteral("|JOAO|") + Nome_Computador() + QStringLiteral("|9|")});
        QTest::keyClick(tela.dbgrd, Qt::Key_F8);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        QCOMPARE(dialogos.Pedidos().first().tipo, TipoDialogo::Erro);
        QCOMPARE(dialogos.Pedidos().first().texto,
                 QStringLiteral("Registro sem PID: não é possível desconectar o usuário JOAO (%1).")
                     .arg(Nome_Computador()));
        QCOMPARE(base.Sql(QStringLiteral("select count(*) from USU_LOG")), QStringLiteral("1"));
        QCOMPARE(tela.dtsrc_Dis->rowCount(), 1);
        QVERIFY(tela.isVisible());
    }

    void fechamento_data()
    {
        QTest::addColumn<int>("tecla"); // 0: the window's close box
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Alt+F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
        QTest::newRow("close box") << 0 << Qt::KeyboardModifiers() << true;
        QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers() << false;
        QTest::newRow("Shift+Alt+F4") << int(Qt::Key_F4) << (Qt::AltModifier | Qt::ShiftModifier) << false;
    }

    void fechamento()
    {
        QFETCH(int, tecla);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(bool, fecha);
        Tfrm_Usu_Log tela(*modulo);
        mostra(tela);
        if (tecla == 0)
            tela.windowHandle()->close(); // as the window system asks it

        else
            QTest::keyClick(tela.dbgrd, Qt::Key(tecla), mods);
        QCOMPARE(tela.isVisible(), !fecha);
        QCOMPARE(tela.Fechou_Tela, fecha);
        // Closing is not ending a client: the records stay.
        QCOMPARE(linhasDaTabela(), QStringLiteral("4812|ESCRITORIO02\n9377|RECEPCAO01"));
    }

    // The window's messages on Windows, where Alt+F4 never arrives as a key: the system
    // turns it into a close command without a position, which the filter drops.
    void mensagensDoSistema_data()
    {
        QTest::addColumn<quint32>("mensagem");
        QTest::addColumn<quint64>("wParam");
        QTest::addColumn<qint64>("lParam");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<bool>("retida");
        QTest::addColumn<bool>("fecha");
        const auto alt = Qt::KeyboardModifiers(Qt::AltModifier);
        const qint64 altF4 = 0x203E0001; // Alt held, scan code of F4, one repeat
        QTest::newRow("Alt+F4") << WM_Syskeydown << quint64(0x73) << altF4 << alt << true << true;
        QTest::newRow("Alt+Shift+F4") << WM_Syskeydown << quint64(0x73) << altF4
                                      << (Qt::AltModifier | Qt::ShiftModifier) << true << false;
        QTest::newRow("Alt+F5: Qt delivers it as a key")
            << WM_Syskeydown << quint64(0x74) << qint64(0x203F0001) << alt << false << false;
        QTest::newRow("close Windows makes of Alt+F4")
            << WM_Syscommand << quint64(0xF060) << qint64(0) << alt << true << false;
        QTest::newRow("close box") << WM_Syscommand << quint64(0xF060) << qint64(0x00C80190)
                                   << Qt::KeyboardModifiers() << false << false;
        QTest::newRow("move by the title bar") << WM_Syscommand << quint64(0xF012)
                                               << qint64(0x00C80190) << Qt::KeyboardModifiers()
                                               << true << false;
        QTest::newRow("key down") << quint32(0x0100) << quint64(0x73) << qint64(0x003E0001)
                                  << Qt::KeyboardModifiers() << false << false;
    }

    void mensagensDoSistema()
    {
        QFETCH(quint32, mensagem);
        QFETCH(quint64, wParam);
        QFETCH(qint64, lParam);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(bool, retida);
        QFETCH(bool, fecha);
        Tfrm_Usu_Log tela(*modulo);
        mostra(tela);
        QCOMPARE(tela.Filtra_Mensagem(mensagem, wParam, lParam, mods), retida);
        QCOMPARE(tela.isVisible(), !fecha);
        QCOMPARE(tela.Fechou_Tela, fecha);
    }

    // F1 to F12 act only through the screen's own table; no control ever sees them.
    void teclasDeFuncaoNaoChegamAosControles()
    {
        Tfrm_Usu_Log tela(*modulo);
        mostra(tela);
        Sonda sonda;
        tela.dbgrd->installEventFilter(&sonda);
        for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f)
            if (f != Qt::Key_F5 && f != Qt::Key_F8 && f != Qt::Key_F4)
                QTest::keyClick(tela.dbgrd, Qt::Key(f));
        QTest::keyClick(tela.dbgrd, Qt::Key_F4);
        QTest::keyClick(tela.dbgrd, Qt::Key_F5);
        QVERIFY2(sonda.teclas.isEmpty(), qPrintable(QString::number(sonda.teclas.value(0))));
        QVERIFY(tela.isVisible());
        QCOMPARE(tela.dtsrc_Dis->rowCount(), 2);
        // Other keys go on to the grid.
        QTest::keyClick(tela.dbgrd, Qt::Key_Down);
        QCOMPARE(sonda.teclas, QList<int>{Qt::Key_Down});
        QCOMPARE(tela.dbgrd->currentIndex().row(), 1);
    }

    void recarga()
    {
        Tfrm_Usu_Log tela(*modulo);
        mostra(tela);
        BaseTeste::Instancia().Sql(QStringLiteral("delete from USU_LOG where PID = 4812"));
        QTest::keyClick(tela.dbgrd, Qt::Key_F5);
        QCOMPARE(tela.dtsrc_Dis->rowCount(), 1);
        QVERIFY(tela.isVisible());
        BaseTeste::Instancia().Sql(QStringLiteral("delete from USU_LOG"));
        tela.spdbtn_Atualizar->click();
        QVERIFY(!tela.isVisible());
        QVERIFY(!Existe_Usu_Log);
        QVERIFY(!tela.Fechou_Tela);
    }

    // The arrow beside the rows points at the current one and follows it.
    void indicadorDaLinhaAtual()
    {
        Tfrm_Usu_Log tela(*modulo);
        mostra(tela);
        const QHeaderView *indicador = tela.dbgrd->verticalHeader();
        const auto seta = [&](int linha) {
            const QImage imagem = indicador->viewport()->grab().toImage();
            const QPoint centro(indicador->width() / 2,
                                indicador->sectionViewportPosition(linha) + indicador->sectionSize(linha) / 2);
            return qGray(imagem.pixel(centro)) < 80;
        };
        QVERIFY(seta(0));
        QVERIFY(!seta(1));
        QTest::keyClick(tela.dbgrd, Qt::Key_Down);
        QVERIFY(!seta(0));
        QVERIFY(seta(1));
    }

    void destacaFoco()
    {
        QWidget form;
        auto *edit = new QLineEdit(&form);
        auto *grade = new QTableView(&form);
        auto *marca = new QCheckBox(&form);
        auto *botao = new QPushButton(&form);
        auto *layout = new QVBoxLayout(&form);
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(grade),
                           static_cast<QWidget *>(marca), static_cast<QWidget *>(botao)})
            layout->addWidget(w);
        const QColor botaoAntes = botao->palette().color(QPalette::Base);
        const QPalette sistema = QApplication::palette();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        edit->setFocus();
        Destaca_Foco(&form);
        QCOMPARE(edit->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
        QCOMPARE(grade->palette().color(QPalette::Base), sistema.color(QPalette::Base));
        QCOMPARE(marca->palette().color(QPalette::Window), sistema.color(QPalette::Base));
        QCOMPARE(botao->palette().color(QPalette::Base), botaoAntes);

        grade->setFocus();
        Destaca_Foco(&form);
        QCOMPARE(edit->palette().color(QPalette::Base), sistema.color(QPalette::Base));
        QCOMPARE(grade->palette().color(QPalette::Base), sistema.color(QPalette::HighlightedText));

        marca->setFocus();
        Destaca_Foco(&form);
        QCOMPARE(marca->palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
        QCOMPARE(grade->palette().color(QPalette::Base), sistema.color(QPalette::Base));
    }

    void telaDestacaAGradeAoAtivar()
    {
        Tfrm_Usu_Log tela(*modulo);
        mostra(tela);
        QCOMPARE(tela.dbgrd->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::HighlightedText));
    }
};

QTEST_MAIN(TesteUsuLog)
#include "tst_usu_log.moc"
