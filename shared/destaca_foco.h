#pragma once

#include <QColor>

class QWidget;

// Colours of the data-entry controls by focus.
inline const QColor Cor_Foco_Edicao = QColor(0xA6, 0xCA, 0xF0); // sky blue

// Colours each data-entry control of a form by whether it has the focus: grids in the
// colours of highlighted text and of a window, every other entry control sky blue when
// focused and in the window colour otherwise. Controls of other kinds are left alone.
void Destaca_Foco(QWidget *formulario);
