#pragma once

#include <QString>

// The labels as "num:prf" lines, and what the label correction must leave in them, worked
// out apart from the statement it runs.
inline const QString Etiquetas_Atuais =
    QStringLiteral("select num || ':' || coalesce(prf::text, '-') from etq order by num");
inline const QString Etiquetas_Corrigidas = QStringLiteral(
    "select e.num || ':' || coalesce(case when e.sta <> 'Gerada' and e.prf is null"
    " then (select coalesce(p.prf, 1) from etq_pso p where p.cod = e.ent_nfp_cod and"
    " p.seq = e.ent_pso_seq) else e.prf end::text, '-') from etq e order by e.num");
