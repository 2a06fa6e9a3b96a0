#include "shared/win32/plataforma_win32_nucleo.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>
#include <tlhelp32.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace win32 {

namespace {

// A handle closed when it goes out of scope.
struct FechaHandle {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, FechaHandle>;

struct FechaBusca {
    void operator()(HANDLE h) const { FindClose(h); }
};

[[noreturn]] void falhou(DWORD codigo = GetLastError()) { throw Erro(codigo); }

} // namespace

Erro::Erro(unsigned long codigo) : codigo_(codigo), mensagem_(Mensagem_Sistema(codigo)) {}

std::wstring Mensagem_Sistema(unsigned long codigo)
{
    wchar_t *texto = nullptr;
    const DWORD tamanho = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, codigo, 0, reinterpret_cast<wchar_t *>(&texto), 0, nullptr);
    if (tamanho == 0 || !texto)
        return L"Erro do sistema " + std::to_wstring(codigo);
    std::wstring mensagem(texto, tamanho);
    LocalFree(texto);
    while (!mensagem.empty() && (mensagem.back() == L'\n' || mensagem.back() == L'\r'))
        mensagem.pop_back();
    return mensagem;
}

std::optional<std::uint32_t> Serial_Volume(wchar_t letra)
{
    const std::wstring raiz = std::wstring(1, letra) + L":\\";
    // An empty removable drive must not stop the program with a "no disk" box.
    DWORD modoAnterior = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &modoAnterior);
    DWORD serial = 0;
    const BOOL lido = GetVolumeInformationW(raiz.c_str(), nullptr, 0, &serial, nullptr, nullptr,
                                            nullptr, 0);
    SetThreadErrorMode(modoAnterior, nullptr);
    if (!lido)
        return std::nullopt;
    return static_cast<std::uint32_t>(serial);
}

bool Bloqueia_Entrada(bool bloquear) { return BlockInput(bloquear ? TRUE : FALSE) != FALSE; }

bool Caminho_Unc(const std::wstring &caminho)
{
    const auto barra = [&](std::size_t i) {
        return i < caminho.size() && (caminho[i] == L'\\' || caminho[i] == L'/');
    };
    if (!barra(0) || !barra(1))
        return false;
    // \\?\ and \\.\ prefix a local path, unless what follows is UNC\server\share.
    if (caminho.size() >= 4 && (caminho[2] == L'?' || caminho[2] == L'.') && barra(3)) {
        const std::wstring resto = caminho.substr(4, 3);
        return resto.size() == 3
               && CompareStringOrdinal(resto.c_str(), 3, L"UNC", 3, TRUE) == CSTR_EQUAL && barra(7);
    }
    return true;
}

std::wstring Nome_Computador()
{
    wchar_t nome[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD tamanho = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(nome, &tamanho))
        return {};
    return std::wstring(nome, tamanho);
}

namespace {

// One process of the tree, held open: while its handle is open its identifier cannot be
// given to another process, so a child found by its parent's identifier is truly its child.
struct Processo {
    DWORD pid;
    Handle handle;
    ULONGLONG criacao;
};

std::optional<ULONGLONG> criacaoDe(HANDLE h)
{
    FILETIME criacao{}, fim{}, nucleo{}, usuario{};
    if (!GetProcessTimes(h, &criacao, &fim, &nucleo, &usuario))
        return std::nullopt;
    return (static_cast<ULONGLONG>(criacao.dwHighDateTime) << 32) | criacao.dwLowDateTime;
}

std::optional<Processo> abreProcesso(DWORD pid)
{
    Handle h(OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE,
                         FALSE, pid));
    if (!h)
        return std::nullopt;
    const std::optional<ULONGLONG> criacao = criacaoDe(h.get());
    if (!criacao)
        return std::nullopt;
    return Processo{pid, std::move(h), *criacao};
}

bool terminou(const Processo &p) { return WaitForSingleObject(p.handle.get(), 0) == WAIT_OBJECT_0; }

