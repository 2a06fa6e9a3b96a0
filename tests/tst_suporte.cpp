#include "shared/globais.h"
#include "shared/plataforma.h"
#include "shared/suporte.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{

// Plays a machine whose drive C: has the given serial (nothing: unreadable).
class PlataformaFalsa : public Plataforma
{
public:
    std::optional<quint32> serial;
    bool lanca = false;
    QStringList letras;

    std::optional<quint32> Serial_Volume(const QString &letra) override
    {
        letras.append(letra);
        if (lanca)
            throw std::runtime_error("volume information failed");
        return serial;
    }
};

} // namespace

class TstSuporte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void seriesFixas();
    void estacoes_data();
    void estacoes();
    void comum_data();
    void comum();
    void serialVolume_data();
    void serialVolume();
    void serialQueLanca();
    void serialReal();

private:
    PlataformaFalsa falsa_;
};

void TstSuporte::init()
{
    Reinicia_Globais();
    falsa_.serial.reset();
    falsa_.lanca = false;
    falsa_.letras.clear();
    Instala_Plataforma(&falsa_);
}

void TstSuporte::cleanup()
{
    Instala_Plataforma(nullptr);
    Reinicia_Globais();
}

void TstSuporte::seriesFixas()
{
    const QStringList series = Series_Suporte_Fixas();
    QCOMPARE(series.size(), 5);
    const QRegularExpression oitoHex(u"^[0-9A-F]{8}$"_s);
    for (const QString &s : series)
        QVERIFY2(oitoHex.match(s).hasMatch(), qPrintable(s));
    QCOMPARE(QSet<QString>(series.begin(), series.end()).size(), 5);
    // Assigned on every run, whatever was there before.
    Series_Suporte = QStringList{u"X"_s};
    Verifica_Suporte();
    QCOMPARE(Series_Suporte, series);
}

void TstSuporte::estacoes_data()
{
    QTest::addColumn<int>("posicao");
    QTest::addColumn<int>("ordinal");
    QTest::newRow("first: support staff 3") << 0 << 3;
    QTest::newRow("second: support staff 4") << 1 << 4;
    QTest::newRow("third: Estacao1") << 2 << 5;
    QTest::newRow("fourth: Estacao2") << 3 << 6;
    QTest::newRow("fifth: member without text") << 4 << 7;
}

void TstSuporte::estacoes()
{
    QFETCH(int, posicao);
    QFETCH(int, ordinal);
    falsa_.serial = Series_Suporte_Fixas().at(posicao).toUInt(nullptr, 16);
    QVERIFY(Verifica_Suporte());
    QCOMPARE(Ordinal(Estacao_Suporte), ordinal);
    QVERIFY(Acesso_Suporte);
    QCOMPARE(Nme_Usu, u"SUPORTE"_s);
    // Drive C:, read twice as the suite does.
    QCOMPARE(falsa_.letras, (QStringList{u"C"_s, u"C"_s}));
}

void TstSuporte::comum_data()
{
    QTest::addColumn<bool>("legivel");
    QTest::addColumn<quint32>("serial");
    QTest::newRow("unreadable drive C") << false << quint32{0};
    QTest::newRow("other serial") << true << quint32{0x12345678};
    QTest::newRow("zero serial") << true << quint32{0};
    // One more than a listed serial (the fixed list holds no 0x5C3E91A8).
    QTest::newRow("near a support serial") << true << quint32{0x5C3E91A8};
}

void TstSuporte::comum()
{
    QFETCH(bool, legivel);
    QFETCH(quint32, serial);
    if (legivel)
        falsa_.serial = serial;
    QVERIFY(!Verifica_Suporte());
    QCOMPARE(Estacao_Suporte, TQuelvani::Nda);
    QVERIFY(!Acesso_Suporte);
    QVERIFY(Nme_Usu.isEmpty());
    QCOMPARE(Series_Suporte.size(), 5);
}

void TstSuporte::serialVolume_data()
{
    QTest::addColumn<quint32>("serial");
    QTest::addColumn<QString>("texto");
    QTest::newRow("small, padded") << quint32{0xAB} << u"000000AB"_s;
    QTest::newRow("zero") << quint32{0} << u"00000000"_s;
    QTest::newRow("upper case") << quint32{0xdeadbeef} << u"DEADBEEF"_s;
    QTest::newRow("largest") << quint32{0xFFFFFFFF} << u"FFFFFFFF"_s;
    QTest::newRow("seven digits") << quint32{0xF7A4C18} << u"0F7A4C18"_s;
}

void TstSuporte::serialVolume()
{
    QFETCH(quint32, serial);
    QFETCH(QString, texto);
    falsa_.serial = serial;
    QCOMPARE(Serial_Volume(u"C"_s), texto);
    QCOMPARE(falsa_.letras, QStringList{u"C"_s});
    // A serial with fewer than 8 significant digits is padded before the comparison.
    if (texto == u"0F7A4C18"_s) {
        QVERIFY(Series_Suporte_Fixas().contains(texto));
        QVERIFY(Verifica_Suporte());
        QCOMPARE(Ordinal(Estacao_Suporte), 7);
    }
}

void TstSuporte::serialQueLanca()
{
    falsa_.lanca = true;
    QCOMPARE(Serial_Volume(u"C"_s), QString());
    QVERIFY(!Verifica_Suporte());
    QCOMPARE(Estacao_Suporte, TQuelvani::Nda);
    QVERIFY(Nme_Usu.isEmpty());
}

void TstSuporte::serialReal()
{
    // The real platform: the root folder exists, so a serial reads as 8 upper-case digits;
    // a folder that does not exist reads as nothing.
    Instala_Plataforma(nullptr);
    const QByteArray raizAntes = qgetenv("QUELVANI_RAIZ");
    const bool tinhaRaiz = qEnvironmentVariableIsSet("QUELVANI_RAIZ");
    qunsetenv("QUELVANI_RAIZ");
    const QString serial = Serial_Volume(u"C"_s);
    QVERIFY2(QRegularExpression(u"^[0-9A-F]{8}$"_s).match(serial).hasMatch(), qPrintable(serial));
    qputenv("QUELVANI_RAIZ", "/nonexistent/quelvani/raiz");
    const QString nada = Serial_Volume(u"C"_s);
    if (tinhaRaiz)
        qputenv("QUELVANI_RAIZ", raizAntes);
    else
        qunsetenv("QUELVANI_RAIZ");
    QCOMPARE(nada, QString());
}

QTEST_GUILESS_MAIN(TstSuporte)
#include "tst_suporte.moc"
