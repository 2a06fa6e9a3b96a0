#include "update/atualizador.h"

#include "backup/gera_backup.h"
#include "data/data_module.h"
#include "shared/criptografia.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/mensagem.h"
#include "shared/plataforma.h"
#include "shared/sql_texto.h"
#include "update/fases.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace {

const QString quebra = QStringLiteral("\r\n");

using Fase = void (Atualizador::*)();
constexpr Fase fases[Quantidade_Fases] = {
    &Atualizador::Renomeia_Tabelas,  &Atualizador::Renomeia_Sequencias,
    &Atualizador::Renomeia_Campos,   &Atualizador::Altera_Campos,
    &Atualizador::Cria_Tabelas,      &Atualizador::Cria_Sequencias,
    &Atualizador::Cria_Campos_Final, &Atualizador::Reordena_Campos,
    &Atualizador::Preenche_Campos,   &Atualizador::Exclui_Tabelas,
    &Atualizador::Exclui_Sequencias, &Atualizador::Exclui_Campos,
    &Atualizador::Exclui_Registros,  &Atualizador::Exclui_Arquivos,
    &Atualizador::Renomeia_Arquivos, &Atualizador::Substitui_Strings,
    &Atualizador::Inclui_Operacoes,  &Atualizador::Roda_Programa,
    &Atualizador::Exclui_Telas,      &Atualizador::Inclui_Telas,
    &Atualizador::Onde_Usa_Campos,   &Atualizador::Diferenca_Estoque_Romaneio,
};

} // namespace

Atualizador::Atualizador(const Release &release, Tdm &dm, QObject *parent)
    : QObject(parent), esquema(dm), release_(release), dm_(dm),
      lbl_Emp_(TQuelvaniToStr(Empresa).toUpper())
{
    Valida_Release(release_);
}

void Atualizador::mudou(bool soProgresso)
{
    soProgresso_ = soProgresso;
    Q_EMIT Estado_Mudou();
}

void Atualizador::Define_lbl_Atu(const QString &texto)
{
    lbl_Atu_ = texto;
    mudou();
}

void Atualizador::Define_lbl_Avi(const QString &texto)
{
    lbl_Avi_ = texto;
    mudou();
}

void Atualizador::Registra_Falha(const QString &mensagem)
{
    Erro = true;
    Num_Err = QString::number(gg_Par_.Progress()) + quebra + quebra + mensagem;
}

void Atualizador::Desmarca_Opcoes()
{
    opcoesDesmarcadas_ = true;
    mudou();
}

void Atualizador::Executa_Fase(int fase, int maximo, const std::function<void(int)> &passo,
                               const std::function<void()> &antesDoLaco)
{
    if (!release_.Ligada(fase))
        return;
    gg_Par_.setProgress(0);
    gg_Par_.setMaxValue(maximo);
    mudou();
    try {
        Define_lbl_Atu(Legenda_Fase(fase));
        if (antesDoLaco)
            antesDoLaco();
        const int passos = gg_Par_.MaxValue();
        for (int i = 1; i <= passos; ++i) {
            gg_Par_.AddProgress(1);
            mudou(true);
            QCoreApplication::processEvents();
            passo(i);
        }
    } catch (const Excecao &e) {
        Registra_Falha(e.Message());
    }
    gg_Tot_.AddProgress(1);
    mudou();
}

void Atualizador::Fase_Indisponivel([[maybe_unused]] int fase)
{
    // The constructor refuses a release that switches such a phase on (Valida_Release), so
    // here it is off and returns at once, as a switched-off phase does.
    Q_ASSERT(!release_.Ligada(fase));
}

void Atualizador::Executa(const QString &textoVersaoFutura)
{
    // Input is not blocked on a support workstation, so a second click can arrive while
    // the phases process messages: it is ignored.
    if (emExecucao_)
        return;
    emExecucao_ = true;
    const auto fim = qScopeGuard([this] { emExecucao_ = false; });

    Define_lbl_Avi(Aviso_Em_Andamento);
    if (!Acesso_Suporte)
        plataforma().BlockInput(true);
    try {
        for (Fase fase : fases)
            if (!Erro)
                (this->*fase)();
    } catch (...) {
        // Whatever escapes a phase, of the application's own class or not, is the run's
        // failure: reported as one, never followed by the version stamp.
        Erro = true;
        Num_Err = Num_Err + quebra + Texto_Da_Excecao(std::current_exception());
    }
    Fecha_Execucao(textoVersaoFutura);
}

void Atualizador::Fecha_Execucao(const QString &textoVersaoFutura)
{
    plataforma().BlockInput(false);
    if (Erro) {
        Define_lbl_Avi(Aviso_Restauracao);
        Mensagem(274, quebra + lbl_Atu_ + quebra + quebra + QStringLiteral("i = ") + Num_Err + quebra
                          + quebra + lbl_Avi_);
    } else {
        if (Valida_Versao) {
            // An empty text would store a version no later start-up can read.
            if (textoVersaoFutura.trimmed().isEmpty())
                throw Excecao(QStringLiteral("Versão futura não informada: a versão dos dados não foi gravada."));
            Consulta &q = dm_.fdqry_Atualiza;
            q.Limpa_SQL();
            q.Adiciona_SQL(QStringLiteral("update CFG set VER_DAD = ")
                           + QuotedStr(Criptografia(QStringLiteral("C"), textoVersaoFutura, Chave_Versao)));
            q.Executa();
            if (!Acesso_Suporte)
                Gera_Backup(Nome_Modulo, textoVersaoFutura, TQuelvaniToStr(Empresa));
        }
        gg_Tot_.setProgress(100);
        Define_lbl_Avi(Aviso_Sem_Erros);
        Mensagem(270, QString());
    }
    Define_lbl_Atu(QString());
}
