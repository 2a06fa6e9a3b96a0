/*
 * Tests an update engine that runs a release's switched-on phases against a test database. Each
 * test gets a new InstalacaoTeste from init and drops it in cleanup. It builds an Atualizador from
 * a release and that installation's data module, and watches the Estado_Mudou signal to record
 * captions, gauges and warnings. It then calls Executa while a DialogosGravados records the
 * dialogs. Afterwards it checks the error fields, input blocking, dialogs, journal events, written
 * files and database contents. Release validation and the version sequence check are also tested
 * on their own. Many tests first set shared globals such as Valida_Versao and Acesso_Suporte.
 */
#include "apoio/base_teste.h"
#include "apoio/diario_lido.h"
#include "apoio/sessao_bloqueio.h"
#include "apoio/etiquetas.h"
#include "apoio/dialogos_gravados.h"
#include "apoio/instalacao_teste.h"
#include "apoio/scripts_backup.h"
#include "data/data_module.h"
#include "shared/criptografia.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/plataforma.h"
#include "update/atualizador.h"
#include "update/fases.h"
#include "update/versao.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The statement the test release runs on pass 50 of phase 18; releaseDestaVersao expects the
// shipped release to carry this exact text, so both must change together. It fills a null prf on
// labels whose sta is not 'Gerada', taking prf from the matching etq_pso row, or 1 when that row's
// prf is null.
const QString sqlFase18 = QStringLiteral(
    "update etq set prf=(select coalesce(prf, 1) from etq_pso where cod=ent_nfp_cod and "
    "seq=ent_pso_seq) where sta<>'Gerada' and prf is null");


// Builds a small release named "teste" with phase 18 switched on and one entry on pass 50. fases
// is indexed from zero, so phase n sits at n - 1. Tests replace roda_programa to shape other runs.
Release releaseFase18()
{
    Release r;
    r.nome = QStringLiteral("teste");
    r.fases[18 - 1] = true;
    r.roda_programa = {{50, sqlFase18}};
    return r;
}

// The files a run wrote, its journal aside.
QStringList arquivosEm(const QString &pasta)
{
    QStringList arquivos;
    // The match looks for forward slashes, which QDirIterator returns on every platform. A file in
    // any Dados/Manutencao folder, at any depth, is left out.
    for (QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        if (const QString arquivo = it.next(); !arquivo.contains(QStringLiteral("/Dados/Manutencao/")))
            arquivos << arquivo;
    return arquivos;
}

} // namespace

// QtTest runs each private slot as a test, calling init before it and cleanup after it. Every test
// therefore starts from a newly built installation and module.
class TesteAtualizador : public QObject
{
    Q_OBJECT

    std::unique_ptr<InstalacaoTeste> instalacao;

private Q_SLOTS:
    void init()
    {
        // The tests inspect the installation's modulo, maquina.bloqueios and raiz.
        instalacao = std::make_unique<InstalacaoTeste>();
    }

    void cleanup()
    {
        // Destroys the installation before the next test's init builds another.
        instalacao.reset();
    }

    // Pins down the shipped release: of phases 1 to Quantidade_Fases only 18 is on, the option
    // flags are off, there is no fixed version, and there is one entry on pass 50 running
    // sqlFase18. Valida_Release must not throw; a throw would fail the test.
    void releaseDestaVersao()
    {
        const Release &r = Release_Atual();
        for (int fase = 1; fase <= Quantidade_Fases; ++fase)
            QCOMPARE(r.Ligada(fase), fase == 18);
        QVERIFY(!r.chckbx_Tes_Usu_Log);
        QVERIFY(!r.chckbx_Val_Atu_Ver);
        QCOMPARE(r.jvclcedt_Dad_Fut, 0);
        QVERIFY(!r.Usa_Versao_Fixa);
        QCOMPARE(r.Versao_Fixa, 0);
        QCOMPARE(r.roda_programa.size(), 1);
        QCOMPARE(r.roda_programa.first().passo, 50);
        QCOMPARE(r.roda_programa.first().sql, sqlFase18);
        Valida_Release(r);
    }

