#include "monitor/figuras_usu_log.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int lado = 35;

QPixmap tela()
{
    QPixmap figura(lado, lado);
    figura.fill(Qt::transparent);
    return figura;
}

// An arrow head at `ponta` pointing along the angle (degrees, counter-clockwise).
QPolygonF ponta(QPointF ponta, qreal angulo)
{
    QTransform t;
    t.translate(ponta.x(), ponta.y());
    t.rotate(-angulo);
    return t.map(QPolygonF({QPointF(0, 0), QPointF(-8, -6), QPointF(-8, 6)}));
}

} // namespace

QPixmap Figura_Atualizar()
{
    QPixmap figura = tela();
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor verde(20, 140, 50);
    const QRectF circulo(6.5, 6.5, 22, 22);
    p.setPen(QPen(verde, 3.5, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(circulo, 100 * 16, 140 * 16);
    p.drawArc(circulo, 280 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(verde);
    // Heads at the clockwise ends of both arcs.
    p.drawPolygon(ponta(QPointF(17.5 + 11 * 0.766, 17.5 - 11 * 0.643) + QPointF(0, 2), 270 + 40));
    p.drawPolygon(ponta(QPointF(17.5 - 11 * 0.766, 17.5 + 11 * 0.643) - QPointF(0, 2), 90 + 40));
    return figura;
}

QPixmap Figura_Desconectar()
{
    QPixmap figura = tela();
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    // The computer: a screen on a stand.
    p.setPen(QPen(QColor(60, 60, 70), 1.5));
    p.setBrush(QColor(190, 215, 240));
    p.drawRoundedRect(QRectF(3.5, 4.5, 26, 19), 2, 2);
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(13.5, 23.5, 6, 4));
    p.drawRect(QRectF(9.5, 27.5, 14, 2.5));
    // The red cross of the client being ended.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QRectF(18.5, 16.5, 16, 16));
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22.5, 20.5), QPointF(30.5, 28.5));
    p.drawLine(QPointF(30.5, 20.5), QPointF(22.5, 28.5));
    return figura;
}
