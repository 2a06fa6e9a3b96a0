#pragma once

#include <QString>
#include <QStringView>
#include <span>

// Portuguese texts of the class library's message dialog: captions of the dialog kinds and
// of the buttons, by the library's resource-string names. Every message dialog of the
// process takes its texts from here (see Titulo_Dialogo and Texto_Botao in dialogo.h).

struct TraducaoDialogo {
    const char16_t *recurso;   // the library's resource string, e.g. u"SMsgDlgYes"
    const char16_t *ingles;    // its English text
    const char16_t *portugues; // the text shown instead
};

// The eighteen replacements, in the order the suite applies them.
std::span<const TraducaoDialogo> Traducoes_Dialogo();

// The Portuguese text of a resource string; a null QString for a name not in the table.
QString Texto_Traduzido(QStringView recurso);
