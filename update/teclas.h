#pragma once

#include "shared/teclas_virtuais.h"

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
