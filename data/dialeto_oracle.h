#pragma once

#include <QString>
#include <QStringList>

// When the data source behind XE is PostgreSQL (the stand-in used for tests and demos),
// the connection is made to answer like Oracle for what this tool sends.

// Statements that prepare a fresh session: date style and Oracle's dictionary views of the
// connected user, as temporary views.
QStringList Preparacao_Sessao_PostgreSQL();

// The Oracle-only statement forms the tool emits, in PostgreSQL's words; anything else
// unchanged. A LIKE whose pattern cannot be delimited becomes a call the stand-in refuses.
QString Reescreve_Para_PostgreSQL(const QString &sql);
