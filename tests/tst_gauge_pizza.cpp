/*
 * Tests a progress gauge widget that draws its progress as a filled disc sector. The tests check
 * its defaults, how it clamps bounds and progress, the truncated percentage, where the fill lands
 * in the rendered image and whether the centred percent text can be read. Each `_data` slot fills
 * a table, and the slot of the same name runs once per row, fetching the columns with `QFETCH`.
 * The helpers work together on rendered output: `imagem` renders the widget, `ponto` turns a clock
 * angle into a pixel, and `conta` counts dark or light pixels.
 */
#include "update/gauge_pizza.h"

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QtMath>
#include <QtTest>
#include <climits>
#include <cstdlib>

namespace {

// The widget is rendered offscreen, and the result is converted to RGB32. With opaque pixels,
// `pixelColor` can be compared exactly against plain `QColor` values.
QImage imagem(TGauge &gauge)
{
    return gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixel at a clockwise angle from 12 o'clock, at a fraction of the disc's radius.
QPoint ponto(const TGauge &gauge, double graus, double fracao = 0.8)
{
    const QPointF centro = QRectF(gauge.rect()).center();
    // For the default 70x70 widget, the radius is (70 - 3) / 2 = 33.5. At the default fraction of
    // 0.8 it becomes 26.8, which keeps the point between the central text and the rim.
    const double raio = (std::min(gauge.width(), gauge.height()) - 3) / 2.0 * fracao;
    const double radianos = qDegreesToRadians(graus);
    // Screen y grows downward, so the cosine is subtracted. This makes 0 degrees point up and 90
    // degrees point right, a clockwise turn. For example, 90 degrees on a 70x70 widget gives (35 +
    // 26.8, 35), which rounds to (62, 35).
    return QPointF(centro.x() + raio * std::sin(radianos),
                   centro.y() - raio * std::cos(radianos)).toPoint();
}

// Dark and light pixels inside a rectangle; the text shows as one over the other.
int conta(const QImage &img, const QRect &area, bool escuros)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((qGray(img.pixel(x, y)) < 128) == escuros)
                ++n;
    return n;
}

} // namespace

// QtTest runs the private slots in declaration order.
class TstGaugePizza : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void padroes();
    void limitesEPercentual_data();
    void limitesEPercentual();
    void limiteMovido_data();
    void limiteMovido();
    void somaProgresso_data();
    void somaProgresso();
    void pintura_data();
    void pintura();
    void coresProprias();
    void textoLegivel_data();
    void textoLegivel();
};

void TstGaugePizza::padroes()
{
    QWidget pai;
    // The font is set on the parent only, so the final comparison shows that the gauge inherits
    // it.
    QFont fonte(QStringLiteral("DejaVu Sans"), 11);
    pai.setFont(fonte);
    TGauge gauge(&pai);
    QCOMPARE(gauge.MinValue(), 0);
    QCOMPARE(gauge.MaxValue(), 100);
    QCOMPARE(gauge.Progress(), 0);
    QCOMPARE(gauge.PercentDone(), 0);
    QCOMPARE(gauge.ForeColor(), QColor(Qt::black));
    QCOMPARE(gauge.BackColor(), QColor(Qt::white));
    QCOMPARE(gauge.size(), QSize(70, 70));
    QCOMPARE(gauge.sizeHint(), QSize(70, 70));
    QCOMPARE(gauge.font(), fonte);
}

