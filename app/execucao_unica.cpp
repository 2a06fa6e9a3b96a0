#include "app/execucao_unica.h"

#include "shared/console.h"
#include "shared/diario.h"
#include "shared/execucao_interrompida.h"

namespace {

const QString Arquivo_Trava = Pasta_Manutencao + QStringLiteral("Manutencao.lock");

// The lock lives in the journals' folder, made first when it is not there yet.
QString arquivoTrava()
{
    Cria_Pasta_Manutencao();
    return Arquivo_Trava;
}

} // namespace

Execucao_Unica::Execucao_Unica() : trava_(arquivoTrava())
{
    if (trava_.Situacao() == Trava_Arquivo::Estado::Obtida) {
        Apara_Diarios_Interrompidos();
        Marca_Execucao_Interrompida();
    } else if (trava_.Situacao() == Trava_Arquivo::Estado::Falhou) {
        Escreve_Erro(QStringLiteral("Execução sem a trava contra uma segunda cópia (%1): %2\n")
                         .arg(Caminho_Local(Arquivo_Trava), trava_.Falha()));
    }
}
