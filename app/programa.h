#pragma once

// The program: start-up with the maintenance form of the release this build carries, then
// the message loop. Returns the exit code.
int Programa_Manutencao(int argc, char *argv[]);
