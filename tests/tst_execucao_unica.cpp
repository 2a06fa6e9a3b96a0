#include "apoio/drive_montado.h"
#include "apoio/outro_usuario.h"
#include "app/execucao_unica.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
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

    void semTrava_data()
    {
        QTest::addColumn<QString>("motivo");
        QTest::newRow("no data folder") << QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("a file where the folder should be") << QString::fromLocal8Bit(std::strerror(ENOTDIR));
        QTest::newRow("read-only drive") << QString::fromLocal8Bit(std::strerror(EROFS));
    }

    // The lock cannot be made: no copy may run, since a second one would not be kept out;
    // what the refusal says names the lock and the system's reason.
    void semTrava()
    {
        QFETCH(QString, motivo);
        QVERIFY(QDir(raiz.path()).removeRecursively());
        std::unique_ptr<DriveMontado> drive;
        if (QLatin1String(QTest::currentDataTag()) == QLatin1String("a file where the folder should be")) {
            QVERIFY(QDir().mkpath(raiz.filePath(QStringLiteral("Quelvani/Dados"))));
            QFile arquivo(raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao")));
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
        } else if (QLatin1String(QTest::currentDataTag()) == QLatin1String("read-only drive")) {
            QVERIFY(QDir().mkpath(raiz.path()));
            drive = std::make_unique<DriveMontado>(raiz.path(), QStringLiteral("1m"));
            if (!drive->Montado())
                QSKIP("this machine does not allow mounting a file system");
            QVERIFY(QDir().mkpath(raiz.filePath(QStringLiteral("Quelvani/Dados"))));
            QVERIFY(drive->Somente_Leitura());
        }
        const Execucao_Unica execucao;
        QVERIFY(!execucao.Obtida());
        QVERIFY(!execucao.Ocupada());
        QCOMPARE(execucao.Falha(),
                 QStringLiteral("Não foi possível criar a trava contra uma segunda cópia do programa:\r\n")
                     + raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao/Manutencao.lock")) + QStringLiteral("\r\n")
                     + motivo + QStringLiteral("\r\n\r\nA atualização não foi iniciada."));
        QVERIFY(!QFileInfo::exists(raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao/Manutencao.lock"))));
    }

    // Folder and lock for administrators only: another user of the computer can neither
    // enter the folder nor hold the lock to keep the program from running.
    void soParaAdministradores()
    {
        QVERIFY(QFile::setPermissions(raiz.path(), QFileDevice::Permissions(0x7755)));
        QVERIFY(QDir(raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao"))).removeRecursively());
        {
            const Execucao_Unica execucao;
            QVERIFY(execucao.Obtida());
        }
        QCOMPARE(Modo(raiz.filePath(QStringLiteral("Quelvani/Dados/Manutencao"))), 0700);
        QCOMPARE(Modo(arquivoTrava()), 0600);
        const std::optional<bool> outro = Outro_Usuario_Consegue(
            {QStringLiteral("flock"), QStringLiteral("-n"), QStringLiteral("-s"), arquivoTrava(), QStringLiteral("true")});
        if (!outro)
            QSKIP("this test cannot act as another user");
        QCOMPARE(*outro, false);
        QVERIFY(Execucao_Unica().Obtida());
    }
};

QTEST_GUILESS_MAIN(TesteExecucaoUnica)
#include "tst_execucao_unica.moc"
