#include "update/execucao_permitida.h"

#include "data/data_module.h"
#include "shared/diario.h"
#include "shared/dialogo.h"
#include "shared/excecao.h"
#include "shared/execucao_interrompida.h"
#include "shared/globais.h"
#include "shared/mensagem.h"
#include "shared/plataforma.h"
#include "update/versao.h"

#include <QDateTime>

namespace {

const QString quebra = QStringLiteral("\r\n");

QString usuario()
{
    return qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")) + QStringLiteral(" em ")
           + Nome_Computador();
}

bool versaoEmSequencia(Tdm &dm, const Release &release)
{
    if (!Valida_Versao)
        return true;
    try {
        Versao_Atual = Le_Versao_Dados(dm);
    } catch (const Excecao &e) {
        Mensagem(274, quebra + QStringLiteral("A versão dos dados não pôde ser lida:") + quebra + e.Message());
        return false;
    }
    if (Verifica_Sequencia_Versao(release))
        return true;
    // The database is not at the version this release follows: running it would stamp
    // changes the database never received. The form stays to be closed.
    Mensagem(274, quebra + Msg_Erro);
    return false;
}

QString dataHora(const Campo &campo)
{
    return campo.Valor().toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

bool semOutraCopia(Tdm &dm)
{
    Consulta &q = dm.fdqry_Funcao;
    try {
        Abre_Consulta(q, Sql_Sessoes_Do_Programa());
    } catch (const Excecao &e) {
        // On Oracle, V$SESSION is read only with a grant the installation may not have given
        // (ORA-00942): the check did not happen, and the technician is told so.
        const QString texto =
            QStringLiteral("SESSÕES NÃO VERIFICADAS") + quebra + quebra
            + QStringLiteral("Não foi possível verificar se outra cópia deste programa está conectada à base "
                             "de dados:")
            + quebra + e.Message() + quebra + quebra
            + QStringLiteral("Para a verificação, o usuário da base de dados precisa de permissão de leitura "
                             "em V$SESSION.")
            + quebra + quebra
            + QStringLiteral("Confirma que nenhuma outra cópia deste programa está em uso, neste ou em outro "
                             "computador?");
        if (Mensagem(251, texto) != ResultadoModal::Sim)
            return false;
        diario().Anota(QStringLiteral("outras cópias não verificadas (%1): ausência confirmada por %2")
                           .arg(e.Message(), usuario()));
        return true;
    }
    if (q.Vazia())
        return true;
    QString sessoes;
    for (; !q.Fim(); q.Proximo()) {
        const Campo inicio = q.FieldByName(QStringLiteral("SQL_EXEC_START"));
        sessoes += quebra + QStringLiteral("- sessão %1, computador %2, conectada desde %3, ")
                                .arg(q.FieldByName(QStringLiteral("SID")).AsString(),
                                     q.FieldByName(QStringLiteral("MACHINE")).AsString(),
                                     dataHora(q.FieldByName(QStringLiteral("LOGON_TIME"))))
                   + (inicio.IsNull() ? QStringLiteral("sem comando em execução")
                                      : QStringLiteral("executando um comando desde ") + dataHora(inicio));
    }
    Mensagem(274, quebra + QStringLiteral("Outra cópia deste programa está conectada à base de dados:") + sessoes
                      + quebra + quebra
                      + QStringLiteral("A atualização não foi iniciada. Aguarde o fim dessa sessão: uma cópia "
                                       "encerrada à força deixa no servidor o comando que enviava, até que ele "
                                       "termine."));
    return false;
}

bool continuaAposInterrupcao()
{
    const auto interrompida = Execucao_Interrompida_Pendente();
    if (!interrompida)
        return true;
    if (Mensagem(251, Texto_Execucao_Interrompida(*interrompida)) != ResultadoModal::Sim)
        return false;
    Confirma_Execucao_Interrompida(*interrompida, usuario());
    diario().Anota(QStringLiteral("execução interrompida (%1): continuação confirmada por %2")
                       .arg(interrompida->inicio, usuario()));
    return true;
}

} // namespace

QString Sql_Sessoes_Do_Programa()
{
    return QStringLiteral("select SID, STATUS, MACHINE, PROGRAM, MODULE, LOGON_TIME, SQL_EXEC_START "
                          "from V$SESSION where SID <> SYS_CONTEXT('USERENV','SID') and (MODULE = '%1' "
                          "or upper(PROGRAM) like '%2%') order by LOGON_TIME")
        .arg(Modulo_Programa, Modulo_Programa.toUpper());
}

bool Execucao_Permitida(Tdm &dm, const Release &release)
{
    diario().Descarta_Notas();
    return versaoEmSequencia(dm, release) && semOutraCopia(dm) && continuaAposInterrupcao();
}
