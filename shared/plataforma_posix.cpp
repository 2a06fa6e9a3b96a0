#include "shared/plataforma.h"

#include "shared/excecao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/vfs.h>
#include <fcntl.h>
#include <unistd.h>

#ifdef MANUTENCAO_X11
#include <X11/Xlib.h>
#endif

namespace {

Plataforma plataformaReal;
Plataforma *instalada = &plataformaReal;

QString mensagemSistema(int erro)
{
    return QString::fromLocal8Bit(std::strerror(erro));
}

// Magic numbers of the network file systems statfs reports.
bool sistemaDeRede(long tipo)
{
    switch (static_cast<unsigned long>(tipo)) {
    case 0x6969UL:     // NFS
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x517BUL:     // SMB
    case 0x564C0000UL: // NCP
    case 0x65735546UL: // FUSE (sshfs and friends)
    case 0x47504653UL: // GPFS
    case 0x00C36400UL: // CEPH
    case 0x0BD00BD0UL: // LUSTRE
    case 0x73757245UL: // CODA
    case 0x6B414653UL: // AFS
    case 0x01021997UL: // 9P
        return true;
    default:
        return false;
    }
}

} // namespace

Plataforma &plataforma() { return *instalada; }

Plataforma *Instala_Plataforma(Plataforma *substituta)
{
    Plataforma *anterior = instalada;
    instalada = substituta ? substituta : &plataformaReal;
    return anterior == &plataformaReal ? nullptr : anterior;
}

QString Caminho_Local(const QString &caminhoWindows)
{
    QString caminho = caminhoWindows;
    caminho.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (caminho.size() >= 2 && caminho.at(1) == QLatin1Char(':')
        && caminho.at(0).toUpper() == QLatin1Char('C')) {
        QString raiz = qEnvironmentVariable("QUELVANI_RAIZ");
        if (raiz.isEmpty())
            raiz = QStringLiteral("/");
        if (!raiz.endsWith(QLatin1Char('/')))
            raiz += QLatin1Char('/');
        QString resto = caminho.mid(2);
        while (resto.startsWith(QLatin1Char('/')))
            resto.remove(0, 1);
        caminho = raiz + resto;
    }
    return caminho;
}

bool Pasta_De_Rede(const QString &pasta)
{
    if (pasta.startsWith(QStringLiteral("\\\\")))
        return true;
    struct statfs info {};
    if (::statfs(QFile::encodeName(pasta).constData(), &info) != 0)
        return false;
    return sistemaDeRede(static_cast<long>(info.f_type));
}

std::optional<quint32> Plataforma::Serial_Volume(const QString &letra)
{
    const QString raiz = Caminho_Local(letra + QStringLiteral(":\\"));
    struct statfs info {};
    if (::statfs(QFile::encodeName(raiz).constData(), &info) != 0)
        return std::nullopt;
    int partes[2];
    static_assert(sizeof(partes) == sizeof(info.f_fsid));
    std::memcpy(partes, &info.f_fsid, sizeof(partes));
    quint32 serial = static_cast<quint32>(partes[0]) ^ static_cast<quint32>(partes[1]);
    if (serial == 0) {
        // Some file systems report no id; the device number identifies the volume then.
        struct stat st {};
        if (::stat(QFile::encodeName(raiz).constData(), &st) != 0)
            return std::nullopt;
        serial = static_cast<quint32>(st.st_dev);
    }
    return serial;
}

void Plataforma::BlockInput(bool bloquear)
{
#ifdef MANUTENCAO_X11
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *tela = x11 ? x11->display() : nullptr;
    if (!tela)
        return;
    const Window raiz = DefaultRootWindow(tela);
    if (bloquear) {
        XGrabKeyboard(tela, raiz, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XGrabPointer(tela, raiz, False, 0, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime);
    } else {
        XUngrabPointer(tela, CurrentTime);
        XUngrabKeyboard(tela, CurrentTime);
    }
    // Wait until the server has done it: the input is free (or held) before we go on.
    XSync(tela, False);
#else
    (void)bloquear;
#endif
}

namespace {

QList<pid_t> filhosDe(pid_t pai)
{
    QList<pid_t> filhos;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &nome : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numero = false;
        const pid_t pid = nome.toInt(&numero);
        if (!numero)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray linha = stat.readAll();
        // The command name may hold blanks and parentheses: fields follow the last ')'.
        const qsizetype fim = linha.lastIndexOf(')');
        if (fim < 0)
            continue;
        const QList<QByteArray> campos = linha.mid(fim + 2).split(' ');
        if (campos.size() > 1 && campos.at(1).toInt() == pai)
            filhos.append(pid);
    }
    return filhos;
}

} // namespace

bool Plataforma::Encerra_Processo(pid_t pid)
{
    if (pid <= 0)
        return false;
    // Stop the parent first so it spawns nothing new, then end the whole tree.
    if (::kill(pid, SIGSTOP) != 0)
        return false;
    QList<pid_t> arvore{pid};
    for (qsizetype i = 0; i < arvore.size(); ++i) {
        for (pid_t filho : filhosDe(arvore.at(i))) {
            ::kill(filho, SIGSTOP);
            arvore.append(filho);
        }
    }
    for (pid_t p : arvore)
        ::kill(p, SIGKILL);
    return true;
}

bool Arquivo_Existe(const QString &caminhoWindows)
{
    const QFileInfo info(Caminho_Local(caminhoWindows));
    return info.exists() && info.isFile();
}

void Exclui_Arquivo(const QString &caminhoWindows)
{
    const QByteArray local = QFile::encodeName(Caminho_Local(caminhoWindows));
    if (::unlink(local.constData()) != 0)
        throw EArquivo(mensagemSistema(errno));
}

void Renomeia_Arquivo(const QString &antigo, const QString &novo)
{
    const QByteArray de = QFile::encodeName(Caminho_Local(antigo));
    const QByteArray para = QFile::encodeName(Caminho_Local(novo));
    // A hard link fails when the target exists, so the rename never replaces a file.
    if (::link(de.constData(), para.constData()) != 0)
        throw EArquivo(mensagemSistema(errno));
    if (::unlink(de.constData()) != 0) {
        const int erro = errno;
        ::unlink(para.constData());
        throw EArquivo(mensagemSistema(erro));
    }
}

QString Nome_Computador()
{
    // The host name up to its first dot, as the system's short computer name.
    char nome[256] = {};
    if (::gethostname(nome, sizeof(nome) - 1) != 0)
        return {};
    return QString::fromLocal8Bit(nome).section(QLatin1Char('.'), 0, 0).toUpper().left(15);
}
