#include "shared/arquivo_diario.h"

#include "shared/plataforma.h"

#include <cstring>

bool ArquivoDiario::Abre(const QString &caminho)
{
    Fecha();
    erro_.clear();
    arquivo_.setFileName(caminho);
    // Mapping a file for writing needs it open for reading too.
    if (!arquivo_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        erro_ = arquivo_.errorString();
        return false;
    }
    aberto_ = true;
    tamanho_ = arquivo_.size();
    semMapa_ = false;
    pendente_.resize(0);
    pedido_ = 0;
    if (!mapeia(0)) {
        semMapa_ = true;
        if (!arquivo_.seek(tamanho_)) {
            erro_ = arquivo_.errorString();
            arquivo_.close();
            aberto_ = false;
            return false;
        }
    }
    return true;
}

bool ArquivoDiario::mapeia(qint64 precisa)
{
    desmapeia();
    const qint64 tamanho = tamanho_ + qMax(Reserva, precisa);
    // The size asked again: Qt checks the view against the size it last knew.
    if (Reserva_Espaco(arquivo_, tamanho, erro_) && arquivo_.size() == tamanho) {
        janela_ = arquivo_.map(tamanho_, tamanho - tamanho_);
        if (!janela_)
            erro_ = arquivo_.errorString();
    }
    if (!janela_) {
        arquivo_.resize(tamanho_);
        return false;
    }
    inicioJanela_ = tamanho_;
    tamanhoJanela_ = tamanho - tamanho_;
    Prepara_Paginas(janela_, tamanhoJanela_);
    return true;
}

void ArquivoDiario::desmapeia()
{
    if (janela_)
        arquivo_.unmap(janela_);
    janela_ = nullptr;
    tamanhoJanela_ = 0;
}

char *ArquivoDiario::Espaco(qint64 maximo)
{
    if (!aberto_)
        return nullptr;
    if (!semMapa_) {
        if (tamanho_ + maximo <= inicioJanela_ + tamanhoJanela_ || mapeia(maximo))
            return reinterpret_cast<char *>(janela_ + (tamanho_ - inicioJanela_));
        // No more room could be taken: the plain write says why, or goes through where
        // only the mapping failed.
        semMapa_ = true;
        if (!arquivo_.seek(tamanho_)) {
            erro_ = arquivo_.errorString();
            return nullptr;
        }
    }
    pedido_ = maximo;
    pendente_.resize(pendente_.size() + maximo);
    return pendente_.data() + pendente_.size() - maximo;
}

bool ArquivoDiario::Confirma(qint64 usados, bool jaAgora)
{
    if (!semMapa_) {
        tamanho_ += usados;
        return true;
    }
    pendente_.resize(pendente_.size() - pedido_ + usados);
    pedido_ = 0;
    return !jaAgora || Grava();
}

bool ArquivoDiario::Grava()
{
    if (!semMapa_ || pendente_.isEmpty())
        return true;
    // A write cut short is asked again for the rest: the second call says why.
    const qint64 n = pendente_.size();
    qint64 escritos = 0;
    while (escritos < n) {
        const qint64 vez = arquivo_.write(pendente_.constData() + escritos, n - escritos);
        if (vez <= 0) {
            erro_ = arquivo_.errorString();
            break;
        }
        escritos += vez;
    }
    // What the disk took ends where its last whole line ends: a reader never finds half a
    // line, and the next text (should the disk find room again) starts on a line of its own.
    const qint64 inteiros =
        escritos == n ? n : pendente_.left(escritos).lastIndexOf('\n') + 1;
    if (inteiros < escritos && (!arquivo_.resize(tamanho_ + inteiros) || !arquivo_.seek(tamanho_ + inteiros)))
        erro_ += QStringLiteral("; ") + arquivo_.errorString();
    tamanho_ += inteiros;
    pendente_.resize(0); // keeps its room for the next texts
    return escritos == n;
}

bool ArquivoDiario::Acrescenta(const QByteArray &texto)
{
    char *destino = Espaco(texto.size());
    if (!destino)
        return false;
    std::memcpy(destino, texto.constData(), std::size_t(texto.size()));
    return Confirma(texto.size(), true);
}

void ArquivoDiario::Fecha()
{
    if (!aberto_)
        return;
    Grava();
    desmapeia();
    // The room taken and not written goes.
    if (!semMapa_)
        arquivo_.resize(tamanho_);
    arquivo_.close();
    aberto_ = false;
}

qint64 Fim_Do_Texto(QFile &arquivo)
{
    // Read backwards a block at a time, up to the last byte that is not a zero (a line
    // never holds one).
    qint64 fim = arquivo.size();
    while (fim > 0) {
        const qint64 inicio = qMax<qint64>(0, fim - Bloco_Do_Fim);
        if (!arquivo.seek(inicio))
            return -1;
        const QByteArray dados = arquivo.read(fim - inicio);
        if (dados.size() != fim - inicio)
            return -1;
        qsizetype i = dados.size();
        while (i > 0 && dados.at(i - 1) == '\0')
            --i;
        fim = inicio + i;
        if (i > 0)
            break;
    }
    return fim;
}

void Apara_Reserva(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadWrite))
        return;
    const qint64 fim = Fim_Do_Texto(arquivo);
    if (fim >= 0 && fim < arquivo.size())
        arquivo.resize(fim);
}
