#pragma once

#include "shared/plataforma.h"
#include "shared/suporte.h"

#include <QList>

// Installed in place of the real platform while it lives: records input blocking and
// answers the volume serial it is given (nothing, by default).
struct MaquinaTeste : Plataforma {
    QList<bool> bloqueios;
    std::optional<quint32> serial;

    MaquinaTeste() { Instala_Plataforma(this); }
    ~MaquinaTeste() override { Instala_Plataforma(nullptr); }
    MaquinaTeste(const MaquinaTeste &) = delete;
    MaquinaTeste &operator=(const MaquinaTeste &) = delete;

    // Plays the first of the maker's support workstations.
    void Faz_Suporte() { serial = Series_Suporte_Fixas().first().toUInt(nullptr, 16); }

    void BlockInput(bool bloquear) override { bloqueios.append(bloquear); }
    std::optional<quint32> Serial_Volume(const QString &) override { return serial; }
};
