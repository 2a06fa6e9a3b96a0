#include "shared/arquivo_texto.h"

#include "shared/excecao.h"
#include "shared/operacao_arquivo.h"
#include "shared/plataforma.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252; 0 where the byte is unassigned.
constexpr char16_t faixa80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char paraByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (faixa80[i] != 0 && faixa80[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

QString erroDoSistema()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QByteArray Para_Ansi(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (QChar c : texto)
        bytes.append(paraByte(c.unicode()));
    return bytes;
}

QString De_Ansi(const QByteArray &bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u <= 0x9F && faixa80[u - 0x80] != 0)
            texto.append(QChar(faixa80[u - 0x80]));
        else
            texto.append(QChar(static_cast<char16_t>(u)));
    }
    return texto;
}

ArquivoTexto::~ArquivoTexto()
{
    if (arquivo_)
        std::fclose(arquivo_);
    arquivo_ = nullptr;
    descartaNovo();
}

void ArquivoTexto::abre(const QString &caminhoWindows, bool acrescenta, const QString &acao,
                        const QString &aberto, bool privado)
{
    if (arquivo_)
        Fecha();
    acao_ = acao + caminhoWindows;
    novo_.clear();
    destino_.clear();
    planejado_ = false;
    if (Plano *plano = Plano_Ativo()) {
        planejado_ = true;
        return plano->Acao(acao_);
    }
    // Made private before a line goes in: nobody else can have opened it meanwhile.
    if (QString erro; privado && !Cria_Arquivo_Privado(aberto, erro))
        falha(erro);
    try {
        arquivo_ = Abre_Arquivo_Texto(aberto, acrescenta);
    } catch (const EArquivo &e) {
        Registra_Recusa(acao_, e.Message());
        throw;
    }
    if (aberto != caminhoWindows) {
        novo_ = aberto;
        destino_ = caminhoWindows;
    }
}

void ArquivoTexto::falha(const QString &erro)
{
    Registra_Recusa(acao_, erro);
    if (arquivo_)
        std::fclose(arquivo_);
    arquivo_ = nullptr;
    descartaNovo();
    throw EArquivo(erro);
}

void ArquivoTexto::descartaNovo()
{
    if (novo_.isEmpty())
        return;
    const QString novo = std::exchange(novo_, QString());
    destino_.clear();
    // The old file is still in place; a leftover that cannot go is overwritten next time.
    try {
        Exclui_Arquivo(novo);
    } catch (const EArquivo &) {
    }
}

void ArquivoTexto::Cria(const QString &caminhoWindows)
{
    abre(caminhoWindows, false, QStringLiteral("grava o arquivo "), caminhoWindows);
}

void ArquivoTexto::Substitui(const QString &caminhoWindows, bool privado)
{
    abre(caminhoWindows, false, QStringLiteral("grava o arquivo "), caminhoWindows + Sufixo_Novo, privado);
}

void ArquivoTexto::Acrescenta(const QString &caminhoWindows)
{
    abre(caminhoWindows, true, QStringLiteral("acrescenta linhas ao arquivo "), caminhoWindows);
}

void ArquivoTexto::Escreve_Linha(const QString &linha)
{
    if (planejado_)
        return;
    if (!arquivo_)
        throw EArquivo(QStringLiteral("Arquivo não está aberto"));
    const QByteArray bytes = Para_Ansi(linha) + "\r\n";
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), arquivo_)
        != static_cast<size_t>(bytes.size()))
        falha(erroDoSistema());
}

void ArquivoTexto::Fecha()
{
    if (!arquivo_)
        return;
    std::FILE *arquivo = arquivo_;
    arquivo_ = nullptr;
    if (std::fclose(arquivo) != 0)
        falha(erroDoSistema());
    if (!novo_.isEmpty()) {
        try {
            Substitui_Arquivo(novo_, destino_);
        } catch (const EArquivo &e) {
            falha(e.Message());
        }
        novo_.clear();
        destino_.clear();
    }
    // Only now is the file on disk whole (a full disk shows first when the buffer goes out).
    diario().Evento(acao_);
}
