// Phases 10 to 17: dropping tables, sequences and columns, deleting records, deleting and
// renaming files, replacing texts and adding operations.

#include "data/data_module.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/plano.h"
#include "shared/plataforma.h"
#include "update/atualizador.h"
#include "update/fases.h"
#include "update/sql_fases.h"

void Atualizador::Exclui_Tabelas()
{
    Executa_Fase(10, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.exclui_tabelas, passo);
        if (e && esquema.Existe_Tabela(e->Tab))
            esquema.Exclui_Tabela(e->Tab);
    });
}

void Atualizador::Exclui_Sequencias()
{
    Executa_Fase(11, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.exclui_sequencias, passo);
        if (e && esquema.Existe_Sequencia(e->Seq))
            esquema.Exclui_Sequencia(e->Seq);
    });
}

void Atualizador::Exclui_Campos()
{
    Executa_Fase(12, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.exclui_campos, passo);
        if (e && esquema.Existe_Campo(e->Tab, e->Cpo))
            esquema.Exclui_Campo(e->Tab, e->Cpo);
    });
}

void Atualizador::Exclui_Registros()
{
    Executa_Fase(13, Maximo_Passos, [](int) {});
}

void Atualizador::Exclui_Arquivos()
{
    Executa_Fase(14, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.exclui_arquivos, passo);
        // The installation's files are never touched from a support workstation.
        if (!e || Acesso_Suporte)
            return;
        // A plan that does not read the disk says what the files found would undergo.
        if (Plano *plano = Plano_Ativo(); plano && !plano->Le_Disco())
            plano->Acao(QStringLiteral("exclui o arquivo %1, uma vez por arquivo que esse caminho encontra")
                            .arg(e->Arq));
        // The path is deleted as the entry gives it, once per file it matches: a path with
        // wildcards matches files but names none, so nothing goes. Failures are not reported.
        for (const Arquivo_Encontrado &encontrado : Procura_Arquivos(e->Arq)) {
            if (encontrado.pasta)
                continue;
            try {
                Exclui_Arquivo(e->Arq);
            } catch (const EArquivo &) {
            }
        }
    });
}

void Atualizador::Renomeia_Arquivos()
{
    Executa_Fase(15, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.renomeia_arquivos, passo);
        if (!e || Acesso_Suporte)
            return;
        const QString padrao = e->Pst + QLatin1Char('*') + e->Trc + QLatin1Char('*');
        if (Plano *plano = Plano_Ativo(); plano && !plano->Le_Disco())
            plano->Acao(QStringLiteral("renomeia cada arquivo %1 para %2 + o nome até o primeiro caractere "
                                       "do primeiro \"%3\" + \"%4\" (só \"%4\" quando o nome não tem \"%3\")")
                            .arg(padrao, e->Pst, e->Str_Ant, e->Str_Nov));
        for (const Arquivo_Encontrado &encontrado : Procura_Arquivos(padrao)) {
            // A file that cannot take its new name (one already taken, say) keeps its own.
            try {
                Renomeia_Arquivo(e->Pst + encontrado.nome,
                                 e->Pst + Novo_Nome_Arquivo(encontrado.nome, e->Str_Ant, e->Str_Nov));
            } catch (const EArquivo &) {
            }
        }
    });
}

void Atualizador::Substitui_Strings()
{
    Executa_Fase(16, Maximo_Passos, [this](int passo) {
        const auto *e = Entrada_Do_Passo(release_.substitui_strings, passo);
        if (!e)
            return;
        Consulta &q = dm_.fdqry_Funcao;
        Abre_Consulta(q, Sql_Seleciona_Substituicao(e->Tab, e->Cpo, e->Cpo_Chv, e->Cnd, e->Str_Ant));
        if (Plano *plano = Plano_Ativo())
            plano->Acao(QStringLiteral("para cada linha lida: ")
                        + Sql_Atualiza_Substituicao(
                            e->Tab, e->Cpo,
                            QStringLiteral("<%1 com \"%2\" trocado por \"%3\">").arg(e->Cpo, e->Str_Ant, e->Str_Nov),
                            e->Cnd_Atu));
        // Every row is fetched on opening; the updates go through another query.
        for (; !q.Fim(); q.Proximo()) {
            const QString valor = q.FieldByName(e->Cpo).AsString();
            esquema.Executa_SQL(Sql_Atualiza_Substituicao(
                e->Tab, e->Cpo, Substitui_Texto(valor, e->Str_Ant, e->Str_Nov), e->Cnd_Atu));
        }
    });
}

void Atualizador::Inclui_Operacoes()
{
    Executa_Fase(17, Maximo_Passos, [](int) {});
}
