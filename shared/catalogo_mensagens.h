#pragma once

#include <cstdint>
#include <span>

// The rows of the message catalogue (used by Mensagem; open to tests).

// Dialog kind and button set of a row: I, E, C and CN of the catalogue.
enum class TipoLinha : std::uint8_t {
    Informacao,     // information, OK
    Erro,           // error, OK
    Confirmacao,    // confirmation, Yes and No, the dialog's own default
    ConfirmacaoNao, // confirmation, Yes and No, No as the default
};

// One piece of a composed dialog text.
enum class Peca : std::uint8_t { Fixo, Texto, Usuario };

struct Parte {
    Peca peca;
    const char16_t *fixo; // the text of a Fixo piece; nullptr otherwise
};

// A row either has a fixed text, followed directly by the caller's text (an empty fixed
// text shows the caller's text alone), or a whole composition of pieces joined in order.
struct LinhaCatalogo {
    std::uint16_t codigo;
    TipoLinha tipo;
    const char16_t *fixo;              // nullptr in a composed row
    std::span<const Parte> composicao; // empty in a row with a fixed text
};

// Every row, in ascending order of code.
std::span<const LinhaCatalogo> Catalogo_Mensagens();
// The row of a code; nullptr when the code has none.
const LinhaCatalogo *Linha_Catalogo(std::uint16_t codigo);
