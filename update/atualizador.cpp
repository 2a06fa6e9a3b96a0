#include "update/atualizador.h"

#include "backup/gera_backup.h"
#include "data/data_module.h"
#include "data/espera_comando.h"
#include "data/sessao_bloqueadora.h"
#include "shared/diario.h"
#include "shared/dialogo.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/mensagem.h"
#include "shared/plano.h"
#include "shared/plataforma.h"
#include "shared/thread_da_interface.h"
#include "update/fases.h"
#include "update/versao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

const QString quebra = QStringLiteral("\r\n");

// The journal that stopped before the run ended, as the end of the run's report names it
// (after a blank line); nothing while the journal holds the whole run. Asked once the
// outcome's line is written: that line too may be the one the disk refuses.
QString diarioInterrompido()
{
    if (diario().Falha().isEmpty())
        return {};
    return quebra + quebra + QStringLiteral("O diário da execução foi interrompido:") + quebra + diario().Caminho()
           + quebra + diario().Falha();
}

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

QString Texto_Versao_Sem_Scripts(const QString &versao, const QString &erro)
{
    return QStringLiteral("Atualização sem erros: a versão dos dados %1 foi gravada.").arg(versao)
           + quebra + quebra + Texto_Falha_Backup(erro) + quebra + quebra
           + QStringLiteral("Os scripts de backup e restauração não foram gravados. Corrija a causa "
                            "e grave-os com \"manutencao --scripts\".");
}

QString Aviso_Espera(qint64 segundos, const QString &bloqueador)
{
    return QStringLiteral("Aguardando outra sessão há %1 s:\r\n%2").arg(segundos).arg(bloqueador);
}

QString Aviso_Comando_Demorado(qint64 segundos)
{
    return QStringLiteral("Atualização em andamento.\r\nComando em execução há %1 s").arg(segundos);
}

// What a run does while one of its statements takes long, on the form's thread: the window
// goes on (input stays blocked, and the form takes none); after a moment the server is
// asked, on a second connection, whether another session holds what the statement waits
// for, and again every few seconds while nobody does; the warning names the blocker or says
// how long the statement runs; after a longer while the technician may give up.
class Atualizador::Espera : public Espera_Comando
{
public:
    explicit Espera(Atualizador &motor) : motor_(motor) {}

    bool Aguardando(qint64 decorrido) override
    {
        decorrido_ = decorrido;
        if (decorrido >= motor_.Tempo_Aviso_Espera) {
            if (!busca_) {
                avisoAnterior_ = motor_.lbl_Avi_;
                pergunta();
            } else if (!respondida_ && busca_->Pronta()) {
                respondida_ = true;
                const Resposta_Bloqueador &resposta = busca_->Resultado();
                if (!resposta.respondeu || resposta.sessao) {
                    const QString quem = Descreve_Bloqueador(resposta.sessao);
                    if (quem != bloqueador_)
                        diario().Evento(QStringLiteral("aguardando outra sessão: ") + quem);
                    bloqueador_ = quem;
                }
            } else if (respondida_ && bloqueador_.isEmpty() && decorrido >= proximaPergunta_) {
                pergunta();
            }
            const qint64 segundos = decorrido / 1000;
            if (respondida_ && segundos != segundosMostrados_) {
                segundosMostrados_ = segundos;
                motor_.Define_lbl_Avi(bloqueador_.isEmpty() ? Aviso_Comando_Demorado(segundos)
                                                            : Aviso_Espera(segundos, bloqueador_));
            }
            if (decorrido >= motor_.Tempo_Oferta_Cancelamento && !motor_.cancelamentoOferecido_) {
                motor_.cancelamentoOferecido_ = true;
                if (!Acesso_Suporte)
                    plataforma().BlockInput(false);
                diario().Evento(QStringLiteral("cancelamento oferecido após %1 s de espera").arg(segundos));
                motor_.mudou();
            }
        }
        // A statement of the form's own thread (the version's stamp) holds the messages up
        // until they are let through here; the phases' statements run on their own thread.
        if (!motor_.fasesEmThread_)
            QCoreApplication::processEvents();
        return motor_.cancelar_;
    }

