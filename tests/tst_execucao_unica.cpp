#include "app/execucao_unica.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// The one-copy lock of the program: only a copy that is running keeps the next one out,
// whatever a lock file left behind holds.
class TesteExecucaoUnica : public QObject
{
    Q_OBJECT

    QTemporaryDir raiz;

    QString arquivoTrava() const
    {
        return raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao/Manutencao.lock"));
    }

private Q_SLOTS:
    void init()
    {
        qputenv("QUELVANI_RAIZ", QFile::encodeName(raiz.path()));
        QDir(raiz.path()).removeRecursively();
        QVERIFY(QDir().mkpath(raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao"))));
    }

    void arquivoDeixado_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QByteArray>("conteudo");
        const QByteArray maquina = QSysInfo::machineHostName().toUtf8();
        QTest::newRow("no lock file") << false << QByteArray();
        QTest::newRow("empty (a full disk)") << true << QByteArray();
        QTest::newRow("half written") << true << QByteArray("12");
        QTest::newRow("garbage") << true << QByteArray("\xff\x00\x01lixo\n", 8);
        QTest::newRow("this process's own id (a reboot)")
            << true
            << QByteArray::number(::getpid()) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                   + maquina + '\n';
        QTest::newRow("a copy that died") << true << QByteArray("2147483646\nmanutencao\n") + maquina + '\n';
    }

    void arquivoDeixado()
    {
        QFETCH(bool, existe);
        QFETCH(QByteArray, conteudo);
        if (existe) {
            QFile arquivo(arquivoTrava());
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
            arquivo.write(conteudo);
        }
        const Execucao_Unica execucao;
        QVERIFY(execucao.Obtida());
        // While it runs, the next copy is kept out.
        QVERIFY(!Execucao_Unica().Obtida());
    }

    void pastaDeDadosEmOutraCaixa()
    {
        // The installation's folders as the disk spells them: the lock goes there, and no
        // second folder is made under the spelling of the program.
        QVERIFY(QDir(raiz.path()).removeRecursively());
        QVERIFY(QDir().mkpath(raiz.filePath(QStringLiteral("QUELVANI/dados"))));
        const Execucao_Unica execucao;
        QVERIFY(execucao.Obtida());
        QVERIFY(QFile::exists(raiz.filePath(QStringLiteral("QUELVANI/dados/Manutencao/Manutencao.lock"))));
        QCOMPARE(QDir(raiz.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("QUELVANI")});
        QVERIFY(!Execucao_Unica().Obtida());
    }

    void semPastaDeDados()
    {
        // The lock cannot be made: the program runs, and says why on standard error.
        QVERIFY(QDir(raiz.path()).removeRecursively());
        QVERIFY(Execucao_Unica().Obtida());
    }
};

QTEST_GUILESS_MAIN(TesteExecucaoUnica)
#include "tst_execucao_unica.moc"
