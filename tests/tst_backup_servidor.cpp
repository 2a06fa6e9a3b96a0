#include "apoio/dialogos_gravados.h"
#include "apoio/scripts_backup.h"
#include "apoio/servidor_http.h"
#include "backup/cliente_servidor.h"
#include "backup/gera_backup.h"
#include "shared/globais.h"
#include "shared/plataforma.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// The main program's backup scripts, with the backup folder kept by the application server.
class TstBackupServidor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pastaDoServidor_data();
    void pastaDoServidor();
    void falhas_data();
    void falhas();

private:
    QByteArray le(const QString &nome) const;
    void grava(const QString &nome, const QByteArray &conteudo) const;

    std::unique_ptr<QTemporaryDir> raiz_;
    ServidorHttp servidor_;
    QString dados_;
};

void TstBackupServidor::init()
{
    Reinicia_Globais();
    Reinicia_Cliente_Servidor();
    raiz_ = std::make_unique<QTemporaryDir>();
    QVERIFY(raiz_->isValid());
    qputenv("QUELVANI_RAIZ", QFile::encodeName(raiz_->path()));
    QVERIFY(QDir(raiz_->path()).mkpath(u"Quelvani/Dados"_s));
    dados_ = Caminho_Local(u"C:\\Quelvani\\Dados"_s);
    QVERIFY(servidor_.Inicia());
    Url_Servidor = servidor_.Url();
}

void TstBackupServidor::cleanup()
{
    servidor_.Para();
    qunsetenv("QUELVANI_RAIZ");
    raiz_.reset();
    Reinicia_Cliente_Servidor();
    Reinicia_Globais();
}

QByteArray TstBackupServidor::le(const QString &nome) const
{
    QFile f(dados_ + u'/' + nome);
    if (!f.open(QIODevice::ReadOnly))
        return "<cannot open " + nome.toUtf8() + '>';
    return f.readAll();
}

void TstBackupServidor::grava(const QString &nome, const QByteArray &conteudo) const
{
    QFile f(dados_ + u'/' + nome);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

void TstBackupServidor::pastaDoServidor_data()
{
    QTest::addColumn<QByteArray>("pasta");     // in the server's spelling, UTF-8 JSON
    QTest::addColumn<QByteArray>("noArquivo"); // as the scripts hold it, Windows-1252

    QTest::newRow("plain folder") << QByteArray("D:^Copias") << QByteArray("D:\\Copias");
    QTest::newRow("replaced characters and an accent come back")
        << QByteArray("E:^C\xC3\xB3pia`1\xC2\xBAs") << QByteArray("E:\\C\xF3pia#1's");
    QTest::newRow("empty folder") << QByteArray() << QByteArray();
}

void TstBackupServidor::pastaDoServidor()
{
    QFETCH(QByteArray, pasta);
    QFETCH(QByteArray, noArquivo);
    servidor_.Responde("{\"result\":[[{\"type\":\"Vob.TVob\",\"id\":1,\"fields\":{\"Erro\":false,"
                       "\"Pasta_Backup\":\""
                       + pasta + "\"}}]]}");

    DialogosGravados dialogos;
    Gera_Backup(Nome_Principal, u"215"_s, u"Pomarella"_s);

    QCOMPARE(dialogos.Pedidos().size(), 0);
    QVERIFY(!Terminacao_Pedida);
    QCOMPARE(servidor_.Pedidos().size(), 1);
    const PedidoHttp &pedido = servidor_.Pedidos().first();
    QCOMPARE(pedido.linha,
             QByteArray("GET /rest/TCon_Srv_Funcoes/Pth_Pst/PST_BKP/0%7C%7C%7C HTTP/1.1"));
    QCOMPARE(pedido.Cabecalho("Authorization"), QByteArray("Basic VEFSTkVMTzpxNCNUejdMbV1Sazk="));
    QCOMPARE(Vob_Atual.Pasta_Backup.toUtf8(), pasta);
    QCOMPARE(Metodo, TQuelvani::Normal);
    QVERIFY(Parametros_Servidor.Vazios());

    QStringList ordenados = Arquivos_Backup;
    ordenados.sort();
    QCOMPARE(QDir(dados_).entryList(QDir::Files, QDir::Name), ordenados);
    for (qsizetype i = 0; i < Arquivos_Backup.size(); ++i) {
        QByteArray esperado = exemploPomarella.at(i);
        esperado.replace("D:\\Copias\\Quelvani\\", noArquivo + "\\Quelvani\\");
        QCOMPARE(le(Arquivos_Backup.at(i)), esperado);
    }
}

void TstBackupServidor::falhas_data()
{
    QTest::addColumn<QByteArray>("resposta"); // empty: the server is down
    QTest::addColumn<QString>("erro");

    QTest::newRow("server down") << QByteArray() << u"Servidor Quelvani não encontrado!"_s;
    QTest::newRow("empty result") << QByteArray("{\"result\":[[]]}")
                                  << u"Resposta do servidor Quelvani vazia"_s;
    QTest::newRow("element 0 not a value object")
        << QByteArray("{\"result\":[[5]]}") << u"Objeto de valor inválido: 5"_s;
    QTest::newRow("quote in the server's folder")
        << QByteArray("{\"result\":[[{\"type\":\"Vob.TVob\",\"fields\":"
                      "{\"Pasta_Backup\":\"D:^a\\\" & del x\"}}]]}")
        << u"Caractere inválido em pasta de backup: D:\\a\" & del x\\Quelvani\\"_s;
}

void TstBackupServidor::falhas()
{
    QFETCH(QByteArray, resposta);
    QFETCH(QString, erro);
    if (resposta.isEmpty())
        servidor_.Para();
    else
        servidor_.Responde(resposta);
    for (const QString &nome : Arquivos_Backup)
        grava(nome, "antigo\r\n");

    DialogosGravados dialogos;
    Gera_Backup(Nome_Principal, u"215"_s, u"Pomarella"_s);

    QCOMPARE(dialogos.Pedidos().size(), 1);
    const PedidoDialogo &d = dialogos.Pedidos().first();
    QCOMPARE(d.tipo, TipoDialogo::Informacao);
    QCOMPARE(d.texto, u"BACKUP/RESTORE\r\n\r\nNão foi possivel localizar, alterar ou criar este "
                      u"arquivo de Backup/Restore!\r\n\r\n\r\n\r\n"_s
                          + erro);
    QVERIFY(Terminacao_Pedida);
    // Nothing was opened: every file keeps what it held.
    for (const QString &nome : Arquivos_Backup)
        QCOMPARE(le(nome), QByteArray("antigo\r\n"));
    QCOMPARE(Metodo, TQuelvani::Normal);
    QVERIFY(Parametros_Servidor.Vazios());
}

QTEST_MAIN(TstBackupServidor)
#include "tst_backup_servidor.moc"