// Bounds set first, then the progress; the progress always ends inside the range.
void TstGaugePizza::limitesEPercentual_data()
{
    QTest::addColumn<int>("minimo");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<int>("pedido");
    QTest::addColumn<int>("progresso");
    QTest::addColumn<int>("percentual");

    QTest::newRow("0 of 22") << 0 << 22 << 0 << 0 << 0;
    // 1 * 100 / 22 = 4.54, which must truncate to 4 rather than round. In the same way, 21 of 22
    // gives 95.45, which becomes 95.
    QTest::newRow("1 of 22 truncates to 4%") << 0 << 22 << 1 << 1 << 4;
    QTest::newRow("21 of 22 truncates to 95%") << 0 << 22 << 21 << 21 << 95;
    QTest::newRow("22 of 22") << 0 << 22 << 22 << 22 << 100;
    QTest::newRow("100 with max 22 is clamped") << 0 << 22 << 100 << 22 << 100;
    QTest::newRow("below min is clamped") << 10 << 20 << 5 << 10 << 0;
    QTest::newRow("offset range") << 10 << 20 << 15 << 15 << 50;
    QTest::newRow("negative range") << -50 << 50 << 0 << 0 << 50;
    // A zero-width range must give 0 percent, not divide by zero.
    QTest::newRow("min equals max") << 5 << 5 << 9 << 5 << 0;
    QTest::newRow("empty range at zero") << 0 << 0 << 0 << 0 << 0;
    // 1,999,999,999 * 100 does not fit in an int, yet the result must be 99.
    QTest::newRow("large values do not overflow") << 0 << 2'000'000'000 << 1'999'999'999 << 1'999'999'999 << 99;
    // The span INT_MAX - INT_MIN is 2^32 - 1, which exceeds int. Zero sits 2^31 above the minimum,
    // which truncates to 50 percent.
    QTest::newRow("whole int range") << INT_MIN << INT_MAX << 0 << 0 << 50;
}

void TstGaugePizza::limitesEPercentual()
{
    QFETCH(int, minimo);
    QFETCH(int, maximo);
    QFETCH(int, pedido);
    QFETCH(int, progresso);
    QFETCH(int, percentual);

    TGauge gauge;
    // The bounds are set before the progress, so that the clamp uses the final range. Setting the
    // minimum first never crosses the default maximum in these rows.
    gauge.setMinValue(minimo);
    gauge.setMaxValue(maximo);
    gauge.setProgress(pedido);
    QCOMPARE(gauge.MinValue(), minimo);
    QCOMPARE(gauge.MaxValue(), maximo);
    QCOMPARE(gauge.Progress(), progresso);
    QCOMPARE(gauge.PercentDone(), percentual);
}

// From 0..100 at 50, one bound moves; the other bound and the progress follow as needed.
void TstGaugePizza::limiteMovido_data()
{
    QTest::addColumn<bool>("maximoMuda");
    QTest::addColumn<int>("valor");
    QTest::addColumn<int>("minimo");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<int>("progresso");

    QTest::newRow("max below progress pulls it down") << true << 22 << 0 << 22 << 22;
    QTest::newRow("max above progress keeps it") << true << 200 << 0 << 200 << 50;
    // Moving the maximum to -10 drags the minimum of 0 down to -10. The progress of 50 then clamps
    // to -10.
    QTest::newRow("max below min drags min") << true << -10 << -10 << -10 << -10;
    QTest::newRow("min above progress pushes it up") << false << 60 << 60 << 100 << 60;
    QTest::newRow("min below progress keeps it") << false << -5 << -5 << 100 << 50;
    QTest::newRow("min above max drags max") << false << 150 << 150 << 150 << 150;
}

void TstGaugePizza::limiteMovido()
{
    QFETCH(bool, maximoMuda);
    QFETCH(int, valor);
    QFETCH(int, minimo);
    QFETCH(int, maximo);
    QFETCH(int, progresso);

    TGauge gauge;
    // Every row starts from the default 0..100 range with progress at 50.
    gauge.setProgress(50);
    if (maximoMuda)
        gauge.setMaxValue(valor);
    else
        gauge.setMinValue(valor);
    QCOMPARE(gauge.MinValue(), minimo);
    QCOMPARE(gauge.MaxValue(), maximo);
    QCOMPARE(gauge.Progress(), progresso);
}

