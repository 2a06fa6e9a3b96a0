/*
 * Entry point that passes the arguments and the exit code through Programa_Manutencao.
 */
#include "app/programa.h"

int main(int argc, char *argv[]) { return Programa_Manutencao(argc, argv); }
