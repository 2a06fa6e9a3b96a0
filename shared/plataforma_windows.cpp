// The platform layer on Windows: the Win32 core (shared/win32) behind the Qt interface. Only conversions live here; every system call is in the core.

#include "shared/plataforma.h"

#include "shared/excecao.h"
#include "shared/operacao_arquivo.h"
#include "shared/win32/plataforma_win32_nucleo.h"

namespace {

Plataforma plataformaReal;
Plataforma *instalada = &plataformaReal;

std::wstring largo(const QString &texto) { return texto.toStdWString(); }

// A failure of the core as the tool reports file failures.
template<typename Chamada>
auto comoEArquivo(Chamada chamada)
{
    try {
        return chamada();
    } catch (const win32::Erro &e) {
        throw EArquivo(QString::fromStdWString(e.Mensagem()));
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

// Windows paths are the system's own.
QString Caminho_Local(const QString &caminhoWindows) { return caminhoWindows; }

// Only a UNC folder is refused: a mapped network drive passes.
bool Pasta_De_Rede(const QString &pasta) { return win32::Caminho_Unc(largo(pasta)); }

std::optional<quint32> Plataforma::Serial_Volume(const QString &letra)
{
    if (letra.isEmpty())
        return std::nullopt;
    return win32::Serial_Volume(static_cast<wchar_t>(letra.at(0).unicode()));
}

void Plataforma::BlockInput(bool bloquear) { win32::Bloqueia_Entrada(bloquear); }

bool Plataforma::Encerra_Processo(pid_t pid)
{
    return pid > 0 && win32::Encerra_Arvore(static_cast<unsigned long>(pid));
}

QString Nome_Computador() { return QString::fromStdWString(win32::Nome_Computador()); }

bool Arquivo_Existe(const QString &caminhoWindows)
{
    if (Plano *plano = Plano_Ativo(); plano && !plano->Le_Disco())
        return plano->Condicao(QStringLiteral("o arquivo ") + caminhoWindows);
    return win32::Arquivo_Existe(largo(caminhoWindows));
}

void Exclui_Arquivo(const QString &caminhoWindows)
{
    Opera_Arquivo(QStringLiteral("exclui o arquivo ") + caminhoWindows, [&] {
        comoEArquivo([&] { win32::Exclui_Arquivo(largo(caminhoWindows)); });
    });
}

void Renomeia_Arquivo(const QString &antigo, const QString &novo)
{
    Opera_Arquivo(QStringLiteral("renomeia o arquivo %1 para %2").arg(antigo, novo), [&] {
        comoEArquivo([&] { win32::Renomeia_Arquivo(largo(antigo), largo(novo)); });
    });
}

void Substitui_Arquivo(const QString &novo, const QString &destino)
{
    comoEArquivo([&] { win32::Substitui_Arquivo(largo(novo), largo(destino)); });
}

QList<Arquivo_Encontrado> Procura_Arquivos(const QString &caminhoWindows)
{
    // A plan does not depend on what this computer's disk holds; a check lists it.
    if (Plano *plano = Plano_Ativo(); plano && !plano->Le_Disco())
        return {};
    QList<Arquivo_Encontrado> achados;
    for (const win32::Entrada &e : win32::Procura_Arquivos(largo(caminhoWindows)))
        achados.append({QString::fromStdWString(e.nome), e.pasta});
    return achados;
}

std::FILE *Abre_Arquivo_Texto(const QString &caminhoWindows, bool acrescenta)
{
    return comoEArquivo([&] { return win32::Abre_Texto(largo(caminhoWindows), acrescenta); });
}

bool Reserva_Espaco(QFile &arquivo, qint64 tamanho, QString &erro)
{
    // The system gives a file grown to its new end every cluster up to it.
    if (arquivo.resize(tamanho))
        return true;
    erro = arquivo.errorString();
    return false;
}

// The system brings a view's pages in as they are written; nothing is asked beforehand.
void Prepara_Paginas(uchar *, qint64) {}

namespace {

// A call of the core that raises, as a result and the system's message.
template<typename Chamada>
bool semExcecao(Chamada chamada, QString &erro)
{
    try {
        chamada();
        return true;
    } catch (const win32::Erro &e) {
        erro = QString::fromStdWString(e.Mensagem());
        return false;
    }
}

} // namespace

bool Cria_Pasta_Privada(const QString &caminhoWindows, QString &erro)
{
    return semExcecao([&] { win32::Cria_Pasta_Privada(largo(caminhoWindows)); }, erro);
}

bool Cria_Arquivo_Privado(const QString &caminhoWindows, QString &erro)
{
    return semExcecao([&] { win32::Cria_Arquivo_Privado(largo(caminhoWindows)); }, erro);
}

struct Trava_Arquivo::Nativa {
    win32::Trava trava;
};

Trava_Arquivo::Trava_Arquivo(const QString &caminhoWindows) : nativa_(std::make_unique<Nativa>())
{
    try {
        estado_ = nativa_->trava.Obtem(largo(caminhoWindows)) ? Estado::Obtida : Estado::Ocupada;
    } catch (const win32::Erro &e) {
        falha_ = QString::fromStdWString(e.Mensagem());
    }
}

Trava_Arquivo::~Trava_Arquivo() = default;
