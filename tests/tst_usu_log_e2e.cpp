/*
 * End-to-end tests of the logged-users dialog of the program built as MANUTENCAO_TESTA_USUARIOS.
 * Each test rebuilds the test database and launches the program under a temporary root. It then
 * finds the program's windows by title pattern, drives them with keys, and checks both the
 * dialog's rows and what is left in USU_LOG. The tests rely on this order: the dialog comes first,
 * the database-update form appears only after the dialog closes, and Escape on that form ends the
 * program with exit code 0. When USU_LOG is empty or cannot be read, the form comes without the
 * dialog.
 */
#include "apoio/base_teste.h"
#include "apoio/processos.h"
#include "apoio/programa.h"
#include "shared/plataforma.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Both titles are anchored patterns, so a window whose title only contains these words does not
// match.
const QString tituloTela = QStringLiteral("^003 - Usuários Logados$");
const QString tituloForm = QStringLiteral("^Atualiza a Base de Dados$");
const QString executavel = QStringLiteral(MANUTENCAO_TESTA_USUARIOS);

// Returns rows ordered by PID as lines of "PID|CPU" joined by newlines. For the two records of a
// freshly rebuilt database this is "4812|ESCRITORIO02\n9377|RECEPCAO01"; an empty table gives an
// empty string.
QString registros()
{
    return BaseTeste::Instancia().Sql(QStringLiteral("select PID, CPU from USU_LOG order by PID"));
}

} // namespace

