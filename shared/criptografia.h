#pragma once

#include <QString>

// Key of the enciphered data version kept in CFG.VER_DAD.
inline const QString Chave_Versao = QStringLiteral("Dovrane");

// Chained offset-and-XOR cipher written as hexadecimal pairs. Action "C" enciphers, "D"
// deciphers, anything else gives the empty text, and so does a text that is empty or all
// blanks. Deciphering raises EConversao ("'$xx' não é um valor inteiro válido", like the
// platform's integer conversion) on a piece that is not hexadecimal, an empty piece
// included, so a text of fewer than three characters always raises. The key must not be
// empty (an empty one leaves the values unchanged).
QString Criptografia(const QString &acao, const QString &texto, const QString &chave);

// The text with every blank (U+0020) removed; other white space stays.
QString Remove_Espacos(const QString &texto);
