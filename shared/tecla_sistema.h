#pragma once

#include <Qt>

#include <cstdint>

class QWidget;

// Window messages of Windows that the forms read themselves, numbered as the system numbers
// them (the keys they carry are those of shared/teclas_virtuais.h).
inline constexpr std::uint32_t WM_Syskeydown = 0x0104;
inline constexpr std::uint32_t WM_Syscommand = 0x0112;

// Windows never hands F4 pressed with Alt to a Qt window as a key: the system makes a close
// command out of it, without a position, that a form cannot tell from any other close. Given
// a message of the window, this hands that key, with the modifiers held, to the window's
// focused control as a key press, so the form's key preview treats it as every other key
// (its rules and its refusal of input during a run included). True when the message was
// that key: the system must then not act on it.
bool Entrega_Alt_F4(QWidget *janela, std::uint32_t mensagem, std::uintptr_t wParam,
                    Qt::KeyboardModifiers modificadores);
