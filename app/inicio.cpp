/*
 * Runs the window program's start-up and its message loop. Executa_Programa refuses a network
 * folder and a second copy, then hands over to Inicializa. Inicializa builds the data module,
 * reads company and version with a bounded wait on locked tables, and creates the windows.
 * Failures travel as the global flags and Msg_Erro rather than as return values, and relata turns
 * them into dialogs and into executaLaco. While the Inicio lives, the global dm points at its
 * module.
 */
#include "app/inicio.h"

#include "app/execucao_unica.h"
#include "data/data_module.h"
#include "data/espera_comando.h"
#include "data/sessao_bloqueadora.h"
#include "shared/dialogo.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/mensagem.h"
#include "shared/plataforma.h"
#include "shared/suporte.h"
#include "update/versao.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace {

const QString quebra = QStringLiteral("\r\n");

void relata(Inicio &inicio)
{
    if (Erro_Data_Module)
        Mensagem(262, quebra + Msg_Erro);
    if (Erro_Usu_Log)
        Mensagem(274, quebra + Msg_Erro);
    if (Erro_Desconhecido)
        Mostra_Dialogo(TipoDialogo::Informacao, Msg_Erro, {BotaoDialogo::OK}, 0);
    if (Testa_Usu_Log)
        inicio.frm_Usu_Log.reset();
    // Example: a Tdm constructor that raised leaves Erro_Data_Module set, so executaLaco is false
    // and Executa_Programa returns 0 without showing a window.
    inicio.executaLaco = !(Erro_Data_Module || Erro_Usu_Log || Erro_Desconhecido);
}

} // namespace

Inicio::~Inicio()
{
    // The windows go first, then the module with its connection.
    frm_Usu_Log.reset();
    formulario.reset();
    // dm is cleared only if it still points at this module, so a dm aimed elsewhere is left alone.
    if (dm == modulo.get())
        dm = nullptr;
    modulo.reset();
}

QString Texto_Erro_Desconhecido()
{
    return QStringLiteral("Ocorreu um erro desconhecido.") + quebra + quebra + QStringLiteral("Contate ")
           + Contato + QStringLiteral(" para resolver o problema.");
}

bool Verifica_Pasta_Execucao(const QString &pasta)
{
    if (!Pasta_De_Rede(pasta))
        return true;
    Mostra_Dialogo(TipoDialogo::Personalizado, Msg_Servidor, {BotaoDialogo::OK}, 0);
    return false;
}

namespace {

// A read at start-up that waits on another session's lock: there is no window yet, so it
// gives up after a while, with the blocker looked up on a second connection.
class Espera_Leitura : public Espera_Comando
{
public:
    Espera_Leitura(const Tdm &modulo, qint64 limite) : modulo_(modulo), limite_(limite) {}

    bool Aguardando(qint64 decorrido) override
    {
        // The look-up starts after 2000 ms, or at the limit when that is shorter: with a limit of
        // 1000 ms it starts at 1000 ms.
        if (!busca_ && decorrido >= qMin<qint64>(2000, limite_))
            busca_ = std::make_unique<Busca_Bloqueador>(modulo_);
        // Cancelled once the limit is past and the blocker known (the look-up is bounded).
        cancelada_ = decorrido >= limite_ && busca_ && busca_->Pronta();
        // True asks for the command to be cancelled; cancelada_ lets Le tell a read it gave up on
        // from any other database error.
        return cancelada_;
    }

    // Runs a read; one that was cancelled raises Leitura_Bloqueada naming the table.
    void Le(const std::function<void()> &leitura, const QString &tabela)
    {
        try {
            leitura();
        } catch (const EBancoDados &) {
            // An error raised while not cancelled is not a lock wait, and it goes up unchanged.
            if (!cancelada_)
                throw;
            // busca_ is set here, since cancelada_ requires it; a limit of 15000 ms reads as 15 s.
            throw Leitura_Bloqueada(
                QStringLiteral("A tabela %1 está bloqueada por outra sessão há mais de %2 s: %3.")
                    .arg(tabela)
                    .arg(limite_ / 1000)
                    .arg(Descreve_Bloqueador(busca_->Resultado().sessao))
                + quebra + quebra
                + QStringLiteral("Nada foi alterado na base de dados. Execute a atualização quando essa sessão terminar."));
        }
    }

private:
    const Tdm &modulo_;
    const qint64 limite_;
    std::unique_ptr<Busca_Bloqueador> busca_;
    bool cancelada_ = false;
};

} // namespace

