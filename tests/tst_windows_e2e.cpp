// The Windows program, unzipped from its package into a Wine prefix, against the stand-in.
#include "apoio/base_teste.h"
#include "apoio/diario_lido.h"
#include "apoio/drive_montado.h"
#include "apoio/espera_bloqueio_e2e.h"
#include "apoio/formulario_durante_comando.h"
#include "apoio/programa.h"
#include "apoio/reestrutura.h"
#include "apoio/scripts_backup.h"
#include "apoio/wine.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

namespace {

const QString tituloForm = QStringLiteral("^Atualiza a Base de Dados$");
const QString tituloInformacao = QStringLiteral("^Informação$");
const QString tituloUsuarios = QStringLiteral("^003 - Usuários Logados$");
const QString versao214 = QStringLiteral("4D3B0341");
const QString versao215 = QStringLiteral("4D3B034E");

// What a Windows dialog copies ends its lines with CR LF.
QString semCr(QString texto)
{
    return texto.remove(QLatin1Char('\r'));
}

QString versaoGravada()
{
    return BaseTeste::Instancia().Sql(QStringLiteral("select VER_DAD from CFG"));
}

// A picture for the README, when MANUTENCAO_CAPTURA_WINE names a folder.
void captura(const QString &janela, const QString &arquivo)
{
    const QString pasta = qEnvironmentVariable("MANUTENCAO_CAPTURA_WINE");
    if (!pasta.isEmpty())
        Executa(QStringLiteral("import"), {QStringLiteral("-window"), janela, pasta + QLatin1Char('/') + arquivo});
}

} // namespace

class TesteWindows : public QObject
{
    Q_OBJECT

    PrefixoWine *wine = nullptr;
    QString dados;

private Q_SLOTS:
    void initTestCase()
    {
        wine = &PrefixoWine::Instancia();
        dados = wine->Caminho(QStringLiteral("C:\\Quelvani\\Dados"));
    }

    void init()
    {
        BaseTeste::Instancia().Recria();
        QDir(wine->Caminho(QStringLiteral("C:\\Quelvani"))).removeRecursively();
        QDir().mkpath(dados);
    }

