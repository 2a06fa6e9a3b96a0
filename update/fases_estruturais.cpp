// Phases 01 to 09: renaming, altering, creating, rebuilding and filling tables, sequences
// and columns.

#include "data/data_module.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/mensagem.h"
#include "shared/plataforma.h"
#include "shared/plano.h"
#include "shared/thread_da_interface.h"
#include "update/atualizador.h"
#include "update/fases.h"
#include "update/sql_fases.h"

void Atualizador::Renomeia_Tabelas()
{
    Executa_Fase(1, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.renomeia_tabelas, passo);
        if (!e)
            return;
        // The key goes under the old name and comes back under the new one.
        if (esquema.Existe_Constraint(e->Tab_Ant))
            esquema.Exclui_PK(e->Tab_Ant);
        if (esquema.Existe_Tabela(e->Tab_Ant))
            esquema.Renomeia_Tabela(e->Tab_Ant, e->Tab_Nov);
        if (esquema.Existe_Tabela(e->Tab_Nov))
            esquema.Cria_PK(e->Tab_Nov, e->Cpo_Chv);
    });
}

void Atualizador::Renomeia_Sequencias()
{
    Executa_Fase(2, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.renomeia_sequencias, passo);
        if (e && esquema.Existe_Sequencia(e->Seq_Ant))
            esquema.Renomeia_Sequencia(e->Seq_Ant, e->Seq_Nov);
    });
}

void Atualizador::Renomeia_Campos()
{
    Executa_Fase(3, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.renomeia_campos, passo);
        if (!e)
            return;
        if (e->Recria_PK && esquema.Existe_Constraint(e->Tab))
            esquema.Exclui_PK(e->Tab);
        if (!esquema.Existe_Tabela(e->Tab))
            return;
        esquema.Renomeia_Campo(e->Tab, e->Cpo_Ant, e->Cpo_Nov);
        if (e->Recria_PK)
            esquema.Cria_PK(e->Tab, e->Cpo_Chv);
    });
}

void Atualizador::Altera_Campos()
{
    Executa_Fase(4, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.altera_campos, passo);
        if (!e)
            return;
        // The data waits in a working column while the emptied column changes. One left
        // with values by an interrupted run may hold their only copy: it is never dropped.
        if (esquema.Existe_Campo(e->Tab, Campo_Antigo)) {
            if (esquema.Tem_Valores(e->Tab, Campo_Antigo))
                throw Excecao(Texto_Campo_Antigo_Com_Valores(e->Tab));
            esquema.Exclui_Campo(e->Tab, Campo_Antigo);
        }
        esquema.Executa_SQL(Sql_Adiciona_Campo_Antigo(e->Tab, e->Tip_Ant, e->Tam_Ant));
        esquema.Executa_SQL(Sql_Copia_Para_Campo_Antigo(e->Tab, e->Cpo));
        if (e->Recria_PK && esquema.Existe_Constraint(e->Tab))
            esquema.Exclui_PK(e->Tab);
        esquema.Executa_SQL(Sql_Esvazia_Campo(e->Tab, e->Cpo));
        esquema.Executa_SQL(Sql_Modifica_Campo(e->Tab, e->Cpo, e->Tip_Nov, e->Tam_Nov));
        esquema.Executa_SQL(Sql_Copia_Do_Campo_Antigo(e->Tab, e->Cpo, e->Tam_Nov));
        if (esquema.Existe_Campo(e->Tab, Campo_Antigo))
            esquema.Exclui_Campo(e->Tab, Campo_Antigo);
        if (e->Recria_PK)
            esquema.Cria_PK(e->Tab, e->Cpo_Chv);
    });
}

void Atualizador::Cria_Tabelas()
{
    Executa_Fase(5, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.cria_tabelas, passo);
        if (!e)
            return;
        if (esquema.Existe_Tabela(e->Tab))
            esquema.Exclui_Tabela(e->Tab);
        esquema.Cria_Tabela(e->Tab, e->Def_Cpo);
        esquema.Cria_PK(e->Tab, e->Cpo_Chv);
    });
}

void Atualizador::Cria_Sequencias()
{
    Executa_Fase(6, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.cria_sequencias, passo);
        if (!e)
            return;
        if (!esquema.Existe_Tabela(e->Tab)) {
            // Not an exception: the user is told what to do first, and the phase goes on.
            Erro = true;
            // Only the thread that blocked input may release it: the form's.
            Na_Thread_Da_Interface([e] {
                plataforma().BlockInput(false);
                Mensagem(248, Texto_Sequencia_Sem_Tabela(e->Seq, e->Tab));
            });
            return;
        }
        Consulta &q = dm_.fdqry_Funcao;
        Abre_Consulta(q, Sql_Maximo_Campo(e->Tab, e->Cpo));
        const Campo maximo = q.FieldByName(e->Cpo);
        // The sequence starts at the present maximum itself (1 on an empty column).
        const qint64 Vlr_Ini = maximo.IsNull() ? 1 : maximo.AsInteger();
        if (Plano *plano = Plano_Ativo())
            plano->Acao(QStringLiteral("(o valor inicial é o maior %1 de %2, ou 1 sem linhas; abaixo aparece 1)")
                            .arg(e->Cpo, e->Tab));
        if (esquema.Existe_Sequencia(e->Seq))
            esquema.Exclui_Sequencia(e->Seq);
        Executa_Comando(q, Sql_Cria_Sequencia(e->Seq, Vlr_Ini));
    });
}

void Atualizador::Cria_Campos_Final()
{
    Executa_Fase(7, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.cria_campos_final, passo);
        if (!e)
            return;
        // Dropped first, so that the column lands at the end of the table.
        if (esquema.Existe_Campo(e->Tab, e->Cpo))
            esquema.Exclui_Campo(e->Tab, e->Cpo);
        esquema.Executa_SQL(Sql_Adiciona_Campo(e->Tab, e->Cpo, e->Tip, e->Tam));
        if (!e->Vlr.isEmpty())
            esquema.Executa_SQL(Sql_Preenche_Campo(e->Tab, e->Cpo, e->Vlr));
    });
}

void Atualizador::Reordena_Campos()
{
    Executa_Fase(8, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.reordena_campos, passo);
        if (!e)
            return;
        // The table is rebuilt in its new layout from a copy in the working table. One left
        // with rows by an interrupted run may hold their only copy: it is never dropped.
        if (esquema.Existe_Tabela(Tabela_Temporaria)) {
            if (esquema.Tem_Valores(Tabela_Temporaria))
                throw Excecao(Texto_Tabela_Temporaria_Com_Linhas());
            esquema.Exclui_Tabela(Tabela_Temporaria);
        }
        if (esquema.Existe_Constraint(e->Tab))
            esquema.Exclui_PK(e->Tab);
        if (esquema.Existe_Tabela(e->Tab))
            esquema.Renomeia_Tabela(e->Tab, Tabela_Temporaria);
        esquema.Cria_Tabela(e->Tab, e->Def_Cpo);
        esquema.Executa_SQL(Sql_Copia_Da_Temporaria(e->Tab, e->Lst_Cpo));
        if (esquema.Existe_Tabela(Tabela_Temporaria))
            esquema.Exclui_Tabela(Tabela_Temporaria);
        esquema.Cria_PK(e->Tab, e->Cpo_Chv);
    });
}

void Atualizador::Preenche_Campos()
{
    Executa_Fase(9, Maximo_Passos, [](int) {});
}
