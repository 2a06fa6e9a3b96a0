#include "apoio/base_teste.h"
#include "apoio/etiquetas.h"
#include "apoio/programa.h"
#include "apoio/scripts_backup.h"
#include "shared/criptografia.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString tituloForm = QStringLiteral("^Atualiza a Base de Dados$");
const QString tituloInformacao = QStringLiteral("^Informação$");
const QString tituloErro = QStringLiteral("^Erro$");
const QString versao215 = QStringLiteral("4D3B034E");
const QString versao214 = QStringLiteral("4D3B0341");

// The files a run wrote, its journal aside.
QStringList arquivosEm(const QString &pasta)
{
    QStringList arquivos;
    for (QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        if (const QString arquivo = QDir(pasta).relativeFilePath(it.next());
            !arquivo.startsWith(QStringLiteral("Quelvani/Dados/Manutencao/")))
            arquivos << arquivo;
    return arquivos;
}

QByteArray conteudo(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("<missing>");
}

} // namespace

class TesteAtualizacaoPrograma : public QObject
{
    Q_OBJECT

    QTemporaryDir raiz;

private Q_SLOTS:
    void initTestCase() { TelaVirtual::Instancia(); }

    void init()
    {
        BaseTeste::Instancia().Recria();
        QDir(raiz.path()).removeRecursively();
        QDir().mkpath(raiz.filePath(QStringLiteral("Quelvani/Dados")));
    }

