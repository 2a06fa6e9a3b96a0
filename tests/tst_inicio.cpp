/*
 * Tests program start-up through Inicializa and its helpers, against a test database that each row
 * may damage with SQL. Every slot starts with reset globals and a recreated database, and
 * DialogosGravados records dialogs instead of showing them. Callbacks passed to Inicializa build
 * the main form and the logged-users screen, so the tests can count and track both. Rows check
 * executaLaco, the company and data version read, the one catch-all dialog on failure, a read that
 * gives up behind another session's lock, the refusal of network folders, and the scripts entry
 * point that writes the backup files.
 */
#include "apoio/base_teste.h"
#include "apoio/dialogos_gravados.h"
#include "apoio/maquina_teste.h"
#include "apoio/sessao_bloqueio.h"
#include "app/execucao_unica.h"
#include "app/inicio.h"
#include "app/linha_comando.h"
#include "apoio/scripts_backup.h"
#include "data/data_module.h"
#include "shared/globais.h"
#include "shared/plataforma.h"
#include "shared/suporte.h"
#include "shared/excecao.h"

#include <QElapsedTimer>
#include <QtTest>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>
#include <optional>

namespace {

// Generic failure text; it is shown in the dialog and also kept in Msg_Erro.
const QString catchAll = QStringLiteral(
    "Ocorreu um erro desconhecido.\r\n\r\nContate o suporte técnico da Quelvani para resolver o problema.");

} // namespace

