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

// A refusal of the stand-in in Oracle's words where Oracle has its own: a lock waited for in
// vain (ORA-00054) and a cancelled statement (ORA-01013); anything else unchanged.
QString Erro_Para_Oracle(const QString &erro);

// Oracle statements that prepare every session, on either server: the time a DDL waits for
// another session's lock before failing with ORA-00054 (Oracle's default is not to wait), the
// date and number formats of conversions between text and dates or numbers, and the module
// the session declares, by which other copies of the program find it.
QStringList Preparacao_Sessao(const QString &modulo);
