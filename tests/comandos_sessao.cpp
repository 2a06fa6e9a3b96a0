// Prints the statements every session of the program sends at connection, one a line: no
// plan or journal holds them, and scripts/gramatica checks them with the others.
#include "data/data_module.h"
#include "data/dialeto_oracle.h"

#include <cstdio>

int main()
{
    for (const QString &comando : Preparacao_Sessao(Modulo_Programa))
        std::printf("%s\n", comando.toUtf8().constData());
    return 0;
}
