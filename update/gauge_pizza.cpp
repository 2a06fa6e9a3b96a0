#include "update/gauge_pizza.h"

#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>
#include <algorithm>

TGauge::TGauge(QWidget *parent) : QWidget(parent)
{
    resize(sizeHint());
}

void TGauge::setMinValue(int valor)
{
    ajusta(valor, std::max(maxValue_, valor), progress_);
}

void TGauge::setMaxValue(int valor)
{
    ajusta(std::min(minValue_, valor), valor, progress_);
}

void TGauge::setProgress(int valor)
{
    ajusta(minValue_, maxValue_, valor);
}

void TGauge::AddProgress(int passo)
{
    // In 64 bits, so a step past the end of int clamps instead of wrapping round.
    const qint64 alvo = qint64(progress_) + passo;
    setProgress(int(std::clamp<qint64>(alvo, minValue_, maxValue_)));
}

void TGauge::ajusta(int minimo, int maximo, int progresso)
{
    progresso = std::clamp(progresso, minimo, maximo);
    if (minimo == minValue_ && maximo == maxValue_ && progresso == progress_)
        return;
    minValue_ = minimo;
    maxValue_ = maximo;
    progress_ = progresso;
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

int TGauge::PercentDone() const
{
    // 64 bits: the range of a counted phase may be large, and Max - Min may not fit an int.
    const qint64 faixa = qint64(maxValue_) - minValue_;
    if (faixa == 0)
        return 0;
    return int((qint64(progress_) - minValue_) * 100 / faixa);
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
