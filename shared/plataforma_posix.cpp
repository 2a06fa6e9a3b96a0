#include "shared/plataforma.h"

#include "shared/excecao.h"
#include "shared/operacao_arquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <sys/file.h>
#include <sys/mman.h>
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

} // namespace

Plataforma &plataforma() { return *instalada; }

Plataforma *Instala_Plataforma(Plataforma *substituta)
{
    Plataforma *anterior = instalada;
    instalada = substituta ? substituta : &plataformaReal;
    return anterior == &plataformaReal ? nullptr : anterior;
}

namespace {

// The entry of a folder that Windows takes for a name: the one of exactly that name, or else
// one that differs from it only in case (should a POSIX folder hold several, the first in
// the order of names). Nothing when the folder holds neither.
std::optional<QString> nomeNoDisco(const QString &pasta, const QString &nome)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(pasta + nome).constData(), &st) == 0)
        return nome;
    const QStringList nomes = QDir(pasta).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &candidato : nomes)
        if (candidato.compare(nome, Qt::CaseInsensitive) == 0)
            return candidato;
    return std::nullopt;
}

} // namespace

QString Caminho_Local(const QString &caminhoWindows)
{
    QString caminho = caminhoWindows;
    caminho.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (caminho.size() < 2 || caminho.at(1) != QLatin1Char(':')
        || caminho.at(0).toUpper() != QLatin1Char('C'))
        return caminho;
    QString local = qEnvironmentVariable("QUELVANI_RAIZ");
    if (local.isEmpty())
        local = QStringLiteral("/");
    if (!local.endsWith(QLatin1Char('/')))
        local += QLatin1Char('/');
    QString resto = caminho.mid(2);
    while (resto.startsWith(QLatin1Char('/')))
        resto.remove(0, 1);
    // Windows finds a name whatever its case, so every file operation, existence check and
    // search takes each part of the path as the disk names it. From the first part that is
    // not there on, the path stays as given: that is what a new file or folder is called.
    const QStringList partes = resto.split(QLatin1Char('/'));
    bool existe = true;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        std::optional<QString> nome = existe ? nomeNoDisco(local, partes.at(i)) : std::nullopt;
        existe = nome.has_value();
        local += nome.value_or(partes.at(i));
        if (i + 1 < partes.size())
            local += QLatin1Char('/');
    }
    return local;
}

bool Pasta_De_Rede(const QString &pasta)
{
    // Only a UNC path is refused; a mapped or mounted network drive is the user's own
    // arrangement and passes, whatever file system lies behind it.
    return pasta.startsWith(QStringLiteral("\\\\")) || pasta.startsWith(QStringLiteral("//"));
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

// The parent of a process, from /proc; 0 when the process is gone.
pid_t paiDe(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray linha = stat.readAll();
    // The command name may hold blanks and parentheses: fields follow the last ')'.
    const qsizetype fim = linha.lastIndexOf(')');
    if (fim < 0)
        return 0;
    const QList<QByteArray> campos = linha.mid(fim + 2).split(' ');
    return campos.size() > 1 ? campos.at(1).toInt() : 0;
}

QList<pid_t> filhosDe(pid_t pai)
{
    QList<pid_t> filhos;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &nome : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numero = false;
        const pid_t pid = nome.toInt(&numero);
        if (numero && paiDe(pid) == pai)
            filhos.append(pid);
    }
    return filhos;
}

// This process and every process it descends from, up to the first.
QList<pid_t> linhagemPropria()
{
    QList<pid_t> linhagem;
    for (pid_t p = ::getpid(); p > 0 && !linhagem.contains(p); p = paiDe(p))
        linhagem.append(p);
    return linhagem;
}

} // namespace

bool Plataforma::Encerra_Processo(pid_t pid)
{
    // The tool never ends itself nor what it runs under; any other tree cannot hold them.
    if (pid <= 0 || linhagemPropria().contains(pid))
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
    if (Plano *plano = Plano_Ativo(); plano && !plano->Le_Disco())
        return plano->Condicao(QStringLiteral("o arquivo ") + caminhoWindows);
    const QFileInfo info(Caminho_Local(caminhoWindows));
    return info.exists() && info.isFile();
}

