#pragma once

#include <QString>

// A text as an SQL string literal: enclosed in single quotes, inner quotes doubled.
inline QString QuotedStr(const QString &texto)
{
    QString dobrado = texto;
    dobrado.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + dobrado + QLatin1Char('\'');
}