    // From these rows, pass 0 and pass 101 are rejected, and so is a pass listed twice.
    // progressoACadaIntervalo runs passes 1 to 100, so those are all accepted.
    void releaseInvalida_data()
    {
        QTest::addColumn<QList<int>>("passos");
        QTest::addColumn<int>("faseLigada");
        QTest::newRow("pass 0") << QList<int>{0} << 18;
        QTest::newRow("pass past the maximum") << QList<int>{101} << 18;
        QTest::newRow("two entries on one pass") << QList<int>{20, 20} << 18;
    }

    // The constructor must throw the same Excecao as Valida_Release. An engine can therefore never
    // be built from a release the validator rejects.
    void releaseInvalida()
    {
        QFETCH(QList<int>, passos);
        QFETCH(int, faseLigada);
        Release r = releaseFase18();
        // faseLigada counts from 1, and the index is cast to std::size_t to address fases. The
        // clear that follows removes the pass-50 entry, so only the row's passes remain.
        r.fases[static_cast<std::size_t>(faseLigada - 1)] = true;
        r.roda_programa.clear();
        for (int passo : passos)
            r.roda_programa.append({passo, QStringLiteral("select 1")});
        QVERIFY_THROWS_EXCEPTION(Excecao, Valida_Release(r));
        QVERIFY_THROWS_EXCEPTION(Excecao, Atualizador(r, *instalacao->modulo));
    }