    // What the technician unzips: the program and only what it loads, and the note.
    void conteudoDoPacote()
    {
        QStringList arquivos;
        for (QDirIterator it(wine->Pasta(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            if (const QString nome = QDir(wine->Pasta()).relativeFilePath(it.next());
                nome == QStringLiteral("manutencao.exe") || !nome.startsWith(QStringLiteral("manutencao_")))
                arquivos << nome;
        arquivos.sort();
        QCOMPARE(arquivos, (QStringList{QStringLiteral("LEIA-ME.txt"), QStringLiteral("Qt6Core.dll"),
                                        QStringLiteral("Qt6Gui.dll"), QStringLiteral("Qt6Network.dll"),
                                        QStringLiteral("Qt6Sql.dll"), QStringLiteral("Qt6Widgets.dll"),
                                        QStringLiteral("libgcc_s_seh-1.dll"), QStringLiteral("libstdc++-6.dll"),
                                        QStringLiteral("libwinpthread-1.dll"), QStringLiteral("manutencao.com"),
                                        QStringLiteral("manutencao.exe"),
                                        QStringLiteral("platforms/qwindows.dll"),
                                        QStringLiteral("sqldrivers/qsqlodbc.dll"),
                                        QStringLiteral("styles/qwindowsvistastyle.dll"),
                                        QStringLiteral("translations/qtbase_pt_BR.qm")}));
        // Notepad reads it in any Windows version: UTF-8 with its mark, CR LF.
        QFile nota(wine->Pasta() + QStringLiteral("/LEIA-ME.txt"));
        QVERIFY(nota.open(QIODevice::ReadOnly));
        const QByteArray texto = nota.readAll();
        QVERIFY(texto.startsWith("\xEF\xBB\xBFQuelvani - Atualiza\xC3\xA7\xC3\xA3o da Base de Dados\r\n"));
        QCOMPARE(texto.count("\n"), texto.count("\r\n"));
        QVERIFY(texto.contains("DSN de Sistema com o nome XE"));
        QVERIFY(texto.contains("Executar como\r\n   administrador"));
        QVERIFY(texto.contains("Antes de apertar F5: manutencao.exe --verifica\r\n"));
    }

    void abreAJanelaPrincipal()
    {
        auto programa = wine->Inicia(QStringLiteral("manutencao"));
        const QString janela = programa->Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa->Saida()));
        QVERIFY(!programa->Janela_Visivel(tituloInformacao));
        captura(janela, QStringLiteral("windows_principal.png"));
        programa->Tecla(janela, QStringLiteral("Escape"));
        QCOMPARE(programa->Espera_Fim(), 0);
    }

    void falhaDeInicio_data()
    {
        QTest::addColumn<QString>("estrago");
        QTest::newRow("unknown company") << QStringLiteral("update FIL set NME = 'Frutas do Vale' where COD = 1");
        QTest::newRow("CFG missing") << QStringLiteral("drop table CFG");
    }

    void falhaDeInicio()
    {
        QFETCH(QString, estrago);
        BaseTeste::Instancia().Sql(estrago);
        auto programa = wine->Inicia(QStringLiteral("manutencao"));
        const QString caixa = programa->Espera_Janela(tituloInformacao);
        QVERIFY2(!caixa.isEmpty(), qPrintable(programa->Saida()));
        QCOMPARE(semCr(programa->Copia_Dialogo(caixa)),
                 Dialogo_Informacao(QStringLiteral("Ocorreu um erro desconhecido.\n\n"
                                        "Contate o suporte técnico da Quelvani para resolver o problema.")));
        programa->Tecla(caixa, QStringLiteral("Return"));
        QCOMPARE(programa->Espera_Fim(60000, tituloForm), 0);
        QVERIFY(!programa->Viu_Vigiada());
    }

    // The validated release stamps 215 and writes the backup scripts on C: exactly as the
    // Linux build does (Windows-1252, CR LF), and its journal beside them.
    void releaseQueValidaVersao()
    {
        auto programa = wine->Inicia(QStringLiteral("manutencao_valida_versao"));
        QCOMPARE(semCr(programa->Executa_Com_F5()), Dialogo_Informacao(QStringLiteral("Operação realizada com sucesso!\n")));
        QCOMPARE(programa->Espera_Fim(), 0);
        QCOMPARE(versaoGravada(), versao215);
        for (qsizetype i = 0; i < Arquivos_Backup.size(); ++i) {
            QFile arquivo(dados + QLatin1Char('/') + Arquivos_Backup.at(i));
            QVERIFY2(arquivo.open(QIODevice::ReadOnly), qPrintable(arquivo.fileName()));
            QCOMPARE(arquivo.readAll(), exemploPomarella.at(i));
        }
        const DiarioLido diario = Le_Diario(wine->DriveC());
        QCOMPARE(diario.cabecalho.value(2), QStringLiteral("Release: valida_versao"));
        QCOMPARE(diario.cabecalho.value(3), QStringLiteral("Empresa: Pomarella"));
        QCOMPARE(diario.eventos.constLast(), QStringLiteral("resultado: sucesso"));
        // Closed, the journal keeps nothing of the room it took while it was written.
        QCOMPARE(diario.reserva, 0);
    }

    // A failing statement: the restore report, no version stamped, no backup written.
    void falhaPedeRestauracao()
    {
        BaseTeste::Instancia().Sql(QStringLiteral("drop table etq_pso"));
        auto programa = wine->Inicia(QStringLiteral("manutencao_valida_versao"));
        const QString texto = semCr(programa->Executa_Com_F5());
        QVERIFY2(texto.startsWith(QStringLiteral("---------------------------\nInformação\n"
                                                 "---------------------------\n"
                                                 "Não foi possível realizar esta operação!\n\n"
                                                 "18 - RODA PROGRAMA\n\ni = 50\n\n"))
                     && texto.contains(QStringLiteral("etq_pso"))
                     && texto.endsWith(QStringLiteral("\n\nRestauração da base de dados necessária\n"
                                                      "Contate o suporte técnico para instruções\n"
                                                      "---------------------------\nOK\n"
                                                      "---------------------------")),
                 qPrintable(texto));
        QCOMPARE(programa->Espera_Fim(), 1);
        QCOMPARE(versaoGravada(), versao214);
        QCOMPARE(QDir(dados).entryList(QDir::Files), QStringList());
    }

    // F8 ends a Windows process tree of the prefix when its record names this computer (in
    // any case); a record of another computer with a live number only loses its record.
    void usuariosLogados()
    {
        const auto arvore = [this] {
            return wine->Inicia_Comando({QStringLiteral("cmd"), QStringLiteral("/c"),
                                         QStringLiteral("ping -n 300 127.0.0.1 >nul")});
        };
        const auto pais = [this] {
            QList<qint64> lista;
            for (const auto &[pid, pai] : wine->Processos(QStringLiteral("ping.exe")))
                lista << pai;
            return lista;
        };
        // Each look at the prefix's processes runs wmic, itself a Wine program: slow on a
        // busy machine, as is the start of cmd and ping.
        const auto daqui = arvore();
        QTRY_COMPARE_WITH_TIMEOUT(pais().size(), 1, 120000);
        const qint64 paiDaqui = pais().first();
        const auto outra = arvore();
        QTRY_COMPARE_WITH_TIMEOUT(pais().size(), 2, 120000);
        const qint64 paiOutra = pais().at(pais().indexOf(paiDaqui) == 0 ? 1 : 0);
        BaseTeste::Instancia().Sql(QStringLiteral("insert into USU_LOG (PID, USU, CPU, TRS) values "
                                                  "(%1, 'JOAO', '%2', 9), (%3, 'ANA', 'OUTRA-MAQUINA', 8)")
                                       .arg(paiDaqui)
                                       .arg(wine->Computador().toLower())
                                       .arg(paiOutra));

        auto programa = wine->Inicia(QStringLiteral("manutencao_testa_usuarios"));
        const QString tela = programa->Espera_Janela(tituloUsuarios);
        QVERIFY2(!tela.isEmpty(), qPrintable(programa->Saida()));
        captura(tela, QStringLiteral("windows_usuarios_logados.png"));
        programa->Tecla(tela, QStringLiteral("ctrl+Home"));
        QCOMPARE(programa->Copia_Dialogo(tela),
                 QStringLiteral("%1\tJOAO\t%2\t9").arg(paiDaqui).arg(wine->Computador().toLower()));
        programa->Tecla(tela, QStringLiteral("F8"));
        QVERIFY(daqui->waitForFinished(60000));
        QTRY_COMPARE_WITH_TIMEOUT(pais(), QList<qint64>{paiOutra}, 120000);

        programa->Tecla(tela, QStringLiteral("F8"));
        QTRY_VERIFY_WITH_TIMEOUT(!BaseTeste::Instancia().Sql(QStringLiteral("select CPU from USU_LOG"))
                                      .contains(QStringLiteral("OUTRA-MAQUINA")), 60000);
        QCOMPARE(outra->state(), QProcess::Running);
        QCOMPARE(pais(), QList<qint64>{paiOutra});

        // The suite's two other records go the same way, and the emptied screen closes.
        programa->Tecla(tela, QStringLiteral("F8"));
        programa->Tecla(tela, QStringLiteral("F8"));
        const QString form = programa->Espera_Janela(tituloForm);
        QVERIFY2(!form.isEmpty(), qPrintable(programa->Saida()));
        QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select count(*) from USU_LOG")), QStringLiteral("0"));
        programa->Tecla(form, QStringLiteral("Escape"));
        QCOMPARE(programa->Espera_Fim(), 0);
        outra->kill();
        outra->waitForFinished(5000);
    }

    void fechamentoDosUsuarios_data()
    {
        QTest::addColumn<QString>("tecla");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("Alt+F4") << QStringLiteral("alt+F4") << true;
        QTest::newRow("Esc") << QStringLiteral("Escape") << true;
        QTest::newRow("Alt+Shift+F4") << QStringLiteral("alt+shift+F4") << false;
    }

    // Windows makes the same close command of Alt+F4 and of Alt+Shift+F4: the screen reads
    // the key itself, and closes on Alt alone, as on Esc.
    void fechamentoDosUsuarios()
    {
        QFETCH(QString, tecla);
        QFETCH(bool, fecha);
        auto programa = wine->Inicia(QStringLiteral("manutencao_testa_usuarios"));
        const QString tela = programa->Espera_Janela(tituloUsuarios);
        QVERIFY2(!tela.isEmpty(), qPrintable(programa->Saida()));
        programa->Tecla(tela, tecla);
        if (!fecha) {
            // The copy is answered after the key: by then the key has done all it does.
            QVERIFY(programa->Copia_Dialogo(tela).startsWith(QStringLiteral("4812\tMARTA\tESCRITORIO02\t")));
            QVERIFY(programa->Janela_Visivel(tituloUsuarios));
            QVERIFY(!programa->Janela_Visivel(tituloForm));
            programa->Tecla(tela, QStringLiteral("Escape"));
        }
        const QString form = programa->Espera_Janela(tituloForm);
        QVERIFY2(!form.isEmpty(), qPrintable(programa->Saida()));
        QVERIFY(!programa->Janela_Visivel(tituloUsuarios));
        programa->Tecla(form, QStringLiteral("Escape"));
        QCOMPARE(programa->Espera_Fim(), 0);
    }

    void fechamentoDoForm_data()
    {
        QTest::addColumn<QString>("tecla");
        QTest::addColumn<bool>("termina");
        QTest::newRow("Alt+F4") << QStringLiteral("alt+F4") << true;
        QTest::newRow("Alt+Shift+F4") << QStringLiteral("alt+shift+F4") << false;
        QTest::newRow("Ctrl+F4") << QStringLiteral("ctrl+F4") << false;
    }

    // The main form closes, and the program ends, on Alt+F4 alone.
    void fechamentoDoForm()
    {
        QFETCH(QString, tecla);
        QFETCH(bool, termina);
        auto programa = wine->Inicia(QStringLiteral("manutencao"));
        const QString janela = programa->Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa->Saida()));
        programa->Tecla(janela, tecla);
        if (!termina) {
            QCOMPARE(programa->Espera_Fim(3000), -1);
            QVERIFY(programa->Janela_Visivel(tituloForm));
            programa->Tecla(janela, QStringLiteral("Escape"));
        }
        QCOMPARE(programa->Espera_Fim(), 0);
    }

    void semTravaOuDiarioNaoExecuta_data()
    {
        QTest::addColumn<QString>("drive");
        QTest::addColumn<bool>("naPartida"); // the lock is refused at the start, else the journal at F5
        QTest::newRow("a file where the folder should be") << QString() << true;
        QTest::newRow("read-only drive C:") << QStringLiteral("somente leitura") << true;
        QTest::newRow("full drive C:") << QStringLiteral("cheio") << false;
    }

    // Without its lock or its journal nothing runs: the start refuses a copy without the
    // lock, F5 a run without its journal, each in one dialog that names the file and the
    // system's reason. After the refused F5 the form stays.
    void semTravaOuDiarioNaoExecuta()
    {
        QFETCH(QString, drive);
        QFETCH(bool, naPartida);
        const QString quelvani = wine->Caminho(QStringLiteral("C:\\Quelvani"));
        std::unique_ptr<DriveMontado> montado;
        if (drive.isEmpty()) {
            QFile arquivo(dados + QStringLiteral("/Manutencao"));
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
        } else {
            montado = std::make_unique<DriveMontado>(quelvani, QStringLiteral("256k"));
            if (!montado->Montado())
                QSKIP("this machine does not allow mounting a file system");
            QVERIFY(QDir().mkpath(dados + QStringLiteral("/Manutencao")));
            QVERIFY(drive == QStringLiteral("cheio") ? montado->Enche() : montado->Somente_Leitura());
        }
        const QString corrigir = QStringLiteral("select count(*) from etq where sta<>'Gerada' and prf is null");
        const QString antes = BaseTeste::Instancia().Sql(corrigir);

        auto programa = wine->Inicia(QStringLiteral("manutencao"));
        const QString texto = semCr(naPartida ? programa->Fecha_Dialogo(tituloInformacao) : programa->Executa_Com_F5());
        const QString arquivo =
            naPartida ? QStringLiteral("a trava contra uma segunda cópia do programa:\n")
                            + QRegularExpression::escape(QStringLiteral("C:\\Quelvani\\Dados\\Manutencao\\Manutencao.lock"))
                      : QStringLiteral("o diário da execução:\n")
                            + QRegularExpression::escape(QStringLiteral("C:\\Quelvani\\Dados\\Manutencao\\Diario "))
                            + QStringLiteral("[-0-9 ]+\\.txt");
        const QRegularExpression recusa(
            QStringLiteral("\n---------------------------\nNão foi possível realizar esta operação!\n\nNão foi possível criar ")
            + arquivo + QStringLiteral("\n[^\n]+\n\nA atualização não foi iniciada.\n---------------------------\n"));
        QVERIFY2(recusa.match(texto).hasMatch(), qPrintable(texto));
        if (naPartida) {
            QCOMPARE(programa->Espera_Fim(60000, tituloForm), 1);
            QVERIFY(!programa->Viu_Vigiada());
        } else {
            const QString janela = programa->Espera_Janela(tituloForm);
            QVERIFY(!janela.isEmpty());
            // Closed without a run that ended in success: exit code 1.
            programa->Tecla(janela, QStringLiteral("Escape"));
            QCOMPARE(programa->Espera_Fim(), 1);
            QCOMPARE(QDir(dados + QStringLiteral("/Manutencao")).entryList({QStringLiteral("Diario *")}), QStringList());
        }
        QCOMPARE(BaseTeste::Instancia().Sql(corrigir), antes);
    }

    // Phases 14 and 15 on files of C: whose names differ in case from the release's: Windows
    // finds them, and a rename never replaces a file that has the new name.
    void arquivosDoDriveC()
    {
        BaseTeste::Instancia().Sql(Esquema_Reestrutura);
        const QString rel = wine->Caminho(QStringLiteral("C:\\Quelvani\\Rel"));
        QVERIFY(Cria_Arquivos(rel, {{"apaga.txt", "a"}, {"x.log", "log"}, {"Rel.txt", "r1"},
                                    {"rel2.txt", "r2"}, {"REL2.BAK", "antigo"}}));

        auto programa = wine->Inicia(QStringLiteral("manutencao_reestrutura"));
        const QString texto = semCr(programa->Executa_Com_F5());
        QVERIFY2(texto.contains(QStringLiteral("Operação realizada com sucesso!")), qPrintable(texto));
        QCOMPARE(programa->Espera_Fim(), 0);
        QCOMPARE(Arquivos_Com_Conteudo(rel), (QStringList{QStringLiteral("REL2.BAK:antigo"), QStringLiteral("Rel.BAK:r1"),
                                                QStringLiteral("rel2.txt:r2"), QStringLiteral("x.log:log")}));
    }

    // While the server works on a long statement on the first pass of a phase, the Windows
    // form shows that pass too, not an empty or frozen form.
    void formularioDuranteComandoDemorado()
    {
        auto programa = wine->Inicia(QStringLiteral("manutencao_demorada"));
        Formulario_Durante_Comando::Verifica(*programa, wine->DriveC());
    }

    // A statement behind another session's lock: the Windows form repaints, names the
    // blocker, offers to cancel after 30 s, and Esc ends the run in its failure report.
    void esperaPorOutraSessao()
    {
        auto programa = wine->Inicia(QStringLiteral("manutencao_espera_bloqueio"));
        const QString pasta = qEnvironmentVariable("MANUTENCAO_CAPTURA_WINE");
        Espera_Bloqueio_E2E::Verifica(*programa, wine->DriveC(),
                                      pasta.isEmpty() ? QString() : pasta + QStringLiteral("/windows_espera_bloqueio.png"));
    }

    // The lock on C: while a run goes on: a second copy says so and ends, the first goes on.
    void umaCopiaPorVez()
    {
        auto primeiro = wine->Inicia(QStringLiteral("manutencao_demorada"));
        const QString janela = primeiro->Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(primeiro->Saida()));
        primeiro->Tecla(janela, QStringLiteral("F5"));
        QTRY_VERIFY_WITH_TIMEOUT(Le_Diario(wine->DriveC()).eventos.value(1).contains(QStringLiteral("DBMS_SESSION.SLEEP")),
                                 120000);
        QVERIFY(QFileInfo::exists(dados + QStringLiteral("/Manutencao/Manutencao.lock")));
        // The journal being written is a mapped view of a file grown ahead of its lines.
        QVERIFY(Le_Diario(wine->DriveC()).reserva > 0);

        auto segundo = wine->Inicia(QStringLiteral("manutencao"));
        QCOMPARE(semCr(segundo->Fecha_Dialogo(tituloInformacao)),
                 Dialogo_Informacao(QStringLiteral("A atualização da base de dados já está em execução neste computador.")));
        QCOMPARE(segundo->Espera_Fim(), 0);

        QCOMPARE(semCr(primeiro->Fecha_Dialogo(tituloInformacao)),
                 Dialogo_Informacao(QStringLiteral("Operação realizada com sucesso!\n")));
        QCOMPARE(primeiro->Espera_Fim(), 0);

        // The system let the lock go with the first copy; its file stays and keeps nobody out.
        auto terceiro = wine->Inicia(QStringLiteral("manutencao"));
        const QString outra = terceiro->Espera_Janela(tituloForm);
        QVERIFY2(!outra.isEmpty(), qPrintable(terceiro->Saida()));
        terceiro->Tecla(outra, QStringLiteral("Escape"));
        QCOMPARE(terceiro->Espera_Fim(), 0);
    }

    // Killed in the middle of a statement: while the server still runs it, a new copy refuses
    // to run; once it is over, the next one names the interrupted run and runs nothing
    // unless told to go on. Its journal, on C:, is marked as interrupted.
    void execucaoInterrompida()
    {
        {
            auto morta = wine->Inicia(QStringLiteral("manutencao_demorada"));
            const QString janela = morta->Espera_Janela(tituloForm);
            QVERIFY2(!janela.isEmpty(), qPrintable(morta->Saida()));
            morta->Tecla(janela, QStringLiteral("F5"));
            QTRY_VERIFY_WITH_TIMEOUT(Le_Diario(wine->DriveC()).eventos.value(1).contains(QStringLiteral("DBMS_SESSION.SLEEP")),
                                     120000);
        } // killed here
        const QString ativas = QStringLiteral("select count(*) from v$session where module = 'Manutencao'");
        QCOMPARE(BaseTeste::Instancia().Sql(ativas), QStringLiteral("1"));
        {
            auto segunda = wine->Inicia(QStringLiteral("manutencao_demorada"));
            const QString janela = segunda->Espera_Janela(tituloForm);
            QVERIFY2(!janela.isEmpty(), qPrintable(segunda->Saida()));
            segunda->Tecla(janela, QStringLiteral("F5"));
            const QString texto = semCr(segunda->Fecha_Dialogo(tituloInformacao));
            QVERIFY2(texto.contains(QStringLiteral("Outra cópia deste programa está conectada à base de dados:\n- sessão ")),
                     qPrintable(texto));
            // The form takes keys again once the dialog is gone.
            QTRY_VERIFY_WITH_TIMEOUT(!segunda->Janela_Visivel(tituloInformacao), 30000);
            QThread::msleep(500);
            segunda->Tecla(janela, QStringLiteral("Escape"));
            QCOMPARE(segunda->Espera_Fim(), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(BaseTeste::Instancia().Sql(ativas), QStringLiteral("0"), 60000);
        auto terceira = wine->Inicia(QStringLiteral("manutencao_demorada"));
        const QString janela = terceira->Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(terceira->Saida()));
        terceira->Tecla(janela, QStringLiteral("F5"));
        const QString caixa = terceira->Espera_Janela(QStringLiteral("^Confirmar$"));
        QVERIFY2(!caixa.isEmpty(), qPrintable(terceira->Saida()));
        const QString pergunta = semCr(terceira->Copia_Dialogo(caixa));
        captura(caixa, QStringLiteral("windows_interrompida.png"));
        QVERIFY2(pergunta.contains(QStringLiteral("Fase: 18 - RODA PROGRAMA, passo 1\nÚltimo comando enviado:\n"
                                                  "call DBMS_SESSION.SLEEP(15)\n\nA base de dados deve ser restaurada")),
                 qPrintable(pergunta));
        terceira->Tecla(caixa, QStringLiteral("n"));
        QTRY_VERIFY_WITH_TIMEOUT(!terceira->Janela_Visivel(QStringLiteral("^Confirmar$")), 30000);
        QThread::msleep(500);
        // Nothing ran: the interrupted run's journal is still the only one, marked.
        const DiarioLido diario = Le_Diario(wine->DriveC());
        QCOMPARE(diario.eventos.mid(2),
                 QStringList{QStringLiteral("resultado: interrompida (a execução terminou sem registrar seu resultado)")});
        terceira->Tecla(janela, QStringLiteral("Escape"));
        QCOMPARE(terceira->Espera_Fim(), 0);
    }

    void linhaDeComando_data()
    {
        QTest::addColumn<QStringList>("opcoes");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("saida"); // a pattern of the whole standard output
        QTest::addColumn<QString>("erro");

        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                              << QStringLiteral("\\AUso: .*\r\nOpções:\r\n") << QString();
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QStringLiteral("\\Amanutencao 1\\.0\\.0\r\n\\z") << QString();
        QTest::newRow("plan") << QStringList{QStringLiteral("--plano")} << 0
                              << QStringLiteral("\\ARelease: atual\r\n") << QString();
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--nada")} << 2 << QStringLiteral("\\A\\z")
                                        << QStringLiteral("Opção desconhecida 'nada'.\r\n");
    }

    // Redirected, the answers are UTF-8 with CR LF, Qt's own texts in Portuguese.
    void linhaDeComando()
    {
        QFETCH(QStringList, opcoes);
        QFETCH(int, codigo);
        QFETCH(QString, saida);
        QFETCH(QString, erro);
        const PrefixoWine::Resultado r = wine->Executa(QStringList{wine->Programa()} + opcoes);
        QCOMPARE(r.codigo, codigo);
        const QString obtida = QString::fromUtf8(r.saida);
        QVERIFY2(QRegularExpression(saida, QRegularExpression::DotMatchesEverythingOption).match(obtida).hasMatch(),
                 qPrintable(obtida));
        QCOMPARE(r.saida.count("\n"), r.saida.count("\r\n"));
        QCOMPARE(r.erro, erro.toUtf8());
    }

    void lancadorDeConsole_data()
    {
        QTest::addColumn<QStringList>("resto"); // what is typed after "manutencao"
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("saida"); // a pattern of the whole standard output
        QTest::addColumn<QString>("erro");

        // The command window goes on only once the program has answered.
        QTest::newRow("version, then the next command")
            << QStringList{QStringLiteral("--version"), QStringLiteral("&"), QStringLiteral("echo"),
                           QStringLiteral("seguinte")}
            << 0 << QStringLiteral("\\Amanutencao 1\\.0\\.0\r\nseguinte\r\n\\z") << QString();
        QTest::newRow("check of the installation")
            << QStringList{QStringLiteral("--verifica")} << 0
            << QStringLiteral("\\A(Verificando: [^\r\n]*\r\n)*Verificação da release atual\r\nEmpresa: POMARELLA\r\n"
                              "Versão dos dados: 214\r\n\r\nFalhas previstas: nenhuma\r\n")
            << QString();
        QTest::newRow("unknown option: its exit code and standard error")
            << QStringList{QStringLiteral("--nada")} << 2 << QStringLiteral("\\A\\z")
            << QStringLiteral("Opção desconhecida 'nada'.\r\n");
        // Wine quotes it on the command line the command window reads.
        QTest::newRow("an argument with blanks reaches the program whole")
            << QStringList{QStringLiteral("XE e mais")} << 2 << QStringLiteral("\\A\\z")
            << QStringLiteral("Argumento inesperado: XE e mais\r\n");
    }

    // Typed in a command window, "manutencao" is manutencao.com (.COM comes before .EXE):
    // it runs the window program beside it, waits for it, passes its text through and ends
    // with its exit code.
    void lancadorDeConsole()
    {
        QFETCH(QStringList, resto);
        QFETCH(int, codigo);
        QFETCH(QString, saida);
        QFETCH(QString, erro);
        const QString programa =
            QStringLiteral("C:\\")
            + QDir(wine->DriveC()).relativeFilePath(wine->Pasta()).replace(QLatin1Char('/'), QLatin1Char('\\'))
            + QStringLiteral("\\manutencao");
        const PrefixoWine::Resultado r =
            wine->Executa(QStringList{QStringLiteral("cmd"), QStringLiteral("/c"), programa} + resto, 120000);
        const QString obtida = QString::fromUtf8(r.saida);
        QVERIFY2(QRegularExpression(saida, QRegularExpression::DotMatchesEverythingOption).match(obtida).hasMatch(),
                 qPrintable(obtida));
        QCOMPARE(QString::fromUtf8(r.erro), erro);
        QCOMPARE(r.codigo, codigo);
    }

    // The whole plan, as the Linux build prints it.
    void planoComoNoLinux()
    {
        QProcess programaLinux;
        programaLinux.start(QStringLiteral(MANUTENCAO_EXECUTAVEL), {QStringLiteral("--plano")});
        QVERIFY(programaLinux.waitForFinished(20000));
        const PrefixoWine::Resultado r = wine->Executa({wine->Programa(), QStringLiteral("--plano")});
        QCOMPARE(semCr(QString::fromUtf8(r.saida)), QString::fromUtf8(programaLinux.readAllStandardOutput()));
    }
};

QTEST_GUILESS_MAIN(TesteWindows)
#include "tst_windows_e2e.moc"
