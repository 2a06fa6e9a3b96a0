#include "update/fases.h"

#include "shared/excecao.h"

#include <QSet>

namespace {

const char16_t *const legendas[Quantidade_Fases] = {
    u"01 - RENOMEIA TABELA",
    u"02 - RENOMEIA SEQUÊNCIA",
    u"03 - RENOMEIA CAMPO",
    u"04 - ALTERA CAMPO",
    u"05 - CRIA TABELA",
    u"06 - CRIA SEQUÊNCIA",
    u"07 - CRIA/PREENCHE CAMPO NO FINAL",
    u"08 - CRIA/REORDENA CAMPO",
    u"09 - PREENCHE CAMPO",
    u"10 - EXCLUI TABELA",
    u"11 - EXCLUI SEQUÊNCIA",
    u"12 - EXCLUI CAMPO",
    u"13 - EXCLUI REGISTRO",
    u"14 - EXCLUI ARQUIVO",
    u"15 - RENOMEIA ARQUIVO",
    u"16 - SUBSTITUI STRING",
    u"17 - INCLUI OPERAÇÕES",
    u"18 - RODA PROGRAMA",
    u"19 - EXCLUI TELA",
    u"20 - INCLUI TELA",
    u"21 - ONDE USA CAMPO",
    u"22 - DIFERENCA ESTOQUE ROMANEIO",
};

} // namespace

QString Legenda_Fase(int fase) { return QString::fromUtf16(legendas[fase - 1]); }

namespace {

// Every entry of one phase's list on a pass of the phase, at most one per pass.
template <typename Entrada>
void validaEntradas(const Release &release, int fase, const QList<Entrada> &entradas)
{
    QSet<int> passos;
    for (const Entrada &entrada : entradas) {
        if (entrada.passo < 1 || entrada.passo > Maximo_Passos)
            throw Excecao(QStringLiteral("Release \"%1\": entrada da fase \"%2\" no passo %3, fora dos passos 1 a %4.")
                              .arg(release.nome, Legenda_Fase(fase))
                              .arg(entrada.passo)
                              .arg(Maximo_Passos));
        if (passos.contains(entrada.passo))
            throw Excecao(QStringLiteral("Release \"%1\": duas entradas da fase \"%2\" no passo %3.")
                              .arg(release.nome, Legenda_Fase(fase))
                              .arg(entrada.passo));
        passos.insert(entrada.passo);
    }
}

} // namespace

void Valida_Release(const Release &r)
{
    validaEntradas(r, 1, r.renomeia_tabelas);
    validaEntradas(r, 2, r.renomeia_sequencias);
    validaEntradas(r, 3, r.renomeia_campos);
    validaEntradas(r, 4, r.altera_campos);
    validaEntradas(r, 5, r.cria_tabelas);
    validaEntradas(r, 6, r.cria_sequencias);
    validaEntradas(r, 7, r.cria_campos_final);
    validaEntradas(r, 8, r.reordena_campos);
    validaEntradas(r, 10, r.exclui_tabelas);
    validaEntradas(r, 11, r.exclui_sequencias);
    validaEntradas(r, 12, r.exclui_campos);
    validaEntradas(r, 14, r.exclui_arquivos);
    validaEntradas(r, 15, r.renomeia_arquivos);
    validaEntradas(r, 16, r.substitui_strings);
    validaEntradas(r, 18, r.roda_programa);
    validaEntradas(r, 19, r.exclui_telas);
    validaEntradas(r, 21, r.onde_usa_campos);
}
