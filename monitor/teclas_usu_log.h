#pragma once

#include "shared/teclas_virtuais.h"

#include <cstdint>

enum class Acao_Usu_Log { Nenhuma, Fecha, Atualiza, Desconecta };

struct Resultado_Tecla_Usu_Log {
    Acao_Usu_Log acao = Acao_Usu_Log::Nenhuma;
    int tecla = 0; // the key code after the function-key filter
};

// What the logged-users screen does with a key: Esc and exactly Alt+F4 close, F5 reloads,
// F8 ends the selected client; F1 to F12 are then turned into Clear so that no control
// acts on them.
Resultado_Tecla_Usu_Log Trata_Tecla_Usu_Log(int tecla, Qt::KeyboardModifiers modificadores);

// A system command of the window: only a close asked with the mouse (a position given)
// goes on; every other command, a move by the title bar included, is dropped, so the
// dialog keeps its place.
inline constexpr std::uint32_t SC_Close = 0xF060;
bool Aceita_Comando_Sistema(std::uint32_t comando, std::intptr_t posicao);