    // Runs the shipped release with an empty version argument. Before the run the labels differ
    // from the corrected set; afterwards they match, VER_DAD is unchanged, and no file besides the
    // journal is written.
    void execucaoDestaRelease()
    {
        BaseTeste &base = BaseTeste::Instancia();
        const QString esperadas = base.Sql(Etiquetas_Corrigidas);
        const QString cfg = base.Sql(QStringLiteral("select VER_DAD from CFG"));
        QVERIFY(esperadas != base.Sql(Etiquetas_Atuais));

        Atualizador motor(Release_Atual(), *instalacao->modulo);
        // With a zero interval every state change is reported, so the handler sees the partial
        // gauge at exactly 50.
        motor.Intervalo_Progresso = 0;
        QStringList legendas;
        int totalDurante = -1;
        // A caption is recorded only when it differs from the last one. The expected list of
        // empty, "18 - RODA PROGRAMA", empty therefore shows the caption set for the phase and
        // cleared afterwards.
        connect(&motor, &Atualizador::Estado_Mudou, this, [&] {
            if (legendas.isEmpty() || legendas.constLast() != motor.lbl_Atu())
                legendas << motor.lbl_Atu();
            if (motor.gg_Par().Progress() == 50)
                totalDurante = motor.gg_Tot().Progress();
        });
        DialogosGravados dialogos;
        motor.Executa(QString());

        QVERIFY(!motor.Erro);
        QCOMPARE(legendas, QStringList({QString(), QStringLiteral("18 - RODA PROGRAMA"), QString()}));
        // A value of 0 recorded during pass 50 shows that the total gauge does not move while
        // phase 18 runs. It reads 22 only at the end.
        QCOMPARE(totalDurante, 0);
        QCOMPARE(motor.gg_Tot().Progress(), 22);
        QCOMPARE(motor.lbl_Avi(), Aviso_Sem_Erros);
        // Input is blocked once at the start and released once at the end.
        QCOMPARE(instalacao->maquina.bloqueios, QList<bool>({true, false}));
        QCOMPARE(dialogos.Pedidos().size(), 1);
        QCOMPARE(dialogos.Pedidos().first().texto, QStringLiteral("Operação realizada com sucesso!\r\n"));
        QCOMPARE(Codigo_Saida, 0);
        QCOMPARE(base.Sql(Etiquetas_Atuais), esperadas);
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), cfg);
        QVERIFY(arquivosEm(instalacao->raiz.path()).isEmpty());
    }

    // Dropping etq_pso makes the pass-50 statement fail on the server. The labels read before the
    // run must be unchanged afterwards.
    void falhaNoPasso50()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("drop table etq_pso"));
        const QString antes = base.Sql(Etiquetas_Atuais);

        Atualizador motor(Release_Atual(), *instalacao->modulo);
        QStringList legendas;
        connect(&motor, &Atualizador::Estado_Mudou, this, [&] {
            if (!motor.lbl_Atu().isEmpty() && !legendas.contains(motor.lbl_Atu()))
                legendas << motor.lbl_Atu();
        });
        DialogosGravados dialogos;
        motor.Executa(QString());

        QVERIFY(motor.Erro);
        QCOMPARE(legendas, QStringList{QStringLiteral("18 - RODA PROGRAMA")});
        // The failure stops the run with the total gauge at 1 and the partial gauge at the failing
        // pass.
        QCOMPARE(motor.gg_Tot().Progress(), 1);
        QCOMPARE(motor.gg_Par().Progress(), 50);
        QVERIFY(motor.Num_Err.startsWith(QStringLiteral("50\r\n\r\n")));
        // Num_Err begins with the pass and two line breaks. For "50\r\n\r\n" that is 2 + 4 = 6
        // characters, so mid(6) leaves only the server's message.
        const QString mensagemBanco = motor.Num_Err.mid(6);
        QVERIFY2(mensagemBanco.contains(QStringLiteral("etq_pso")), qPrintable(mensagemBanco));
        QCOMPARE(motor.lbl_Avi(), Aviso_Restauracao);
        QCOMPARE(instalacao->maquina.bloqueios, QList<bool>({true, false}));
        QCOMPARE(dialogos.Pedidos().size(), 1);
        // The failure dialog is built from a header, the phase caption, "i = " with the pass, the
        // server message and the restoration notice, joined by blank lines.
        QCOMPARE(dialogos.Pedidos().first().texto,
                 QStringLiteral("Não foi possível realizar esta operação!\r\n") + QStringLiteral("\r\n")
                     + QStringLiteral("18 - RODA PROGRAMA") + QStringLiteral("\r\n\r\n")
                     + QStringLiteral("i = 50") + QStringLiteral("\r\n\r\n") + mensagemBanco
                     + QStringLiteral("\r\n\r\n")
                     + QStringLiteral("Restauração da base de dados necessária\r\n"
                                      "Contate o suporte técnico para instruções"));
        // The program then ends with 1, which a batch file can tell from success.
        QCOMPARE(Codigo_Saida, 1);
        QCOMPARE(base.Sql(Etiquetas_Atuais), antes);
    }

    void entradasNosSeusPassos()
    {
        // Entries run in pass order whatever their order in the release; the failing one
        // names its pass, and what ran before it stays.
        Release r = releaseFase18();
        // The entries are listed as 70, 10, 69 but run as 10, 69, 70. When 70 fails on a missing
        // table, pass 10's change to PST_BKP is still in the database.
        r.roda_programa = {{70, QStringLiteral("update TABELA_QUE_NAO_HA set X = 1")},
                           {10, QStringLiteral("update PRM_GER set PST_BKP = 'E:\\Dez'")},
                           {69, QStringLiteral("update CFG set VER_DAD = VER_DAD")}};
        Atualizador motor(r, *instalacao->modulo);
        DialogosGravados dialogos;
        motor.Executa(QString());
        QVERIFY(motor.Erro);
        QVERIFY(motor.Num_Err.startsWith(QStringLiteral("70\r\n\r\n")));
        QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select PST_BKP from PRM_GER")),
                 QStringLiteral("E:\\Dez"));
    }

    void esperaPorOutraSessao_data()
    {
        QTest::addColumn<bool>("cancela");
        QTest::newRow("cancelled once offered") << true;
        QTest::newRow("the lock goes") << false;
    }

    void esperaPorOutraSessao()
    {
        // A statement behind another session's lock: the message loop goes on, the warning
        // names the blocker after a moment, and later input is released and the run may be
        // cancelled, which ends it in the failure report naming the cancel and the blocker.
        QFETCH(bool, cancela);
        Release r = releaseFase18();
        r.roda_programa = {{3, QStringLiteral("update PRM_GER set PST_BKP = 'F:\\Espera'")}};
        Atualizador motor(r, *instalacao->modulo);
        // Times are in ms. The warning comes at 300. The cancel offer comes at 1200 in the cancel
        // row; in the other row it is pushed to 60000, so it cannot come before the lock is
        // released.
        motor.Tempo_Aviso_Espera = 300;
        motor.Tempo_Oferta_Cancelamento = cancela ? 1200 : 60000;
        Executa_Comando(instalacao->modulo->fdqry_Temp, QStringLiteral("select 1 from DUAL"));
        // The other session holds the PRM_GER row with its own update, so the pass-3 update has to
        // wait behind it.
        SessaoBloqueio outra(QStringLiteral("update PRM_GER set PST_BKP = PST_BKP"));
        // The blocker description the engine is expected to report, both in its warning and in the
        // journal.
        const QString bloqueador = QStringLiteral("Bloqueador de teste em 127.0.0.1, usuário TARNELO");

        QStringList avisos;
        bool ofertaVista = false;
        // Cancela_Espera is called on every notice, so the run is cancelled on the first notice
        // after the offer. In the other row, the lock is released as soon as the warning names the
        // blocker at 1 s.
        connect(&motor, &Atualizador::Estado_Mudou, this, [&] {
            if (avisos.isEmpty() || avisos.constLast() != motor.lbl_Avi())
                avisos << motor.lbl_Avi();
            // Nothing to cancel before the offer.
            motor.Cancela_Espera();
            ofertaVista = ofertaVista || motor.Cancelamento_Oferecido();
            if (!cancela && motor.lbl_Avi() == Aviso_Espera(1, bloqueador))
                outra.Libera();
        });
        int ticks = 0;
        // A 50 ms timer that counts ticks while Executa runs. Fifteen or more ticks show that the
        // test's event loop kept turning for at least about 750 ms.
        QTimer relogioDaJanela;
        relogioDaJanela.setInterval(50);
        connect(&relogioDaJanela, &QTimer::timeout, this, [&] { ++ticks; });
        relogioDaJanela.start();
        DialogosGravados dialogos;
        motor.Executa(QString());
        // In the cancel row this is where the other session's lock is released, since the handler
        // never releases it there.
        outra.Libera();

        QVERIFY2(ticks >= 15, qPrintable(QString::number(ticks)));
        QVERIFY2(avisos.contains(Aviso_Espera(1, bloqueador)), qPrintable(avisos.join(QLatin1Char('|'))));
        QCOMPARE(ofertaVista, cancela);
        // After the run no cancel offer remains open, whether or not one was shown.
        QVERIFY(!motor.Cancelamento_Oferecido());
        // The journal is read from the installation root. Events are prefixed with the phase
        // caption and the pass.
        const QStringList eventos = Le_Diario(instalacao->raiz.path()).eventos;
        const QString passo = QStringLiteral("[18 - RODA PROGRAMA, passo 3] ");
        QVERIFY2(eventos.contains(passo + QStringLiteral("aguardando outra sessão: ") + bloqueador),
                 qPrintable(eventos.join(QLatin1Char('\n'))));
        if (!cancela) {
            QVERIFY(!motor.Erro);
            QCOMPARE(instalacao->maquina.bloqueios, QList<bool>({true, false}));
            QVERIFY(eventos.contains(passo + QStringLiteral("espera terminada após 1 s; bloqueado por: ") + bloqueador));
            QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select PST_BKP from PRM_GER")),
                     QStringLiteral("F:\\Espera"));
            return;
        }
        const QString motivo = QStringLiteral("Comando cancelado pelo usuário após 1 s de espera por outra sessão (")
                               + bloqueador + QStringLiteral(").\r\nORA-01013: user requested cancel of current operation");
        QVERIFY(motor.Erro);
        QCOMPARE(motor.Num_Err, QStringLiteral("3\r\n\r\n") + motivo);
        // There are two block/release pairs, where a plain wait has one, which fits input being
        // released when the cancel is offered.
        QCOMPARE(instalacao->maquina.bloqueios, QList<bool>({true, false, true, false}));
        QCOMPARE(dialogos.Pedidos().size(), 1);
        QVERIFY(dialogos.Pedidos().first().texto.contains(motivo));
        QCOMPARE(motor.lbl_Avi(), Aviso_Restauracao);
        QVERIFY(eventos.contains(passo + QStringLiteral("cancelamento oferecido após 1 s de espera")));
        QVERIFY(eventos.contains(passo + QStringLiteral("comando cancelado pelo usuário após 1 s; bloqueado por: ")
                                 + bloqueador));
        // PST_BKP keeps the test base's earlier value, so the cancelled update left nothing
        // behind.
        QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select PST_BKP from PRM_GER")), QStringLiteral("D:\\Copias"));
    }

    void comandoDemoradoSemBloqueio()
    {
        // A statement that runs long with nobody blocking it is not said to wait for
        // another session: the warning says how long it runs, and it can be cancelled too.
        Release r = releaseFase18();
        // The call would sleep for 20 s. The 10 s bound below proves the cancel at about 1 s cut
        // it short.
        r.roda_programa = {{2, QStringLiteral("call DBMS_SESSION.SLEEP(20)")}};
        Atualizador motor(r, *instalacao->modulo);
        motor.Tempo_Aviso_Espera = 300;
        motor.Tempo_Oferta_Cancelamento = 1200;
        QStringList avisos;
        connect(&motor, &Atualizador::Estado_Mudou, this, [&] {
            if (avisos.isEmpty() || avisos.constLast() != motor.lbl_Avi())
                avisos << motor.lbl_Avi();
            motor.Cancela_Espera();
        });
        DialogosGravados dialogos;
        QElapsedTimer relogio;
        relogio.start();
        motor.Executa(QString());
        QVERIFY2(relogio.elapsed() < 10000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY2(avisos.contains(Aviso_Comando_Demorado(1)), qPrintable(avisos.join(QLatin1Char('|'))));
        // The reason speaks of time spent running rather than of waiting for a session, followed
        // by the server's cancel error.
        QCOMPARE(motor.Num_Err, QStringLiteral("2\r\n\r\nComando cancelado pelo usuário após 1 s em execução.\r\n"
                                               "ORA-01013: user requested cancel of current operation"));
        const QStringList eventos = Le_Diario(instalacao->raiz.path()).eventos;
        QVERIFY(eventos.contains(QStringLiteral("[18 - RODA PROGRAMA, passo 2] comando cancelado pelo usuário após 1 s")));
        // No journal event may mention another session, since nothing blocked the statement.
        for (const QString &evento : eventos)
            QVERIFY2(!evento.contains(QStringLiteral("outra sessão")), qPrintable(evento));
    }

    void progressoACadaIntervalo()
    {
        // The phases run on a thread of their own: the window's loop goes on all along, and
        // the form is told of a phase's progress at most every Intervalo_Progresso ms (news
        // at once), which is still told while the phase goes on. Phase 18 here runs 100
        // passes of 10 ms.
        Release r = releaseFase18();
        r.roda_programa.clear();
        // One hundred passes of 10 ms each, so the phase takes at least 1 s and the ms check below
        // holds.
        for (int passo = 1; passo <= 100; ++passo)
            r.roda_programa.append({passo, QStringLiteral("call DBMS_SESSION.SLEEP(0.01)")});
        Atualizador motor(r, *instalacao->modulo);
        QList<QPair<qint64, int>> passos; // when, and the pass the gauge showed
        QElapsedTimer relogio;
        relogio.start();
        connect(&motor, &Atualizador::Estado_Mudou, this, [&] {
            const int passo = motor.gg_Par().Progress();
            // Records each new partial gauge value strictly between 0 and 100 while phase 18's
            // caption is shown, with the time it was seen.
            if (motor.lbl_Atu() == QStringLiteral("18 - RODA PROGRAMA") && passo > 0 && passo < 100
                && (passos.isEmpty() || passos.constLast().second != passo))
                passos.append({relogio.elapsed(), passo});
        });
        int ticks = 0;
        QTimer relogioDaJanela;
        relogioDaJanela.setInterval(50);
        connect(&relogioDaJanela, &QTimer::timeout, this, [&] { ++ticks; });
        relogioDaJanela.start();
        DialogosGravados dialogos;
        motor.Executa(QString());
        const qint64 ms = relogio.elapsed();

        QVERIFY2(!motor.Erro, qPrintable(motor.Num_Err));
        QCOMPARE(motor.gg_Par().Progress(), 100);
        QVERIFY2(ms >= 1000, qPrintable(QString::number(ms)));
        // Requires at least half the ticks a 50 ms timer would give. For example, 1200 ms needs at
        // least 12 ticks.
        QVERIFY2(ticks >= ms / 50 / 2, qPrintable(QStringLiteral("%1 em %2 ms").arg(ticks).arg(ms)));
        // The bounds assume notices about 200 ms apart. At 1200 ms, at most 1 + 6 = 7 distinct
        // passes may be seen and at least 3. Consecutive notices must be 190 ms or more apart,
        // which leaves slack for timer jitter.
        QVERIFY2(passos.size() >= 3 && passos.size() <= 1 + ms / 200,
                 qPrintable(QStringLiteral("%1 vezes em %2 ms").arg(passos.size()).arg(ms)));
        for (qsizetype i = 1; i < passos.size(); ++i) {
            QVERIFY(passos.at(i).second > passos.at(i - 1).second);
            QVERIFY2(passos.at(i).first - passos.at(i - 1).first >= 190,
                     qPrintable(QStringLiteral("%1 ms").arg(passos.at(i).first - passos.at(i - 1).first)));
        }
    }

    void saidaPedidaDuranteAExecucao()
    {
        // The application told to quit while the phases run (as Windows does at the end of
        // a session): the run goes on to its report all the same, and nothing waits for ever
        // on the form's thread.
        Atualizador motor(releaseFase18(), *instalacao->modulo);
        motor.Intervalo_Progresso = 0;
        bool pedida = false;
        connect(&motor, &Atualizador::Estado_Mudou, this, [&] {
            // The exit is asked for only once, at the first notice where the partial gauge reads
            // 10.
            if (!pedida && motor.gg_Par().Progress() == 10) {
                pedida = true;
                QCoreApplication::exit(0);
            }
        });
        DialogosGravados dialogos;
        motor.Executa(QString());
        // The request stays on this program's thread until an event loop of the application
        // runs and ends: the later tests get theirs back.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        // exec returns as soon as the queued exit runs, taking the pending request with it.
        QCoreApplication::exec();

        QVERIFY(pedida);
        QVERIFY(!motor.Erro);
        // Despite the exit request the run reaches its full total and shows the success dialog.
        QCOMPARE(motor.gg_Tot().Progress(), 22);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        QCOMPARE(dialogos.Pedidos().first().texto, QStringLiteral("Operação realizada com sucesso!\r\n"));
    }

    // A second Executa, made from inside a notice as a second click would be, does not start
    // another run. There is still one full run and one dialog.
    void segundoCliqueIgnorado()
    {
        Acesso_Suporte = true; // input is not blocked, so a click can come in
        Atualizador motor(releaseFase18(), *instalacao->modulo);
        motor.Intervalo_Progresso = 0;
        int cliques = 0;
        connect(&motor, &Atualizador::Estado_Mudou, this, [&] {
            if (motor.gg_Par().Progress() == 10 && cliques++ == 0)
                motor.Executa(QString());
        });
        DialogosGravados dialogos;
        motor.Executa(QString());
        QCOMPARE(cliques, 1);
        QCOMPARE(motor.gg_Tot().Progress(), 22);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        // With support access, input is never blocked; only the final release is recorded.
        QCOMPARE(instalacao->maquina.bloqueios, QList<bool>{false});
    }

    void excecaoForaDaFase_data()
    {
        // The column comments name each row's inputs and the expected Num_Err template.
        QTest::addColumn<bool>("falhaNaFase");   // phase 18 fails on its pass 50 first
        QTest::addColumn<bool>("daBase");        // an Excecao, or some other exception
        QTest::addColumn<QString>("numErr");     // expected Num_Err; <banco> is the server's text

        QTest::newRow("before the phase's block") << false << true << QStringLiteral("\r\nfora do bloco");
        QTest::newRow("after a phase failure")
            << true << true << QStringLiteral("50\r\n\r\n<banco>\r\nfora do bloco");
        QTest::newRow("not of the base class") << false << false << QStringLiteral("\r\nfora do bloco");
    }

    void excecaoForaDaFase()
    {
        // Something fails outside the phase's protected block (here whoever follows the
        // engine's state): the driver records it, the run ends in the failure report and
        // nothing is stamped, whatever the kind of exception.
        QFETCH(bool, falhaNaFase);
        QFETCH(bool, daBase);
        QFETCH(QString, numErr);
        BaseTeste &base = BaseTeste::Instancia();
        if (falhaNaFase)
            base.Sql(QStringLiteral("drop table etq_pso"));
        const QString etiquetas = base.Sql(Etiquetas_Atuais);
        // Version checking is on and Executa receives "215", so a successful run would stamp
        // VER_DAD. Finding the test base's earlier value afterwards proves nothing was stamped.
        Valida_Versao = true;

        Atualizador motor(releaseFase18(), *instalacao->modulo);
        bool lancou = false;
        int avisos = 0;
        connect(&motor, &Atualizador::Estado_Mudou, this, [&] {
            // The first notice is the warning of the run; the second is phase 18 setting
            // its gauge, before its caption. Or else once the phase's failure is recorded.
            const bool momento = falhaNaFase ? motor.Erro : ++avisos == 2;
            if (!momento || lancou)
                return;
            lancou = true;
            if (daBase)
                throw Excecao(QStringLiteral("fora do bloco"));
            throw std::runtime_error("fora do bloco");
        });
        DialogosGravados dialogos;
        motor.Executa(QStringLiteral("215"));

        QVERIFY(lancou);
        QVERIFY(motor.Erro);
        if (falhaNaFase) {
            // The sections of "50\r\n\r\n<msg>\r\nfora do bloco" split on CRLF are "50", "", <msg>
            // and "fora do bloco". Index 2 is therefore the server's text.
            const QString banco = motor.Num_Err.section(QStringLiteral("\r\n"), 2, 2);
            QVERIFY2(banco.contains(QStringLiteral("etq_pso")), qPrintable(motor.Num_Err));
            numErr.replace(QStringLiteral("<banco>"), banco);
        }
        QCOMPARE(motor.Num_Err, numErr);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        // When the throw comes before phase 18 sets its caption, the caption is empty and Num_Err
        // starts with an empty pass.
        QCOMPARE(dialogos.Pedidos().first().texto,
                 QStringLiteral("Não foi possível realizar esta operação!\r\n\r\n")
                     + (falhaNaFase ? QStringLiteral("18 - RODA PROGRAMA") : QString())
                     + QStringLiteral("\r\n\r\ni = ") + numErr + QStringLiteral("\r\n\r\n") + Aviso_Restauracao);
        QCOMPARE(instalacao->maquina.bloqueios, QList<bool>({true, false}));
        // The engine must not be left marked as running after the throw, so a later Executa could
        // start again.
        QVERIFY(!motor.Em_Execucao());
        QCOMPARE(base.Sql(Etiquetas_Atuais), etiquetas);
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), QStringLiteral("4D3B0341"));
        QVERIFY(arquivosEm(instalacao->raiz.path()).isEmpty());
    }

    void validaVersao_data()
    {
        QTest::addColumn<bool>("suporte");
        QTest::newRow("installation") << false;
        QTest::newRow("support workstation") << true;
    }

    void validaVersao()
    {
        QFETCH(bool, suporte);
        BaseTeste &base = BaseTeste::Instancia();
        // A second CFG row with the same value shows that every row is stamped: the result is two
        // identical lines.
        base.Sql(QStringLiteral("insert into CFG values ('4D3B0341')"));
        Acesso_Suporte = suporte;
        Valida_Versao = true;
        Atualizador motor(releaseFase18(), *instalacao->modulo);
        DialogosGravados dialogos;
        motor.Executa(QStringLiteral("215"));

        QVERIFY(!motor.Erro);
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")),
                 QStringLiteral("4D3B034E\n4D3B034E"));
        // Decrypting the stamped value with Chave_Versao gives back "215", the version passed to
        // Executa.
        QCOMPARE(Criptografia(QStringLiteral("D"), QStringLiteral("4D3B034E"), Chave_Versao),
                 QStringLiteral("215"));
        // A support workstation neither blocks input nor writes backup files. An installation
        // writes one file for each name in Arquivos_Backup, each compared with its expected
        // contents.
        QCOMPARE(instalacao->maquina.bloqueios, suporte ? QList<bool>{false} : QList<bool>({true, false}));
        QCOMPARE(dialogos.Pedidos().size(), 1);
        const QString dados = instalacao->raiz.filePath(QStringLiteral("Quelvani/Dados/"));
        if (suporte) {
            QVERIFY(arquivosEm(instalacao->raiz.path()).isEmpty());
            return;
        }
        QCOMPARE(arquivosEm(instalacao->raiz.path()).size(), Arquivos_Backup.size());
        for (qsizetype i = 0; i < Arquivos_Backup.size(); ++i) {
            QFile arquivo(dados + Arquivos_Backup.at(i));
            QVERIFY2(arquivo.open(QIODevice::ReadOnly), qPrintable(arquivo.fileName()));
            QCOMPARE(arquivo.readAll(), exemploPomarella.at(i));
        }
    }

    void gravacaoDaVersaoFalha_data()
    {
        QTest::addColumn<QString>("estrago");
        QTest::addColumn<QString>("versao");
        QTest::newRow("CFG missing") << QStringLiteral("drop table CFG") << QStringLiteral("215");
        QTest::newRow("no future version") << QString() << QString();
    }

    // A failure to stamp the version escapes Executa as an Excecao instead of being shown in a
    // dialog. Input is still released, the exit code is 1, no file is written, and the form can be
    // used again.
    void gravacaoDaVersaoFalha()
    {
        QFETCH(QString, estrago);
        QFETCH(QString, versao);
        BaseTeste &base = BaseTeste::Instancia();
        if (!estrago.isEmpty())
            base.Sql(estrago);
        Valida_Versao = true;
        Atualizador motor(releaseFase18(), *instalacao->modulo);
        DialogosGravados dialogos;
        QVERIFY_THROWS_EXCEPTION(Excecao, motor.Executa(versao));
        // Input released, no success dialog, no script; the form stays for another try.
        QCOMPARE(instalacao->maquina.bloqueios, QList<bool>({true, false}));
        QVERIFY(dialogos.Pedidos().isEmpty());
        QVERIFY(arquivosEm(instalacao->raiz.path()).isEmpty());
        QVERIFY(!motor.Em_Execucao());
        QCOMPARE(Codigo_Saida, 1);
        // Only the row that leaves CFG in place can check that VER_DAD kept the test base's
        // earlier value.
        if (estrago.isEmpty())
            QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), QStringLiteral("4D3B0341"));
    }

    void sequenciaDaVersao_data()
    {
        QTest::addColumn<bool>("valida");
        QTest::addColumn<bool>("fixa");
        QTest::addColumn<int>("versaoFixa");
        QTest::addColumn<int>("futura");
        QTest::addColumn<int>("atual");
        QTest::addColumn<bool>("suporte");
        QTest::addColumn<QString>("rode"); // empty: the check passes

        // Per these rows: with checking on and no fixed version, the current version must be
        // exactly one below the future one. The message then asks for current plus 1: 6 gives "7"
        // and 8 gives "9". Support access lets 6 of 8 through. With a fixed version, the current
        // one must equal it, even on support.
        QTest::newRow("off") << false << false << 0 << 8 << 6 << false << QString();
        QTest::newRow("two behind") << true << false << 0 << 8 << 6 << false << QStringLiteral("7");
        QTest::newRow("one behind") << true << false << 0 << 8 << 7 << false << QString();
        QTest::newRow("already there") << true << false << 0 << 8 << 8 << false << QStringLiteral("9");
        QTest::newRow("two behind on support") << true << false << 0 << 8 << 6 << true << QString();
        QTest::newRow("fixed, other") << true << true << 300 << 8 << 7 << false << QStringLiteral("300");
        QTest::newRow("fixed, other on support") << true << true << 300 << 8 << 7 << true
                                                 << QStringLiteral("300");
        QTest::newRow("fixed, equal") << true << true << 300 << 8 << 300 << false << QString();
    }

    void sequenciaDaVersao()
    {
        QFETCH(bool, valida);
        QFETCH(bool, fixa);
        QFETCH(int, versaoFixa);
        QFETCH(int, futura);
        QFETCH(int, atual);
        QFETCH(bool, suporte);
        QFETCH(QString, rode);
        Release r;
        r.Usa_Versao_Fixa = fixa;
        r.Versao_Fixa = versaoFixa;
        Valida_Versao = valida;
        Versao_Futura = futura;
        Versao_Atual = atual;
        Acesso_Suporte = suporte;
        Msg_Erro = QStringLiteral("anterior");

        // The return value and Erro_Sequencia always disagree. Msg_Erro keeps its earlier text
        // when the check passes and is replaced when it fails.
        QCOMPARE(Verifica_Sequencia_Versao(r), rode.isEmpty());
        QCOMPARE(Erro_Sequencia, !rode.isEmpty());
        QCOMPARE(Msg_Erro, rode.isEmpty() ? QStringLiteral("anterior")
                                          : QStringLiteral("DESCRIÇÃO DO ERRO:\r\n\r\nTela de Manutenção:"
                                                           "\r\n\r\nAtualização fora de sequencia!\r\n"
                                                           "Rode a Atualização ")
                                                + rode);
    }
};

// Builds a QCoreApplication without a GUI and runs every slot. The timers and exec in the tests
// need that application.
QTEST_GUILESS_MAIN(TesteAtualizador)
#include "tst_atualizador.moc"
