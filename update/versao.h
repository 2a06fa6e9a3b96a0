#pragma once

#include "update/release.h"

#include <QtGlobal>

class Tdm;

// The installation's data version as CFG holds it now, deciphered. Raises when it cannot be
// read or is not a number.
qint32 Le_Versao_Dados(Tdm &dm);

// The check that the database is exactly one version behind the release. Sets
// Erro_Sequencia and, on a failure, Msg_Erro. Returns false when the check failed (the
// form then keeps its labels as designed); true when it passed or does not apply.
bool Verifica_Sequencia_Versao(const Release &release);

// The text the future-version edit shows for a value: digits, nothing for zero.
QString Texto_Versao(int valor);

// The statement that stamps the data version: the version text, enciphered, in every row of CFG.
QString Sql_Grava_Versao(const QString &textoVersao);
