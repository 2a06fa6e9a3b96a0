#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A flat speed button: a picture and its caption centred together, 20 pixels apart, a hand
// cursor, no focus of its own. It shows its edge only under the mouse or while pressed.
// The hint is "short | long": the short part is the tooltip, the long part goes where the
// program shows long hints (the status tip).
class Botao_Rapido : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int Espaco_Figura = 20;

    Botao_Rapido(const QString &legenda, const QPixmap &figura, const QString &dica,
                 QWidget *pai = nullptr);

    const QString &Dica() const { return dica_; }
    const QPixmap &Figura() const { return figura_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QPixmap figura_;
    QString dica_;
};
