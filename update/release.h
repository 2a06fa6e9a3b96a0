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
//
// Release authors and other tools write these files: each entry is an aggregate whose
// members are `passo` and then the phase's parameters, in this order. Keep that shape.

inline constexpr int Quantidade_Fases = 22;

// Phase 01.
struct Entrada_Renomeia_Tabela {
    int passo = 0;
    QString Tab_Ant, Tab_Nov, Cpo_Chv;
};
// Phase 02.
struct Entrada_Renomeia_Sequencia {
    int passo = 0;
    QString Seq_Ant, Seq_Nov;
};
// Phase 03.
struct Entrada_Renomeia_Campo {
    int passo = 0;
    QString Tab, Cpo_Ant, Cpo_Nov, Cpo_Chv;
    bool Recria_PK = false;
};
// Phase 04.
struct Entrada_Altera_Campo {
    int passo = 0;
    QString Tab, Cpo, Tip_Ant, Tam_Ant, Tip_Nov, Tam_Nov, Cpo_Chv;
    bool Recria_PK = false;
};
// Phase 05.
struct Entrada_Cria_Tabela {
    int passo = 0;
    QString Tab, Def_Cpo, Cpo_Chv;
};
// Phase 06.
struct Entrada_Cria_Sequencia {
    int passo = 0;
    QString Tab, Cpo, Seq;
};
// Phase 07.
struct Entrada_Cria_Campo_Final {
    int passo = 0;
    QString Tab, Cpo, Tip, Tam, Vlr;
};
// Phase 08.
struct Entrada_Reordena_Campos {
    int passo = 0;
    QString Tab, Def_Cpo, Lst_Cpo, Cpo_Chv;
};
// Phase 10.
struct Entrada_Exclui_Tabela {
    int passo = 0;
    QString Tab;
};
// Phase 11.
struct Entrada_Exclui_Sequencia {
    int passo = 0;
    QString Seq;
};
// Phase 12.
struct Entrada_Exclui_Campo {
    int passo = 0;
    QString Tab, Cpo;
};
// Phase 14.
struct Entrada_Exclui_Arquivo {
    int passo = 0;
    QString Arq;
};
// Phase 15.
struct Entrada_Renomeia_Arquivos {
    int passo = 0;
    QString Pst, Trc, Str_Ant, Str_Nov;
};
// Phase 16.
struct Entrada_Substitui_String {
    int passo = 0;
    QString Tab, Cpo, Cpo_Chv, Cnd, Str_Ant, Str_Nov, Cnd_Atu;
};
// Phase 18: a statement of the release's data correction, run on its pass.
struct Entrada_Programa {
    int passo = 0;
    QString sql;
};
// Phase 19.
struct Entrada_Exclui_Tela {
    int passo = 0;
    int Num_Tel = 0;
};
// Phase 21.
struct Entrada_Onde_Usa_Campo {
    int passo = 0;
    QString Cpo;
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

    // Entries of each phase that has a step, named after its procedure.
    QList<Entrada_Renomeia_Tabela> renomeia_tabelas;
    QList<Entrada_Renomeia_Sequencia> renomeia_sequencias;
    QList<Entrada_Renomeia_Campo> renomeia_campos;
    QList<Entrada_Altera_Campo> altera_campos;
    QList<Entrada_Cria_Tabela> cria_tabelas;
    QList<Entrada_Cria_Sequencia> cria_sequencias;
    QList<Entrada_Cria_Campo_Final> cria_campos_final;
    QList<Entrada_Reordena_Campos> reordena_campos;
    QList<Entrada_Exclui_Tabela> exclui_tabelas;
    QList<Entrada_Exclui_Sequencia> exclui_sequencias;
    QList<Entrada_Exclui_Campo> exclui_campos;
    QList<Entrada_Exclui_Arquivo> exclui_arquivos;
    QList<Entrada_Renomeia_Arquivos> renomeia_arquivos;
    QList<Entrada_Substitui_String> substitui_strings;
    QList<Entrada_Programa> roda_programa;
    QList<Entrada_Exclui_Tela> exclui_telas;
    QList<Entrada_Onde_Usa_Campo> onde_usa_campos;

    bool Ligada(int fase) const { return fases.at(static_cast<std::size_t>(fase - 1)); }
};

// The entry of a list that runs on a pass, if any.
template <typename Entrada>
const Entrada *Entrada_Do_Passo(const QList<Entrada> &entradas, int passo)
{
    for (const Entrada &entrada : entradas)
        if (entrada.passo == passo)
            return &entrada;
    return nullptr;
}

// The release this build carries (the file named by MANUTENCAO_RELEASE).
const Release &Release_Atual();

// Raises Excecao naming the first fault: an entry outside its phase's passes, or two entries
// on one pass.
void Valida_Release(const Release &release);
