#pragma once

#include <Qt>

// Virtual key codes the maintenance form reacts to.
namespace Tecla {
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
inline constexpr int Clear = 12;
inline constexpr int F1 = 112;
inline constexpr int F4 = 115;
inline constexpr int F5 = 116;
inline constexpr int F12 = 123;
} // namespace Tecla

enum class Acao_Tecla { Nenhuma, Clica_Executar, Fecha };

struct Resultado_Tecla {
    Acao_Tecla acao = Acao_Tecla::Nenhuma;
    int tecla = 0; // the key code after the function-key filter
};

// What the form does with a key: Enter clicks the button when it has the focus, Esc and
// exactly Alt+F4 close, F5 clicks the button when it is enabled; F1 to F12 are then turned
// into Clear so nothing else acts on them.
Resultado_Tecla Trata_Tecla(int tecla, Qt::KeyboardModifiers modificadores, bool botaoComFoco,
                            bool botaoHabilitado);

// The virtual key code of a Qt key; 0 for keys the form does not know.
int Codigo_Virtual(int teclaQt);
