#include "shared/teclas_virtuais.h"

int Codigo_Virtual(int teclaQt)
{
    if (teclaQt == Qt::Key_Return || teclaQt == Qt::Key_Enter)
        return Tecla::Enter;
    if (teclaQt == Qt::Key_Escape)
        return Tecla::Esc;
    if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F16)
        return Tecla::F1 + (teclaQt - Qt::Key_F1);
    return 0;
}