// Every process of a snapshot with the identifier of its parent; empty when none is taken.
std::vector<std::pair<DWORD, DWORD>> processosComPais()
{
    std::vector<std::pair<DWORD, DWORD>> processos;
    Handle foto(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (foto.get() == INVALID_HANDLE_VALUE) {
        foto.release();
        return processos;
    }
    PROCESSENTRY32W entrada{};
    entrada.dwSize = sizeof(entrada);
    for (BOOL ha = Process32FirstW(foto.get(), &entrada); ha;
         ha = Process32NextW(foto.get(), &entrada))
        processos.emplace_back(entrada.th32ProcessID, entrada.th32ParentProcessID);
    return processos;
}

// This process and the processes it descends from. A parent identifier names a parent
// only while that process started before its child; the chain ends where it no longer does.
std::vector<DWORD> linhagemPropria()
{
    const std::vector<std::pair<DWORD, DWORD>> processos = processosComPais();
    std::vector<DWORD> linhagem{GetCurrentProcessId()};
    std::optional<ULONGLONG> criacaoFilho = criacaoDe(GetCurrentProcess());
    for (;;) {
        DWORD pai = 0;
        for (const auto &[pid, paiDoPid] : processos)
            if (pid == linhagem.back())
                pai = paiDoPid;
        if (pai == 0 || std::find(linhagem.begin(), linhagem.end(), pai) != linhagem.end())
            break;
        // One that cannot even be queried is kept, as an ancestor: it could not be ended anyway.
        Handle h(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pai));
        const std::optional<ULONGLONG> criacao = h ? criacaoDe(h.get()) : std::nullopt;
        if (criacao && criacaoFilho && *criacao > *criacaoFilho)
            break;
        linhagem.push_back(pai);
        if (!criacao)
            break;
        criacaoFilho = criacao;
    }
    return linhagem;
}

} // namespace

bool Encerra_Arvore(unsigned long pid)
{
    // Never this process nor one it runs under.
    const std::vector<DWORD> propria = linhagemPropria();
    if (pid == 0 || std::find(propria.begin(), propria.end(), pid) != propria.end())
        return false;
    std::optional<Processo> raiz = abreProcesso(pid);
    if (!raiz || terminou(*raiz))
        return false;
    // The root goes first, so it starts nothing new; each round then ends the children of
    // what has been ended, until a snapshot shows none left.
    if (!TerminateProcess(raiz->handle.get(), 1))
        return false;
    std::vector<Processo> arvore;
    arvore.push_back(std::move(*raiz));
    for (bool novos = true; novos;) {
        novos = false;
        for (const auto &[processo, paiDoProcesso] : processosComPais()) {
            // A parent identifier may be stale: this process and its own stay out whatever
            // they seem to descend from.
            bool conhecido = std::find(propria.begin(), propria.end(), processo) != propria.end();
            const Processo *pai = nullptr;
            for (const Processo &p : arvore) {
                conhecido = conhecido || p.pid == processo;
                if (p.pid == paiDoProcesso)
                    pai = &p;
            }
            if (conhecido || !pai)
                continue;
            const ULONGLONG criacaoPai = pai->criacao;
            std::optional<Processo> filho = abreProcesso(processo);
            // A process older than the one it names as parent outlived an earlier owner of
            // that identifier: it is not part of the tree.
            if (!filho || filho->criacao < criacaoPai)
                continue;
            TerminateProcess(filho->handle.get(), 1);
            arvore.push_back(std::move(*filho));
            novos = true;
        }
    }
    return true;
}

bool Arquivo_Existe(const std::wstring &caminho)
{
    const DWORD atributos = GetFileAttributesW(caminho.c_str());
    return atributos != INVALID_FILE_ATTRIBUTES && !(atributos & FILE_ATTRIBUTE_DIRECTORY);
}

void Exclui_Arquivo(const std::wstring &caminho)
{
    if (!DeleteFileW(caminho.c_str()))
        falhou();
}

void Renomeia_Arquivo(const std::wstring &antigo, const std::wstring &novo)
{
    // Without MOVEFILE_REPLACE_EXISTING the system refuses an existing target.
    if (!MoveFileExW(antigo.c_str(), novo.c_str(), 0))
        falhou();
}