    void f5CorrigeEtiquetas()
    {
        BaseTeste &base = BaseTeste::Instancia();
        const QString esperadas = base.Sql(Etiquetas_Corrigidas);
        QVERIFY(esperadas != base.Sql(Etiquetas_Atuais));

        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()));
        QCOMPARE(programa.Executa_Com_F5(), Dialogo_Informacao(QStringLiteral("Operação realizada com sucesso!\n")));
        QCOMPARE(programa.Espera_Fim(), 0);

        QCOMPARE(base.Sql(Etiquetas_Atuais), esperadas);
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), QStringLiteral("4D3B0341"));
        QCOMPARE(arquivosEm(raiz.path()), QStringList());
    }

    void falhaPedeRestauracao()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("drop table etq_pso"));
        const QString antes = base.Sql(Etiquetas_Atuais);

        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()));
        const QString texto = programa.Executa_Com_F5();
        const QString inicio = QStringLiteral("---------------------------\nInformação\n"
                                              "---------------------------\n"
                                              "Não foi possível realizar esta operação!\n\n"
                                              "18 - RODA PROGRAMA\n\ni = 50\n\n");
        const QString fim = QStringLiteral("\n\nRestauração da base de dados necessária\n"
                                           "Contate o suporte técnico para instruções\n"
                                           "---------------------------\nOK\n"
                                           "---------------------------");
        QVERIFY2(texto.startsWith(inicio) && texto.endsWith(fim), qPrintable(texto));
        // Between them, the database's own message.
        QVERIFY2(texto.mid(inicio.size()).contains(QStringLiteral("etq_pso")), qPrintable(texto));
        // A batch file (or start /wait) tells the failure from a success by the exit code.
        QCOMPARE(programa.Espera_Fim(), 1);
        QCOMPARE(base.Sql(Etiquetas_Atuais), antes);
    }

    void releaseQueValidaVersao()
    {
        BaseTeste &base = BaseTeste::Instancia();
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()),
                                 QStringLiteral(MANUTENCAO_VALIDA_VERSAO));
        QCOMPARE(programa.Executa_Com_F5(), Dialogo_Informacao(QStringLiteral("Operação realizada com sucesso!\n")));
        QCOMPARE(programa.Espera_Fim(), 0);

        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), QStringLiteral("4D3B034E"));
        QStringList esperados;
        for (const QString &nome : Arquivos_Backup)
            esperados << QStringLiteral("Quelvani/Dados/") + nome;
        QStringList obtidos = arquivosEm(raiz.path());
        obtidos.sort();
        esperados.sort();
        QCOMPARE(obtidos, esperados);
        for (qsizetype i = 0; i < Arquivos_Backup.size(); ++i) {
            QFile arquivo(raiz.filePath(QStringLiteral("Quelvani/Dados/") + Arquivos_Backup.at(i)));
            QVERIFY(arquivo.open(QIODevice::ReadOnly));
            QCOMPARE(arquivo.readAll(), exemploPomarella.at(i));
        }
    }
    void fechamentoDuranteExecucao_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::newRow("Enter, then Esc") << QStringLiteral("Return Escape");
        QTest::newRow("F5, then Esc") << QStringLiteral("F5 Escape");
        QTest::newRow("F5, then Alt+F4") << QStringLiteral("F5 alt+F4");
    }

    void fechamentoDuranteExecucao()
    {
        // A close typed right after the start arrives while the run goes on: the run
        // still ends in its failure report, and only then does the program end.
        QFETCH(QString, teclas);
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("revoke update on etq from \"TARNELO\""));
        const QString antes = base.Sql(Etiquetas_Atuais);

        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()));
        const QString janela = programa.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
        programa.Tecla(janela, teclas);
        const QString texto = programa.Fecha_Dialogo(tituloInformacao);
        QVERIFY2(texto.contains(QStringLiteral("Não foi possível realizar esta operação!\n\n"
                                               "18 - RODA PROGRAMA\n\ni = 50\n\n"))
                     && texto.contains(QStringLiteral("etq")),
                 qPrintable(texto));
        QCOMPARE(programa.Espera_Fim(), 1);
        QCOMPARE(base.Sql(Etiquetas_Atuais), antes);
    }

    void pastaDeBackupComPorcento()
    {
        // The folder comes from the database and ends up in lines the scheduler runs: its
        // percent signs are written so that the command processor reads them back as they are.
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral(
            "update PRM_GER set PST_BKP = 'D:\\x%CMDCMDLINE:~-1% & calc.exe & rem %CMDCMDLINE:~-1%'"));
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()),
                                 QStringLiteral(MANUTENCAO_VALIDA_VERSAO));
        QCOMPARE(programa.Executa_Com_F5(), Dialogo_Informacao(QStringLiteral("Operação realizada com sucesso!\n")));
        QCOMPARE(programa.Espera_Fim(), 0);

        const QByteArray pasta = "D:\\x%%CMDCMDLINE:~-1%% & calc.exe & rem %%CMDCMDLINE:~-1%%\\Quelvani\\";
        const QByteArray origem = "COPY /y \"C:\\app\\quelvani\\product\\21c\\admin\\XE\\dpdump\\X.DMP\" \"";
        const QString dados = raiz.filePath(QStringLiteral("Quelvani/Dados/"));
        const QList<std::pair<QString, QByteArray>> copias = {
            {QStringLiteral("0-Backup.bat"), "215-POMARELLA.DMP"},
            {QStringLiteral("1-Manha.bat"), "POMARELLA-1M.DMP"},
            {QStringLiteral("2-Tarde.bat"), "POMARELLA-2T.DMP"},
            {QStringLiteral("3-Noite.bat"), "POMARELLA-3N.DMP"},
        };
        for (const auto &[arquivo, dump] : copias)
            QCOMPARE(conteudo(dados + arquivo),
                     "EXPDP parfile=Parametros\r\n" + origem + pasta + dump + "\"\r\n");
        QCOMPARE(conteudo(dados + QStringLiteral("0-Restore.bat")).split('\n').first(),
                 "rem COPY /y \"" + pasta + "X.DMP\" \"C:\\app\\quelvani\\product\\21c\\admin\\XE\\dpdump\\X.DMP\"\r");
    }

    void falhaDoBackupNaExecucaoValidada()
    {
        // The first script cannot be written (a folder has its name): the version is stamped
        // and the scripts are not. One report says both, and the program ends with 1. Once
        // the folder is gone, --scripts writes them for the version stamped.
        BaseTeste &base = BaseTeste::Instancia();
        QVERIFY(QDir().mkpath(raiz.filePath(QStringLiteral("Quelvani/Dados/Parametros"))));
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()),
                                 QStringLiteral(MANUTENCAO_VALIDA_VERSAO));
        const QString janela = programa.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
        programa.Tecla(janela, QStringLiteral("F5"));
        if (!qEnvironmentVariableIsEmpty("MANUTENCAO_CAPTURA")) {
            QVERIFY(!programa.Espera_Janela(tituloInformacao).isEmpty());
            programa.Captura_Tela(qEnvironmentVariable("MANUTENCAO_CAPTURA"));
        }
        const QString texto = programa.Fecha_Dialogo(tituloInformacao);
        QVERIFY2(texto.startsWith(QStringLiteral(
                     "---------------------------\nInformação\n---------------------------\n"
                     "Atualização sem erros: a versão dos dados 215 foi gravada.\n\n"
                     "BACKUP/RESTORE\n\nNão foi possivel localizar, alterar ou criar este arquivo "
                     "de Backup/Restore!\n\nParametros\n\n"))
                     && texto.contains(QStringLiteral("\n\nOs scripts de backup e restauração não foram "
                                                      "gravados. Corrija a causa e grave-os com "
                                                      "\"manutencao --scripts\".\n")),
                 qPrintable(texto));
        QCOMPARE(programa.Espera_Fim(), 1);
        QVERIFY(!programa.Janela_Visivel(tituloInformacao));
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), versao215);
        QCOMPARE(arquivosEm(raiz.path()), QStringList());

        QVERIFY(QDir(raiz.filePath(QStringLiteral("Quelvani/Dados/Parametros"))).removeRecursively());
        QProcess scripts;
        scripts.setEnvironment(Ambiente_Programa(raiz.path()));
        scripts.start(QStringLiteral(MANUTENCAO_EXECUTAVEL), {QStringLiteral("--scripts")});
        QVERIFY(scripts.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(scripts.readAllStandardOutput()),
                 QStringLiteral("Scripts de backup e restauração de Pomarella, versão dos dados 215, "
                                "gravados em C:\\Quelvani\\Dados\\.\n"));
        QCOMPARE(scripts.exitCode(), 0);
        for (qsizetype i = 0; i < Arquivos_Backup.size(); ++i)
            QCOMPARE(conteudo(raiz.filePath(QStringLiteral("Quelvani/Dados/") + Arquivos_Backup.at(i))),
                     exemploPomarella.at(i));
    }

    void gravacaoDaVersaoFalhaEOutraTentativa()
    {
        // The version can't be written: the error is shown, the form stays, and once the
        // cause is gone a second F5 finishes the job.
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("revoke update on CFG from \"TARNELO\""));
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()),
                                 QStringLiteral(MANUTENCAO_VALIDA_VERSAO));
        const QString janela = programa.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
        programa.Tecla(janela, QStringLiteral("F5"));
        const QString erro = programa.Fecha_Dialogo(tituloErro);
        QVERIFY2(erro.startsWith(QStringLiteral("---------------------------\nErro\n"))
                     && erro.contains(QStringLiteral("cfg")),
                 qPrintable(erro));
        QCOMPARE(programa.Espera_Fim(2000), -1);
        QVERIFY(programa.Janela_Visivel(tituloForm));
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), versao214);

        base.Sql(QStringLiteral("grant update on CFG to \"TARNELO\""));
        QCOMPARE(programa.Executa_Com_F5(), Dialogo_Informacao(QStringLiteral("Operação realizada com sucesso!\n")));
        QCOMPARE(programa.Espera_Fim(), 0);
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), versao215);
        QCOMPARE(arquivosEm(raiz.path()).size(), Arquivos_Backup.size());
    }

    void releaseForaDeSequencia_data()
    {
        QTest::addColumn<QString>("tecla");
        QTest::newRow("F5") << QStringLiteral("F5");
        QTest::newRow("Enter") << QStringLiteral("Return");
    }

    void releaseForaDeSequencia()
    {
        // The installation is at 213 and this release brings 215: nothing runs, the
        // reason is shown, and the technician closes the form.
        QFETCH(QString, tecla);
        BaseTeste &base = BaseTeste::Instancia();
        const QString versao213 = Criptografia(QStringLiteral("C"), QStringLiteral("213"), Chave_Versao);
        base.Sql(QStringLiteral("update CFG set VER_DAD = '%1'").arg(versao213));
        const QString etiquetas = base.Sql(Etiquetas_Atuais);

        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()),
                                 QStringLiteral(MANUTENCAO_VALIDA_VERSAO));
        const QString janela = programa.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
        programa.Tecla(janela, tecla);
        QCOMPARE(programa.Fecha_Dialogo(tituloInformacao),
                 Dialogo_Informacao(QStringLiteral("Não foi possível realizar esta operação!\n\n"
                                        "DESCRIÇÃO DO ERRO:\n\nTela de Manutenção:\n\n"
                                        "Atualização fora de sequencia!\nRode a Atualização 214")));
        QCOMPARE(programa.Espera_Fim(2000), -1);
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), versao213);
        QCOMPARE(base.Sql(Etiquetas_Atuais), etiquetas);
        QCOMPARE(arquivosEm(raiz.path()), QStringList());

        const QString denovo = programa.Espera_Janela(tituloForm);
        QVERIFY(!denovo.isEmpty());
        programa.Tecla(denovo, QStringLiteral("Escape"));
        QCOMPARE(programa.Espera_Fim(), 0);
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), versao213);
    }
};

QTEST_GUILESS_MAIN(TesteAtualizacaoPrograma)
#include "tst_atualizacao_e2e.moc"
