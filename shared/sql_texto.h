#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>

// Pieces of SQL text written in place, for statements a phase makes by the thousand: the
// text is measured first, then written into one string made to its size.

// Copies `texto` to `destino`; returns the end.
inline QChar *Escreve_Sql(QChar *destino, QStringView texto)
{
    std::memcpy(static_cast<void *>(destino), texto.data(), std::size_t(texto.size()) * sizeof(QChar));
    return destino + texto.size();
}

// The length of `texto` as an SQL string literal.
inline qsizetype Tamanho_Literal(QStringView texto)
{
    return texto.size() + 2 + std::count(texto.utf16(), texto.utf16() + texto.size(), u'\'');
}

// `texto` as an SQL string literal (enclosed in single quotes, inner quotes doubled) at
// `destino`; returns the end.
inline QChar *Escreve_Literal(QChar *destino, QStringView texto)
{
    *destino++ = u'\'';
    for (const QChar c : texto) {
        *destino++ = c;
        if (c == u'\'')
            *destino++ = c;
    }
    *destino++ = u'\'';
    return destino;
}

// A text as an SQL string literal: enclosed in single quotes, inner quotes doubled.
inline QString QuotedStr(const QString &texto)
{
    QString literal(Tamanho_Literal(texto), Qt::Uninitialized);
    Escreve_Literal(literal.data(), texto);
    return literal;
}
