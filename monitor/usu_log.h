#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Consulta;

// One running client of the suite, as USU_LOG records it.
struct Usuario_Logado {
    std::optional<qint64> PID; // the client's process identifier on its computer; none when null
    QString USU;      // the user
    QString CPU;      // the computer
    QString TRS;      // empty when the column is null
    QDateTime LGN;    // the logon
};

inline const QString Sql_Usu_Log =
    QStringLiteral("select * from USU_LOG order by TRS desc, CPU, LGN");

// The statement that removes one client's record: the identifier bare, the computer quoted.
QString Sql_Exclui_Usu_Log(qint64 pid, const QString &cpu);

// Every record of an open query on USU_LOG, in the query's order. Raises EBancoDados when a
// column is missing.
QList<Usuario_Logado> Le_Usuarios_Logados(Consulta &consulta);

// Whether a computer name of USU_LOG names this computer (without regard to case).
bool Computador_Local(const QString &cpu);

// Ends a client: its process and everything it started, forcibly, when it runs on this
// computer (the same identifier on another computer is someone else's process), then
// removes its record through the given query. Raises Excecao for a record without PID (it
// names no process and no delete could name it), EBancoDados when the delete fails.
void Desconecta_Usuario(const Usuario_Logado &usuario, Consulta &fdqry_Atualiza);
