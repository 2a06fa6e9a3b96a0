// Tests of the Win32 core of the platform layer. Plain C++ and Win32: it runs on Windows and
// under Wine. Usage: tst_plataforma_win32 <file of common cases>.
// Started as "--arvore N <folder>" it is one process of the tree the tests end: it records
// its identifier in the folder, starts N children of level N-1 and waits. Started as
// "--escreve" it writes on its standard output and error as the program answers an option.

#include "shared/win32/plataforma_win32_nucleo.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

using namespace win32;

namespace {

int falhas = 0;
std::wstring casoAtual;

void verifica(bool ok, const char *condicao, int linha)
{
    if (ok)
        return;
    ++falhas;
    std::printf("FAIL line %d%s%s: %s\n", linha, casoAtual.empty() ? "" : ", case ",
                Utf8(casoAtual).c_str(), condicao);
}
#define VERIFICA(condicao) verifica(static_cast<bool>(condicao), #condicao, __LINE__)

// The error a call raised; 0 when it raised none.
unsigned long erroDe(const std::function<void()> &chamada)
{
    try {
        chamada();
    } catch (const Erro &e) {
        // Every failure carries the system's own text for its code.
        VERIFICA(!e.Mensagem().empty() && e.Mensagem() == Mensagem_Sistema(e.Codigo()));
        return e.Codigo();
    }
    return 0;
}

// --- files and folders ---------------------------------------------------------------

std::string leArquivo(const std::wstring &caminho)
{
    HANDLE h = CreateFileW(caminho.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<cannot open>";
    std::string conteudo;
    char bloco[4096];
    DWORD lidos = 0;
    while (ReadFile(h, bloco, sizeof(bloco), &lidos, nullptr) && lidos > 0)
        conteudo.append(bloco, lidos);
    CloseHandle(h);
    return conteudo;
}

void gravaArquivo(const std::wstring &caminho, const std::string &conteudo)
{
    HANDLE h = CreateFileW(caminho.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    VERIFICA(h != INVALID_HANDLE_VALUE);
    DWORD escritos = 0;
    VERIFICA(WriteFile(h, conteudo.data(), static_cast<DWORD>(conteudo.size()), &escritos,
                       nullptr));
    CloseHandle(h);
}

void removeArvore(const std::wstring &pasta)
{
    WIN32_FIND_DATAW dados{};
    HANDLE busca = FindFirstFileW((pasta + L"\\*").c_str(), &dados);
    if (busca != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring nome = dados.cFileName;
            if (nome == L"." || nome == L"..")
                continue;
            const std::wstring caminho = pasta + L"\\" + nome;
            SetFileAttributesW(caminho.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (dados.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeArvore(caminho);
            else
                DeleteFileW(caminho.c_str());
        } while (FindNextFileW(busca, &dados));
        FindClose(busca);
    }
    RemoveDirectoryW(pasta.c_str());
}

// A fresh, empty work folder for each case.
class PastaTemporaria
{
public:
    PastaTemporaria()
    {
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        static int serie = 0;
        caminho_ = std::wstring(temp) + L"tst_plataforma_win32_"
                   + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serie);
        removeArvore(caminho_);
        VERIFICA(CreateDirectoryW(caminho_.c_str(), nullptr));
    }
    ~PastaTemporaria() { removeArvore(caminho_); }
    std::wstring operator/(const std::wstring &relativo) const
    {
        return caminho_ + L"\\" + relativo;
    }
    const std::wstring &caminho() const { return caminho_; }

private:
    std::wstring caminho_;
};

std::vector<std::wstring> palavras(const std::wstring &texto)
{
    std::vector<std::wstring> lista;
    std::size_t i = 0;
    while (i < texto.size()) {
        const std::size_t fim = std::min(texto.find(L' ', i), texto.size());
        if (fim > i)
            lista.push_back(texto.substr(i, fim - i));
        i = fim + 1;
    }
    std::sort(lista.begin(), lista.end());
    return lista;
}

std::wstring comBarrasInvertidas(std::wstring caminho)
{
    std::replace(caminho.begin(), caminho.end(), L'/', L'\\');
    return caminho;
}

// Creates the entries of a folder written as in the file of common cases.
void povoa(const PastaTemporaria &pasta, const std::wstring &descricao)
{
    for (std::wstring entrada : palavras(descricao)) {
        const bool oculta = entrada.back() == L'!';
        if (oculta)
            entrada.pop_back();
        const std::size_t igual = entrada.find(L'=');
        std::wstring caminho;
        if (igual == std::wstring::npos) {
            caminho = pasta / comBarrasInvertidas(entrada.substr(0, entrada.size() - 1));
            VERIFICA(CreateDirectoryW(caminho.c_str(), nullptr));
        } else {
            caminho = pasta / comBarrasInvertidas(entrada.substr(0, igual));
            gravaArquivo(caminho, Utf8(entrada.substr(igual + 1)));
        }
        if (oculta) {
            const DWORD atributos = GetFileAttributesW(caminho.c_str()) | FILE_ATTRIBUTE_HIDDEN
                                    | FILE_ATTRIBUTE_SYSTEM;
            VERIFICA(SetFileAttributesW(caminho.c_str(), atributos));
            VERIFICA((GetFileAttributesW(caminho.c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0);
        }
    }
}

// The entries of a folder, in the same notation (without the hidden marks), sorted.
void listaEm(const std::wstring &base, const std::wstring &prefixo,
             std::vector<std::wstring> &lista)
{
    WIN32_FIND_DATAW dados{};
    HANDLE busca = FindFirstFileW((base + prefixo + L"*").c_str(), &dados);
    if (busca == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring nome = dados.cFileName;
        if (nome == L"." || nome == L"..")
            continue;
        const std::wstring relativo = prefixo + nome;
        std::wstring notacao = relativo;
        std::replace(notacao.begin(), notacao.end(), L'\\', L'/');
        if (dados.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            lista.push_back(notacao + L"/");
            listaEm(base, relativo + L"\\", lista);
        } else {
            lista.push_back(notacao + L"=" + De_Utf8(leArquivo(base + relativo)));
        }
    } while (FindNextFileW(busca, &dados));
    FindClose(busca);
}

std::vector<std::wstring> lista(const PastaTemporaria &pasta)
{
    std::vector<std::wstring> entradas;
    listaEm(pasta.caminho() + L"\\", L"", entradas);
    std::sort(entradas.begin(), entradas.end());
    return entradas;
}

// --- the file of common cases --------------------------------------------------------

struct Caso {
    std::wstring tipo;
    std::wstring nome;
    std::vector<std::wstring> campos;
};

std::wstring apara(const std::wstring &texto)
{
    const std::size_t inicio = texto.find_first_not_of(L" \t\r");
    if (inicio == std::wstring::npos)
        return {};
    return texto.substr(inicio, texto.find_last_not_of(L" \t\r") - inicio + 1);
}

std::vector<Caso> lerCasos(const std::wstring &arquivo)
{
    std::vector<Caso> casos;
    const std::wstring texto = De_Utf8(leArquivo(arquivo));
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        std::size_t fim = texto.find(L'\n', inicio);
        if (fim == std::wstring::npos)
            fim = texto.size();
        const std::wstring linha = apara(texto.substr(inicio, fim - inicio));
        inicio = fim + 1;
        if (linha.empty() || linha.front() == L'#')
            continue;
        std::vector<std::wstring> campos;
        std::size_t de = 0;
        for (std::size_t ate; (ate = linha.find(L'|', de)) != std::wstring::npos; de = ate + 1)
            campos.push_back(apara(linha.substr(de, ate - de)));
        campos.push_back(apara(linha.substr(de)));
        if (campos.size() < 2)
            continue;
        casos.push_back({campos[0], campos[1], {campos.begin() + 2, campos.end()}});
    }
    return casos;
}

// \uXXXX stands for one character.
std::wstring texto(const std::wstring &campo)
{
    std::wstring saida;
    for (std::size_t i = 0; i < campo.size(); ++i) {
        if (campo.compare(i, 2, L"\\u") == 0 && i + 6 <= campo.size()) {
            saida.push_back(static_cast<wchar_t>(std::stoul(campo.substr(i + 2, 4), nullptr, 16)));
            i += 5;
        } else {
            saida.push_back(campo[i]);
        }
    }
    return saida;
}

// \xHH stands for one byte; the rest is ASCII.
std::string bytes(const std::wstring &campo)
{
    std::string saida;
    for (std::size_t i = 0; i < campo.size(); ++i) {
        if (campo.compare(i, 2, L"\\x") == 0 && i + 4 <= campo.size()) {
            saida.push_back(static_cast<char>(std::stoul(campo.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            saida.push_back(static_cast<char>(campo[i]));
        }
    }
    return saida;
}

std::vector<Caso> doTipo(const std::vector<Caso> &casos, const std::wstring &tipo,
                         std::size_t campos)
{
    std::vector<Caso> selecionados;
    for (const Caso &c : casos)
        if (c.tipo == tipo) {
            casoAtual = c.nome;
            VERIFICA(c.campos.size() == campos);
            if (c.campos.size() == campos)
                selecionados.push_back(c);
        }
    casoAtual.clear();
    VERIFICA(!selecionados.empty());
    return selecionados;
}

// --- tests -----------------------------------------------------------------------------

void textosComuns(const std::vector<Caso> &casos)
{
    for (const Caso &c : doTipo(casos, L"texto", 2)) {
        casoAtual = c.nome;
        const std::string esperado = bytes(c.campos[1]);
        VERIFICA(Para_Ansi(texto(c.campos[0])) == esperado);
        PastaTemporaria pasta;
        std::FILE *arquivo = Abre_Texto(pasta / L"ANSI.TXT", false);
        Escreve_Linha(arquivo, texto(c.campos[0]));
        Fecha_Texto(arquivo);
        VERIFICA(leArquivo(pasta / L"ANSI.TXT") == esperado + "\r\n");
    }
    casoAtual.clear();
}

void arquivosDeTexto()
{
    PastaTemporaria pasta;
    const std::wstring caminho = pasta / L"BACKUP.BAT";
    std::FILE *arquivo = Abre_Texto(caminho, false);
    Escreve_Linha(arquivo, L"primeira linha, mais longa que a segunda");
    Escreve_Linha(arquivo, L"segunda");
    Fecha_Texto(arquivo);
    // Created again, the file is overwritten whole, not over its start.
    arquivo = Abre_Texto(caminho, false);
    Escreve_Linha(arquivo, L"nova");
    Escreve_Linha(arquivo, L"");
    Fecha_Texto(arquivo);
    VERIFICA(leArquivo(caminho) == "nova\r\n\r\n");

    // Appending creates a missing file, then adds at its end.
    const std::wstring relatorio = pasta / L"RELATORIO.TXT";
    for (const wchar_t *linha : {L"um", L"dois"}) {
        arquivo = Abre_Texto(relatorio, true);
        Escreve_Linha(arquivo, linha);
        Fecha_Texto(arquivo);
    }
    VERIFICA(leArquivo(relatorio) == "um\r\ndois\r\n");

    for (bool acrescenta : {false, true})
        VERIFICA(erroDe([&] { Abre_Texto(pasta / L"NaoExiste\\X.TXT", acrescenta); })
                 == ERROR_PATH_NOT_FOUND);

    // Every assigned byte comes back as itself.
    for (int b = 1; b < 256; ++b) {
        const std::string um(1, static_cast<char>(b));
        const bool livre = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        VERIFICA(Para_Ansi(De_Ansi(um)) == (livre ? "?" : um));
    }
    VERIFICA(De_Ansi("\xE7\xE3o\x80") == L"ção€");
}

void renomeiaComuns(const std::vector<Caso> &casos)
{
    for (const Caso &c : doTipo(casos, L"renomeia", 5)) {
        casoAtual = c.nome;
        PastaTemporaria pasta;
        povoa(pasta, c.campos[0]);
        const unsigned long erro = erroDe(
            [&] { Renomeia_Arquivo(pasta / c.campos[1], pasta / c.campos[2]); });
        VERIFICA((erro == 0) == (c.campos[3] == L"ok"));
        VERIFICA(lista(pasta) == palavras(c.campos[4]));
    }
    casoAtual.clear();
    PastaTemporaria pasta;
    povoa(pasta, L"a.txt=A b.txt=B");
    VERIFICA(erroDe([&] { Renomeia_Arquivo(pasta / L"a.txt", pasta / L"B.TXT"); })
             == ERROR_ALREADY_EXISTS);
}

void substituiComuns(const std::vector<Caso> &casos)
{
    for (const Caso &c : doTipo(casos, L"substitui", 5)) {
        casoAtual = c.nome;
        PastaTemporaria pasta;
        povoa(pasta, c.campos[0]);
        const unsigned long erro = erroDe(
            [&] { Substitui_Arquivo(pasta / c.campos[1], pasta / c.campos[2]); });
        VERIFICA((erro == 0) == (c.campos[3] == L"ok"));
        VERIFICA(lista(pasta) == palavras(c.campos[4]));
    }
    casoAtual.clear();
}

void procuraComuns(const std::vector<Caso> &casos)
{
    for (const Caso &c : doTipo(casos, L"procura", 3)) {
        casoAtual = c.nome;
        PastaTemporaria pasta;
        povoa(pasta, c.campos[0]);
        std::vector<std::wstring> achados;
        for (const Entrada &e : Procura_Arquivos(pasta / c.campos[1]))
            achados.push_back(e.nome + (e.pasta ? L"/" : L""));
        std::sort(achados.begin(), achados.end());
        VERIFICA(achados == palavras(c.campos[2]));
    }
    casoAtual.clear();
    VERIFICA(Procura_Arquivos(L"").empty());
}

void exclui()
{
    PastaTemporaria pasta;
    povoa(pasta, L"x.txt=X pasta/");
    VERIFICA(Arquivo_Existe(pasta / L"x.txt"));
    VERIFICA(!Arquivo_Existe(pasta / L"pasta"));
    VERIFICA(erroDe([&] { Exclui_Arquivo(pasta / L"x.txt"); }) == 0);
    VERIFICA(!Arquivo_Existe(pasta / L"x.txt"));
    VERIFICA(erroDe([&] { Exclui_Arquivo(pasta / L"x.txt"); }) == ERROR_FILE_NOT_FOUND);
    // A folder is not deleted as a file.
    VERIFICA(erroDe([&] { Exclui_Arquivo(pasta / L"pasta"); }) != 0);
    VERIFICA(lista(pasta) == std::vector<std::wstring>{L"pasta/"});
}

void excluiComuns(const std::vector<Caso> &casos)
{
    for (const Caso &c : doTipo(casos, L"exclui", 4)) {
        casoAtual = c.nome;
        PastaTemporaria pasta;
        povoa(pasta, c.campos[0]);
        const unsigned long erro = erroDe([&] { Exclui_Arquivo(pasta / c.campos[1]); });
        VERIFICA((erro == 0) == (c.campos[2] == L"ok"));
        VERIFICA(lista(pasta) == palavras(c.campos[3]));
    }
    casoAtual.clear();
}

void existeComuns(const std::vector<Caso> &casos)
{
    for (const Caso &c : doTipo(casos, L"existe", 3)) {
        casoAtual = c.nome;
        PastaTemporaria pasta;
        povoa(pasta, c.campos[0]);
        VERIFICA(Arquivo_Existe(pasta / c.campos[1]) == (c.campos[2] == L"sim"));
    }
    casoAtual.clear();
}

void caminhoUnc()
{
    const struct {
        const wchar_t *caminho;
        bool unc;
    } casos[] = {
        {L"\\\\SRV\\Quelvani", true},
        {L"//SRV/Quelvani", true},
        {L"\\/SRV\\Quelvani", true},
        {L"\\\\?\\UNC\\SRV\\Quelvani", true},
        {L"\\\\?\\unc\\SRV\\Quelvani", true},
        {L"C:\\Quelvani", false},
        {L"C:/Quelvani", false},
        {L"Z:\\Quelvani", false},
        {L"\\\\?\\C:\\Quelvani", false},
        {L"\\\\.\\C:\\Quelvani", false},
        {L"\\\\?\\UNCX\\Quelvani", false},
        {L"\\Quelvani", false},
        {L"Quelvani", false},
        {L"", false},
    };
    for (const auto &c : casos) {
        casoAtual = c.caminho;
        VERIFICA(Caminho_Unc(c.caminho) == c.unc);
    }
    casoAtual.clear();
}

void serialDoVolume()
{
    const std::optional<std::uint32_t> serial = Serial_Volume(L'C');
    VERIFICA(serial.has_value());
    VERIFICA(Serial_Volume(L'c') == serial);
    // A letter no drive uses has no serial.
    const DWORD unidades = GetLogicalDrives();
    for (int i = 25; i >= 3; --i)
        if (!(unidades & (1u << i))) {
            VERIFICA(!Serial_Volume(static_cast<wchar_t>(L'A' + i)).has_value());
            break;
        }
}

void nomeDoComputador()
{
    const std::wstring nome = Nome_Computador();
    VERIFICA(!nome.empty() && nome.size() <= 15);
    VERIFICA(std::none_of(nome.begin(), nome.end(), [](wchar_t c) { return std::iswlower(c); }));
    // The same name the system gives its programs in the environment.
    wchar_t ambiente[64] = {};
    GetEnvironmentVariableW(L"COMPUTERNAME", ambiente, 64);
    VERIFICA(nome == ambiente);
}

void bloqueiaEntrada()
{
    // Only an administrator may block input, and a stub may refuse it: the call must
    // simply return, and input is released in every case.
    Bloqueia_Entrada(true);
    Bloqueia_Entrada(false);
}

// --- a process tree ------------------------------------------------------------------

std::wstring programa()
{
    wchar_t caminho[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, caminho, MAX_PATH + 1);
    return caminho;
}

// This program again, in one of its helper roles.
HANDLE iniciaCom(const std::wstring &argumentos)
{
    std::wstring linha = L"\"" + programa() + L"\" " + argumentos;
    STARTUPINFOW inicio{};
    inicio.cb = sizeof(inicio);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, linha.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &inicio, &info))
        return nullptr;
    CloseHandle(info.hThread);
    return info.hProcess;
}

HANDLE inicia(int nivel, const std::wstring &pasta)
{
    return iniciaCom(L"--arvore " + std::to_wstring(nivel) + L" \"" + pasta + L"\"");
}

int membroDaArvore(int nivel, const std::wstring &pasta)
{
    gravaArquivo(pasta + L"\\" + std::to_wstring(GetCurrentProcessId()) + L".pid", "");
    for (int i = 0; i < nivel; ++i)
        if (HANDLE h = inicia(nivel - 1, pasta))
            CloseHandle(h);
    Sleep(INFINITE);
    return 0;
}

// A chain of processes under the test, each starting the next; the last plays the tool and
// tries to end the tree of the first (`alvo`, 0 for the first itself), one it runs under.
int membroDaLinhagem(int nivel, DWORD alvo, const std::wstring &pasta)
{
    if (alvo == 0)
        alvo = GetCurrentProcessId();
    if (nivel == 0) {
        gravaArquivo(pasta + L"\\resultado", Encerra_Arvore(alvo) ? "1" : "0");
        return 0;
    }
    if (HANDLE h = iniciaCom(L"--linhagem " + std::to_wstring(nivel - 1) + L" "
                             + std::to_wstring(alvo) + L" \"" + pasta + L"\""))
        CloseHandle(h);
    Sleep(INFINITE);
    return 0;
}

std::vector<DWORD> pidsEm(const std::wstring &pasta)
{
    std::vector<DWORD> pids;
    WIN32_FIND_DATAW dados{};
    HANDLE busca = FindFirstFileW((pasta + L"\\*.pid").c_str(), &dados);
    if (busca == INVALID_HANDLE_VALUE)
        return pids;
    do
        pids.push_back(std::stoul(dados.cFileName));
    while (FindNextFileW(busca, &dados));
    FindClose(busca);
    return pids;
}

void encerraArvore()
{
    PastaTemporaria arvore, avulso;
    // A root with two children and a grandchild under each; and one process outside it.
    HANDLE raiz = inicia(2, arvore.caminho());
    HANDLE outro = inicia(0, avulso.caminho());
    VERIFICA(raiz && outro);
    if (!raiz || !outro)
        return;
    // Each process writes its pid file once it runs; under load that may take seconds for
    // each of the tree's three generations, started one after the other.
    std::vector<DWORD> pids, avulsos;
    for (int espera = 0; espera < 1200; ++espera) {
        pids = pidsEm(arvore.caminho());
        avulsos = pidsEm(avulso.caminho());
        if (pids.size() == 5 && avulsos.size() == 1)
            break;
        Sleep(100);
    }
    VERIFICA(pids.size() == 5);
    VERIFICA(avulsos.size() == 1);
    std::vector<HANDLE> membros;
    for (DWORD pid : pids)
        if (HANDLE h = OpenProcess(
                SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid))
            membros.push_back(h);
    VERIFICA(membros.size() == 5);

    VERIFICA(Encerra_Arvore(GetProcessId(raiz)));
    VERIFICA(WaitForMultipleObjects(static_cast<DWORD>(membros.size()), membros.data(), TRUE, 60000)
             < WAIT_OBJECT_0 + membros.size());
    for (HANDLE h : membros) {
        DWORD codigo = 0;
        VERIFICA(GetExitCodeProcess(h, &codigo) && codigo == 1);
        // Left running by a fault, a member would hold the test's output open.
        TerminateProcess(h, 2);
        CloseHandle(h);
    }
    VERIFICA(WaitForSingleObject(outro, 0) == WAIT_TIMEOUT);

    // Ended already, this process, or no process at all: nothing to end.
    VERIFICA(!Encerra_Arvore(GetProcessId(raiz)));
    VERIFICA(!Encerra_Arvore(GetCurrentProcessId()));
    VERIFICA(!Encerra_Arvore(0));

    VERIFICA(Encerra_Arvore(GetProcessId(outro)));
    VERIFICA(WaitForSingleObject(outro, 60000) == WAIT_OBJECT_0);
    TerminateProcess(outro, 2);
    CloseHandle(raiz);
    CloseHandle(outro);
}

// --- the lock against a second copy -------------------------------------------------

// Started as "--trava <file>": holds the lock, says so by creating <file>.pronta, and waits.
int donoDaTrava(const std::wstring &arquivo)
{
    Trava trava;
    if (!trava.Obtem(arquivo))
        return 3;
    gravaArquivo(arquivo + L".pronta", "");
    Sleep(INFINITE);
    return 0;
}

void trava()
{
    PastaTemporaria pasta;
    const std::wstring arquivo = pasta / L"Manutencao.lock";
    // Whatever a file left behind holds plays no part.
    gravaArquivo(arquivo, std::string("\xff\x00lixo", 7));
    {
        Trava primeira;
        VERIFICA(primeira.Obtem(arquivo));
        Trava segunda;
        VERIFICA(!segunda.Obtem(arquivo));
    }
    VERIFICA(Trava().Obtem(arquivo));

    // Another process holds it until it is killed; then it is free again.
    const std::wstring linha = L"\"" + programa() + L"\" --trava \"" + arquivo + L"\"";
    STARTUPINFOW inicio{};
    inicio.cb = sizeof(inicio);
    PROCESS_INFORMATION info{};
    VERIFICA(CreateProcessW(nullptr, std::wstring(linha).data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &inicio, &info));
    if (!info.hProcess)
        return;
    CloseHandle(info.hThread);
    for (int espera = 0; espera < 1200 && !Arquivo_Existe(arquivo + L".pronta"); ++espera)
        Sleep(100);
    VERIFICA(Arquivo_Existe(arquivo + L".pronta"));
    VERIFICA(!Trava().Obtem(arquivo));
    TerminateProcess(info.hProcess, 1);
    VERIFICA(WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    // The system may take a moment to let go of a dead process's locks.
    bool obtida = false;
    for (int espera = 0; espera < 300 && !obtida; ++espera) {
        obtida = Trava().Obtem(arquivo);
        if (!obtida)
            Sleep(100);
    }
    VERIFICA(obtida);

    VERIFICA(erroDe([&] { Trava().Obtem(pasta / L"NaoExiste\\Manutencao.lock"); })
             == ERROR_PATH_NOT_FOUND);
}

// --- for administrators only -----------------------------------------------------------

// One entry of an ACL as the system reads it back.
struct EntradaAcl {
    std::wstring sid;
    DWORD mascara;
    BYTE heranca;
    bool operator==(const EntradaAcl &) const = default;
};

struct Acl {
    bool lida = false;
    bool protegida = false; // inherits nothing from its folder
    std::vector<EntradaAcl> entradas;
};

std::wstring textoDoSid(PSID sid)
{
    wchar_t *texto = nullptr;
    if (!ConvertSidToStringSidW(sid, &texto))
        return L"?";
    std::wstring resultado(texto);
    LocalFree(texto);
    return resultado;
}

Acl aclDe(const std::wstring &caminho)
{
    Acl acl;
    PACL lista = nullptr;
    PSECURITY_DESCRIPTOR descritor = nullptr;
    if (GetNamedSecurityInfoW(caminho.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &lista, nullptr, &descritor)
        != ERROR_SUCCESS)
        return acl;
    SECURITY_DESCRIPTOR_CONTROL controle = 0;
    DWORD revisao = 0;
    GetSecurityDescriptorControl(descritor, &controle, &revisao);
    acl.lida = lista != nullptr;
    acl.protegida = (controle & SE_DACL_PROTECTED) != 0;
    for (DWORD i = 0; lista && i < lista->AceCount; ++i) {
        void *entrada = nullptr;
        GetAce(lista, i, &entrada);
        const auto *cabeca = static_cast<const ACE_HEADER *>(entrada);
        if (cabeca->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            acl.entradas.push_back({L"tipo " + std::to_wstring(cabeca->AceType), 0, cabeca->AceFlags});
            continue;
        }
        auto *permite = static_cast<ACCESS_ALLOWED_ACE *>(entrada);
        acl.entradas.push_back({textoDoSid(&permite->SidStart), permite->Mask, cabeca->AceFlags});
    }
    LocalFree(descritor);
    return acl;
}

std::wstring sidDesteUsuario()
{
    HANDLE ficha = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &ficha);
    DWORD tamanho = 0;
    GetTokenInformation(ficha, TokenUser, nullptr, 0, &tamanho);
    std::vector<unsigned char> dados(tamanho);
    const bool lido = tamanho > 0 && GetTokenInformation(ficha, TokenUser, dados.data(), tamanho, &tamanho);
    CloseHandle(ficha);
    return lido ? textoDoSid(reinterpret_cast<TOKEN_USER *>(dados.data())->User.Sid) : L"?";
}

// Full control for Administrators, SYSTEM and this user, nothing else.
std::vector<EntradaAcl> soAdministradores(BYTE heranca)
{
    return {{L"S-1-5-32-544", FILE_ALL_ACCESS, heranca},
            {L"S-1-5-18", FILE_ALL_ACCESS, heranca},
            {sidDesteUsuario(), FILE_ALL_ACCESS, heranca}};
}

// Wine keeps no ACL of a file: it turns the one given into the Unix rights of the file and
// reads them back as an ACL of the owner, SYSTEM and, when others may read, Everyone. It
// does so for a file or folder created with an ACL; an ACL given to one already there
// leaves it open to others (0775) whatever it says.
bool sobWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// For administrators only, as the system reads it back; `nova`: created that way.
void verificaPrivado(const std::wstring &caminho, BYTE heranca, bool nova)
{
    const Acl acl = aclDe(caminho);
    VERIFICA(acl.lida);
    if (!sobWine()) {
        VERIFICA(acl.protegida);
        VERIFICA(acl.entradas == soAdministradores(heranca));
    } else if (nova) {
        VERIFICA(std::none_of(acl.entradas.begin(), acl.entradas.end(),
                              [](const EntradaAcl &e) { return e.sid == L"S-1-1-0"; }));
    }
}

void privados()
{
    PastaTemporaria pasta;
    const BYTE herdada = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

    // New: the folder hands its entries down, a file holds them as its own.
    const std::wstring nova = pasta / L"Manutencao";
    Cria_Pasta_Privada(nova);
    verificaPrivado(nova, herdada, true);
    Cria_Arquivo_Privado(nova + L"\\Parametros");
    verificaPrivado(nova + L"\\Parametros", 0, true);
    VERIFICA(leArquivo(nova + L"\\Parametros").empty());
    Trava trava;
    VERIFICA(trava.Obtem(nova + L"\\Manutencao.lock"));
    verificaPrivado(nova + L"\\Manutencao.lock", 0, true);

    // There already, open to everyone as the folder gave it: the same rights, the contents
    // as they were. A second call changes nothing.
    const std::wstring antiga = pasta / L"Antiga";
    VERIFICA(CreateDirectoryW(antiga.c_str(), nullptr));
    gravaArquivo(antiga + L"\\Drop_Create_User.sql", "SYSTEM/DRAVON\r\n");
    for (int vez = 0; vez < 2; ++vez) {
        Cria_Pasta_Privada(antiga);
        verificaPrivado(antiga, herdada, false);
        Cria_Arquivo_Privado(antiga + L"\\Drop_Create_User.sql");
        verificaPrivado(antiga + L"\\Drop_Create_User.sql", 0, false);
        VERIFICA(leArquivo(antiga + L"\\Drop_Create_User.sql") == "SYSTEM/DRAVON\r\n");
    }

    // What cannot be made says why.
    gravaArquivo(pasta / L"Arquivo", "x");
    VERIFICA(erroDe([&] { Cria_Pasta_Privada(pasta / L"Arquivo"); }) == ERROR_ALREADY_EXISTS);
    VERIFICA(erroDe([&] { Cria_Pasta_Privada(pasta / L"NaoExiste\\Manutencao"); }) == ERROR_PATH_NOT_FOUND);
    VERIFICA(erroDe([&] { Cria_Arquivo_Privado(pasta / L"NaoExiste\\Parametros"); }) == ERROR_PATH_NOT_FOUND);
}

// --- standard output of a window program ----------------------------------------------

const std::wstring textoSaida = L"Versão 1.0.0\nAtenção: ç\r\nfim\n";
const std::wstring textoErro = L"Diário da execução não gravado\n";

// As the program answers an option: takes its parent's console, then writes.
int escreveNaSaida()
{
    Liga_Console_Do_Pai();
    const bool saida = Escreve_Padrao(false, textoSaida);
    const bool erro = Escreve_Padrao(true, textoErro);
    return (saida ? 0 : 1) + (erro ? 0 : 2);
}

// Started without a console of its own, as a window program is, with its standard error
// (and its output, when asked) redirected to files.
DWORD escreveRedirecionado(const PastaTemporaria &pasta, bool comSaida)
{
    SECURITY_ATTRIBUTES herdado{sizeof(herdado), nullptr, TRUE};
    const auto cria = [&](const wchar_t *nome) {
        return CreateFileW((pasta / nome).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &herdado,
                           CREATE_ALWAYS, 0, nullptr);
    };
    HANDLE saida = comSaida ? cria(L"saida.txt") : nullptr;
    HANDLE erro = cria(L"erro.txt");
    std::wstring linha = L"\"" + programa() + L"\" --escreve";
    STARTUPINFOW inicio{};
    inicio.cb = sizeof(inicio);
    inicio.dwFlags = STARTF_USESTDHANDLES;
    inicio.hStdOutput = saida;
    inicio.hStdError = erro;
    PROCESS_INFORMATION info{};
    DWORD codigo = 99;
    if (CreateProcessW(nullptr, linha.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                       nullptr, &inicio, &info)) {
        WaitForSingleObject(info.hProcess, 120000);
        GetExitCodeProcess(info.hProcess, &codigo);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    if (saida)
        CloseHandle(saida);
    CloseHandle(erro);
    return codigo;
}

void saidaPadrao()
{
    // Redirected output stays where it was sent, in UTF-8 with CR LF line breaks (a CR LF
    // already there is not doubled).
    {
        PastaTemporaria pasta;
        VERIFICA(escreveRedirecionado(pasta, true) == 0);
        VERIFICA(leArquivo(pasta / L"saida.txt") == Utf8(L"Versão 1.0.0\r\nAtenção: ç\r\nfim\r\n"));
        VERIFICA(leArquivo(pasta / L"erro.txt") == Utf8(L"Diário da execução não gravado\r\n"));
    }
    // Output not redirected goes to the parent's console when it has one (under Wine without
    // a display it has none, and that write fails); either way the redirected error stays
    // where it was sent.
    {
        PastaTemporaria pasta;
        VERIFICA((escreveRedirecionado(pasta, false) & 2) == 0);
        VERIFICA(leArquivo(pasta / L"erro.txt") == Utf8(L"Diário da execução não gravado\r\n"));
    }
}

// The tool asked to end the tree of its grandparent: nothing is ended, and it says so.
void naoEncerraQuemARoda()
{
    PastaTemporaria pasta;
    HANDLE primeiro = iniciaCom(L"--linhagem 2 0 \"" + pasta.caminho() + L"\"");
    VERIFICA(primeiro);
    if (!primeiro)
        return;
    // Three processes start one after the other before the last writes the file, and the
    // file may be seen created and still empty.
    std::string resultado;
    for (int espera = 0; espera < 1200; ++espera) {
        resultado = leArquivo(pasta.caminho() + L"\\resultado");
        if (resultado != "<cannot open>" && !resultado.empty())
            break;
        Sleep(100);
    }
    VERIFICA(resultado == "0");
    VERIFICA(WaitForSingleObject(primeiro, 0) == WAIT_TIMEOUT);
    // The test itself runs under neither: it ends the chain.
    VERIFICA(Encerra_Arvore(GetProcessId(primeiro)));
    VERIFICA(WaitForSingleObject(primeiro, 60000) == WAIT_OBJECT_0);
    TerminateProcess(primeiro, 2);
    CloseHandle(primeiro);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc == 4 && std::wstring(argv[1]) == L"--arvore")
        return membroDaArvore(std::stoi(argv[2]), argv[3]);
    if (argc == 3 && std::wstring(argv[1]) == L"--trava")
        return donoDaTrava(argv[2]);
    if (argc == 2 && std::wstring(argv[1]) == L"--escreve")
        return escreveNaSaida();
    if (argc == 5 && std::wstring(argv[1]) == L"--linhagem")
        return membroDaLinhagem(std::stoi(argv[2]), std::stoul(argv[3]), argv[4]);
    if (argc != 2) {
        std::printf("usage: tst_plataforma_win32 <file of common cases>\n");
        return 2;
    }
    const std::vector<Caso> casos = lerCasos(argv[1]);
    const struct {
        const char *nome;
        std::function<void()> teste;
    } testes[] = {
        {"textosComuns", [&] { textosComuns(casos); }},
        {"arquivosDeTexto", arquivosDeTexto},
        {"renomeiaComuns", [&] { renomeiaComuns(casos); }},
        {"substituiComuns", [&] { substituiComuns(casos); }},
        {"procuraComuns", [&] { procuraComuns(casos); }},
        {"exclui", exclui},
        {"excluiComuns", [&] { excluiComuns(casos); }},
        {"existeComuns", [&] { existeComuns(casos); }},
        {"caminhoUnc", caminhoUnc},
        {"serialDoVolume", serialDoVolume},
        {"nomeDoComputador", nomeDoComputador},
        {"bloqueiaEntrada", bloqueiaEntrada},
        {"encerraArvore", encerraArvore},
        {"trava", trava},
        {"privados", privados},
        {"saidaPadrao", saidaPadrao},
        {"naoEncerraQuemARoda", naoEncerraQuemARoda},
    };
    for (const auto &t : testes) {
        const int antes = falhas;
        try {
            t.teste();
        } catch (const Erro &e) {
            ++falhas;
            std::printf("FAIL unexpected error %lu: %s\n", e.Codigo(), Utf8(e.Mensagem()).c_str());
        }
        std::printf("%s   : %s\n", falhas == antes ? "PASS" : "FAIL", t.nome);
    }
    std::printf("%s\n", falhas == 0 ? "All tests passed" : "Some tests failed");
    return falhas == 0 ? 0 : 1;
}
