// Phase 20: the suite's catalogue of screens and the administrators' grants.

#include "data/data_module.h"
#include "shared/plano.h"
#include "update/atualizador.h"
#include "update/catalogo_telas.h"
#include "update/sql_fases_programa.h"

namespace {

// Passes of phase 20: every screen number the suite may use.
constexpr int Passos_Telas = 999;

} // namespace

void Atualizador::Inclui_Telas()
{
    Executa_Fase(
        20, Passos_Telas,
        [this](int passo) {
            if (const Tela_Catalogo *tela = Tela_Do_Catalogo(passo))
                Passo_Inclui_Tela(passo, QString::fromUtf16(tela->NME),
                                  QString::fromUtf16(tela->DES));
        },
        [this] { Limpa_Tela(); });
}

void Atualizador::Limpa_Tela()
{
    Executa_Comando(dm_.fdqry_Atualiza, Sql_Exclui_Acessos_Administradores());
    Executa_Comando(dm_.fdqry_Atualiza, Sql_Exclui_Telas());
}

void Atualizador::Passo_Inclui_Tela(int num, const QString &Nme_Tel, const QString &Des_Tel)
{
    Consulta &filiais = dm_.fdqry_Funcao;
    Consulta &usuarios = dm_.fdqry_Auxiliar;
    Executa_Comando(filiais, Sql_Inclui_Tela(num, Nme_Tel, Des_Tel));
    // Branches and administrators are read anew for every screen.
    Abre_Consulta(filiais, Sql_Filiais_Estoque());
    if (Plano *plano = Plano_Ativo())
        plano->Acao(QStringLiteral("para cada filial lida:\n    ") + Sql_Administradores_Ativos()
                    + QStringLiteral("\n    para cada administrador lido: ")
                    + Sql_Inclui_Acesso(QStringLiteral("<FIL_COD>"), QStringLiteral("<IDT>"), num));
    for (; !filiais.Fim(); filiais.Proximo()) {
        const QString filial = filiais.FieldByName(QStringLiteral("FIL_COD")).AsString();
        Abre_Consulta(usuarios, Sql_Administradores_Ativos());
        for (; !usuarios.Fim(); usuarios.Proximo())
            Executa_Comando(
                dm_.fdqry_Atualiza,
                Sql_Inclui_Acesso(filial, usuarios.FieldByName(QStringLiteral("IDT")).AsString(),
                                  num));
    }
}
