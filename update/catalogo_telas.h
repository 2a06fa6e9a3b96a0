#pragma once

#include <cstddef>
#include <span>

// One screen of the suite's catalogue.
struct Tela_Catalogo {
    int NUM;
    const char16_t *NME; // code, up to 27 characters
    const char16_t *DES; // description, up to 68 characters
};

inline constexpr std::size_t Quantidade_Telas_Catalogo = 380;

// The whole catalogue, in ascending screen number.
std::span<const Tela_Catalogo> Catalogo_Telas();

// The screen with this number, or nullptr where the catalogue has none.
const Tela_Catalogo *Tela_Do_Catalogo(int num);
