// Phases 18 (the release's data correction), 19 (screen removal), 21 (where a column is
// used) and 22 (packing lists whose stock does not add up).

#include "data/data_module.h"
#include "shared/arquivo_texto.h"
#include "shared/diario.h"
#include "shared/excecao.h"
#include "shared/plano.h"
#include "shared/plataforma.h"
#include "update/atualizador.h"
#include "update/fases.h"
#include "update/romaneio.h"
#include "update/sql_fases_programa.h"

#include <QDate>
#include <QLocale>
#include <QScopeGuard>

void Atualizador::Roda_Programa()
{
    Executa_Fase(18, Maximo_Passos, [this](int passo) {
        if (const Entrada_Programa *entrada = Entrada_Do_Passo(release_.roda_programa, passo))
            esquema.Executa_SQL(entrada->sql);
    });
}

void Atualizador::Exclui_Telas()
{
    Executa_Fase(19, Maximo_Passos, [this](int passo) {
        if (const Entrada_Exclui_Tela *entrada = Entrada_Do_Passo(release_.exclui_telas, passo))
            Passo_Exclui_Tela(entrada->Num_Tel);
    });
}

void Atualizador::Passo_Exclui_Tela(int Num_Tel)
{
    Executa_Comando(dm_.fdqry_Atualiza, Sql_Exclui_Acessos_Tela(Num_Tel));
    Executa_Comando(dm_.fdqry_Atualiza, Sql_Exclui_Tela(Num_Tel));
}

void Atualizador::Onde_Usa_Campos()
{
    if (!release_.Ligada(21))
        return;
    Desmarca_Opcoes();
    Executa_Fase(21, Maximo_Passos, [this](int passo) {
        if (const Entrada_Onde_Usa_Campo *entrada =
                Entrada_Do_Passo(release_.onde_usa_campos, passo))
            Passo_Onde_Usa_Campo(entrada->Cpo);
    });
}

void Atualizador::Passo_Onde_Usa_Campo(const QString &Cpo)
{
    const QString Arq_Rel = Arquivo_Onde_Usa_Campo(Cpo);
    if (Arquivo_Existe(Arq_Rel))
        Exclui_Arquivo(Arq_Rel);
    Consulta &colunas = dm_.fdqry_Temp;
    Abre_Consulta(colunas, Sql_Onde_Usa_Campo(Cpo));
    if (Plano *plano = Plano_Ativo())
        plano->Acao(QStringLiteral("para cada coluna lida: acrescenta a sua linha ao arquivo %1 (criado na primeira)")
                        .arg(Arq_Rel));
    // Each line is on disk before the next row is read; no row, no file.
    ArquivoTexto relatorio;
    for (; !colunas.Fim(); colunas.Proximo()) {
        if (Arquivo_Existe(Arq_Rel))
            relatorio.Acrescenta(Arq_Rel);
        else
            relatorio.Cria(Arq_Rel);
        relatorio.Escreve_Linha(
            Linha_Onde_Usa_Campo(colunas.FieldByName(QStringLiteral("TABLE_NAME")).AsString(),
                                 colunas.FieldByName(QStringLiteral("COLUMN_NAME")).AsString()));
        relatorio.Fecha();
    }
}

namespace {

// A weight in thousandths, read from the text the query keeps.
qint64 milesimos(const Campo &campo)
{
    QString copia;
    return Milesimos(campo.Texto(copia));
}

// Quantity and the two weights of the current row, under the given column names.
Medidas_Romaneio medidas(const Consulta &consulta, const QString &qde, const QString &liq,
                         const QString &bru)
{
    return {consulta.FieldByName(qde).AsInteger(), milesimos(consulta.FieldByName(liq)),
            milesimos(consulta.FieldByName(bru))};
}

Medidas_Romaneio somas(Consulta &consulta, const QString &sql)
{
    Abre_Consulta(consulta, sql);
    // A sum over no rows is empty, which counts as 0.
    return medidas(consulta, QStringLiteral("QDE"), QStringLiteral("PSO_LIQ"),
                   QStringLiteral("PSO_BRU"));
}

// Closes the report; it stays only when the phase ended without a failure.
void fechaRelatorio(ArquivoTexto &relatorio, const QString &arquivo, bool falhou)
{
    if (!relatorio.Aberto())
        return;
    try {
        relatorio.Fecha();
    } catch (const Excecao &) {
        // A report whose last lines may be missing is not left behind.
        if (Arquivo_Existe(arquivo))
            Exclui_Arquivo(arquivo);
        throw;
    }
    if (falhou && Arquivo_Existe(arquivo))
        Exclui_Arquivo(arquivo);
}

} // namespace

