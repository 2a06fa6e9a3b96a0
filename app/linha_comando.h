#pragma once

#include <QStringList>
#include <QTextStream>
#include <optional>

struct Release;

// The options a technician or a release author may give: --help, --version, --plano (the
// release's plan, printed without touching any database), --verifica (the release
// checked against this installation's schema, changing nothing) and --scripts (the
// installation's backup and restore scripts written again). Without an argument the
// program starts as usual and nothing is returned; otherwise the exit code once the
// request was answered: 0; 1 for a release that does not validate, that the check says
// would fail (or could not be checked), or scripts that were not written; 2 for an unknown
// option or an unexpected argument (reported on `erro`).
std::optional<int> Trata_Linha_Comando(const QStringList &argumentos, const Release &release,
                                       QTextStream &saida, QTextStream &erro);

// The plan of a release: its name, option boxes and future version, then every phase
// switched on with its caption and maximum, and the passes with what each one sends.
// Raises Excecao when the release does not validate.
QString Texto_Plano(const Release &release);

// The check of --verifica: the start-up's checks (company, data version, version sequence),
// then the report of Verifica_Release on `saida`. Returns the exit code (0: nothing would
// fail).
int Verifica_Instalacao(const Release &release, QTextStream &saida);

// The option --scripts: once no other copy runs, starting as the program does (support
// workstation, company, data version), the installation's seven backup and restore files
// written for its current data version, as a run that stamps it writes them (never on a
// support workstation). Reports on `saida` what was written or why nothing was; returns 0
// when all seven were written.
int Grava_Scripts_Instalacao(QTextStream &saida);