class TesteUsuariosLogadosPrograma : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TelaVirtual::Instancia(); }
    // Every test starts from a rebuilt database whose USU_LOG already holds the records with PIDs
    // 4812 and 9377, which the expected lists below count on.
    void init() { BaseTeste::Instancia().Recria(); }

    // The list in its order; F8 ends a client of this computer with what it started, only
    // removes the record of a client elsewhere, and the last one closes the dialog before
    // the main window appears.
    void encerraOsClientes()
    {
        // Two process trees whose parent PIDs go into USU_LOG. One is recorded under this
        // computer's name, and F8 must end it together with its child. The other is recorded under
        // another machine's name, and its processes must survive.
        Arvore_Processos daqui, numeroDeOutraMaquina;
        // The third record has PID 77 and a machine name whose quote is doubled for SQL, so the
        // dialog must show it with a single quote.
        BaseTeste::Instancia().Sql(
            QStringLiteral("insert into USU_LOG (PID, USU, CPU, TRS) values "
                           "(%1, 'JOAO', '%2', 9), (%3, 'ANA', 'OUTRA-MAQUINA', 8), "
                           "(77, 'RITA', 'D''AVILA-PC', 5)")
                .arg(daqui.Pai())
                .arg(Nome_Computador())
                .arg(numeroDeOutraMaquina.Pai()));

        QTemporaryDir raiz;
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), executavel);
        // An empty window id means the dialog never appeared; the program's output then becomes
        // the failure message.
        const QString tela = programa.Espera_Janela(tituloTela);
        QVERIFY2(!tela.isEmpty(), qPrintable(programa.Saida()));
        // The update form must not be up yet, because the dialog comes before it.
        QVERIFY(!programa.Janela_Visivel(tituloForm));
        // A picture of the dialog when asked for (README: screenshots).
        const QString captura = qEnvironmentVariable("MANUTENCAO_CAPTURA_USU_LOG");
        // With the variable set, ImageMagick's import captures the dialog's window into the named
        // file; without it nothing is run.
        if (!captura.isEmpty())
            Executa(QStringLiteral("import"), {QStringLiteral("-window"), tela, captura});

        QStringList linhas;
        // Each pass copies the selected row as tab-separated text and moves down, so five passes
        // read every record in the dialog's order. The two seeded records carry a fifth column
        // that the inserted ones lack.
        for (int i = 0; i < 5; ++i) {
            linhas << programa.Copia_Dialogo(tela);
            programa.Tecla(tela, QStringLiteral("Down"));
        }
        QCOMPARE(linhas, (QStringList{
                             QStringLiteral("%1\tJOAO\t%2\t9").arg(daqui.Pai()).arg(Nome_Computador()),
                             QStringLiteral("%1\tANA\tOUTRA-MAQUINA\t8").arg(numeroDeOutraMaquina.Pai()),
                             QStringLiteral("77\tRITA\tD'AVILA-PC\t5"),
                             QStringLiteral("4812\tMARTA\tESCRITORIO02\t3\t11/12/2026 07:42:10"),
                             QStringLiteral("9377\tBALANCA1\tRECEPCAO01\t1\t11/12/2026 06:05:51"),
                         }));

        // Goes back to the first row, the record of this computer, before the first F8.
        programa.Tecla(tela, QStringLiteral("ctrl+Home"));
        programa.Tecla(tela, QStringLiteral("F8"));
        // The record leaves the table asynchronously, hence the polling for up to 60 s. The
        // processes are checked only after the record is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!registros().contains(Nome_Computador()), 60000);
        daqui.Recolhe();
        QTRY_VERIFY_WITH_TIMEOUT(!Processo_Vivo(daqui.Pai()), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!Processo_Vivo(daqui.Filho()), 30000);

        // The selection now sits on the other machine's record. F8 removes that record from
        // USU_LOG, but both of its processes must still be alive.
        programa.Tecla(tela, QStringLiteral("F8"));
        QTRY_VERIFY_WITH_TIMEOUT(!registros().contains(QStringLiteral("OUTRA-MAQUINA")), 60000);
        QVERIFY(Processo_Vivo(numeroDeOutraMaquina.Pai()));
        QVERIFY(Processo_Vivo(numeroDeOutraMaquina.Filho()));

        // Removing the third record leaves the two seeded ones, and the dialog stays open while
        // any record remains.
        programa.Tecla(tela, QStringLiteral("F8"));
        QTRY_COMPARE_WITH_TIMEOUT(registros(), QStringLiteral("4812|ESCRITORIO02\n9377|RECEPCAO01"), 60000);
        QVERIFY(programa.Janela_Visivel(tituloTela));

        // The last two F8 presses empty the list. Only after the last one does the dialog close
        // and the update form appear.
        programa.Tecla(tela, QStringLiteral("F8"));
        programa.Tecla(tela, QStringLiteral("F8"));
        const QString form = programa.Espera_Janela(tituloForm);
        QVERIFY2(!form.isEmpty(), qPrintable(programa.Saida()));
        QVERIFY(!programa.Janela_Visivel(tituloTela));
        // An empty result means no row at all is left in USU_LOG.
        QCOMPARE(registros(), QString());
        programa.Tecla(form, QStringLiteral("Escape"));
        QCOMPARE(programa.Espera_Fim(), 0);
    }

    // With no record the dialog is skipped. Its title is passed to Espera_Fim, and Viu_Vigiada
    // must then be false.
    void semUsuariosNaoHaTela()
    {
        BaseTeste::Instancia().Sql(QStringLiteral("delete from USU_LOG"));
        QTemporaryDir raiz;
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), executavel);
        const QString form = programa.Espera_Janela(tituloForm);
        QVERIFY2(!form.isEmpty(), qPrintable(programa.Saida()));
        QVERIFY(!programa.Janela_Visivel(tituloTela));
        programa.Tecla(form, QStringLiteral("Escape"));
        QCOMPARE(programa.Espera_Fim(60000, tituloTela), 0);
        QVERIFY(!programa.Viu_Vigiada());
    }

    // The list cannot be read: the error box, then start-up goes on without the screen.
    void listaIlegivel()
    {
        // Dropping the table makes the start-up read fail. That failure must produce an "Erro"
        // box, naming usu_log in any letter case, before the update form appears.
        BaseTeste::Instancia().Sql(QStringLiteral("drop table USU_LOG"));
        QTemporaryDir raiz;
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), executavel);
        const QString erro = programa.Espera_Janela(QStringLiteral("^Erro$"));
        QVERIFY2(!erro.isEmpty(), qPrintable(programa.Saida()));
        const QString texto = programa.Copia_Dialogo(erro);
        QVERIFY2(texto.contains(QStringLiteral("usu_log"), Qt::CaseInsensitive), qPrintable(texto));
        QVERIFY(!programa.Janela_Visivel(tituloForm));
        // Return dismisses the error box, and start-up then continues to the form.
        programa.Tecla(erro, QStringLiteral("Return"));

        const QString form = programa.Espera_Janela(tituloForm);
        QVERIFY2(!form.isEmpty(), qPrintable(programa.Saida()));
        QVERIFY(!programa.Janela_Visivel(tituloTela));
        programa.Tecla(form, QStringLiteral("Escape"));
        QCOMPARE(programa.Espera_Fim(), 0);
    }

    void fechamento_data()
    {
        // Each row names a key that closes the dialog.
        QTest::addColumn<QString>("tecla");
        QTest::newRow("Esc") << QStringLiteral("Escape");
        QTest::newRow("Alt+F4") << QStringLiteral("alt+F4");
    }

    // Closing ends nobody; the other function keys do nothing at all.
    void fechamento()
    {
        QFETCH(QString, tecla);
        QTemporaryDir raiz;
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), executavel);
        const QString tela = programa.Espera_Janela(tituloTela);
        QVERIFY2(!tela.isEmpty(), qPrintable(programa.Saida()));
        // Every function key except F5 and F8 is pressed. Afterwards the dialog must still be up
        // with its first row selected.
        for (const char *f : {"F1", "F2", "F3", "F4", "F6", "F7", "F9", "F10", "F11", "F12"})
            programa.Tecla(tela, QString::fromLatin1(f));
        QVERIFY(programa.Janela_Visivel(tituloTela));
        QCOMPARE(programa.Copia_Dialogo(tela), QStringLiteral("4812\tMARTA\tESCRITORIO02\t3\t11/12/2026 07:42:10"));

        programa.Tecla(tela, tecla);
        const QString form = programa.Espera_Janela(tituloForm);
        QVERIFY2(!form.isEmpty(), qPrintable(programa.Saida()));
        QVERIFY(!programa.Janela_Visivel(tituloTela));
        // Closing with either key leaves both seeded records in USU_LOG.
        QCOMPARE(registros(), QStringLiteral("4812|ESCRITORIO02\n9377|RECEPCAO01"));
        programa.Tecla(form, QStringLiteral("Escape"));
        QCOMPARE(programa.Espera_Fim(), 0);
    }
};

QTEST_GUILESS_MAIN(TesteUsuariosLogadosPrograma)
#include "tst_usu_log_e2e.moc"
