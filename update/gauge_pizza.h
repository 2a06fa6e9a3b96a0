#pragma once

#include "update/medidor.h"

#include <QColor>
#include <QSize>
#include <QWidget>

// Pie-style progress gauge of the maintenance form (gg_Tot, gg_Par): a disc filled clockwise
// from 12 o'clock in the fore colour, with the percentage in the middle, inside a lowered
// 1-pixel edge. MinValue <= Progress <= MaxValue always holds: a bound set past the other
// one drags it along, and Progress is clamped into the range.
class TGauge : public QWidget
{
    Q_OBJECT

public:
    explicit TGauge(QWidget *parent = nullptr);

    int MinValue() const { return medidor_.MinValue(); }
    int MaxValue() const { return medidor_.MaxValue(); }
    int Progress() const { return medidor_.Progress(); }
    QColor ForeColor() const { return foreColor_; }
    QColor BackColor() const { return backColor_; }

    void setMinValue(int valor);
    void setMaxValue(int valor);
    void setProgress(int valor);
    void AddProgress(int passo);
    void setForeColor(const QColor &cor);
    void setBackColor(const QColor &cor);

    int PercentDone() const { return medidor_.PercentDone(); }

    QSize sizeHint() const override { return {70, 70}; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void muda(bool (Medidor::*ajuste)(int), int valor);

    Medidor medidor_;
    QColor foreColor_ = Qt::black;
    QColor backColor_ = Qt::white;
};
