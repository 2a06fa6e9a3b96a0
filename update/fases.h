#pragma once

#include "update/release.h"

#include <QString>

// Captions of the update phases, in the order the driver runs them (phase 1 first).
QString Legenda_Fase(int fase);

// Maximum of the partial gauge of a phase (its number of passes).
inline constexpr int Maximo_Passos = 100;
