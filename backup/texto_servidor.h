#pragma once

#include <QString>
#include <cstdint>

// Texts that go into the path of a call to the application server. The server undoes the
// same replacements on its side, so both ends must keep them exactly as they are.

// Action "Trocar" replaces, in this order and each in the whole text, / by ~, \ by ^, % by ´,
// # by ` and ' by º; "Devolver" does the reverse in the same order. Not reversible for a text
// that already holds a replacement character (a ~ comes back as /). Any other action raises
// Excecao "Parâmetro Inválido: " followed by the action.
QString Troca_Caracteres(const QString &texto, const QString &acao);

// A list of items separated by |: every item that is empty or made of blanks only becomes ''
// (a quoted empty text), the others stay as they are. An empty text comes back unchanged.
QString Normaliza_Lista(const QString &texto);

// Side "Cliente" turns the text null into null_ (so the server does not read it as a null
// value); side "Servidor" turns null_ back into null. Every other text is left as it is.
QString Trata_Null(const QString &texto, const QString &lado);

// Positions of `texto` at which `parte` begins, overlapping matches included; 0 for an empty
// part.
std::int32_t Conta_Ocorrencias(const QString &texto, const QString &parte);
