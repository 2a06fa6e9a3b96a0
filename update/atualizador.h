#pragma once

#include "update/medidor.h"
#include "update/operacoes_esquema.h"
#include "update/release.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class ArquivoTexto;
class Busca_Bloqueador;
class Plano;
class Tdm;

// Texts the driver puts in the form's labels.
inline const QString Aviso_Em_Andamento = QStringLiteral("Atualização em andamento.\r\nPor favor, aguarde...");
inline const QString Aviso_Restauracao =
    QStringLiteral("Restauração da base de dados necessária\r\nContate o suporte técnico para instruções");
inline const QString Aviso_Sem_Erros = QStringLiteral("Operação finalizada\r\nAtualização sem erros");
inline const QString Aviso_Sem_Scripts =
    QStringLiteral("Atualização sem erros\r\nScripts de backup não gravados");

// The final report of a run whose version was stamped but whose backup scripts could not
// be written (`erro` as the generator gives it).
QString Texto_Versao_Sem_Scripts(const QString &versao, const QString &erro);
// While a statement waits for another session: the seconds waited and who holds the lock.
QString Aviso_Espera(qint64 segundos, const QString &bloqueador);
// While a statement runs long with nobody known to block it.
QString Aviso_Comando_Demorado(qint64 segundos);

// The update engine: the 22 phases with their common skeleton, and the driver that runs
// them, reports the outcome and, when the release validates the version, writes it and
// regenerates the backup scripts. It runs without a window; the maintenance form shows
// its state (gauges, phase caption, warning) whenever Estado_Mudou is emitted, always on
// the thread of the windows: at once when a caption, a warning or a gauge's maximum
// changes, and for the steps of a phase's progress at most every 200 ms.
class Atualizador : public QObject
{
    Q_OBJECT

public:
    Atualizador(const Release &release, Tdm &dm, QObject *parent = nullptr);

    // The update driver. `textoVersaoFutura` is the text the future-version edit shows. A
    // call while a run is in progress is ignored. A failure of any kind during the phases
    // ends in the failure report. Raises only from the closing steps, when writing the
    // version fails (the later ones are then skipped). Returns when the run is over: false
    // when it never started, because its journal could not be started (a dialog says why).
    // The phases run on a thread of their own meanwhile, and this thread's event loop goes
    // on: the window repaints, and a statement that waits can be cancelled.
    bool Executa(const QString &textoVersaoFutura);
    bool Em_Execucao() const { return emExecucao_; }

    // What a run of this release would send and do, recorded in `plano` instead: the phases
    // switched on, in order, and the version stamp of a run without errors. Nothing reaches
    // the database, the disk or the screen.
    void Planeja(Plano &plano);

    // What the form shows.
    const Medidor &gg_Tot() const { return gg_Tot_; }
    const Medidor &gg_Par() const { return gg_Par_; }
    const QString &lbl_Atu() const { return lbl_Atu_; }
    const QString &lbl_Avi() const { return lbl_Avi_; }
    void Define_lbl_Atu(const QString &texto);
    void Define_lbl_Avi(const QString &texto);
    // The company caption the form shows (names the stock report); the company identifier
    // in upper case until the form gives its own.
    const QString &lbl_Emp() const { return lbl_Emp_; }
    void Define_lbl_Emp(const QString &texto) { lbl_Emp_ = texto; }
    // Set by the report phases: the form's option boxes are to show unticked. The flags read
    // from them when the form was created stay as they are.
    bool Opcoes_Desmarcadas() const { return opcoesDesmarcadas_; }

    // A statement that runs long: after Tempo_Aviso_Espera ms the warning names the session
    // it waits for (looked up on a second connection), or says how long it runs; after
    // Tempo_Oferta_Cancelamento ms input is released and the form offers to cancel. A
    // cancelled statement fails as the server words it, ending the run in its failure report.
    qint64 Tempo_Aviso_Espera = 2000;
    qint64 Tempo_Oferta_Cancelamento = 30000;
    // A step of a phase's progress is told at most this often, in ms: the gauges move
    // visibly, and a phase of a second is not repainted for each of its percents. 0 tells
    // every pass.
    qint64 Intervalo_Progresso = 200;
    bool Cancelamento_Oferecido() const { return cancelamentoOferecido_; }
    void Cancela_Espera();

