#pragma once

#include "shared/excecao.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QApplication;
class QWidget;
class Tdm;

inline const QString Titulo_Aplicacao = QStringLiteral("Quelvani - Atualização da Base de Dados");
inline const QString Msg_Servidor = QStringLiteral("Só é permitida a execução deste programa no SERVIDOR");

// Creates the main window once the installation is known (its creation copies the option
// boxes into Testa_Usu_Log and Valida_Versao).
using Fabrica_Formulario = std::function<std::unique_ptr<QWidget>()>;
// Creates the logged-users screen into the given place (start-up destroys it once it has
// reported) and shows it when someone is logged in; raises on failure.
using Tela_Usuarios_Logados = std::function<void(std::unique_ptr<QWidget> &tela)>;

// What a start-up leaves behind: the data module and the main window, and whether the
// message loop is to run (false after a failure, once its dialog was shown).
struct Inicio {
    std::unique_ptr<Tdm> modulo;
    std::unique_ptr<QWidget> formulario;
    std::unique_ptr<QWidget> frm_Usu_Log; // only until the report
    bool executaLaco = false;
    Inicio() = default;
    Inicio(Inicio &&) = default;
    Inicio &operator=(Inicio &&) = default;
    ~Inicio();
};

// Refuses a folder on the network: shows the guard's message and returns false.
bool Verifica_Pasta_Execucao(const QString &pasta);

// The start-up's report of a failure it does not name (the database down, a company or
// version that cannot be read).
QString Texto_Erro_Desconhecido();

// A read at start-up that waited too long for another session's lock and was given up.
class Leitura_Bloqueada : public EBancoDados
{
public:
    using EBancoDados::EBancoDados;
};

// How long a read at start-up waits for a table another session locked before it gives up.
constexpr qint64 Tempo_Limite_Leitura_Inicio = 15000;
// The command line (--verifica, --scripts) answers on a terminal and must not wait: it
// gives up at once.
constexpr qint64 Tempo_Limite_Leitura_Linha_Comando = 1000;

// Reads the installation's company (name of branch 1) and its data version. A read that
// waits `limite` ms on another session's lock is cancelled and raises Leitura_Bloqueada,
// whose message names the table and the blocker.
void Le_Empresa_E_Versao(Tdm &modulo, qint64 limite = Tempo_Limite_Leitura_Inicio);

// Support detection, data module, company and version, main window and logged-users
// screen, then the start-up report: one dialog for a failure.
Inicio Inicializa(const Fabrica_Formulario &criaFormulario,
                  const Tela_Usuarios_Logados &usuariosLogados = {});

// The whole program: guard, start-up, message loop. Returns the exit code: 1 once a run
// has not ended in success (Codigo_Saida), otherwise 0.
int Executa_Programa(QApplication &app, const Fabrica_Formulario &criaFormulario,
                     const Tela_Usuarios_Logados &usuariosLogados = {});
