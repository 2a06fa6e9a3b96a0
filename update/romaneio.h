#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

// The arithmetic and the report line of the packing-list stock check (phase 22). Weights
// are counted in thousandths, rounded from the decimal text the database returns, so
// that nothing passes through a binary approximation and comparisons are exact.

// The decimal text rounded to thousandths, a value exactly halfway going to the even
// neighbour ("1.0005" -> 1000, "1.0015" -> 1002). An empty text (a sum over no rows) is 0.
// Accepts a sign, '.' or ',' as decimal separator and an exponent; raises EConversao on
// anything else or on a value too large to count.
qint64 Milesimos(QStringView decimal);

// A weight in thousandths in its general decimal form: no trailing zeros, no grouping, at
// most 15 significant digits, the given decimal separator ("2400", "1000,5", "-0,001").
QString Texto_Peso(qint64 milesimos, const QString &separadorDecimal);

// Quantity, net and gross weight of a packing list (weights in thousandths).
struct Medidas_Romaneio {
    qint64 QDE = 0;
    qint64 PSO_LIQ = 0;
    qint64 PSO_BRU = 0;

    friend bool operator==(const Medidas_Romaneio &, const Medidas_Romaneio &) = default;
};

// S = E - B - V, measure by measure; raises EConversao when a result does not fit.
Medidas_Romaneio Estoque_Calculado(const Medidas_Romaneio &E, const Medidas_Romaneio &B,
                                   const Medidas_Romaneio &V);

// One line of the report: date, number, then the five quantities, the five net weights and
// the five gross weights (entry, issues, order issues, computed, stored).
QString Linha_Romaneio(const QString &data, const QString &numero, const Medidas_Romaneio &E,
                       const Medidas_Romaneio &B, const Medidas_Romaneio &V,
                       const Medidas_Romaneio &S, const Medidas_Romaneio &X,
                       const QString &separadorDecimal);

// "1.234 de 5.000": a position out of one maximum, both with the locale's thousands
// grouping. The maximum's part is made once.
class Progresso_Romaneio
{
public:
    explicit Progresso_Romaneio(int maximo, const QLocale &locale = QLocale());
    QString operator()(int posicao) const { return locale_.toString(posicao) + deMaximo_; }

private:
    QLocale locale_;
    QString deMaximo_;
};