    // A failure happened; no later phase runs. Never goes back to false.
    bool Erro = false;
    // Error text of the failure: pass number, blank line, the database's message.
    QString Num_Err;

    // The phases, in the order the driver calls them.
    void Renomeia_Tabelas();
    void Renomeia_Sequencias();
    void Renomeia_Campos();
    void Altera_Campos();
    void Cria_Tabelas();
    void Cria_Sequencias();
    void Cria_Campos_Final();
    void Reordena_Campos();
    void Preenche_Campos();
    void Exclui_Tabelas();
    void Exclui_Sequencias();
    void Exclui_Campos();
    void Exclui_Registros();
    void Exclui_Arquivos();
    void Renomeia_Arquivos();
    void Substitui_Strings();
    void Inclui_Operacoes();
    void Roda_Programa();
    void Exclui_Telas();
    void Inclui_Telas();
    void Onde_Usa_Campos();
    void Diferenca_Estoque_Romaneio();

    Operacoes_Esquema esquema;

Q_SIGNALS:
    void Estado_Mudou();

private:
    class Espera;
    friend class Espera;
    // The skeleton every phase follows: switch, partial gauge, caption, counted loop with
    // message processing, failure capture, one step of the total gauge. `antesDoLaco` runs
    // inside the protected block, after the caption and before the first pass.
    void Executa_Fase(int fase, int maximo, const std::function<void(int)> &passo,
                      const std::function<void()> &antesDoLaco = {});
    // Runs the phases switched on, in order, until one fails; returns what escaped one.
    std::exception_ptr Executa_Fases();
    void Fecha_Execucao(const QString &textoVersaoFutura);
    bool abreDiario(const QString &textoVersaoFutura);
    // Emits Estado_Mudou on the form's thread, and returns once it has been taken.
    // `soProgresso`: only a step of a phase's progress changed (the partial gauge, and the
    // progress text of the stock report), which is emitted by Processa_Mensagens.
    void mudou(bool soProgresso = false);
    // Called before a pass's work: emits a step of progress not yet told once
    // Intervalo_Progresso has passed since the form was last told anything. `antesDeMostrar`
    // runs first when it emits, and only then: what only the form reads is made then.
    void Processa_Mensagens(const std::function<void()> &antesDeMostrar = {});
    // Erro and Num_Err for a failure inside a phase: the pass it happened in, a blank line,
    // the message.
    void Registra_Falha(const QString &mensagem);
    void Desmarca_Opcoes();
    // Nested steps of phases 19 to 22.
    void Passo_Exclui_Tela(int Num_Tel);
    void Limpa_Tela();
    void Passo_Inclui_Tela(int num, const QString &Nme_Tel, const QString &Des_Tel);
    void Passo_Onde_Usa_Campo(const QString &Cpo);
    void Romaneios(ArquivoTexto &relatorio);
    void Planeja_Romaneios(Plano &plano, const QString &arquivo);

    const Release release_;
    Tdm &dm_;
    Medidor gg_Tot_{0, Quantidade_Fases, 0};
    Medidor gg_Par_{0, 100, 0};
    QString lbl_Atu_;
    QString lbl_Avi_;
    QString lbl_Emp_;
    bool opcoesDesmarcadas_ = false;
    bool progressoPendente_ = false;
    std::chrono::steady_clock::time_point ultimaNoticia_; // the form last told anything
    bool emExecucao_ = false;
    // The phases run on their thread (the form's thread is then free).
    bool fasesEmThread_ = false;
    bool cancelamentoOferecido_ = false;
    bool cancelar_ = false;
    // Why the statement that ended the run failed, when the technician cancelled it.
    QString cancelamento_;
};