    void Terminou() override
    {
        const qint64 segundos = decorrido_ / 1000;
        const QString sobre = bloqueador_.isEmpty() ? QString() : QStringLiteral("; bloqueado por: ") + bloqueador_;
        if (motor_.cancelar_) {
            motor_.cancelamento_ =
                bloqueador_.isEmpty()
                    ? QStringLiteral("Comando cancelado pelo usuário após %1 s em execução.").arg(segundos)
                    : QStringLiteral("Comando cancelado pelo usuário após %1 s de espera por outra sessão (%2).")
                          .arg(segundos)
                          .arg(bloqueador_);
            diario().Evento(QStringLiteral("comando cancelado pelo usuário após %1 s").arg(segundos) + sobre);
        } else if (!bloqueador_.isEmpty()) {
            diario().Evento(QStringLiteral("espera terminada após %1 s").arg(segundos) + sobre);
        }
        if (busca_)
            motor_.Define_lbl_Avi(avisoAnterior_);
        if (motor_.cancelamentoOferecido_) {
            motor_.cancelamentoOferecido_ = false;
            if (!Acesso_Suporte)
                plataforma().BlockInput(true);
            motor_.mudou();
        }
        motor_.cancelar_ = false;
        busca_.reset();
        respondida_ = false;
        bloqueador_.clear();
        segundosMostrados_ = -1;
    }

private:
    // Nobody blocking yet: asked again after this long.
    static constexpr qint64 Intervalo_Perguntas = 5000;

    void pergunta()
    {
        busca_ = std::make_unique<Busca_Bloqueador>(motor_.dm_);
        respondida_ = false;
        proximaPergunta_ = decorrido_ + Intervalo_Perguntas;
    }

    Atualizador &motor_;
    std::unique_ptr<Busca_Bloqueador> busca_;
    bool respondida_ = false;
    QString bloqueador_; // empty while nobody is known to block
    QString avisoAnterior_;
    qint64 proximaPergunta_ = 0;
    qint64 segundosMostrados_ = -1;
    qint64 decorrido_ = 0;
};

Atualizador::Atualizador(const Release &release, Tdm &dm, QObject *parent)
    : QObject(parent), esquema(dm), release_(release), dm_(dm),
      lbl_Emp_(TQuelvaniToStr(Empresa).toUpper())
{
    Valida_Release(release_);
}

void Atualizador::mudou(bool soProgresso)
{
    // A step of progress waits for Processa_Mensagens: told for every pass of a phase of
    // thousands, the form would cost the run more than its statements.
    if (soProgresso) {
        progressoPendente_ = true;
        return;
    }
    progressoPendente_ = false;
    ultimaNoticia_ = std::chrono::steady_clock::now();
    // Told on the form's thread, and the phases go on once the form has taken it: what it
    // reads of the engine does not change meanwhile.
    Na_Thread_Da_Interface([this] { Q_EMIT Estado_Mudou(); });
}

void Atualizador::Processa_Mensagens(const std::function<void()> &antesDeMostrar)
{
    if (!progressoPendente_
        || std::chrono::steady_clock::now() - ultimaNoticia_ < std::chrono::milliseconds(Intervalo_Progresso))
        return;
    if (antesDeMostrar)
        antesDeMostrar();
    mudou();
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
    // A statement the technician cancelled says so before the server's words.
    const QString texto = cancelamento_.isEmpty() ? mensagem : cancelamento_ + quebra + mensagem;
    cancelamento_.clear();
    Num_Err = QString::number(gg_Par_.Progress()) + quebra + quebra + texto;
    diario().Evento(QStringLiteral("falha: ") + texto);
}

