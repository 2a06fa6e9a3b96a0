#pragma once

#include "update/release.h"

#include <QString>

class Tdm;

// The sessions of other copies of this program on the server: declared by their module, or
// named after the program, the asking session left out.
QString Sql_Sessoes_Do_Programa();

// "May this run start?", asked when Executar is pressed, each refusal in its dialog:
// - with version validation on, the data version is read again: another copy may have
//   stamped one since this one started;
// - another session of this program on the server refuses the run: a copy on another
//   computer, or one that was killed while the server still runs its last statement;
// - after a run that was interrupted, the technician is told where it stopped and that the
//   database must be restored, and confirms going on (asked once).
// False when the run must not start. What was confirmed goes into the run's journal.
bool Execucao_Permitida(Tdm &dm, const Release &release);