class TesteInicio : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Recreating the database for every slot undoes the previous row's damage.
        Reinicia_Globais();
        BaseTeste::Instancia().Recria();
    }

    void inicio_data()
    {
        QTest::addColumn<QString>("estrago");
        QTest::addColumn<bool>("abre");
        QTest::addColumn<int>("empresa");
        QTest::addColumn<int>("versao");

        // Intact database: empresa and versao are the values the stock tables hold.
        QTest::newRow("sound installation") << QString() << true << 11 << 214;
        // With no row for branch 1 the company read is empty, yet start-up still opens, and the
        // expected ordinal becomes 1.
        QTest::newRow("no branch 1: empty company, goes on")
            << QStringLiteral("delete from USU_ACE; delete from FIL") << true << 1 << 214;
        QTest::newRow("several CFG rows: the first one counts")
            << QStringLiteral("insert into CFG values ('4D3B034E')") << true << 11 << 214;
        // Company names must match exactly; case or a trailing blank makes the name unknown and
        // stops start-up before any version is read, hence 0 for both.
        QTest::newRow("company in other case")
            << QStringLiteral("update FIL set NME = 'POMARELLA' where COD = 1") << false << 0 << 0;
        QTest::newRow("company with trailing blank")
            << QStringLiteral("update FIL set NME = 'Pomarella ' where COD = 1") << false << 0 << 0;
        QTest::newRow("unknown company")
            << QStringLiteral("update FIL set NME = 'Frutas do Vale' where COD = 1") << false << 0 << 0;
        // The company is read before the version, so these rows keep its ordinal and fail only on
        // the version.
        QTest::newRow("no CFG row") << QStringLiteral("delete from CFG") << false << 11 << 0;
        QTest::newRow("null version") << QStringLiteral("update CFG set VER_DAD = null") << false
                                      << 11 << 0;
        QTest::newRow("version not hexadecimal")
            << QStringLiteral("update CFG set VER_DAD = '4DZZ'") << false << 11 << 0;
        QTest::newRow("version deciphers to letters")
            << QStringLiteral("update CFG set VER_DAD = '4D3B0341AA'") << false << 11 << 0;
        QTest::newRow("CFG missing") << QStringLiteral("drop table CFG") << false << 11 << 0;
        // cascade also drops dependent objects; the company read fails first, so both values stay
        // 0.
        QTest::newRow("FIL missing") << QStringLiteral("drop table FIL cascade") << false << 0 << 0;
    }

    void inicio()
    {
        QFETCH(QString, estrago);
        QFETCH(bool, abre);
        QFETCH(int, empresa);
        QFETCH(int, versao);
        if (!estrago.isEmpty())
            BaseTeste::Instancia().Sql(estrago);

        DialogosGravados dialogos;
        int formularios = 0;
        // Counts factory calls: one form on success, none on failure.
        Inicio inicio = Inicializa([&] {
            ++formularios;
            return std::make_unique<QWidget>();
        });

        QCOMPARE(inicio.executaLaco, abre);
        QCOMPARE(Ordinal(Empresa), empresa);
        QCOMPARE(Versao_Atual, versao);
        QCOMPARE(QCoreApplication::applicationName(), Titulo_Aplicacao);
        // Erro_Data_Module and Erro_Usu_Log stay false in every row; damaged data counts as an
        // unknown error.
        QVERIFY(!Erro_Data_Module);
        QVERIFY(!Erro_Usu_Log);
        if (abre) {
            QVERIFY(dialogos.Pedidos().isEmpty());
            QCOMPARE(formularios, 1);
            // On success the global dm points at a connected module.
            QVERIFY(dm && dm->Conectado());
            QVERIFY(!Erro_Desconhecido);
        } else {
            QCOMPARE(dialogos.Pedidos().size(), 1);
            const PedidoDialogo &d = dialogos.Pedidos().first();
            QCOMPARE(d.tipo, TipoDialogo::Informacao);
            QCOMPARE(d.titulo, QStringLiteral("Informação"));
            QCOMPARE(d.botoes, QList<BotaoDialogo>{BotaoDialogo::OK});
            QCOMPARE(d.texto, catchAll);
            QCOMPARE(Msg_Erro, catchAll);
            QVERIFY(Erro_Desconhecido);
            QCOMPARE(formularios, 0);
        }
    }

    void leituraBloqueadaDesiste_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::newRow("FIL") << QStringLiteral("FIL");
        QTest::newRow("CFG") << QStringLiteral("CFG");
    }

    void leituraBloqueadaDesiste()
    {
        // A read at start-up behind another session's lock gives up after its time, naming
        // the table and the blocker; the program's start-up then shows it in its dialog.
        QFETCH(QString, tabela);
        // Holds the lock from another session for the whole slot.
        SessaoBloqueio outra(QStringLiteral("lock table %1").arg(tabela));
        const auto mensagem = [&](int segundos) {
            return QStringLiteral("A tabela %1 está bloqueada por outra sessão há mais de %2 s: "
                                  "Bloqueador de teste em 127.0.0.1, usuário TARNELO.\r\n\r\n"
                                  "Nada foi alterado na base de dados. Execute a atualização quando "
                                  "essa sessão terminar.")
                .arg(tabela)
                .arg(segundos);
        };
        {
            Tdm modulo;
            QElapsedTimer relogio;
            relogio.start();
            try {
                // A 1000 ms limit, so the message reports 1 s.
                Le_Empresa_E_Versao(modulo, 1000);
                QFAIL("the read should have given up");
            } catch (const Leitura_Bloqueada &e) {
                QCOMPARE(e.Message(), mensagem(1));
            }
            // At least the limit must pass; the upper bound allows for slow machines while still
            // catching a read that waited far longer.
            QVERIFY2(relogio.elapsed() >= 1000 && relogio.elapsed() < 6000, qPrintable(QString::number(relogio.elapsed())));
        }
        // Only the CFG row goes on to a full start-up.
        if (tabela != QLatin1String("CFG"))
            return;
        DialogosGravados dialogos;
        Inicio inicio = Inicializa([] { return std::make_unique<QWidget>(); });
        QVERIFY(!inicio.executaLaco);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        QCOMPARE(dialogos.Pedidos().first().tipo, TipoDialogo::Informacao);
        // Start-up reports its limit in whole seconds: Tempo_Limite_Leitura_Inicio divided by
        // 1000, with the fraction dropped.
        QCOMPARE(dialogos.Pedidos().first().texto, mensagem(Tempo_Limite_Leitura_Inicio / 1000));
    }

    void pastaDeRede_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<bool>("recusada");
        // Two leading backslashes mark a network path, refused whether root or not; a single
        // backslash counts as local.
        QTest::newRow("UNC path") << QStringLiteral("\\\\SERVIDOR\\Quelvani") << true;
        QTest::newRow("UNC root") << QStringLiteral("\\\\10.0.0.5") << true;
        QTest::newRow("local folder") << QDir::tempPath() << false;
        QTest::newRow("one backslash") << QStringLiteral("\\Quelvani") << false;
    }

    void pastaDeRede()
    {
        QFETCH(QString, pasta);
        QFETCH(bool, recusada);
        DialogosGravados dialogos;
        QCOMPARE(Verifica_Pasta_Execucao(pasta), !recusada);
        if (!recusada) {
            QVERIFY(dialogos.Pedidos().isEmpty());
            return;
        }
        // A dialog without a kind carries the application's name as its caption.
        QCOMPARE(dialogos.Pedidos().size(), 1);
        const PedidoDialogo &d = dialogos.Pedidos().first();
        QCOMPARE(d.tipo, TipoDialogo::Personalizado);
        QCOMPARE(d.texto, QStringLiteral("Só é permitida a execução deste programa no SERVIDOR"));
        QCOMPARE(d.botoes, QList<BotaoDialogo>{BotaoDialogo::OK});
        QCOMPARE(d.titulo, QCoreApplication::applicationName());
        // A refused folder stops start-up before any data module is created.
        QVERIFY(!dm);
    }

    void falhaNaTelaDeUsuarios()
    {
        Testa_Usu_Log = true; // what a release with the logged-users test would set
        DialogosGravados dialogos;
        QPointer<QWidget> tela;
        // The second callback fills the screen slot and then throws a database error while the
        // screen exists.
        Inicio inicio = Inicializa([] { return std::make_unique<QWidget>(); },
                                   [&](std::unique_ptr<QWidget> &lugar) {
                                       lugar = std::make_unique<QWidget>();
                                       tela = lugar.get();
                                       throw EBancoDados(QStringLiteral("USU_LOG sumiu"));
                                   });
        QVERIFY(!inicio.executaLaco);
        QVERIFY(Erro_Usu_Log);
        QVERIFY(!tela); // the screen does not outlive the report
        QCOMPARE(dialogos.Pedidos().size(), 1);
        // The error comes through the database error dialog, its text prefixed with the screen's
        // name.
        QCOMPARE(dialogos.Pedidos().first().texto,
                 QStringLiteral("Não foi possível realizar esta operação!\r\n\r\n"
                                "DESCRIÇÃO DO ERRO:\r\n\r\nTela de Usuários Logados:\r\nUSU_LOG sumiu"));
    }

    void telaDeUsuariosSoForaDoSuporte_data()
    {
        QTest::addColumn<bool>("suporte");
        QTest::newRow("ordinary installation") << false;
        QTest::newRow("support workstation") << true;
    }

    void telaDeUsuariosSoForaDoSuporte()
    {
        QFETCH(bool, suporte);
        // MaquinaTeste makes the machine look ordinary, or with Faz_Suporte a support workstation,
        // for this slot.
        MaquinaTeste maquina;
        if (suporte)
            maquina.Faz_Suporte();
        Testa_Usu_Log = true;
        bool mostrada = false;
        DialogosGravados dialogos;
        QPointer<QWidget> tela;
        Inicio inicio = Inicializa([] { return std::make_unique<QWidget>(); },
                                   [&](std::unique_ptr<QWidget> &lugar) {
                                       mostrada = true;
                                       lugar = std::make_unique<QWidget>();
                                       tela = lugar.get();
                                   });
        QVERIFY(inicio.executaLaco);
        // Even on success the screen is gone once Inicializa returns, while the main form is kept
        // in inicio.formulario.
        QVERIFY(!tela);
        QVERIFY(inicio.formulario);
        QCOMPARE(Acesso_Suporte, suporte);
        // A support workstation skips the logged-users screen.
        QCOMPARE(mostrada, !suporte);
    }

    void scripts_data()
    {
        QTest::addColumn<QString>("estrago");
        QTest::addColumn<bool>("suporte");
        QTest::addColumn<bool>("outraCopia");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("saida");

        // The installation's data version is what the scripts are written for.
        QTest::newRow("written for the version stamped")
            << QStringLiteral("update CFG set VER_DAD = '4D3B034E'") << false << false << 0
            << QStringLiteral("Scripts de backup e restauração de Pomarella, versão dos dados 215, "
                              "gravados em C:\\Quelvani\\Dados\\.\n");
        // A second copy holding the single-run lock gets Msg_Em_Execucao printed.
        QTest::newRow("another copy running") << QString() << false << true << 1
                                              << Msg_Em_Execucao + QStringLiteral("\n");
        QTest::newRow("support workstation")
            << QString() << true << false << 1
            << QStringLiteral("Estação de suporte: os scripts de backup e restauração desta "
                              "instalação não são gravados aqui.\n");
        // The catch-all text is printed with LF line breaks instead of CR LF.
        QTest::newRow("data version unreadable")
            << QStringLiteral("drop table CFG") << false << false << 1
            << QString(catchAll).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QStringLiteral("\n");
        // The backup dialog's text is printed with LF breaks, followed by a line saying that
        // nothing was written.
        QTest::newRow("backup folder outside Windows-1252")
            << QStringLiteral("update PRM_GER set PST_BKP = 'D:\\Łódź'") << false << false << 1
            << QStringLiteral("BACKUP/RESTORE\n\nNão foi possivel localizar, alterar ou criar este "
                              "arquivo de Backup/Restore!\n\n\n\nCaractere inválido em pasta de "
                              "backup: D:\\Łódź\\Quelvani\\\n\n"
                              "Os scripts de backup e restauração não foram gravados.\n");
    }

    // --scripts: the installation's seven files for its data version, or the reason why not,
    // the old files then left as they were.
    void scripts()
    {
        QFETCH(QString, estrago);
        QFETCH(bool, suporte);
        QFETCH(bool, outraCopia);
        QFETCH(int, codigo);
        QFETCH(QString, saida);
        if (!estrago.isEmpty())
            BaseTeste::Instancia().Sql(estrago);
        QTemporaryDir raiz;
        // The scope guard puts the previous value back even when a check returns early.
        const QByteArray raizAnterior = qgetenv("QUELVANI_RAIZ");
        qputenv("QUELVANI_RAIZ", QFile::encodeName(raiz.path()));
        const auto restaura = qScopeGuard([&] { qputenv("QUELVANI_RAIZ", raizAnterior); });
        const QString dados = raiz.filePath(QStringLiteral("Quelvani/Dados/"));
        QVERIFY(QDir().mkpath(dados));
        // Every file starts as "antigo", so the slot can tell written files from untouched ones.
        for (const QString &nome : Arquivos_Backup) {
            QFile velho(dados + nome);
            QVERIFY(velho.open(QIODevice::WriteOnly));
            velho.write("antigo\r\n");
        }
        MaquinaTeste maquina;
        if (suporte)
            maquina.Faz_Suporte();
        std::optional<Execucao_Unica> outra;
        // A live Execucao_Unica in this process plays the other running copy.
        if (outraCopia)
            outra.emplace();

        QString texto;
        QTextStream fluxo(&texto);
        // Exit code 0 on success, and 1 for each refusal or failure in these rows.
        QCOMPARE(Grava_Scripts_Instalacao(fluxo), codigo);
        fluxo.flush();
        QCOMPARE(texto, saida);
        // The entry point releases its data module before returning.
        QVERIFY(!dm);
        for (qsizetype i = 0; i < Arquivos_Backup.size(); ++i) {
            QFile arquivo(dados + Arquivos_Backup.at(i));
            QVERIFY(arquivo.open(QIODevice::ReadOnly));
            // All seven files are new on success; on failure each keeps its old content.
            QCOMPARE(arquivo.readAll(), codigo == 0 ? exemploPomarella.at(i) : QByteArray("antigo\r\n"));
        }
    }
};

QTEST_MAIN(TesteInicio)
#include "tst_inicio.moc"
