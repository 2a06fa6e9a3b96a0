#include "apoio/base_teste.h"
#include "apoio/diario_lido.h"
#include "apoio/drive_montado.h"
#include "apoio/espera_bloqueio_e2e.h"
#include "apoio/formulario_durante_comando.h"
#include "apoio/programa.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

const QString tituloForm = QStringLiteral("^Atualiza a Base de Dados$");
const QString tituloInformacao = QStringLiteral("^Informação$");
const QString fase18 = QStringLiteral("[18 - RODA PROGRAMA, passo 50] ");
const QString sqlFase18 = QStringLiteral(
    "update etq set prf=(select coalesce(prf, 1) from etq_pso where cod=ent_nfp_cod and "
    "seq=ent_pso_seq) where sta<>'Gerada' and prf is null");

QString dialogo(const QString &texto)
{
    return QStringLiteral("---------------------------\nInformação\n---------------------------\n")
           + texto + QStringLiteral("\n---------------------------\nOK\n---------------------------");
}

int janelasVisiveis(const QString &titulo)
{
    const QString ids = Executa(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                            QStringLiteral("--name"), titulo});
    return ids.isEmpty() ? 0 : static_cast<int>(ids.split(QLatin1Char('\n')).size());
}

struct Resultado {
    int codigo = -1;
    QString saida;
    QString erro;
};

// The program with options on a terminal: no display at all.
Resultado semTela(const QStringList &opcoes)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
    processo.setProcessEnvironment(ambiente);
    processo.start(QStringLiteral(MANUTENCAO_EXECUTAVEL), opcoes);
    if (!processo.waitForFinished(20000))
        return {};
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -2,
            QString::fromUtf8(processo.readAllStandardOutput()),
            QString::fromUtf8(processo.readAllStandardError())};
}

} // namespace

class TesteExecucaoPrograma : public QObject
{
    Q_OBJECT

    QTemporaryDir raiz;

private Q_SLOTS:
    void initTestCase() { TelaVirtual::Instancia(); }

    void init()
    {
        // A copy killed by an earlier test may still have its statement on the server, and
        // Executar waits for no other copy: its session ends with the statement.
        QTRY_COMPARE_WITH_TIMEOUT(BaseTeste::Instancia().Sql(QStringLiteral(
                                      "select count(*) from v$session where module = 'Manutencao'")),
                                  QStringLiteral("0"), 60000);
        BaseTeste::Instancia().Recria();
        QDir(raiz.path()).removeRecursively();
        QDir().mkpath(raiz.filePath(QStringLiteral("Quelvani/Dados")));
    }

    void diarioDaExecucao_data()
    {
        QTest::addColumn<bool>("falha");
        QTest::newRow("success") << false;
        QTest::newRow("statement refused") << true;
    }

