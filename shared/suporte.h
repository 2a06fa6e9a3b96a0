#pragma once

#include <QString>
#include <QStringList>

// Recognises the maker's support workstations by the serial of volume C: and sets
// Series_Suporte, Estacao_Suporte, Acesso_Suporte and Nme_Usu. Returns Acesso_Suporte.
bool Verifica_Suporte();

// Serial of the given drive's volume as 8 upper-case hexadecimal digits; empty when it
// cannot be read. Never raises.
QString Serial_Volume(const QString &letra);

// The five volume serials of the support workstations, in their fixed order (what
// Verifica_Suporte assigns to Series_Suporte).
QStringList Series_Suporte_Fixas();
