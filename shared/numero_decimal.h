#pragma once

#include <QStringView>
#include <QVarLengthArray>

#include <optional>

// A number's text taken apart, with nothing rounded: an optional sign, digits with at most one
// decimal point or comma among them, and an optional exponent (e or E, an optional sign,
// digits). Its value is digitos x 10^(expoente - decimais).
struct Numero_Decimal {
    bool negativo = false;
    QVarLengthArray<char, 64> digitos; // 0 to 9; leading zeros weigh nothing and are left out
    qint64 decimais = 0;               // how many of them followed the separator
    qint64 expoente = 0;               // held within ±1,000,000, whatever the text says
};

// Nothing when the text is not such a number (no digit, or anything else in it).
std::optional<Numero_Decimal> Le_Numero_Decimal(QStringView texto);
