#pragma once

#include <QString>

// A text as an SQL string literal: enclosed in single quotes, inner quotes doubled.
inline QString QuotedStr(const QString &texto)
{
    // Made in one piece: phase 20 quotes a name in each of its thousands of statements.
    QString literal;
    literal.reserve(texto.size() + 2);
    literal += QLatin1Char('\'');
    for (const QChar c : texto) {
        literal += c;
        if (c == QLatin1Char('\''))
            literal += c;
    }
    literal += QLatin1Char('\'');
    return literal;
}