void Atualizador::Diferenca_Estoque_Romaneio()
{
    // Its own loop and end; it takes no step of the total gauge.
    if (!release_.Ligada(22))
        return;
    gg_Par_.setProgress(0);
    gg_Par_.setMaxValue(Maximo_Passos);
    Desmarca_Opcoes();
    const QString Arquivo_Romaneio = Arquivo_Romaneio_Da_Empresa(lbl_Emp_);
    if (Plano *plano = Plano_Ativo())
        return Planeja_Romaneios(*plano, Arquivo_Romaneio_Da_Empresa(QStringLiteral("<EMPRESA>")));
    diario().Inicio_Fase(Legenda_Fase(22), gg_Par_.MaxValue());
    const auto fimDaFase = qScopeGuard([] { diario().Fim_Fase(); });
    ArquivoTexto Txt_Romaneio;
    try {
        Define_lbl_Atu(Legenda_Fase(22));
        // A report that cannot be created fails the run through the driver.
        Txt_Romaneio.Cria(Arquivo_Romaneio);
        try {
            Romaneios(Txt_Romaneio);
        } catch (const Excecao &e) {
            Registra_Falha(e.Message());
        }
    } catch (...) {
        fechaRelatorio(Txt_Romaneio, Arquivo_Romaneio, true);
        throw;
    }
    fechaRelatorio(Txt_Romaneio, Arquivo_Romaneio, Erro);
}

void Atualizador::Planeja_Romaneios(Plano &plano, const QString &arquivo)
{
    plano.Fase(Legenda_Fase(22), QStringLiteral("o número de romaneios lidos"));
    plano.Trecho(QStringLiteral("relatório:"), [&] {
        plano.Acao(QStringLiteral("grava o arquivo ") + arquivo);
        plano.Acao(Sql_Romaneios());
        plano.Acao(QStringLiteral("para cada romaneio lido:\n    ") + Sql_Baixas_Romaneio(QStringLiteral("<NUM>"))
                   + QStringLiteral("\n    ") + Sql_Baixas_Pedido(QStringLiteral("<NUM>"))
                   + QStringLiteral("\n    acrescenta ao relatório a linha do romaneio cujo estoque não confere"));
    });
}

void Atualizador::Romaneios(ArquivoTexto &relatorio)
{
    Consulta &romaneios = dm_.fdqry_Funcao;
    Abre_Consulta(romaneios, Sql_Romaneios());
    gg_Par_.setMaxValue(romaneios.Quantidade());
    mudou();
    const QLocale local;
    const QString separador = local.decimalPoint();
    const Progresso_Romaneio progresso(gg_Par_.MaxValue(), local);
    const QString qde = QStringLiteral("QDE"), liq = QStringLiteral("PSO_LIQ"),
                  bru = QStringLiteral("PSO_BRU");
    for (; !romaneios.Fim(); romaneios.Proximo()) {
        gg_Par_.AddProgress(1);
        diario().Passo(gg_Par_.Progress());
        mudou(true);
        // The progress text is made when the form is about to show it.
        Processa_Mensagens([&] { lbl_Avi_ = progresso(gg_Par_.Progress()); });

        const QString numero =
            QString::number(romaneios.FieldByName(QStringLiteral("NUM")).AsInteger());
        const Medidas_Romaneio X = medidas(romaneios, qde, liq, bru);
        const Medidas_Romaneio E =
            medidas(romaneios, QStringLiteral("ENT_QDE"), QStringLiteral("ENT_PSO_LIQ"),
                    QStringLiteral("ENT_PSO_BRU"));
        const Medidas_Romaneio B = somas(dm_.fdqry_Auxiliar, Sql_Baixas_Romaneio(numero));
        const Medidas_Romaneio V = somas(dm_.fdqry_Auxiliar, Sql_Baixas_Pedido(numero));
        const Medidas_Romaneio S = Estoque_Calculado(E, B, V);
        if (X == S)
            continue;
        const QString data = romaneios.FieldByName(QStringLiteral("ENT_DTA"))
                                 .Valor()
                                 .toDate()
                                 .toString(QStringLiteral("dd/MM/yy"));
        relatorio.Escreve_Linha(Linha_Romaneio(data, numero, E, B, V, S, X, separador));
    }
    lbl_Avi_ = progresso(gg_Par_.Progress());
}
