#include "apoio/casos_comuns.h"
#include "shared/arquivo_texto.h"
#include "shared/excecao.h"
#include "shared/plataforma.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

class TstArquivoTexto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void ansi_data();
    void ansi();
    void deAnsi();
    void caminhoLocal_data();
    void caminhoLocal();
    void criaSobrescreve();
    void acrescenta();
    void pastaInexistente();
    void fechado();

private:
    QByteArray le(const QString &caminhoWindows) const;
    QTemporaryDir *raiz_ = nullptr;
};

void TstArquivoTexto::init()
{
    raiz_ = new QTemporaryDir;
    QVERIFY(raiz_->isValid());
    qputenv("QUELVANI_RAIZ", QFile::encodeName(raiz_->path()));
    QVERIFY(QDir(raiz_->path()).mkpath(u"Quelvani/Dados"_s));
}

void TstArquivoTexto::cleanup()
{
    qunsetenv("QUELVANI_RAIZ");
    delete raiz_;
    raiz_ = nullptr;
}

QByteArray TstArquivoTexto::le(const QString &caminhoWindows) const
{
    QFile f(Caminho_Local(caminhoWindows));
    if (!f.open(QIODevice::ReadOnly))
        return "<cannot open>";
    return f.readAll();
}

void TstArquivoTexto::ansi_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    // The same cases hold the Windows side's text files.
    for (const Caso_Comum &caso : Casos_Comuns(u"texto"_s, 2))
        QTest::newRow(qPrintable(caso.nome))
            << Texto_Do_Caso(caso.campos.at(0)) << Bytes_Do_Caso(caso.campos.at(1));
}

void TstArquivoTexto::ansi()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Para_Ansi(texto), bytes);

    ArquivoTexto arquivo;
    arquivo.Cria(u"C:\\Quelvani\\Dados\\ANSI.TXT"_s);
    QVERIFY(arquivo.Aberto());
    arquivo.Escreve_Linha(texto);
    arquivo.Fecha();
    QVERIFY(!arquivo.Aberto());
    QCOMPARE(le(u"C:\\Quelvani\\Dados\\ANSI.TXT"_s), bytes + "\r\n");
}

void TstArquivoTexto::deAnsi()
{
    QCOMPARE(De_Ansi(QByteArray("\xE7\xE3\x6F\x80")), u"ção€"_s);
    QByteArray todos;
    for (int b = 1; b < 256; ++b)
        todos.append(static_cast<char>(b));
    // Every assigned byte comes back as itself; the five unassigned ones stay in 0x80-0x9F.
    const QString texto = De_Ansi(todos);
    QCOMPARE(texto.size(), 255);
    const QByteArray volta = Para_Ansi(texto);
    for (int b = 1; b < 256; ++b) {
        const bool livre = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        if (!livre)
            QCOMPARE(static_cast<unsigned char>(volta.at(b - 1)), static_cast<unsigned char>(b));
    }
}

void TstArquivoTexto::caminhoLocal_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("relativo"); // to QUELVANI_RAIZ; absolute when it starts with '/'
    QTest::newRow("data folder") << u"C:\\Quelvani\\Dados\\X"_s << u"Quelvani/Dados/X"_s;
    QTest::newRow("lower-case drive") << u"c:\\Bases\\X.DMP"_s << u"Bases/X.DMP"_s;
    QTest::newRow("drive root") << u"C:\\"_s << QString();
    QTest::newRow("other drive untouched") << u"D:\\X"_s << u"/D:/X"_s;
}

void TstArquivoTexto::caminhoLocal()
{
    QFETCH(QString, windows);
    QFETCH(QString, relativo);
    const QString raiz = raiz_->path() + u'/';
    if (relativo.startsWith(u'/'))
        QCOMPARE(Caminho_Local(windows), relativo.mid(1));
    else
        QCOMPARE(Caminho_Local(windows), raiz + relativo);
}

void TstArquivoTexto::criaSobrescreve()
{
    const QString caminho = u"C:\\Quelvani\\Dados\\BACKUP.BAT"_s;
    {
        ArquivoTexto arquivo;
        arquivo.Cria(caminho);
        arquivo.Escreve_Linha(u"primeira linha, mais longa que a segunda"_s);
        arquivo.Escreve_Linha(u"segunda"_s);
    } // closed by the destructor
    QCOMPARE(le(caminho), QByteArray("primeira linha, mais longa que a segunda\r\nsegunda\r\n"));
    ArquivoTexto arquivo;
    arquivo.Cria(caminho);
    arquivo.Escreve_Linha(u"nova"_s);
    arquivo.Escreve_Linha(QString());
    arquivo.Fecha();
    QCOMPARE(le(caminho), QByteArray("nova\r\n\r\n"));
    QVERIFY(QFile::exists(raiz_->path() + u"/Quelvani/Dados/BACKUP.BAT"_s));
}

void TstArquivoTexto::acrescenta()
{
    const QString caminho = u"C:\\Quelvani\\Dados\\RELATORIO.TXT"_s;
    ArquivoTexto arquivo;
    arquivo.Acrescenta(caminho); // creates a missing file
    arquivo.Escreve_Linha(u"um"_s);
    arquivo.Fecha();
    arquivo.Acrescenta(caminho);
    arquivo.Escreve_Linha(u"dois"_s);
    arquivo.Fecha();
    QCOMPARE(le(caminho), QByteArray("um\r\ndois\r\n"));
}

void TstArquivoTexto::pastaInexistente()
{
    const QString esperado = QString::fromLocal8Bit(std::strerror(ENOENT));
    for (bool cria : {true, false}) {
        ArquivoTexto arquivo;
        try {
            if (cria)
                arquivo.Cria(u"C:\\NaoExiste\\Pasta\\X.TXT"_s);
            else
                arquivo.Acrescenta(u"C:\\NaoExiste\\Pasta\\X.TXT"_s);
            QFAIL("no exception");
        } catch (const EArquivo &e) {
            QCOMPARE(e.Message(), esperado);
        }
        QVERIFY(!arquivo.Aberto());
    }
}

void TstArquivoTexto::fechado()
{
    ArquivoTexto arquivo;
    QVERIFY_THROWS_EXCEPTION(EArquivo, arquivo.Escreve_Linha(u"x"_s));
    arquivo.Fecha(); // closing a closed file does nothing
}

QTEST_GUILESS_MAIN(TstArquivoTexto)
#include "tst_arquivo_texto.moc"