namespace {

bool temCuringa(const QString &nome)
{
    return nome.contains(QLatin1Char('*')) || nome.contains(QLatin1Char('?'));
}

void excluiArquivo(const QString &caminhoWindows)
{
    // Windows names cannot hold wildcards: such a path names no file, whatever POSIX
    // would find under it.
    if (temCuringa(caminhoWindows))
        throw EArquivo(QStringLiteral("Nome de arquivo inválido: %1").arg(caminhoWindows));
    const QByteArray local = QFile::encodeName(Caminho_Local(caminhoWindows));
    if (::unlink(local.constData()) != 0)
        throw EArquivo(mensagemSistema(errno));
}

void renomeiaArquivo(const QString &antigo, const QString &novo)
{
    if (temCuringa(novo))
        throw EArquivo(QStringLiteral("Nome de arquivo inválido: %1").arg(novo));
    const QString origem = Caminho_Local(antigo);
    QString destino = Caminho_Local(novo);
    // A new name that differs from a file's own only in case finds that very file: Windows
    // then gives the file the new spelling. Any other entry of that name stays taken.
    if (destino == origem) {
        const QString nomeNovo =
            QString(novo).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
        destino = destino.left(destino.lastIndexOf(QLatin1Char('/')) + 1) + nomeNovo;
    }
    const QByteArray de = QFile::encodeName(origem);
    const QByteArray para = QFile::encodeName(destino);
    // The kernel refuses to replace an existing target (files and folders alike).
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        throw EArquivo(mensagemSistema(errno));
    // File systems without that flag: a hard link fails when the target exists.
    if (::link(de.constData(), para.constData()) != 0)
        throw EArquivo(mensagemSistema(errno));
    if (::unlink(de.constData()) != 0) {
        const int erro = errno;
        ::unlink(para.constData());
        throw EArquivo(mensagemSistema(erro));
    }
}

// A name against a pattern as the Windows file search compares them: `*` any run of
// characters, `?` one character, without regard to case; a final ".*" also matches a name
// without an extension.
bool casaNome(QStringView nome, QStringView padrao)
{
    if (padrao.isEmpty())
        return nome.isEmpty();
    const QChar p = padrao.front();
    if (p == QLatin1Char('*')) {
        for (qsizetype i = 0; i <= nome.size(); ++i)
            if (casaNome(nome.mid(i), padrao.mid(1)))
                return true;
        return false;
    }
    if (padrao == QStringLiteral(".*") && !nome.contains(QLatin1Char('.')))
        return true;
    if (nome.isEmpty())
        return false;
    if (p != QLatin1Char('?') && nome.front().toCaseFolded() != p.toCaseFolded())
        return false;
    return casaNome(nome.mid(1), padrao.mid(1));
}

} // namespace

QList<Arquivo_Encontrado> Procura_Arquivos(const QString &caminhoWindows)
{
    // A plan does not depend on what this computer's disk holds; a check lists it.
    if (Plano *plano = Plano_Ativo(); plano && !plano->Le_Disco())
        return {};
    QList<Arquivo_Encontrado> encontrados;
    const qsizetype barra = std::max(caminhoWindows.lastIndexOf(QLatin1Char('\\')),
                                     caminhoWindows.lastIndexOf(QLatin1Char('/')));
    const QString padrao = caminhoWindows.mid(barra + 1);
    if (padrao.isEmpty())
        return encontrados;
    const QString pasta = barra < 0 ? QStringLiteral(".") : Caminho_Local(caminhoWindows.left(barra + 1));
    const QDir dir(pasta);
    // Hidden and system entries too, and broken links: every name the folder holds.
    const QFileInfoList entradas = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entrada : entradas)
        if (casaNome(entrada.fileName(), padrao))
            encontrados.append({entrada.fileName(), entrada.isDir()});
    return encontrados;
}

void Exclui_Arquivo(const QString &caminhoWindows)
{
    Opera_Arquivo(QStringLiteral("exclui o arquivo ") + caminhoWindows,
                    [&] { excluiArquivo(caminhoWindows); });
}

void Renomeia_Arquivo(const QString &antigo, const QString &novo)
{
    Opera_Arquivo(QStringLiteral("renomeia o arquivo %1 para %2").arg(antigo, novo),
                    [&] { renomeiaArquivo(antigo, novo); });
}

void Substitui_Arquivo(const QString &novo, const QString &destino)
{
    if (temCuringa(destino))
        throw EArquivo(QStringLiteral("Nome de arquivo inválido: %1").arg(destino));
    // rename() replaces a file atomically and refuses a folder, as MoveFileEx does.
    if (::rename(QFile::encodeName(Caminho_Local(novo)).constData(),
                 QFile::encodeName(Caminho_Local(destino)).constData())
        != 0)
        throw EArquivo(mensagemSistema(errno));
}

QString Nome_Computador()
{
    // The host name up to its first dot, as the system's short computer name.
    char nome[256] = {};
    if (::gethostname(nome, sizeof(nome) - 1) != 0)
        return {};
    return QString::fromLocal8Bit(nome).section(QLatin1Char('.'), 0, 0).toUpper().left(15);
}

