// manutencao.com, the console face of manutencao.exe. Typed in a command window,
// "manutencao --verifica" finds this program before the window program (the command
// processor tries .COM before .EXE): it starts manutencao.exe beside it with the same
// arguments, passes its standard output and error through, and ends with its exit code, so
// the command window waits for the answer as it does for any console tool. Plain Win32, no
// Qt: nothing to load but the system.

#include "shared/win32/plataforma_win32_nucleo.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace {

// The window program: this program's own path with ".exe" for its extension.
std::wstring programaJanela()
{
    std::wstring caminho(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
        if (n == 0)
            return {};
        if (n < caminho.size()) {
            caminho.resize(n);
            break;
        }
        caminho.resize(caminho.size() * 2);
    }
    const std::size_t ponto = caminho.find_last_of(L'.');
    const std::size_t barra = caminho.find_last_of(L"\\/");
    if (ponto != std::wstring::npos && (barra == std::wstring::npos || ponto > barra))
        caminho.resize(ponto);
    return caminho + L".exe";
}

// The arguments exactly as this program received them: its command line after its own
// name, which the system reads up to the closing quote when it starts with one, otherwise
// up to the first blank.
std::wstring argumentos()
{
    const wchar_t *linha = GetCommandLineW();
    if (*linha == L'"') {
        ++linha;
        while (*linha && *linha != L'"')
            ++linha;
        if (*linha)
            ++linha;
    } else {
        while (*linha && *linha != L' ' && *linha != L'\t')
            ++linha;
    }
    return linha;
}

// Bytes of `texto` that end on a whole UTF-8 character: a sequence cut by the pipe waits
// for the rest of it.
std::size_t inteiros(const std::string &texto)
{
    const std::size_t fim = texto.size();
    for (std::size_t volta = 1; volta <= 3 && volta <= fim; ++volta) {
        const auto c = static_cast<unsigned char>(texto[fim - volta]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: the lead byte is further back
        const std::size_t tamanho = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return tamanho > volta ? fim - volta : fim;
    }
    return fim;
}

// One of the window program's outputs, read from its pipe until the program closes it and
// written where this program's own output goes: a console gets the characters themselves,
// anything else (a file, a pipe) the bytes as they came, UTF-8 with CR LF.
struct Repasse {
    HANDLE leitura;
    bool erro;
};

DWORD WINAPI repassa(void *parametro)
{
    const Repasse &r = *static_cast<const Repasse *>(parametro);
    const HANDLE destino = GetStdHandle(r.erro ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD modo = 0;
    const bool console = GetConsoleMode(destino, &modo);
    std::string pendente;
    char bloco[4096];
    DWORD lidos = 0;
    while (ReadFile(r.leitura, bloco, sizeof(bloco), &lidos, nullptr) && lidos > 0) {
        if (!console) {
            DWORD escritos = 0;
            WriteFile(destino, bloco, lidos, &escritos, nullptr);
            continue;
        }
        pendente.append(bloco, lidos);
        const std::size_t n = inteiros(pendente);
        win32::Escreve_Padrao(r.erro, win32::De_Utf8(pendente.substr(0, n)));
        pendente.erase(0, n);
    }
    if (console && !pendente.empty())
        win32::Escreve_Padrao(r.erro, win32::De_Utf8(pendente));
    CloseHandle(r.leitura);
    return 0;
}

// A pipe whose writing end the window program inherits.
bool criaCano(HANDLE &leitura, HANDLE &escrita)
{
    SECURITY_ATTRIBUTES herdavel{static_cast<DWORD>(sizeof(SECURITY_ATTRIBUTES)), nullptr, TRUE};
    return CreatePipe(&leitura, &escrita, &herdavel, 0)
           && SetHandleInformation(leitura, HANDLE_FLAG_INHERIT, 0);
}

int falha(const std::wstring &oQue)
{
    win32::Escreve_Padrao(true, oQue + L": " + win32::Mensagem_Sistema(GetLastError()) + L"\n");
    return 1;
}

} // namespace

int wmain(int, wchar_t **)
{
    const std::wstring programa = programaJanela();
    std::wstring linha = L"\"" + programa + L"\"" + argumentos();

    HANDLE saidaLe = nullptr, saidaEscreve = nullptr, erroLe = nullptr, erroEscreve = nullptr;
    if (!criaCano(saidaLe, saidaEscreve) || !criaCano(erroLe, erroEscreve))
        return falha(L"Não foi possível criar a saída de " + programa);
    STARTUPINFOW inicio{};
    inicio.cb = sizeof(inicio);
    inicio.dwFlags = STARTF_USESTDHANDLES;
    inicio.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    inicio.hStdOutput = saidaEscreve;
    inicio.hStdError = erroEscreve;
    PROCESS_INFORMATION processo{};
    // Its outputs are pipes, so the window program never takes this console: closing the
    // command window or Ctrl+C typed in it cannot end a run midway.
    if (!CreateProcessW(programa.c_str(), linha.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &inicio, &processo))
        return falha(L"Não foi possível iniciar " + programa);
    CloseHandle(processo.hThread);
    // Only the program holds the writing ends now: each pipe ends when the program does.
    CloseHandle(saidaEscreve);
    CloseHandle(erroEscreve);

    // Static: a reader still waiting on a pipe when this function returns reads nothing freed.
    static Repasse saida{saidaLe, false};
    static Repasse erro{erroLe, true};
    HANDLE leitores[2] = {CreateThread(nullptr, 0, repassa, &saida, 0, nullptr),
                          CreateThread(nullptr, 0, repassa, &erro, 0, nullptr)};
    WaitForSingleObject(processo.hProcess, INFINITE);
    DWORD codigo = 1;
    GetExitCodeProcess(processo.hProcess, &codigo);
    CloseHandle(processo.hProcess);
    // What the program wrote is in the pipes already; a process it left running that still
    // holds them does not keep the command window waiting.
    WaitForMultipleObjects(2, leitores, TRUE, 5000);
    return static_cast<int>(codigo);
}
