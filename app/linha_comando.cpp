/*
 * Answers the command-line options on a terminal instead of starting the window program.
 * Trata_Linha_Comando parses the arguments and answers help and version itself. It then requires
 * exactly one of --plano, --verifica and --scripts and routes to Texto_Plano, Verifica_Instalacao
 * or Grava_Scripts_Instalacao. The last two repeat the start-up's reads through leInstalacao, with
 * the short command-line wait, and print failures in the words of their dialogs. Exit codes: 0
 * answered, 1 a failure the request met, 2 a misuse of the options.
 */
#include "app/linha_comando.h"

#include "app/execucao_unica.h"
#include "app/inicio.h"
#include "backup/gera_backup.h"
#include "data/data_module.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/mensagem.h"
#include "shared/plano.h"
#include "shared/suporte.h"
#include "update/andamento_verificacao.h"
#include "update/atualizador.h"
#include "update/release.h"
#include "update/verificacao.h"
#include "update/versao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QScopeGuard>

namespace {

QString simNao(bool valor) { return valor ? QStringLiteral("sim") : QStringLiteral("não"); }

// A dialog's text on the terminal.
QString linhas(QString texto) { return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The program's start without a window: support workstation, company and data version. A
// failure is printed in the words of its dialog, and false returned.
bool leInstalacao(Tdm &modulo, QTextStream &saida)
{
    // An Excecao raised here is not caught below but by Trata_Linha_Comando, which prints it on
    // erro and returns 1.
    Verifica_Suporte();
    try {
        // With 1000 ms, the look-up of the blocker starts at 1000 ms, and the read gives up once
        // the blocker is known.
        Le_Empresa_E_Versao(modulo, Tempo_Limite_Leitura_Linha_Comando);
    } catch (const Leitura_Bloqueada &e) {
        saida << linhas(e.Message()) << Qt::endl;
        return false;
    } catch (...) {
        saida << linhas(Texto_Erro_Desconhecido()) << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

QString Texto_Plano(const Release &release)
{
    Tdm modulo; // never connects: in plan mode no statement is sent
    Atualizador motor(release, modulo);
    Plano plano;
    plano.Secao(QStringLiteral("Release: ") + release.nome);
    plano.Acao(QStringLiteral("Testa usuários logados: ") + simNao(release.chckbx_Tes_Usu_Log));
    plano.Acao(QStringLiteral("Valida e atualiza versão: ") + simNao(release.chckbx_Val_Atu_Ver));
    plano.Acao(QStringLiteral("Versão futura: ") + QString::number(release.jvclcedt_Dad_Fut));
    if (release.Usa_Versao_Fixa)
        plano.Acao(QStringLiteral("Versão fixa: ") + QString::number(release.Versao_Fixa));
    motor.Planeja(plano);
    return plano.Texto().mid(1); // without the blank line above the first heading
}

int Verifica_Instalacao(const Release &release, QTextStream &saida)
{
    // On a large installation the reads take a while: what is being read is told as it goes,
    // from the start.
    Andamento_Verificacao andamento([&saida](const QString &linha) { saida << linha << Qt::flush; });
    // The start-up's checks, reported in the words of its dialogs.
    Tdm modulo;
    // The failure was already printed by leInstalacao, so only the exit code is left to return.
    if (!leInstalacao(modulo, saida))
        return 1;
    // No window is created here, so the globals that the sequence check reads are set straight
    // from the release.
    Testa_Usu_Log = release.chckbx_Tes_Usu_Log;
    Valida_Versao = release.chckbx_Val_Atu_Ver;
    Versao_Futura = release.jvclcedt_Dad_Fut;
    if (!Verifica_Sequencia_Versao(release)) {
        // This is the text of dialog 274 followed by Msg_Erro, as a run would show it, with line
        // ends turned to LF.
        saida << linhas(Texto_Mensagem(274, QStringLiteral("\r\n") + Msg_Erro)) << Qt::endl;
        return 1;
    }
    const Resultado_Verificacao resultado = Verifica_Release(release, modulo, &andamento);
    saida << resultado.texto << Qt::flush;
    // Any step that would fail turns into exit code 1.
    return resultado.falhou ? 1 : 0;
}

int Grava_Scripts_Instalacao(QTextStream &saida)
{
    // Not beside a running copy: its run writes the scripts of the version it stamps.
    const Execucao_Unica execucao;
    // The guard is the same as the window program's; held until this function returns, it keeps a
    // run from starting while the scripts are written.
    if (execucao.Ocupada()) {
        saida << Msg_Em_Execucao << Qt::endl;
        return 1;
    }
    if (!execucao.Obtida()) {
        // This is Falha's dialog text with LF line ends, as linhas gives the other texts.
        saida << QString(execucao.Falha()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << Qt::endl;
        return 1;
    }
    Tdm modulo;
    // leInstalacao fills Empresa and Versao_Atual, which name the scripts written below.
    if (!leInstalacao(modulo, saida))
        return 1;
    // As after a run: a support workstation never writes the installation's scripts.
    if (Acesso_Suporte) {
        saida << QStringLiteral("Estação de suporte: os scripts de backup e restauração desta "
                                "instalação não são gravados aqui.")
              << Qt::endl;
        return 1;
    }
    // The generator reads the backup folder through the data module.
    dm = &modulo;
    // dm is reset on every way out, so it never points at the local module after that module is
    // destroyed.
    const auto semModulo = qScopeGuard([] { dm = nullptr; });
    const QString versao = QString::number(Versao_Atual);
    const QString empresa = TQuelvaniToStr(Empresa);
    // An engaged result is the failure, and Texto_Falha_Backup words it before the refusal line.
    if (const auto erro = Grava_Arquivos_Backup(Nome_Modulo, versao, empresa)) {
        saida << linhas(Texto_Falha_Backup(*erro)) << QStringLiteral("\n\n")
              << QStringLiteral("Os scripts de backup e restauração não foram gravados.") << Qt::endl;
        return 1;
    }
    saida << QStringLiteral("Scripts de backup e restauração de %1, versão dos dados %2, gravados "
                            "em %3.")
                 .arg(empresa, versao, Pasta_Dados_Backup)
          << Qt::endl;
    return 0;
}

std::optional<int> Trata_Linha_Comando(const QStringList &argumentos, const Release &release,
                                       QTextStream &saida, QTextStream &erro)
{
    // With only the program's name and no option, nothing is returned, and the caller starts the
    // window program.
    if (argumentos.size() <= 1)
        return std::nullopt;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Atualiza a base de dados da suíte Quelvani para esta release."));
    const QCommandLineOption ajuda({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Mostra estas opções."));
    const QCommandLineOption versao({QStringLiteral("v"), QStringLiteral("version")},
                                    QStringLiteral("Mostra o nome e a versão do programa."));
    const QCommandLineOption plano(
        QStringLiteral("plano"),
        QStringLiteral("Mostra o que a release executa, fase a fase, sem acessar a base de dados."));
    const QCommandLineOption verifica(
        QStringLiteral("verifica"),
        QStringLiteral("Confere a release com a base de dados desta instalação, sem alterar nada: "
                       "o que falharia, fase a fase e passo a passo."));
    const QCommandLineOption scripts(
        QStringLiteral("scripts"),
        QStringLiteral("Grava de novo os scripts de backup e restauração desta instalação para a "
                       "sua versão dos dados atual."));
    parser.addOptions({ajuda, versao, plano, verifica, scripts});

    // An unknown option or a missing value prints Qt's error text, in Portuguese when the
    // translation loaded, and gives exit 2.
    if (!parser.parse(argumentos)) {
        erro << parser.errorText() << Qt::endl;
        return 2;
    }
    // Any positional argument is refused, and only the first one is named.
    if (!parser.positionalArguments().isEmpty()) {
        erro << QStringLiteral("Argumento inesperado: ") << parser.positionalArguments().constFirst()
             << Qt::endl;
        return 2;
    }
    // Help and version are answered before the exactly-one check, so "--help --verifica" prints
    // the help only.
    if (parser.isSet(ajuda)) {
        saida << parser.helpText() << Qt::flush;
        return 0;
    }
    if (parser.isSet(versao)) {
        saida << QCoreApplication::applicationName() << ' '
              << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    // This counts the set options: none, or two such as "--plano --verifica", print the help on
    // erro and give exit 2.
    if (int(parser.isSet(plano)) + int(parser.isSet(verifica)) + int(parser.isSet(scripts)) != 1) {
        erro << parser.helpText() << Qt::flush;
        return 2;
    }
    try {
        if (parser.isSet(verifica))
            return Verifica_Instalacao(release, saida);
        if (parser.isSet(scripts))
            return Grava_Scripts_Instalacao(saida);
        // Reached only for --plano; a release that does not validate raises Excecao, which is
        // caught below as exit 1.
        saida << Texto_Plano(release) << Qt::flush;
    } catch (const Excecao &e) {
        erro << e.Message() << Qt::endl;
        return 1;
    }
    return 0;
}
