#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// Whether another local user (nobody) can run a command on this computer's files, such as
// reading a file or holding a lock on it: the program's private files must be closed to
// them. Nothing when this test cannot act as another user (not run as root, or no setpriv).
inline std::optional<bool> Outro_Usuario_Consegue(const QStringList &comando)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return std::nullopt;
    QProcess processo;
    processo.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                          QStringLiteral("--clear-groups")}
                                                  + comando);
    if (!processo.waitForFinished(20000))
        return std::nullopt;
    return processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
}

// The permission bits of a file or folder; -1 when it is not there.
inline int Modo(const QString &caminho)
{
    struct stat st {};
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
