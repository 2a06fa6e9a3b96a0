#include "apoio/base_teste.h"
#include "apoio/programa.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString tituloForm = QStringLiteral("^Atualiza a Base de Dados$");

// What a user copies from the catch-all dialog: caption, text and the one button.
const QString dialogoCatchAll = QStringLiteral(
    "---------------------------\n"
    "Informação\n"
    "---------------------------\n"
    "Ocorreu um erro desconhecido.\n\nContate o suporte técnico da Quelvani para resolver o problema.\n"
    "---------------------------\n"
    "OK\n"
    "---------------------------");

int portaFechada()
{
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost);
    return servidor.serverPort(); // closed again when the server goes
}

} // namespace

class TesteInicioPrograma : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TelaVirtual::Instancia(); }
    void init() { BaseTeste::Instancia().Recria(); }

    void instalacaoSaAbreJanela()
    {
        QTemporaryDir raiz;
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()));
        const QString janela = programa.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
        QVERIFY(!programa.Janela_Visivel(QStringLiteral("Informação")));
        programa.Tecla(janela, QStringLiteral("Escape"));
        QCOMPARE(programa.Espera_Fim(), 0);
    }

    void falhaDeInicio_data()
    {
        QTest::addColumn<QString>("estrago");
        QTest::addColumn<QString>("banco");  // empty: the test database
        QTest::addColumn<bool>("servidorFora");

        QTest::newRow("unknown company")
            << QStringLiteral("update FIL set NME = 'Frutas do Vale' where COD = 1") << QString() << false;
        QTest::newRow("company in upper case")
            << QStringLiteral("update FIL set NME = 'POMARELLA' where COD = 1") << QString() << false;
        QTest::newRow("company with trailing blank")
            << QStringLiteral("update FIL set NME = 'Pomarella ' where COD = 1") << QString() << false;
        QTest::newRow("version missing") << QStringLiteral("delete from CFG") << QString() << false;
        QTest::newRow("version undecipherable")
            << QStringLiteral("update CFG set VER_DAD = 'XYZ'") << QString() << false;
        QTest::newRow("table missing") << QStringLiteral("drop table CFG") << QString() << false;
        QTest::newRow("login refused") << QString() << QStringLiteral("negado") << false;
        QTest::newRow("database down") << QString() << QString() << true;
    }

    void falhaDeInicio()
    {
        QFETCH(QString, estrago);
        QFETCH(QString, banco);
        QFETCH(bool, servidorFora);
        if (!estrago.isEmpty())
            BaseTeste::Instancia().Sql(estrago);

        QTemporaryDir raiz, odbc;
        QString pastaOdbc;
        if (!banco.isEmpty() || servidorFora) {
            Escreve_Config_Odbc(odbc.path(),
                                servidorFora ? portaFechada() : BaseTeste::Instancia().Porta(),
                                banco.isEmpty() ? BaseTeste::Instancia().Banco() : banco);
            pastaOdbc = odbc.path();
        }

        ProgramaEmTeste programa(Ambiente_Programa(raiz.path(), pastaOdbc));
        const QString dialogo = programa.Espera_Janela(QStringLiteral("^Informação$"));
        QVERIFY2(!dialogo.isEmpty(), qPrintable(programa.Saida()));
        QCOMPARE(programa.Copia_Dialogo(dialogo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                 dialogoCatchAll);
        QVERIFY(!programa.Janela_Visivel(tituloForm));
        programa.Tecla(dialogo, QStringLiteral("Return"));

        // It ends after that one dialog, without ever showing the main window.
        QCOMPARE(programa.Espera_Fim(60000, tituloForm), 0);
        QVERIFY(!programa.Viu_Vigiada());
    }
    void servidorQueNaoResponde()
    {
        // The server takes the connection and never says a word: start-up gives up on its
        // own and ends in the catch-all dialog.
        QTcpServer mudo; // listens; the system accepts the connection, nobody ever answers
        QVERIFY(mudo.listen(QHostAddress::LocalHost));
        QTemporaryDir raiz, odbc;
        Escreve_Config_Odbc(odbc.path(), mudo.serverPort(), BaseTeste::Instancia().Banco());

        ProgramaEmTeste programa(Ambiente_Programa(raiz.path(), odbc.path()));
        // Timed from the connection on: how long the program takes to start before it has
        // nothing to do with its limit, and on a busy machine it may take seconds.
        QVERIFY(mudo.waitForNewConnection(120000));
        QElapsedTimer relogio;
        relogio.start();
        const QString dialogo = programa.Espera_Janela(QStringLiteral("^Informação$"), 120000);
        const qint64 espera = relogio.elapsed();
        QVERIFY2(!dialogo.isEmpty(), qPrintable(programa.Saida()));
        QVERIFY2(espera <= 30000, qPrintable(QString::number(espera)));
        QCOMPARE(programa.Copia_Dialogo(dialogo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                 dialogoCatchAll);
        programa.Tecla(dialogo, QStringLiteral("Return"));
        QCOMPARE(programa.Espera_Fim(60000, tituloForm), 0);
        QVERIFY(!programa.Viu_Vigiada());
    }

    void pastaMontadaPassaNaGuarda()
    {
        // Started from a folder mounted from elsewhere (here a FUSE mount of the program's
        // own folder): the guard lets it run; only a UNC path is refused.
        if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
            QSKIP("bindfs is not installed");
        const QFileInfo executavel(QStringLiteral(MANUTENCAO_EXECUTAVEL));
        QTemporaryDir ponto;
        Executa(QStringLiteral("bindfs"), {executavel.absolutePath(), ponto.path()}, 20000);
        const QString tipo = Executa(QStringLiteral("stat"), {QStringLiteral("-f"), QStringLiteral("-c"),
                                                              QStringLiteral("%T"), ponto.path()});
        if (!tipo.startsWith(QStringLiteral("fuse")))
            QSKIP("this machine does not allow a FUSE mount");
        const auto desmonta = qScopeGuard([&] {
            Executa(QStringLiteral("fusermount"), {QStringLiteral("-u"), ponto.path()}, 20000);
        });

        QTemporaryDir raiz;
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), ponto.filePath(executavel.fileName()));
        const QString janela = programa.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
        QVERIFY(!programa.Janela_Visivel(QStringLiteral("Informação")));
        programa.Tecla(janela, QStringLiteral("Escape"));
        QCOMPARE(programa.Espera_Fim(), 0);
    }
};

QTEST_GUILESS_MAIN(TesteInicioPrograma)
#include "tst_inicio_e2e.moc"
