#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <csignal>
#include <sys/types.h>

// Whether a process is running. A killed child stays a zombie until its parent reaps it:
// that is not alive.
inline bool Processo_Vivo(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linha = stat.readAll();
    return linha.mid(linha.lastIndexOf(')') + 2, 1) != "Z";
}

// A shell that started a child and waits for it: a small process tree of the test's own,
// ended when the test ends.
class Arvore_Processos
{
public:
    Arvore_Processos()
    {
        shell_.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"), QStringLiteral("sleep 300 & echo $!; wait")});
        // A busy machine may take seconds to run the shell that far.
        shell_.waitForStarted(30000);
        while (!shell_.canReadLine() && shell_.waitForReadyRead(30000)) {
        }
        filho_ = shell_.readLine().trimmed().toInt();
    }
    ~Arvore_Processos()
    {
        if (filho_ > 0 && Processo_Vivo(filho_))
            ::kill(filho_, SIGKILL);
        shell_.kill();
        shell_.waitForFinished(5000);
    }
    Arvore_Processos(const Arvore_Processos &) = delete;
    Arvore_Processos &operator=(const Arvore_Processos &) = delete;

    pid_t Pai() const { return static_cast<pid_t>(shell_.processId()); }
    pid_t Filho() const { return filho_; }
    // Reaps the shell once something else has ended it.
    void Recolhe() { shell_.waitForFinished(30000); }

private:
    QProcess shell_;
    pid_t filho_ = 0;
};