void Substitui_Arquivo(const std::wstring &novo, const std::wstring &destino)
{
    // Written through to the disk before the call returns: the old file is only gone once
    // the new one holds its place.
    if (!MoveFileExW(novo.c_str(), destino.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        falhou();
}

std::vector<Entrada> Procura_Arquivos(const std::wstring &padrao)
{
    std::vector<Entrada> achados;
    if (padrao.empty())
        return achados;
    WIN32_FIND_DATAW dados{};
    const HANDLE busca = FindFirstFileExW(padrao.c_str(), FindExInfoBasic, &dados,
                                          FindExSearchNameMatch, nullptr, 0);
    if (busca == INVALID_HANDLE_VALUE)
        return achados;
    const std::unique_ptr<void, FechaBusca> fecha(busca);
    do {
        const std::wstring nome = dados.cFileName;
        if (nome == L"." || nome == L"..")
            continue;
        achados.push_back({nome, (dados.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(busca, &dados));
    return achados;
}

namespace {

// The text form of the user running this process's identifier (S-1-5-21-...).
std::wstring sidDoUsuario()
{
    HANDLE h = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &h))
        falhou();
    const Handle ficha(h);
    DWORD tamanho = 0;
    GetTokenInformation(h, TokenUser, nullptr, 0, &tamanho);
    std::vector<unsigned char> dados(tamanho);
    if (tamanho == 0 || !GetTokenInformation(h, TokenUser, dados.data(), tamanho, &tamanho))
        falhou();
    wchar_t *texto = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(dados.data())->User.Sid, &texto))
        falhou();
    std::wstring sid(texto);
    LocalFree(texto);
    return sid;
}

// The security of the private folder and files: full control (FA) for Administrators (BA),
// SYSTEM (SY) and this user, the list protected (P) from what the parent folder would add;
// on the folder each entry is inherited by what is made in it (OICI).
class Seguranca_Privada
{
public:
    explicit Seguranca_Privada(bool pasta)
    {
        const std::wstring heranca = pasta ? L"OICI" : L"";
        std::wstring texto = L"D:P";
        for (const std::wstring &quem : {std::wstring(L"BA"), std::wstring(L"SY"), sidDoUsuario()})
            texto += L"(A;" + heranca + L";FA;;;" + quem + L")";
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(texto.c_str(), SDDL_REVISION_1,
                                                                  &descritor_, nullptr))
            falhou();
        atributos_.lpSecurityDescriptor = descritor_;
    }
    ~Seguranca_Privada() { LocalFree(descritor_); }
    Seguranca_Privada(const Seguranca_Privada &) = delete;
    Seguranca_Privada &operator=(const Seguranca_Privada &) = delete;

    // For what is created.
    SECURITY_ATTRIBUTES *Atributos() { return &atributos_; }

    // For what was there already: by its handle (opened with WRITE_DAC), or by its name,
    // which also hands the inheritable entries down to what the folder holds.
    void Aplica(HANDLE h) const
    {
        confere(SetSecurityInfo(h, SE_FILE_OBJECT, Partes, nullptr, nullptr, lista(), nullptr));
    }
    void Aplica(const std::wstring &caminho) const
    {
        confere(SetNamedSecurityInfoW(const_cast<wchar_t *>(caminho.c_str()), SE_FILE_OBJECT, Partes,
                                      nullptr, nullptr, lista(), nullptr));
    }

private:
    static constexpr SECURITY_INFORMATION Partes =
        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION;

    PACL lista() const
    {
        BOOL presente = FALSE, padrao = FALSE;
        PACL acl = nullptr;
        GetSecurityDescriptorDacl(descritor_, &presente, &acl, &padrao);
        return acl;
    }
    static void confere(DWORD codigo)
    {
        if (codigo != ERROR_SUCCESS)
            falhou(codigo);
    }

    PSECURITY_DESCRIPTOR descritor_ = nullptr;
    SECURITY_ATTRIBUTES atributos_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

// Opens a file (created when missing, with the private security) with `acesso` and
// WRITE_DAC, and gives a file that was already there the same security.
Handle abrePrivado(const std::wstring &caminho, DWORD acesso)
{
    Seguranca_Privada seguranca(false);
    const HANDLE h = CreateFileW(caminho.c_str(), acesso | WRITE_DAC,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 seguranca.Atributos(), OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        falhou();
    Handle arquivo(h);
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        seguranca.Aplica(h);
    return arquivo;
}

} // namespace

void Cria_Pasta_Privada(const std::wstring &caminho)
{
    Seguranca_Privada seguranca(true);
    if (CreateDirectoryW(caminho.c_str(), seguranca.Atributos()))
        return;
    const DWORD codigo = GetLastError();
    const DWORD atributos = GetFileAttributesW(caminho.c_str());
    if (codigo != ERROR_ALREADY_EXISTS || atributos == INVALID_FILE_ATTRIBUTES
        || !(atributos & FILE_ATTRIBUTE_DIRECTORY))
        falhou(codigo);
    seguranca.Aplica(caminho);
}

void Cria_Arquivo_Privado(const std::wstring &caminho) { abrePrivado(caminho, READ_CONTROL); }

Trava::~Trava()
{
    if (arquivo_)
        CloseHandle(arquivo_);
}

bool Trava::Obtem(const std::wstring &caminho)
{
    // Open to every kind of sharing (the next copy must be able to open it to try the lock,
    // and a reader such as an indexer must never look like a running copy), and to
    // administrators only: nobody else can hold it to keep the program out.
    Handle arquivo = abrePrivado(caminho, GENERIC_READ | GENERIC_WRITE);
    const HANDLE h = arquivo.get();
    // The first byte, which may lie beyond the end of the file: the lock is the handle's,
    // not the contents'.
    OVERLAPPED inicio{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &inicio)) {
        const DWORD codigo = GetLastError();
        if (codigo == ERROR_LOCK_VIOLATION)
            return false;
        falhou(codigo);
    }
    arquivo_ = arquivo.release();
    return true;
}

namespace {

// Bytes 0x80 to 0x9F that Windows-1252 leaves unassigned; the system maps them to the C1
// control characters of the same value, which the suite's files never hold.
bool semCaractere(unsigned char b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

constexpr UINT Pagina_Ansi = 1252;

// The text of bytes in a code page, in wide characters.
std::wstring largos(UINT pagina, const std::string &bytes)
{
    if (bytes.empty())
        return {};
    const int tamanho = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(pagina, 0, bytes.data(), tamanho, nullptr, 0);
    std::wstring texto(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(pagina, 0, bytes.data(), tamanho, texto.data(), n);
    return texto;
}

} // namespace

std::string Para_Ansi(const std::wstring &texto)
{
    if (texto.empty())
        return {};
    const int tamanho = static_cast<int>(texto.size());
    const int bytes = WideCharToMultiByte(Pagina_Ansi, WC_NO_BEST_FIT_CHARS, texto.data(), tamanho,
                                          nullptr, 0, "?", nullptr);
    std::string ansi(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(Pagina_Ansi, WC_NO_BEST_FIT_CHARS, texto.data(), tamanho, ansi.data(),
                        bytes, "?", nullptr);
    for (char &c : ansi)
        if (semCaractere(static_cast<unsigned char>(c)))
            c = '?';
    return ansi;
}

std::wstring De_Ansi(const std::string &bytes) { return largos(Pagina_Ansi, bytes); }

namespace {

// The system's code of the last failed write or close of a C stream.
[[noreturn]] void falhouFluxo()
{
    const unsigned long codigo = _doserrno;
    falhou(codigo != 0 ? codigo : ERROR_WRITE_FAULT);
}

} // namespace

std::FILE *Abre_Texto(const std::wstring &caminho, bool acrescenta)
{
    HANDLE h = CreateFileW(caminho.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           acrescenta ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        falhou();
    const int descritor = _open_osfhandle(reinterpret_cast<intptr_t>(h),
                                          _O_BINARY | _O_WRONLY | (acrescenta ? _O_APPEND : 0));
    if (descritor < 0) {
        CloseHandle(h);
        falhou(ERROR_TOO_MANY_OPEN_FILES);
    }
    std::FILE *arquivo = _fdopen(descritor, acrescenta ? "ab" : "wb");
    if (!arquivo) {
        _close(descritor);
        falhou(ERROR_NOT_ENOUGH_MEMORY);
    }
    return arquivo;
}

void Escreve_Linha(std::FILE *arquivo, const std::wstring &linha)
{
    const std::string bytes = Para_Ansi(linha) + "\r\n";
    _doserrno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), arquivo) != bytes.size())
        falhouFluxo();
}

void Fecha_Texto(std::FILE *arquivo)
{
    _doserrno = 0;
    if (std::fclose(arquivo) != 0)
        falhouFluxo();
}

namespace {

bool valido(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

} // namespace

std::string Utf8(const std::wstring &texto)
{
    if (texto.empty())
        return {};
    const int tamanho = static_cast<int>(texto.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, texto.data(), tamanho, nullptr, 0, nullptr, nullptr);
    std::string saida(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, texto.data(), tamanho, saida.data(), bytes, nullptr, nullptr);
    return saida;
}

std::wstring De_Utf8(const std::string &bytes) { return largos(CP_UTF8, bytes); }

void Liga_Console_Do_Pai()
{
    const HANDLE saida = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE erro = GetStdHandle(STD_ERROR_HANDLE);
    if ((valido(saida) && valido(erro)) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (!valido(console))
        return;
    // Attaching may replace the handles the parent redirected: those stay.
    SetStdHandle(STD_OUTPUT_HANDLE, valido(saida) ? saida : console);
    SetStdHandle(STD_ERROR_HANDLE, valido(erro) ? erro : console);
}

bool Escreve_Padrao(bool erro, const std::wstring &texto)
{
    const HANDLE h = GetStdHandle(erro ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (!valido(h))
        return false;
    std::wstring linhas;
    linhas.reserve(texto.size() + texto.size() / 16);
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == L'\n' && (i == 0 || texto[i - 1] != L'\r'))
            linhas += L'\r';
        linhas += texto[i];
    }
    DWORD modo = 0;
    if (GetConsoleMode(h, &modo)) {
        // In pieces: older consoles refuse a single write of more than 64 KB.
        constexpr std::size_t Pedaco = 8192;
        for (std::size_t i = 0; i < linhas.size(); i += Pedaco) {
            const DWORD n = static_cast<DWORD>(std::min(Pedaco, linhas.size() - i));
            DWORD escritos = 0;
            if (!WriteConsoleW(h, linhas.data() + i, n, &escritos, nullptr))
                return false;
        }
        return true;
    }
    const std::string bytes = Utf8(linhas);
    DWORD escritos = 0;
    return WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &escritos, nullptr)
           && escritos == bytes.size();
}

} // namespace win32
