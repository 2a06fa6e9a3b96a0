#pragma once

#include "shared/quelvani.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Process-wide state of the tool: zero, false or empty when the process starts.

// Installation identity and start-up report.
extern TQuelvani Empresa;
extern std::int32_t Versao_Atual;
extern QString Msg_Erro;
extern bool Erro_Data_Module;
extern bool Erro_Usu_Log;
extern bool Erro_Desconhecido;
extern bool Erro_Sequencia;

// Support workstation detection.
extern QStringList Series_Suporte;
extern TQuelvani Estacao_Suporte;
extern bool Acesso_Suporte;
extern QString Nme_Usu;

// Copied from the maintenance form's option boxes when it is created.
extern bool Testa_Usu_Log;
extern bool Valida_Versao;
extern std::int32_t Versao_Futura;

// Set by the logged-users screen when it lists at least one running client.
extern bool Existe_Usu_Log;

// Whom the catch-all start-up message tells the user to contact.
extern QString Contato;

inline const QString Nome_Modulo = QStringLiteral("Manutenção");
inline const QString Usuario_Suporte = QStringLiteral("SUPORTE");

// Puts every global back to its state at process start (tests run many start-ups).
void Reinicia_Globais();

// Short date format of the process, set when the message loop starts.
extern QString Formato_Data_Curta;

// Set when something asked the application to terminate; the request takes effect once
// control is back in the message loop.
extern bool Terminacao_Pedida;
void Pede_Terminar();

// The program's exit code once its window has closed: 1 from the start of a run until a
// run ends in success (version and scripts written when the release validates it), so
// that a batch file can tell a run that needs the technician.
extern int Codigo_Saida;
