#pragma once

#include "shared/diario.h"
#include "shared/excecao.h"
#include "shared/plano.h"

#include <QString>

// The journal's line of a file operation the system refused, with the system's message.
inline void Registra_Recusa(const QString &acao, const QString &erro)
{
    diario().Evento(acao + QStringLiteral(": recusado: ") + erro);
}

// A file operation of the tool (delete, rename), the same on every platform: while a plan is
// recorded it only goes into the plan; otherwise it is done and goes into the run's journal,
// done or refused with the system's message. A text file written is journalled by
// ArquivoTexto once closed.
template <typename Operacao>
void Opera_Arquivo(const QString &acao, Operacao &&operacao)
{
    if (Plano *plano = Plano_Ativo())
        return plano->Acao(acao);
    try {
        operacao();
    } catch (const EArquivo &e) {
        Registra_Recusa(acao, e.Message());
        throw;
    }
    diario().Evento(acao);
}
