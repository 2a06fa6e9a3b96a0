#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/types.h>

// The few operating-system services the tool needs, behind one interface, implemented for
// POSIX and for Windows (over the Win32 core in shared/win32); tests install a substitute
// to play a support workstation or to watch input being blocked.
class Plataforma
{
public:
    virtual ~Plataforma() = default;
    // 32-bit serial of the volume of the given drive letter; nothing when unreadable.
    virtual std::optional<quint32> Serial_Volume(const QString &letra);
    // Blocks (true) or releases (false) keyboard and mouse for the whole display, where
    // the windowing system allows it.
    virtual void BlockInput(bool bloquear);
    // Ends a process and all its descendants at once. False, ending nothing, when the process
    // is not there, or is this program or one it runs under.
    virtual bool Encerra_Processo(pid_t pid);
};

Plataforma &plataforma();
// Installs a substitute (nullptr: the real one). Returns the one that was installed.
Plataforma *Instala_Plataforma(Plataforma *substituta);

// This computer's name as the suite records it in its tables (the system's NetBIOS-style
// name: upper case, at most 15 characters).
QString Nome_Computador();

// Local path of a Windows path. A path on drive C: stands for the folder named by the
// environment variable QUELVANI_RAIZ (default "/"); backslashes become slashes, and each
// part of the path that the disk holds under another case is taken under the disk's name,
// as Windows finds it. On Windows the path is the system's own and stays as it is.
QString Caminho_Local(const QString &caminhoWindows);

// True for a folder the program must not run from: a UNC path (\\server\share, or
// //server/share on POSIX).
bool Pasta_De_Rede(const QString &pasta);

bool Arquivo_Existe(const QString &caminhoWindows);
// Deletes a file; raises EArquivo with the system's message on failure.
void Exclui_Arquivo(const QString &caminhoWindows);
// Renames a file without ever replacing an existing target; raises EArquivo on failure.
void Renomeia_Arquivo(const QString &antigo, const QString &novo);
// Puts a file written whole in the place of `destino`, replacing an existing file in one
// step: whoever opens `destino` finds the old file or the new one, never part of either.
// Raises EArquivo with the system's message; both files then stay as they were.
void Substitui_Arquivo(const QString &novo, const QString &destino);

// One entry found by Procura_Arquivos: its name alone (no folder) and whether it is a folder.
struct Arquivo_Encontrado {
    QString nome;
    bool pasta = false;
};
// The entries of a folder whose names match the last part of a Windows path, as the
// system's file search does: `*` and `?` as wildcards, names compared without regard to
// case, every kind of entry (folders, hidden and system entries) included, "." and ".."
// left out. Nothing when the folder does not exist or the path is empty.
QList<Arquivo_Encontrado> Procura_Arquivos(const QString &caminhoWindows);

// Opens a file in binary mode for writing, created or overwritten whole, or for appending;
// raises EArquivo with the system's message. The text files (arquivo_texto.h) are written
// through it.
std::FILE *Abre_Arquivo_Texto(const QString &caminhoWindows, bool acrescenta);

// Makes an open file `tamanho` bytes long with every byte of it taken on the disk, so that
// writing into it through a mapped view can never meet a full disk; false (and the
// system's message in `erro`) when the disk has not the room.
bool Reserva_Espaco(QFile &arquivo, qint64 tamanho, QString &erro);

// Brings the pages of a view mapped for writing into memory, ready to be written, in one
// call: otherwise each page is brought in by a fault the first time a copy reaches it,
// between two statements of a run. Only a hint: where the system cannot, the pages come
// as they are written.
void Prepara_Paginas(uchar *inicio, qint64 tamanho);

// The folder and the files that hold passwords or what a run read and did (the journals,
// the lock, the backup's parameter file and user script) are for administrators only: on
// POSIX readable and writable by their owner alone (0700 the folder, 0600 a file); on
// Windows an ACL of their own, inheriting nothing, that gives full control to
// Administrators, SYSTEM and the user running the program (the folder's entries inherit
// it). Each creates what is missing (a folder's last level only; a file empty) and gives
// what is already there the same rights. False, with the system's message in `erro`, when
// it cannot.
bool Cria_Pasta_Privada(const QString &caminhoWindows, QString &erro);
bool Cria_Arquivo_Privado(const QString &caminhoWindows, QString &erro);

// An exclusive lock on a file (created when missing, for administrators only as above),
// taken without waiting and held while the object lives. The system lets it go when the
// process ends, however it ends: only a living holder keeps others out, never what a file
// left behind holds. The file stays.
class Trava_Arquivo
{
public:
    enum class Estado { Obtida, Ocupada, Falhou };
    explicit Trava_Arquivo(const QString &caminhoWindows);
    ~Trava_Arquivo();
    Estado Situacao() const { return estado_; }
    // The system's message when the lock could not be taken for another reason than a holder.
    const QString &Falha() const { return falha_; }

private:
    struct Nativa;
    std::unique_ptr<Nativa> nativa_;
    Estado estado_ = Estado::Falhou;
    QString falha_;
};
