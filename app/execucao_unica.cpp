#include "app/execucao_unica.h"

#include "shared/console.h"
#include "shared/diario.h"
#include "shared/plataforma.h"

Execucao_Unica::Execucao_Unica()
    : trava_(Caminho_Local(Pasta_Manutencao) + QStringLiteral("Manutencao.lock"))
{
    // A run can last for hours: only a holder that no longer runs makes the lock stale.
    trava_.setStaleLockTime(0);
    Cria_Pasta_Manutencao();
    if (trava_.tryLock(0))
        return;
    obtida_ = trava_.error() != QLockFile::LockFailedError;
    if (obtida_)
        Escreve_Erro(QStringLiteral("Execução sem a trava contra uma segunda cópia (%1): erro %2\n")
                         .arg(trava_.fileName())
                         .arg(static_cast<int>(trava_.error())));
}
