#pragma once

#include "data/consulta.h"

#include <QString>

// A shared query used as everywhere in the suite: clear its text, add the statement as its
// only line, then execute it or open it.
inline void Executa_Comando(Consulta &consulta, const QString &sql)
{
    consulta.Limpa_SQL();
    consulta.Adiciona_SQL(sql);
    consulta.Executa();
}

inline void Abre_Consulta(Consulta &consulta, const QString &sql)
{
    consulta.Limpa_SQL();
    consulta.Adiciona_SQL(sql);
    consulta.Abre();
}