void TstGaugePizza::somaProgresso_data()
{
    QTest::addColumn<int>("maximo");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<int>("passo");
    QTest::addColumn<int>("progresso");

    QTest::newRow("one step") << 22 << 0 << 1 << 1;
    QTest::newRow("last step fills") << 22 << 21 << 1 << 22;
    QTest::newRow("step past the end stays full") << 22 << 22 << 1 << 22;
    // 5 - 10 = -5, which clamps up to the minimum of 0.
    QTest::newRow("negative step stops at min") << 22 << 5 << -10 << 0;
    // INT_MAX - 1 + INT_MAX would overflow an int, so the sum must saturate at the maximum.
    QTest::newRow("step past INT_MAX does not wrap") << INT_MAX << INT_MAX - 1 << INT_MAX << INT_MAX;
}

void TstGaugePizza::somaProgresso()
{
    QFETCH(int, maximo);
    QFETCH(int, inicio);
    QFETCH(int, passo);
    QFETCH(int, progresso);

    TGauge gauge;
    gauge.setMaxValue(maximo);
    gauge.setProgress(inicio);
    gauge.AddProgress(passo);
    QCOMPARE(gauge.Progress(), progresso);
}

// Points near the rim, by clockwise angle from 12 o'clock, away from the text in the middle.
void TstGaugePizza::pintura_data()
{
    QTest::addColumn<int>("maximo");
    QTest::addColumn<int>("progresso");
    QTest::addColumn<double>("graus");
    QTest::addColumn<bool>("cheio");

    QTest::newRow("0%: upper right empty") << 100 << 0 << 45.0 << false;
    QTest::newRow("0%: just past 12 o'clock empty") << 100 << 0 << 8.0 << false;
    QTest::newRow("0%: left half empty") << 100 << 0 << 270.0 << false;
    QTest::newRow("1 of 22: just past 12 o'clock filled") << 22 << 1 << 6.0 << true;
    // The 14 degrees in the row name is 4% of 360. Angles 6 and 25 fall inside and outside that
    // sweep, and also inside and outside the 16.4-degree sweep of 1/22.
    QTest::newRow("1 of 22: past its 14 degrees empty") << 22 << 1 << 25.0 << false;
    QTest::newRow("25%: upper right filled") << 100 << 25 << 45.0 << true;
    QTest::newRow("25%: lower right empty") << 100 << 25 << 135.0 << false;
    QTest::newRow("25%: upper left empty, sweep is clockwise") << 100 << 25 << 315.0 << false;
    QTest::newRow("50%: lower right filled") << 100 << 50 << 135.0 << true;
    QTest::newRow("50%: lower left empty") << 100 << 50 << 225.0 << false;
    QTest::newRow("100%: left half filled") << 100 << 100 << 270.0 << true;
    QTest::newRow("100%: just before 12 o'clock filled") << 100 << 100 << 352.0 << true;
    // The request of 100 clamps to 22, which is a full disc.
    QTest::newRow("100 with max 22: left half filled") << 22 << 100 << 270.0 << true;
}

void TstGaugePizza::pintura()
{
    QFETCH(int, maximo);
    QFETCH(int, progresso);
    QFETCH(double, graus);
    QFETCH(bool, cheio);

    TGauge gauge;
    gauge.setMaxValue(maximo);
    gauge.setProgress(progresso);
    const QPoint p = ponto(gauge, graus);
    const QColor esperada = cheio ? gauge.ForeColor() : gauge.BackColor();
    // Each row's angle lies several degrees from the sector's edges. At 0.8 of the radius, that
    // keeps the sampled pixel in one solid colour, so exact equality holds.
    QCOMPARE(imagem(gauge).pixelColor(p), esperada);
}

