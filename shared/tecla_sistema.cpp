#include "shared/tecla_sistema.h"

#include "shared/teclas_virtuais.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

bool Entrega_Alt_F4(QWidget *janela, std::uint32_t mensagem, std::uintptr_t wParam,
                    Qt::KeyboardModifiers modificadores)
{
    if (mensagem != WM_Syskeydown || wParam != static_cast<std::uintptr_t>(Tecla::F4))
        return false;
    QWidget *alvo = janela->focusWidget() ? janela->focusWidget() : janela;
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F4, modificadores);
    QCoreApplication::sendEvent(alvo, &tecla);
    return true;
}
