#include "monitor/botao_rapido.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

Botao_Rapido::Botao_Rapido(const QString &legenda, const QPixmap &figura, const QString &dica,
                           QWidget *pai)
    : QAbstractButton(pai), figura_(figura), dica_(dica)
{
    setText(legenda); // the '&' also makes Alt+letter press the button
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    const qsizetype barra = dica.indexOf(QLatin1Char('|'));
    setToolTip((barra < 0 ? dica : dica.left(barra)).trimmed());
    setStatusTip(barra < 0 ? QString() : dica.mid(barra + 1).trimmed());
}

QSize Botao_Rapido::sizeHint() const
{
    const int texto = fontMetrics().horizontalAdvance(QString(text()).remove(QLatin1Char('&')));
    return {figura_.width() + Espaco_Figura + texto + 8,
            qMax(figura_.height(), fontMetrics().height()) + 8};
}

void Botao_Rapido::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool afundado = isDown();
    if (afundado || underMouse())
        qDrawShadePanel(&p, rect(), palette(), afundado, 1);

    const QString legenda = text();
    const int larguraTexto =
        fontMetrics().horizontalAdvance(QString(legenda).remove(QLatin1Char('&')));
    const int largura = figura_.width() + Espaco_Figura + larguraTexto;
    const int deslocamento = afundado ? 1 : 0;
    const int x = (width() - largura) / 2 + deslocamento;
    const int y = (height() - figura_.height()) / 2 + deslocamento;
    p.drawPixmap(x, y, figura_);
    const QRect areaTexto(x + figura_.width() + Espaco_Figura, deslocamento, larguraTexto + 2,
                          height());
    style()->drawItemText(&p, areaTexto, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                          palette(), isEnabled(), legenda, QPalette::ButtonText);
}