void TstGaugePizza::coresProprias()
{
    const QColor frente(0, 0, 128);
    const QColor fundo(255, 255, 0);
    TGauge gauge;
    gauge.setForeColor(frente);
    gauge.setBackColor(fundo);
    gauge.setProgress(25);
    QCOMPARE(gauge.ForeColor(), frente);
    QCOMPARE(gauge.BackColor(), fundo);

    const QImage img = imagem(gauge);
    QCOMPARE(img.pixelColor(ponto(gauge, 45.0)), frente);
    // 200 degrees is lower left, outside the 0 to 90 degree sweep of 25 percent.
    QCOMPARE(img.pixelColor(ponto(gauge, 200.0)), fundo);
    // Corner of the client area, outside the disc: back colour too.
    QCOMPARE(img.pixelColor(3, 3), fundo);
    // The lowered edge is drawn around it, in neither colour.
    QVERIFY(img.pixelColor(0, 35) != fundo);
    // (0, 35) is the left column at mid-height, where the lowered edge is drawn.
    QVERIFY(img.pixelColor(0, 35) != frente);
    // Outline of the disc at 9 o'clock, just inside the edge: the fore colour, give or take
    // the smoothing of the curve.
    const QColor contorno = img.pixelColor(1, 35);
    // Each channel may differ by less than 32, to allow for the blending of the curved outline. On
    // failure, the colour's name is printed.
    QVERIFY2(std::abs(contorno.red() - frente.red()) < 32 && std::abs(contorno.green() - frente.green()) < 32
                 && std::abs(contorno.blue() - frente.blue()) < 32,
             qPrintable(contorno.name()));
}

// The number must read on white (0%), on black (100%) and across the edge of the slice (50%,
// where the edge runs down the middle of the text).
void TstGaugePizza::textoLegivel_data()
{
    QTest::addColumn<int>("progresso");
    QTest::addColumn<bool>("esquerdaEscura");
    QTest::addColumn<bool>("direitaEscura");

    QTest::newRow("0%: dark text on white") << 0 << true << true;
    QTest::newRow("100%: light text on black") << 100 << false << false;
    QTest::newRow("50%: dark on the left, light on the right") << 50 << true << false;
}

void TstGaugePizza::textoLegivel()
{
    QFETCH(int, progresso);
    QFETCH(bool, esquerdaEscura);
    QFETCH(bool, direitaEscura);

    TGauge gauge;
    gauge.setProgress(progresso);
    const QImage img = imagem(gauge);

    const QFontMetrics metricas(gauge.font());
    const QString texto = QString::number(progresso) + QLatin1Char('%');
    // The box is as wide as the text's advance and as tall as its ascent. Centring it on the
    // widget's rect matches where the tests expect the gauge to draw the number.
    QRect caixa(0, 0, metricas.horizontalAdvance(texto), metricas.ascent());
    caixa.moveCenter(gauge.rect().center());
    // Keep clear of the slice's edge at 12 o'clock, where the two halves meet.
    const QRect esquerda(caixa.left(), caixa.top(), caixa.width() / 2 - 2, caixa.height());
    const QRect direita(caixa.center().x() + 3, caixa.top(), caixa.width() / 2 - 3, caixa.height());

    // The text is the minority colour in each half; a missing or same-coloured text leaves
    // a half of one colour only.
    QVERIFY2(conta(img, esquerda, esquerdaEscura) > 0, "no text in the left half");
    // The background must outnumber the text pixels in each half. This checks the colour behind
    // the text, not only that some text is present.
    QVERIFY2(conta(img, esquerda, !esquerdaEscura) > conta(img, esquerda, esquerdaEscura),
             "left half is not the expected background");
    QVERIFY2(conta(img, direita, direitaEscura) > 0, "no text in the right half");
    QVERIFY2(conta(img, direita, !direitaEscura) > conta(img, direita, direitaEscura),
             "right half is not the expected background");
}

// `QTEST_MAIN` creates the application object that the widgets need and runs every slot. The
// `.moc` include supplies the meta-object code for the `Q_OBJECT` class declared in this source
// file.
QTEST_MAIN(TstGaugePizza)
#include "tst_gauge_pizza.moc"