void Atualizador::Cancela_Espera()
{
    if (cancelamentoOferecido_)
        cancelar_ = true;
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
    if (Plano *plano = Plano_Ativo()) {
        // A phase that stops without an exception (a precondition missing) ends its branch.
        const auto paraSeFalhou = [this] {
            if (!Erro)
                return;
            Erro = false;
            Num_Err.clear();
            throw Excecao(QStringLiteral("a fase termina com erro"));
        };
        plano->Fase(Legenda_Fase(fase), maximo);
        if (antesDoLaco)
            plano->Trecho(QStringLiteral("antes do primeiro passo:"), [&] {
                antesDoLaco();
                paraSeFalhou();
            });
        for (int i = 1; i <= maximo; ++i)
            plano->Passo(i, [&] {
                passo(i);
                paraSeFalhou();
            });
        return;
    }
    diario().Inicio_Fase(Legenda_Fase(fase), maximo);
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
            diario().Passo(i);
            mudou(true);
            Processa_Mensagens();
            passo(i);
        }
    } catch (const Excecao &e) {
        Registra_Falha(e.Message());
    }
    diario().Fim_Fase();
    gg_Tot_.AddProgress(1);
    mudou();
}

bool Atualizador::Executa(const QString &textoVersaoFutura)
{
    // Input is not blocked on a support workstation, so a second click can arrive while
    // the phases process messages: it is ignored.
    if (emExecucao_)
        return false;
    emExecucao_ = true;
    const auto fim = qScopeGuard([this] { emExecucao_ = false; });
    Codigo_Saida = 1;
    // A run leaves its record before it changes anything: without one, nothing runs.
    if (!abreDiario(textoVersaoFutura)) {
        Mensagem(274, quebra + QStringLiteral("Não foi possível criar o diário da execução:") + quebra
                          + diario().Caminho() + quebra + diario().Falha() + quebra + quebra
                          + QStringLiteral("A atualização não foi iniciada."));
        return false;
    }
    const auto fechaDiario = qScopeGuard([] { diario().Fecha(); });

    Define_lbl_Avi(Aviso_Em_Andamento);
    if (!Acesso_Suporte)
        plataforma().BlockInput(true);
    Espera espera(*this);
    const Com_Espera comEspera(espera);
    if (const std::exception_ptr escapou = Executa_Fases()) {
        // Whatever escapes a phase, of the application's own class or not, is the run's
        // failure: reported as one, never followed by the version stamp.
        Erro = true;
        Num_Err = Num_Err + quebra + Texto_Da_Excecao(escapou);
    }
    try {
        Fecha_Execucao(textoVersaoFutura);
    } catch (const std::exception &e) {
        diario().Evento(QStringLiteral("resultado: falha no encerramento: ") + Texto_Da_Excecao(e));
        throw;
    }
    return true;
}

std::exception_ptr Atualizador::Executa_Fases()
{
    // The phases run on a thread of their own, each statement where it is sent, while this
    // thread's loop keeps the window going: it shows what the phases tell it (mudou, their
    // dialogs) and follows a statement that takes long (Acompanha_Comando, which calls the
    // Espera in force).
    std::exception_ptr escapou;
    std::atomic<bool> terminou = false;
    // The look comes often only while a statement is followed: between the thousands that
    // end at once, the form's thread is not woken fifty times a second for nothing.
    QTimer vigia;
    vigia.setSingleShot(true);
    connect(&vigia, &QTimer::timeout, this, [&vigia] {
        const bool seguindo = Acompanha_Comando();
        vigia.start(int(seguindo ? Espera_Comando::Intervalo_Espera : Espera_Comando::Intervalo_Vigia));
    });
    vigia.start(int(Espera_Comando::Intervalo_Vigia));
    fasesEmThread_ = true;
    std::thread linha([&] {
        try {
            for (Fase fase : fases)
                if (!Erro)
                    (this->*fase)();
        } catch (...) {
            escapou = std::current_exception();
        }
        terminou = true;
        // Wakes the loop below for its last look.
        QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
    });
    // Messages are let through until the phases end, whatever else asks: an event loop
    // would stop at once for good once the application is told to quit (Windows' end of
    // session, say), and the phases would wait for ever on what they tell the form.
    while (!terminou)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    linha.join();
    fasesEmThread_ = false;
    return escapou;
}

