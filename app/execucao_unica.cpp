/*
 * Takes the single-copy lock when constructed and, when the lock is neither obtained nor busy,
 * words the reason for the refusal dialog.
 */
#include "app/execucao_unica.h"

#include "shared/diario.h"
#include "shared/execucao_interrompida.h"

namespace {

const QString Arquivo_Trava = Pasta_Manutencao + QStringLiteral("Manutencao.lock");

} // namespace

Execucao_Unica::Execucao_Unica()
{
    // The lock lives in the journals' folder, made first when it is not there yet.
    if (!Cria_Pasta_Manutencao(falhaPasta_))
        return;
    trava_.emplace(Arquivo_Trava);
    // Only the copy holding the lock touches the run journals, so a copy that finds it busy leaves
    // the running copy's journals alone.
    if (Obtida()) {
        Apara_Diarios_Interrompidos();
        Marca_Execucao_Interrompida();
    }
}

QString Execucao_Unica::Falha() const
{
    if (Obtida() || Ocupada())
        return {};
    return QStringLiteral("Não foi possível criar a trava contra uma segunda cópia do programa:\r\n")
           + Caminho_Local(Arquivo_Trava) + QStringLiteral("\r\n") + (trava_ ? trava_->Falha() : falhaPasta_)
           + QStringLiteral("\r\n\r\nA atualização não foi iniciada.");
}
