#pragma once

#include <QString>
#include <cstdint>

// The suite's catalogue of user dialogs: the code fixes the dialog kind, its buttons and a
// fixed text; the caller adds its own. Returns the dialog's modal result, or 0 (nothing
// shown) for a code without a row.
std::uint16_t Mensagem(std::uint16_t codigo, const QString &texto);

// The dialog text that Mensagem would show for this code and caller's text; empty
// optional-like result (isNull()) when the code has no row.
QString Texto_Mensagem(std::uint16_t codigo, const QString &texto);