std::FILE *Abre_Arquivo_Texto(const QString &caminhoWindows, bool acrescenta)
{
    const QByteArray local = QFile::encodeName(Caminho_Local(caminhoWindows));
    std::FILE *arquivo = std::fopen(local.constData(), acrescenta ? "ab" : "wb");
    if (!arquivo)
        throw EArquivo(mensagemSistema(errno));
    return arquivo;
}

bool Reserva_Espaco(QFile &arquivo, qint64 tamanho, QString &erro)
{
    if (!arquivo.resize(tamanho)) {
        erro = arquivo.errorString();
        return false;
    }
    // Growing the file alone leaves a hole whose blocks are only looked for when the mapped
    // pages are written back: on a full disk, a fault in the middle of a copy.
    const int falha = ::posix_fallocate(arquivo.handle(), 0, tamanho);
    if (falha == 0)
        return true;
    erro = mensagemSistema(falha);
    return false;
}

void Prepara_Paginas(uchar *inicio, qint64 tamanho)
{
#ifdef MADV_POPULATE_WRITE
    // The call wants the start of a page; the view's first page is mapped all the same.
    const auto pagina = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr comeco = quintptr(inicio) & ~(pagina - 1);
    ::madvise(reinterpret_cast<void *>(comeco), std::size_t(quintptr(inicio) + tamanho - comeco),
              MADV_POPULATE_WRITE);
#else
    Q_UNUSED(inicio);
    Q_UNUSED(tamanho);
#endif
}

namespace {

constexpr mode_t Arquivo_Privado = 0600;
constexpr mode_t Pasta_Privada = 0700;

// The rights of a file or folder this process holds open, whatever the umask made of them
// or an earlier version gave them.
bool restringe(int descritor, mode_t modo, QString &erro)
{
    if (::fchmod(descritor, modo) == 0)
        return true;
    erro = mensagemSistema(errno);
    return false;
}

// Opens a file or folder (`abertura`: how), restricts it as above and closes it.
bool restringe(const QString &caminhoWindows, int abertura, mode_t modo, QString &erro)
{
    const QByteArray local = QFile::encodeName(Caminho_Local(caminhoWindows));
    const int descritor = ::open(local.constData(), abertura | O_CLOEXEC | O_NOCTTY, modo);
    if (descritor < 0) {
        erro = mensagemSistema(errno);
        return false;
    }
    const bool restrito = restringe(descritor, modo, erro);
    ::close(descritor);
    return restrito;
}

} // namespace

bool Cria_Pasta_Privada(const QString &caminhoWindows, QString &erro)
{
    const QByteArray local = QFile::encodeName(Caminho_Local(caminhoWindows));
    if (::mkdir(local.constData(), Pasta_Privada) != 0 && errno != EEXIST) {
        erro = mensagemSistema(errno);
        return false;
    }
    return restringe(caminhoWindows, O_RDONLY | O_DIRECTORY, Pasta_Privada, erro);
}

bool Cria_Arquivo_Privado(const QString &caminhoWindows, QString &erro)
{
    return restringe(caminhoWindows, O_RDONLY | O_CREAT, Arquivo_Privado, erro);
}

struct Trava_Arquivo::Nativa {
    int descritor;
    ~Nativa() { ::close(descritor); }
};

Trava_Arquivo::Trava_Arquivo(const QString &caminhoWindows)
{
    const QByteArray local = QFile::encodeName(Caminho_Local(caminhoWindows));
    // Not inherited by the programs a run starts: only this process holds the lock.
    const int descritor = ::open(local.constData(), O_RDWR | O_CREAT | O_CLOEXEC, Arquivo_Privado);
    if (descritor < 0) {
        falha_ = mensagemSistema(errno);
        return;
    }
    // Nobody else may open it: a lock anyone can read, anyone can hold (flock -s) to keep
    // the program from running.
    if (!restringe(descritor, Arquivo_Privado, falha_)) {
        ::close(descritor);
        return;
    }
    // The lock belongs to this open file, so the kernel releases it with the process.
    if (::flock(descritor, LOCK_EX | LOCK_NB) != 0) {
        const int erro = errno;
        ::close(descritor);
        if (erro == EWOULDBLOCK)
            estado_ = Estado::Ocupada;
        else
            falha_ = mensagemSistema(erro);
        return;
    }
    nativa_.reset(new Nativa{descritor});
    estado_ = Estado::Obtida;
}

Trava_Arquivo::~Trava_Arquivo() = default;
