#pragma once

// The operating-system services of the tool on Windows, in plain C++ over Win32: wide
// strings in, wide strings out, no Qt. shared/plataforma_windows.cpp turns them into the
// Qt interface of shared/plataforma.h; this part builds with any Windows C++ compiler and
// its tests run without Qt.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

// A system call that failed: the system's error code and its message.
class Erro : public std::exception
{
public:
    explicit Erro(unsigned long codigo);
    unsigned long Codigo() const noexcept { return codigo_; }
    const std::wstring &Mensagem() const noexcept { return mensagem_; }
    const char *what() const noexcept override { return "falha de chamada ao sistema"; }

private:
    unsigned long codigo_;
    std::wstring mensagem_;
};

// The system's text for an error code, without the line break it ends with.
std::wstring Mensagem_Sistema(unsigned long codigo);

// 32-bit serial of the volume of a drive letter; nothing when the drive is not there.
std::optional<std::uint32_t> Serial_Volume(wchar_t letra);

// Blocks (true) or releases (false) keyboard and mouse; false when the system refused.
bool Bloqueia_Entrada(bool bloquear);

// True for a UNC path (\\server\share, with either slash, or \\?\UNC\server\share).
// Drive paths, mapped network drives included, are not.
bool Caminho_Unc(const std::wstring &caminho);

// This computer's NetBIOS name, as the suite records it (upper case, at most 15 characters).
std::wstring Nome_Computador();

// Ends a process and every process it started, and theirs, without a shell. False when the
// process is not there or could not be ended, and for this process or one it runs under:
// those are never ended.
bool Encerra_Arvore(unsigned long pid);

// True when the path names an existing file (not a folder).
bool Arquivo_Existe(const std::wstring &caminho);
// Deletes a file; raises Erro on failure.
void Exclui_Arquivo(const std::wstring &caminho);
// Renames a file or folder; never replaces an existing target; raises Erro on failure.
void Renomeia_Arquivo(const std::wstring &antigo, const std::wstring &novo);
// Puts a file in the place of another, replacing an existing file (never a folder) in one
// step; raises Erro on failure, both files then as they were.
void Substitui_Arquivo(const std::wstring &novo, const std::wstring &destino);

struct Entrada {
    std::wstring nome; // the name alone, without the folder
    bool pasta = false;
};
// The entries whose names match the last part of the path (`*` and `?`), every attribute
// accepted, "." and ".." left out. Nothing when the folder does not exist or the path is
// empty.
std::vector<Entrada> Procura_Arquivos(const std::wstring &padrao);

// The folder and the files for administrators only: an ACL of their own, inheriting
// nothing, with full control for Administrators, SYSTEM and the user running the program
// (the folder's entries inherit it). Each creates what is missing (a file empty) and gives
// what is already there the same ACL; raises Erro.
void Cria_Pasta_Privada(const std::wstring &caminho);
void Cria_Arquivo_Privado(const std::wstring &caminho);

// An exclusive lock on a file, created for administrators only as above, taken without waiting and held until the object goes or the
// process ends: the system lets it go then, however the process ended, so neither a crash
// nor a reboot leaves it taken. What the file holds plays no part.
class Trava
{
public:
    Trava() = default;
    Trava(const Trava &) = delete;
    Trava &operator=(const Trava &) = delete;
    ~Trava();
    // Opens the file (created when missing) and locks it; once per object. False when another
    // holder has the lock; raises Erro for any other failure.
    bool Obtem(const std::wstring &caminho);

private:
    void *arquivo_ = nullptr;
};

// Text in Windows-1252; characters it lacks (and the five code points it leaves
// unassigned) become '?'.
std::string Para_Ansi(const std::wstring &texto);
std::wstring De_Ansi(const std::string &bytes);

// Text files as the suite writes them: Windows-1252, each line ended by CR LF. The stream
// is written in binary; each call raises Erro on failure.
std::FILE *Abre_Texto(const std::wstring &caminho, bool acrescenta);
void Escreve_Linha(std::FILE *arquivo, const std::wstring &linha);
void Fecha_Texto(std::FILE *arquivo);

// A window program starts without a console: of its standard output and error, those that
// were not redirected go to the console of the process that started it (a command window),
// when it has one. Redirected ones stay as they are.
void Liga_Console_Do_Pai();

// Wide characters in UTF-8, and UTF-8 read back into wide characters.
std::string Utf8(const std::wstring &texto);
std::wstring De_Utf8(const std::string &bytes);

// Writes on standard output (or standard error), line breaks as CR LF: a console gets the
// wide characters themselves, anything else (a file, a pipe) the text in UTF-8. False when
// there is nowhere to write or the system refused.
bool Escreve_Padrao(bool erro, const std::wstring &texto);

} // namespace win32
