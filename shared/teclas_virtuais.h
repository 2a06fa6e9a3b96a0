#pragma once

#include <Qt>

// Virtual key codes the forms react to, numbered as the system numbers them.
namespace Tecla {
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
inline constexpr int Clear = 12;
inline constexpr int F1 = 112;
inline constexpr int F4 = 115;
inline constexpr int F5 = 116;
inline constexpr int F8 = 119;
inline constexpr int F12 = 123;
} // namespace Tecla

// The virtual key code of a Qt key; 0 for keys the forms do not know.
int Codigo_Virtual(int teclaQt);

// F1 to F12.
inline bool Tecla_De_Funcao(int tecla) { return tecla >= Tecla::F1 && tecla <= Tecla::F12; }

// Alt held alone: Shift and Ctrl up (keypad and other flags do not count).
inline bool Somente_Alt(Qt::KeyboardModifiers modificadores)
{
    return (modificadores & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))
           == Qt::AltModifier;
}
