// The memory phase 16 (text replacement) takes over a table of N rows, on the stand-in:
//
//   memoria_substituicao N
//
// with the environment of the tests (QUELVANI_PG_PORT, MANUTENCAO_FIXTURE,
// MANUTENCAO_COMPAT, QUELVANI_RAIZ, as bench/memoria_substituicao.sh sets them). Creates
// TST_MEM with N rows that all hold the text replaced, runs the phase through the engine
// (each row's update looks up a key no row has, so only the reading grows with N) and
// prints the peak resident memory of the process before and after the phase.

#include "apoio/base_teste.h"
#include "apoio/dialogos_gravados.h"
#include "apoio/entradas.h"
#include "apoio/maquina_teste.h"
#include "data/data_module.h"
#include "shared/globais.h"
#include "update/atualizador.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

long picoKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication aplicacao(argc, argv);
    const long linhas = argc > 1 ? std::atol(argv[1]) : 100000;
    BaseTeste &base = BaseTeste::Instancia();
    base.Recria(false);
    base.Sql(QStringLiteral("create table TST_MEM (COD numeric(9) primary key, OBS varchar(60)); "
                            "insert into TST_MEM select g, 'linha ' || g || ' com abc no meio' "
                            "from generate_series(1, %1) g")
                 .arg(linhas));
    Reinicia_Globais();
    Tdm modulo;
    dm = &modulo;
    MaquinaTeste maquina;
    DialogosGravados dialogos;
    const Release release = Release_Com_Entrada(
        16, {QStringLiteral("TST_MEM"), QStringLiteral("OBS"), QStringLiteral("COD"), QStringLiteral("1 = 1"),
             QStringLiteral("abc"), QStringLiteral("xyz"), QStringLiteral("COD = 0")});
    Atualizador motor(release, modulo);
    const long antes = picoKb();
    // A run that could not start (no journal) ran nothing: its memory tells nothing.
    const bool executou = motor.Executa(QString()) && !motor.Erro;
    const long depois = picoKb();
    std::printf("%ld linhas: %s, pico %ld KB antes da fase e %ld KB depois (+%ld KB)\n", linhas,
                executou ? "sem erro" : "falhou", antes, depois, depois - antes);
    return executou ? 0 : 1;
}