    void diarioDaExecucao()
    {
        QFETCH(bool, falha);
        const QString corrigidas = BaseTeste::Instancia().Sql(
            QStringLiteral("select count(*) from etq where sta<>'Gerada' and prf is null"));
        if (falha)
            BaseTeste::Instancia().Sql(QStringLiteral("drop table etq_pso"));
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()));
        const QString texto = programa.Executa_Com_F5();
        QCOMPARE(programa.Espera_Fim(), falha ? 1 : 0);

        const DiarioLido diario = Le_Diario(raiz.path());
        QCOMPARE(diario.cabecalho.value(0), QStringLiteral("Diário da atualização da base de dados"));
        QCOMPARE(diario.cabecalho.value(2), QStringLiteral("Release: atual"));
        QCOMPARE(diario.cabecalho.value(3), QStringLiteral("Empresa: Pomarella"));
        QCOMPARE(diario.cabecalho.value(4), QStringLiteral("Versão dos dados: 214"));
        QStringList esperados{QStringLiteral("início da fase 18 - RODA PROGRAMA (máximo 100)"),
                              fase18 + QStringLiteral("comando: ") + sqlFase18};
        if (falha) {
            // The database's message, as the dialog shows it.
            const QString inicio = QStringLiteral("i = 50\n\n");
            const qsizetype de = texto.indexOf(inicio) + inicio.size();
            const QString mensagem =
                texto.mid(de, texto.indexOf(QStringLiteral("\n\nRestauração")) - de);
            QVERIFY2(mensagem.contains(QStringLiteral("etq_pso")), qPrintable(texto));
            const QString linha = QString(mensagem).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            esperados << fase18 + QStringLiteral("recusado em N ms: ") + linha
                      << fase18 + QStringLiteral("falha: ") + linha
                      << QStringLiteral("fim da fase 18 - RODA PROGRAMA")
                      << QStringLiteral("resultado: falha em 18 - RODA PROGRAMA, passo 50: ") + linha;
        } else {
            QCOMPARE(texto, dialogo(QStringLiteral("Operação realizada com sucesso!\n")));
            esperados << fase18 + QStringLiteral("executado em N ms, %1 linhas afetadas").arg(corrigidas)
                      << QStringLiteral("fim da fase 18 - RODA PROGRAMA")
                      << QStringLiteral("resultado: sucesso");
        }
        QCOMPARE(diario.eventos, esperados);
    }

    void semTravaNaoExecuta_data()
    {
        QTest::addColumn<bool>("somenteLeitura");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("read-only drive C:") << true << QString::fromLocal8Bit(std::strerror(EROFS));
        QTest::newRow("a file where the folder should be") << false << QString::fromLocal8Bit(std::strerror(ENOTDIR));
    }

    // Without its lock nothing runs, since a second copy could run beside it: the start
    // says why in one dialog and ends, before the form and the database.
    void semTravaNaoExecuta()
    {
        QFETCH(bool, somenteLeitura);
        QFETCH(QString, motivo);
        std::unique_ptr<DriveMontado> drive;
        if (somenteLeitura) {
            QVERIFY(QDir(raiz.path()).removeRecursively() && QDir().mkpath(raiz.path()));
            drive = std::make_unique<DriveMontado>(raiz.path(), QStringLiteral("1m"));
            if (!drive->Montado())
                QSKIP("this machine does not allow mounting a file system");
            QVERIFY(QDir().mkpath(raiz.filePath(QStringLiteral("Quelvani/Dados"))));
            QVERIFY(drive->Somente_Leitura());
        } else {
            QFile bloqueio(raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao")));
            QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        }
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()));
        QCOMPARE(programa.Fecha_Dialogo(tituloInformacao),
                 dialogo(QStringLiteral("Não foi possível realizar esta operação!\n\nNão foi possível criar a trava "
                                        "contra uma segunda cópia do programa:\n")
                         + raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao/Manutencao.lock")) + QStringLiteral("\n")
                         + motivo + QStringLiteral("\n\nA atualização não foi iniciada.")));
        QCOMPARE(programa.Espera_Fim(60000, tituloForm), 1);
        QVERIFY(!programa.Viu_Vigiada());
    }

    // On a full drive C: the journal of a run cannot be started: F5 says why and runs
    // nothing, and the form stays. Once there is room again, F5 runs.
    void driveCheioNaoExecuta()
    {
        QVERIFY(QDir(raiz.path()).removeRecursively() && QDir().mkpath(raiz.path()));
        DriveMontado drive(raiz.path(), QStringLiteral("256k"));
        if (!drive.Montado())
            QSKIP("this machine does not allow mounting a file system");
        QVERIFY(QDir().mkpath(raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao"))));
        QVERIFY(drive.Enche());
        const QString corrigir = QStringLiteral("select count(*) from etq where sta<>'Gerada' and prf is null");
        const QString antes = BaseTeste::Instancia().Sql(corrigir);
        QVERIFY(antes != QStringLiteral("0"));

        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()));
        const QString texto = programa.Executa_Com_F5();
        static const QRegularExpression recusa(
            QStringLiteral("^Não foi possível realizar esta operação!\n\nNão foi possível criar o diário da execução:\n")
            + QRegularExpression::escape(raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao/Diario ")))
            + QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.txt\n")
            // Qt's own words for a full disk, in Portuguese as the rest of the program.
            + QStringLiteral("Não há mais espaço no dispositivo")
            + QStringLiteral("\n\nA atualização não foi iniciada.$"));
        const QString interno = texto.section(QStringLiteral("---------------------------\n"), 2, 2).chopped(1);
        QVERIFY2(recusa.match(interno).hasMatch(), qPrintable(texto));
        QCOMPARE(BaseTeste::Instancia().Sql(corrigir), antes);
        QCOMPARE(QDir(raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao"))).entryList({QStringLiteral("Diario *")}),
                 QStringList());
        const QString janela = programa.Espera_Janela(tituloForm);
        QVERIFY(!janela.isEmpty());
        if (!qEnvironmentVariableIsEmpty("MANUTENCAO_CAPTURA")) {
            programa.Tecla(janela, QStringLiteral("F5"));
            QVERIFY(!programa.Espera_Janela(tituloInformacao).isEmpty());
            programa.Captura_Tela(qEnvironmentVariable("MANUTENCAO_CAPTURA"));
            programa.Fecha_Dialogo(tituloInformacao);
        }

        QVERIFY(QFile::remove(raiz.filePath(QStringLiteral(".enchimento"))));
        QCOMPARE(programa.Executa_Com_F5(), dialogo(QStringLiteral("Operação realizada com sucesso!\n")));
        QCOMPARE(programa.Espera_Fim(), 0);
        const QStringList eventos = Le_Diario(raiz.path()).eventos;
        QCOMPARE(eventos.value(2), fase18 + QStringLiteral("executado em N ms, %1 linhas afetadas").arg(antes));
        QCOMPARE(eventos.constLast(), QStringLiteral("resultado: sucesso"));
    }

    // Killed while the server works on a long statement: the journal ends with that
    // statement's start (the next start trims the room left after it and marks the run as
    // interrupted), and the next start takes over the lock the dead process left, even
    // emptied as a full disk would leave it.
    void morteNoMeioDeUmComando()
    {
        const QString lock = raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao/Manutencao.lock"));
        {
            ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), QStringLiteral(MANUTENCAO_DEMORADA));
            const QString janela = programa.Espera_Janela(tituloForm);
            QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
            programa.Tecla(janela, QStringLiteral("F5"));
            QElapsedTimer relogio;
            relogio.start();
            while (!Le_Diario(raiz.path()).eventos.value(1).contains(QStringLiteral("DBMS_SESSION.SLEEP"))
                   && relogio.elapsed() < 120000)
                QThread::msleep(100);
            QVERIFY2(Le_Diario(raiz.path()).eventos.value(1).contains(QStringLiteral("DBMS_SESSION.SLEEP")),
                     qPrintable(programa.Saida()));
            QThread::msleep(500);
        } // killed here, in the middle of the statement
        const QStringList ateAMorte{
            QStringLiteral("início da fase 18 - RODA PROGRAMA (máximo 100)"),
            QStringLiteral("[18 - RODA PROGRAMA, passo 1] comando: call DBMS_SESSION.SLEEP(15)")};
        const DiarioLido deixado = Le_Diario(raiz.path());
        QCOMPARE(deixado.eventos, ateAMorte);
        // The room the journal had taken beyond its last line is still there...
        QVERIFY(deixado.reserva > 0);
        QFile deixada(lock);
        QVERIFY(deixada.open(QIODevice::WriteOnly | QIODevice::Truncate));
        deixada.close();

        ProgramaEmTeste seguinte(Ambiente_Programa(raiz.path()));
        const QString janela = seguinte.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(seguinte.Saida()));
        QVERIFY(!seguinte.Janela_Visivel(tituloInformacao));
        // ...until the next start, holding the lock, cuts it off, and gives the run its outcome.
        const DiarioLido aparado = Le_Diario(raiz.path());
        QCOMPARE(aparado.eventos,
                 ateAMorte + QStringList{QStringLiteral("resultado: interrompida (a execução terminou sem registrar "
                                                        "seu resultado)")});
        QCOMPARE(aparado.reserva, 0);
        seguinte.Tecla(janela, QStringLiteral("Escape"));
        QCOMPARE(seguinte.Espera_Fim(), 0);
        // The file stays; nobody holds it any more.
        QCOMPARE(QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), lock, QStringLiteral("true")}), 0);
    }

    // While the server works on a long statement on the first pass of a phase, the form
    // shows that pass: the run's warning, the phase's caption and the partial gauge on it,
    // not what it showed before F5 nor empty panels.
    void formularioDuranteComandoDemorado()
    {
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), QStringLiteral(MANUTENCAO_DEMORADA));
        Formulario_Durante_Comando::Verifica(programa, raiz.path(), qEnvironmentVariable("MANUTENCAO_CAPTURA"));
    }

    // A statement behind another session's lock: the form repaints, names the blocker,
    // offers to cancel after 30 s, and Esc ends the run in its failure report.
    void esperaPorOutraSessao()
    {
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), QStringLiteral(MANUTENCAO_ESPERA_BLOQUEIO));
        Espera_Bloqueio_E2E::Verifica(programa, raiz.path(), qEnvironmentVariable("MANUTENCAO_CAPTURA_ESPERA"));
    }

    void duasCopiasAoMesmoTempo()
    {
        ProgramaEmTeste primeiro(Ambiente_Programa(raiz.path()));
        const QString janela = primeiro.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(primeiro.Saida()));

        ProgramaEmTeste segundo(Ambiente_Programa(raiz.path()));
        const QString caixa = segundo.Espera_Janela(tituloInformacao);
        QVERIFY2(!caixa.isEmpty(), qPrintable(segundo.Saida()));
        QCOMPARE(segundo.Copia_Dialogo(caixa),
                 dialogo(QStringLiteral("A atualização da base de dados já está em execução neste "
                                        "computador.")));
        QCOMPARE(janelasVisiveis(tituloForm), 1);
        segundo.Tecla(caixa, QStringLiteral("Return"));
        QCOMPARE(segundo.Espera_Fim(), 0);

        // The first one runs on untouched.
        QCOMPARE(janelasVisiveis(tituloForm), 1);
        primeiro.Tecla(janela, QStringLiteral("Escape"));
        QCOMPARE(primeiro.Espera_Fim(), 0);
    }

    void linhaDeComando_data()
    {
        QTest::addColumn<QStringList>("opcoes");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("saida");  // what the output starts with
        QTest::addColumn<QString>("erro");

        const QString nome = QFileInfo(QStringLiteral(MANUTENCAO_EXECUTAVEL)).fileName();
        // Qt's own texts of the command line speak Portuguese, as the rest of the tool.
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                              << QStringLiteral("Uso: ") << QString();
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << nome + QStringLiteral(" 1.0.0\n") << QString();
        QTest::newRow("plan") << QStringList{QStringLiteral("--plano")} << 0
                              << QStringLiteral("Release: atual\n") << QString();
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--nada")} << 2 << QString()
                                        << QStringLiteral("Opção desconhecida 'nada'.\n");
    }

    // Answered without a display, a database or a window.
    void linhaDeComando()
    {
        QFETCH(QStringList, opcoes);
        QFETCH(int, codigo);
        QFETCH(QString, saida);
        QFETCH(QString, erro);
        const Resultado r = semTela(opcoes);
        QCOMPARE(r.codigo, codigo);
        QVERIFY2(r.saida.startsWith(saida) && (saida.isEmpty() == r.saida.isEmpty()), qPrintable(r.saida));
        QVERIFY2(!r.saida.contains(QStringLiteral("Options:")), qPrintable(r.saida));
        QCOMPARE(r.erro, erro);
    }
};

QTEST_GUILESS_MAIN(TesteExecucaoPrograma)
#include "tst_execucao_e2e.moc"
