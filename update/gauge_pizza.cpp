#include "update/gauge_pizza.h"

#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>
#include <algorithm>

TGauge::TGauge(QWidget *parent) : QWidget(parent)
{
    resize(sizeHint());
}

void TGauge::setMinValue(int valor) { muda(&Medidor::setMinValue, valor); }

void TGauge::setMaxValue(int valor) { muda(&Medidor::setMaxValue, valor); }

void TGauge::setProgress(int valor) { muda(&Medidor::setProgress, valor); }

void TGauge::AddProgress(int passo) { muda(&Medidor::AddProgress, passo); }

void TGauge::muda(bool (Medidor::*ajuste)(int), int valor)
{
    // Only the percentage is drawn: a step that leaves it as it was (most steps of a phase
    // with thousands of passes) needs no painting.
    const int antes = PercentDone();
    (medidor_.*ajuste)(valor);
    if (PercentDone() != antes)
        update();
}

void TGauge::setForeColor(const QColor &cor)
{
    if (cor == foreColor_)
        return;
    foreColor_ = cor;
    update();
}

void TGauge::setBackColor(const QColor &cor)
{
    if (cor == backColor_)
        return;
    backColor_ = cor;
    update();
}

void TGauge::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    qDrawShadePanel(&pintor, rect(), palette(), true, 1);

    const QRect cliente = rect().adjusted(1, 1, -1, -1);
    if (cliente.isEmpty())
        return;
    pintor.fillRect(cliente, backColor_);

    // The largest circle that fits, centred; half a pixel in so the outline stays inside.
    const int lado = std::min(cliente.width(), cliente.height());
    QRectF disco(0, 0, lado - 1, lado - 1);
    disco.moveCenter(QRectF(cliente).center());

    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(foreColor_, 1));
    pintor.setBrush(backColor_);
    pintor.drawEllipse(disco);

    const int percentual = PercentDone();
    QPainterPath fatia;
    if (percentual > 0) {
        fatia.moveTo(disco.center());
        fatia.arcTo(disco, 90.0, -3.6 * percentual); // Qt counts angles anticlockwise
        fatia.closeSubpath();
        pintor.fillPath(fatia, foreColor_);
    }

    // The number in the fore colour, then again in the back colour over the filled part
    // only, so it reads across the edge of the slice.
    const QString texto = QString::number(percentual) + QLatin1Char('%');
    pintor.setPen(foreColor_);
    pintor.drawText(disco, Qt::AlignCenter, texto);
    if (!fatia.isEmpty()) {
        pintor.setClipPath(fatia);
        pintor.setPen(backColor_);
        pintor.drawText(disco, Qt::AlignCenter, texto);
    }
}
