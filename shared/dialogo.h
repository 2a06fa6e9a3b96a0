#pragma once

#include <QList>
#include <QString>
#include <functional>

// The one seam through which every modal message of the process passes. Production shows
// a real QMessageBox with the Portuguese captions and button texts; tests install a
// responder that records the request and answers it.

enum class TipoDialogo { Aviso, Erro, Informacao, Confirmacao, Personalizado };

enum class BotaoDialogo { Sim, Nao, OK, Cancelar, Abortar, Repetir, Ignorar, Todos, NaoParaTodos,
                          SimParaTodos, Ajuda, Fechar };

// Modal results, numbered as the suite's class library numbers them.
namespace ResultadoModal {
inline constexpr int Nenhum = 0;
inline constexpr int OK = 1;
inline constexpr int Cancelar = 2;
inline constexpr int Abortar = 3;
inline constexpr int Repetir = 4;
inline constexpr int Ignorar = 5;
inline constexpr int Sim = 6;
inline constexpr int Nao = 7;
inline constexpr int Fechar = 8;
inline constexpr int Ajuda = 9;
inline constexpr int Todos = 12;
inline constexpr int NaoParaTodos = 13;
inline constexpr int SimParaTodos = 14;
} // namespace ResultadoModal

struct PedidoDialogo {
    TipoDialogo tipo = TipoDialogo::Informacao;
    QString titulo;                 // window caption as the user sees it
    QString texto;                  // message text, line breaks as \r\n
    QList<BotaoDialogo> botoes;     // in the order shown: the library's order, no repeats
    QList<QString> textosBotoes;    // caption of each button, accelerator '&' included
    bool temPadrao = false;         // an explicit default button was asked for
    BotaoDialogo padrao = BotaoDialogo::OK; // the one asked for, else the dialog's own choice:
                                            // OK, else Yes, else Retry, else the first
    int contextoAjuda = 0;
};

using RespondedorDialogo = std::function<int(const PedidoDialogo &)>;

// Shows a modal message dialog and returns its modal result. `padrao` names the default
// button; without it the dialog chooses its own. The buttons are a set, shown in the order
// of BotaoDialogo. Esc presses Cancel, else No, else OK. The real dialog needs a
// QApplication; without one it only warns on the console and returns ResultadoModal::Nenhum.
int Mostra_Dialogo(TipoDialogo tipo, const QString &texto, const QList<BotaoDialogo> &botoes,
                   int contextoAjuda = 0, const BotaoDialogo *padrao = nullptr);

// Caption of a dialog of this kind (Personalizado: the application's title).
QString Titulo_Dialogo(TipoDialogo tipo);
// Caption of a button, with its accelerator.
QString Texto_Botao(BotaoDialogo botao);
// Modal result of a button.
int Resultado_Botao(BotaoDialogo botao);

// What Ctrl+C on a dialog puts on the clipboard: caption, text and buttons between rules.
QString Texto_Copia_Dialogo(const PedidoDialogo &pedido);

// Replaces the real dialog; an empty function puts the real one back. Returns the
// responder that was installed before.
RespondedorDialogo Instala_Respondedor_Dialogo(RespondedorDialogo respondedor);
