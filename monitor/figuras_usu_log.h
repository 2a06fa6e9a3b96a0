#pragma once

#include <QPixmap>

// The 35 x 35 pictures of the logged-users screen's buttons.
QPixmap Figura_Atualizar();   // two green arrows turning round
QPixmap Figura_Desconectar(); // a monitor with a red cross