bool Atualizador::abreDiario(const QString &textoVersaoFutura)
{
    QString usuario = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    if (Acesso_Suporte)
        usuario += QStringLiteral(" (estação de suporte)");
    return diario().Abre({QStringLiteral("Manutencao ") + QCoreApplication::applicationVersion(),
                          release_.nome, TQuelvaniToStr(Empresa), Versao_Atual, textoVersaoFutura,
                          Nome_Computador(), usuario, QDateTime::currentDateTime()});
}

void Atualizador::Planeja(Plano &plano)
{
    const Gravando_Plano gravando(plano);
    const RespondedorDialogo anterior =
        Instala_Respondedor_Dialogo([&plano](const PedidoDialogo &pedido) {
            plano.Acao(QStringLiteral("mostra a mensagem: ") + Linha_Diario(pedido.texto));
            return Resultado_Botao(pedido.padrao);
        });
    const auto restaura = qScopeGuard([&] { Instala_Respondedor_Dialogo(anterior); });
    for (Fase fase : fases) {
        (this->*fase)();
        Erro = false;
        Num_Err.clear();
    }
    if (release_.chckbx_Val_Atu_Ver) {
        plano.Secao(QStringLiteral("Ao final de uma execução sem erros:"));
        plano.Acao(Sql_Grava_Versao(Texto_Versao(release_.jvclcedt_Dad_Fut)));
        plano.Acao(QStringLiteral("gera os scripts de backup e restauração (não numa estação de suporte)"));
    }
}

void Atualizador::Fecha_Execucao(const QString &textoVersaoFutura)
{
    plataforma().BlockInput(false);
    if (Erro) {
        QString mensagem = Num_Err;
        const QString cabeca = QString::number(gg_Par_.Progress()) + quebra + quebra;
        if (mensagem.startsWith(cabeca))
            mensagem = mensagem.mid(cabeca.size());
        diario().Evento(QStringLiteral("resultado: falha em %1, passo %2: %3")
                            .arg(lbl_Atu_)
                            .arg(gg_Par_.Progress())
                            .arg(mensagem.trimmed()));
        Define_lbl_Avi(Aviso_Restauracao);
        Mensagem(274, quebra + lbl_Atu_ + quebra + quebra + QStringLiteral("i = ") + Num_Err + quebra
                          + quebra + lbl_Avi_ + diarioInterrompido());
    } else {
        std::optional<QString> semScripts;
        if (Valida_Versao) {
            // An empty text would store a version no later start-up can read.
            if (textoVersaoFutura.trimmed().isEmpty())
                throw Excecao(QStringLiteral("Versão futura não informada: a versão dos dados não foi gravada."));
            Consulta &q = dm_.fdqry_Atualiza;
            Executa_Comando(q, Sql_Grava_Versao(textoVersaoFutura));
            diario().Evento(QStringLiteral("versão dos dados gravada: ") + textoVersaoFutura);
            if (!Acesso_Suporte) {
                semScripts = Grava_Arquivos_Backup(Nome_Modulo, textoVersaoFutura,
                                                   TQuelvaniToStr(Empresa));
                if (semScripts)
                    diario().Evento(QStringLiteral("scripts de backup não gravados: ") + *semScripts);
            }
        }
        gg_Tot_.setProgress(100);
        if (semScripts) {
            // One report says both: the version is stamped, the scripts are not.
            diario().Evento(QStringLiteral(
                "resultado: versão dos dados gravada, scripts de backup não gravados"));
            Define_lbl_Avi(Aviso_Sem_Scripts);
            Mensagem(248, Texto_Versao_Sem_Scripts(textoVersaoFutura, *semScripts) + diarioInterrompido());
        } else {
            diario().Evento(QStringLiteral("resultado: sucesso"));
            Define_lbl_Avi(Aviso_Sem_Erros);
            Mensagem(270, diarioInterrompido().mid(quebra.size()));
            Codigo_Saida = 0;
        }
    }
    Define_lbl_Atu(QString());
}
