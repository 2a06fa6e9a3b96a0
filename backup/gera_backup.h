#pragma once

#include "shared/quelvani.h"

#include <QString>
#include <QStringList>
#include <optional>

// The backup and restore scripts of an installation: a Data Pump parameter file, four
// export batch files (manual, morning, afternoon, night), a restore batch file and the
// SQL*Plus script the restore runs. Every program of the suite regenerates them through
// Gera_Backup; the update tool does so after it has stamped a new data version.

// Module name of the suite's main program.
inline const QString Nome_Principal = QStringLiteral("Quelvani Gestão");

// The installation's data folder, which receives the seven files.
inline const QString Pasta_Dados_Backup = QStringLiteral("C:\\Quelvani\\Dados\\");

// Host of the administration server of Empresa_Com_Servidor_Adm, which receives a second
// copy of the periodic dumps.
inline const QString Servidor_Adm_Backup = QStringLiteral("ADMSERRAVERDE");

// Work values of one generation, set by Define_Parametros.
struct ParametrosBackup {
    QString Pasta_Dados;          // receives the seven files
    QString Arquivo_Parametros;   // the file names, in the order they are written
    QString Arquivo_Backup;
    QString Arquivo_Manha;
    QString Arquivo_Tarde;
    QString Arquivo_Noite;
    QString Arquivo_Restore;
    QString Arquivo_Sql;
    QString Pasta_Dump;           // folder of the server's directory object DATA_PUMP_DIR
    QString Dump;                 // file name of every export and import
    QString Pasta_Backup;         // receives the dump copies
    QString Pasta_Adm;            // second folder of the periodic copies, or empty
    QString Prefixo;              // "rem " keeps the restore inert; empty on support
    QString Dump_Backup;          // copy names
    QString Dump_Manha;
    QString Dump_Tarde;
    QString Dump_Noite;

    QStringList Arquivos() const;
};

// The folder that receives the dump copies, as the calling module finds it: "C:\Bases\"
// on a support workstation, the parameter PST_BKP of PRM_GER for the update tool, the
// application server for the main program; empty for any other module. Raises Excecao.
QString Pasta_Backup_Do_Modulo(const QString &modulo);

// The work values for a backup folder already found. Raises Excecao when the company text
// is not one of the suite's identifiers (checked off support only) or when a text would
// not stay inside its quotes in a script line or not reach it as written (a character
// outside Windows-1252, a wildcard).
ParametrosBackup Monta_Parametros(bool suporte, const QString &pastaBackup,
                                  const QString &versao, const QString &empresa);

// Both of the above, for the current workstation.
ParametrosBackup Define_Parametros(const QString &modulo, const QString &versao,
                                   const QString &empresa);

// Upper case of the letters a to z only; every other character stays as it is.
QString Maiusculas_Ascii(const QString &texto);

// Appends to `linhas` the line(s) of one kind (bkpSqlplus .. bkpTexto). bkpCopia ignores
// the prefix and adds a second copy line when `segundaPasta` is not empty; bkpTexto takes
// `origem` as the whole line. Raises Excecao for any other kind.
void Grava_Linha(QStringList &linhas, const ParametrosBackup &p, TQuelvani tipo,
                 const QString &prefixo, const QString &origem, const QString &destino,
                 const QString &segundaPasta);

// The lines of one of the seven files. Raises Excecao for a name that is not one of them.
QStringList Linhas_Arquivo(const ParametrosBackup &p, const QString &nome);

// Writes the seven files in order, stopping at the first failure. Returns nothing on
// success, otherwise the error text: the file being written (empty before the first one),
// two line breaks and the failure's message. Files written before the failure stay; the
// one that failed and those after it keep their old content.
std::optional<QString> Grava_Arquivos_Backup(const QString &modulo, const QString &versao,
                                             const QString &empresa);

// The text of message 248 for an error text of Grava_Arquivos_Backup.
QString Texto_Falha_Backup(const QString &erro);

// Regenerates the seven files; on failure shows message 248, asks the application to
// terminate and returns the error text (as Grava_Arquivos_Backup gives it).
std::optional<QString> Gera_Backup(const QString &modulo, const QString &versao,
                                   const QString &empresa);
