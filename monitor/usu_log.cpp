#include "monitor/usu_log.h"

#include "data/consulta.h"
#include "shared/excecao.h"
#include "shared/plataforma.h"
#include "shared/sql_texto.h"

QString Sql_Exclui_Usu_Log(qint64 pid, const QString &cpu)
{
    return QStringLiteral("delete from USU_LOG where PID = ") + QString::number(pid)
           + QStringLiteral(" and CPU = ") + QuotedStr(cpu);
}

QList<Usuario_Logado> Le_Usuarios_Logados(Consulta &consulta)
{
    // The five columns must be there even when no record is.
    for (const char *coluna : {"PID", "USU", "CPU", "TRS", "LGN"})
        consulta.FieldByName(QLatin1String(coluna));
    QList<Usuario_Logado> usuarios;
    for (; !consulta.Fim(); consulta.Proximo()) {
        Usuario_Logado u;
        const Campo pid = consulta.FieldByName(QStringLiteral("PID"));
        if (!pid.IsNull())
            u.PID = pid.AsInteger();
        u.USU = consulta.FieldByName(QStringLiteral("USU")).AsString();
        u.CPU = consulta.FieldByName(QStringLiteral("CPU")).AsString();
        u.TRS = consulta.FieldByName(QStringLiteral("TRS")).AsString();
        u.LGN = consulta.FieldByName(QStringLiteral("LGN")).Valor().toDateTime();
        usuarios.append(u);
    }
    return usuarios;
}

bool Computador_Local(const QString &cpu)
{
    const QString local = Nome_Computador();
    // A fixed-width column pads the name with blanks.
    return !local.isEmpty() && cpu.trimmed().compare(local, Qt::CaseInsensitive) == 0;
}

void Desconecta_Usuario(const Usuario_Logado &usuario, Consulta &fdqry_Atualiza)
{
    if (!usuario.PID)
        throw Excecao(
            QStringLiteral("Registro sem PID: não é possível desconectar o usuário %1 (%2).")
                .arg(usuario.USU, usuario.CPU.trimmed()));
    if (Computador_Local(usuario.CPU) && *usuario.PID > 0)
        plataforma().Encerra_Processo(static_cast<pid_t>(*usuario.PID));
    Executa_Comando(fdqry_Atualiza, Sql_Exclui_Usu_Log(*usuario.PID, usuario.CPU));
}
