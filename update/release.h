#pragma once

#include <QList>
#include <QString>
#include <array>

// What one release of the tool does: which phases run, with which entries, and how the
// maintenance form's option boxes and future version start.
//
// Entries and passes: every entry names the pass of its phase on which it is applied
// (1 to the phase's maximum, at most one entry per pass). A pass without an entry only
// moves the partial gauge. Entries are applied in pass order, whatever their order here.

inline constexpr int Quantidade_Fases = 22;

// Phase 18: a statement of the release's data correction, run on its pass.
struct Entrada_Programa {
    int passo = 0;
    QString sql;
};

struct Release {
    QString nome;
    // Switch of each phase, phase 1 first.
    std::array<bool, Quantidade_Fases> fases{};
    // Initial state of the form's option boxes and future-version edit.
    bool chckbx_Tes_Usu_Log = false;
    bool chckbx_Val_Atu_Ver = false;
    int jvclcedt_Dad_Fut = 0;
    // Constants of the version-sequence check.
    bool Usa_Versao_Fixa = false;
    int Versao_Fixa = 0;

    QList<Entrada_Programa> roda_programa;

    bool Ligada(int fase) const { return fases.at(static_cast<std::size_t>(fase - 1)); }
};

// The release this build carries (the file named by MANUTENCAO_RELEASE).
const Release &Release_Atual();

// Raises Excecao naming the first fault: an entry outside its phase's passes, two entries
// on one pass, or a phase switched on that this program cannot run yet.
void Valida_Release(const Release &release);
