#include "app/inicio.h"

#include "app/execucao_unica.h"
#include "data/data_module.h"
#include "shared/dialogo.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/mensagem.h"
#include "shared/plataforma.h"
#include "shared/suporte.h"
#include "update/versao.h"

#include <QApplication>
#include <QWidget>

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
    inicio.executaLaco = !(Erro_Data_Module || Erro_Usu_Log || Erro_Desconhecido);
}

} // namespace

Inicio::~Inicio()
{
    // The windows go first, then the module with its connection.
    frm_Usu_Log.reset();
    formulario.reset();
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

void Le_Empresa_E_Versao(Tdm &modulo)
{
    Consulta &q = modulo.fdqry_Funcao;
    Abre_Consulta(q, QStringLiteral("select NME, SGL from FIL where COD = 1"));
    Empresa = StrToTQuelvani(q.FieldByName(QStringLiteral("NME")).AsString());
    Versao_Atual = Le_Versao_Dados(modulo);
}

Inicio Inicializa(const Fabrica_Formulario &criaFormulario,
                  const Tela_Usuarios_Logados &usuariosLogados)
{
    Inicio inicio;
    try {
        Verifica_Suporte();
        QCoreApplication::setApplicationName(Titulo_Aplicacao);

        try {
            inicio.modulo = std::make_unique<Tdm>();
            dm = inicio.modulo.get();
        } catch (const Excecao &e) {
            Erro_Data_Module = true;
            Msg_Erro = QStringLiteral("DESCRIÇÃO DO ERRO:") + quebra + e.Message();
        }

        if (!Erro_Data_Module) {
            Le_Empresa_E_Versao(*inicio.modulo);
            inicio.formulario = criaFormulario();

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
    } catch (...) {
        Erro_Desconhecido = true;
        Msg_Erro = Texto_Erro_Desconhecido();
    }
    relata(inicio);
    return inicio;
}

int Executa_Programa(QApplication &app, const Fabrica_Formulario &criaFormulario,
                     const Tela_Usuarios_Logados &usuariosLogados)
{
    if (!Verifica_Pasta_Execucao(QCoreApplication::applicationDirPath()))
        return 0;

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
    return codigo != 0 ? codigo : Codigo_Saida;
}
