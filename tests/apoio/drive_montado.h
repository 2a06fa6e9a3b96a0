#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

// A small file system of its own (tmpfs) mounted on a test's folder while the object lives:
// a drive that is full or read-only. Mounting needs root; where it is refused, Montado says
// so and the test skips.
class DriveMontado
{
public:
    // `tamanho` as mount(8) takes it (64k, 1m).
    DriveMontado(const QString &pasta, const QString &tamanho) : pasta_(pasta)
    {
        montado_ = ::geteuid() == 0
                   && QProcess::execute(QStringLiteral("mount"),
                                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                         QStringLiteral("size=%1,mode=755").arg(tamanho), QStringLiteral("tmpfs"), pasta})
                          == 0;
    }
    ~DriveMontado()
    {
        if (montado_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), pasta_});
    }
    DriveMontado(const DriveMontado &) = delete;
    DriveMontado &operator=(const DriveMontado &) = delete;

    bool Montado() const { return montado_; }

    // From now on nothing on it can be written.
    bool Somente_Leitura()
    {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), pasta_}) == 0;
    }

    // Takes all the room that is left with a file of its own: not a byte more fits.
    bool Enche()
    {
        const int arquivo = ::open(QFile::encodeName(pasta_ + QStringLiteral("/.enchimento")).constData(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (arquivo < 0)
            return false;
        char bloco[4096] = {};
        for (std::size_t vez = sizeof bloco; vez > 0; vez /= 2)
            while (::write(arquivo, bloco, vez) == ssize_t(vez)) {
            }
        ::close(arquivo);
        return true;
    }

private:
    QString pasta_;
    bool montado_ = false;
};