void Le_Empresa_E_Versao(Tdm &modulo, qint64 limite)
{
    Espera_Leitura espera(modulo, limite);
    const Com_Espera comEspera(espera);
    Consulta &q = modulo.fdqry_Funcao;
    espera.Le([&] { Abre_Consulta(q, QStringLiteral("select NME, SGL from FIL where COD = 1")); },
              QStringLiteral("FIL"));
    Empresa = StrToTQuelvani(q.FieldByName(QStringLiteral("NME")).AsString());
    espera.Le([&] { Versao_Atual = Le_Versao_Dados(modulo); }, QStringLiteral("CFG"));
}

Inicio Inicializa(const Fabrica_Formulario &criaFormulario,
                  const Tela_Usuarios_Logados &usuariosLogados)
{
    Inicio inicio;
    try {
        Verifica_Suporte();
        QCoreApplication::setApplicationName(Titulo_Aplicacao);

        try {
            // An Excecao from the module's construction is kept as Erro_Data_Module, and the rest
            // of the start-up is skipped.
            inicio.modulo = std::make_unique<Tdm>();
            dm = inicio.modulo.get();
        } catch (const Excecao &e) {
            Erro_Data_Module = true;
            Msg_Erro = QStringLiteral("DESCRIÇÃO DO ERRO:") + quebra + e.Message();
        }

        if (!Erro_Data_Module) {
            // A Leitura_Bloqueada raised here skips the window and reaches the outer handler with
            // its own message.
            Le_Empresa_E_Versao(*inicio.modulo);
            inicio.formulario = criaFormulario();

            // This is skipped on a support workstation, and also when no screen factory was passed
            // (the default).
            if (Testa_Usu_Log && !Acesso_Suporte && usuariosLogados) {
                try {
                    usuariosLogados(inicio.frm_Usu_Log);
                } catch (const Excecao &e) {
                    Erro_Usu_Log = true;
                    Msg_Erro = QStringLiteral("DESCRIÇÃO DO ERRO:") + quebra + quebra
                               + QStringLiteral("Tela de Usuários Logados:") + quebra + e.Message();
                }
            }
        }
    } catch (const Leitura_Bloqueada &e) {
        // Named in its own words: the table and the session that holds it.
        Erro_Desconhecido = true;
        Msg_Erro = e.Message();
    } catch (...) {
        // Anything else, a failure of Verifica_Suporte or of the window factory among them, gets
        // the generic text.
        Erro_Desconhecido = true;
        Msg_Erro = Texto_Erro_Desconhecido();
    }
    relata(inicio);
    return inicio;
}

int Executa_Programa(QApplication &app, const Fabrica_Formulario &criaFormulario,
                     const Tela_Usuarios_Logados &usuariosLogados)
{
    // This is checked before the lock, so a copy started from a network folder never creates the
    // lock file.
    if (!Verifica_Pasta_Execucao(QCoreApplication::applicationDirPath()))
        return 0;

    // The lock is held until this function returns, so it covers the whole message loop.
    const Execucao_Unica execucao;
    if (execucao.Ocupada()) {
        Mostra_Dialogo(TipoDialogo::Informacao, Msg_Em_Execucao, {BotaoDialogo::OK}, 0);
        return 0;
    }
    // Without the lock a second copy could run beside this one: nothing runs, and the
    // technician is told why before anything else happens.
    if (!execucao.Obtida()) {
        Mensagem(274, quebra + execucao.Falha());
        return 1;
    }

    Inicio inicio = Inicializa(criaFormulario, usuariosLogados);
    if (!inicio.executaLaco)
        return 0;

    Formato_Data_Curta = QStringLiteral("dd/mm/yy");
    inicio.formulario->show();
    inicio.formulario->activateWindow();
    const int codigo = app.exec();
    // A nonzero code from the loop wins; otherwise Codigo_Saida carries the run's outcome.
    return codigo != 0 ? codigo : Codigo_Saida;
}
