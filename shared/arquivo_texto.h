#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

// Text in the suite's ANSI code page (Windows-1252); characters it lacks become '?'.
QByteArray Para_Ansi(const QString &texto);
QString De_Ansi(const QByteArray &bytes);

// A text file written line by line in the ANSI code page, each line ended by CR LF, as the
// suite's Windows programs write them. Paths are Windows paths (see Caminho_Local).
// Every failure raises EArquivo with the system's message. The run's journal names the file
// once it is closed, written whole, or the failure that stopped it.
class ArquivoTexto
{
public:
    ArquivoTexto() = default;
    ~ArquivoTexto();
    ArquivoTexto(const ArquivoTexto &) = delete;
    ArquivoTexto &operator=(const ArquivoTexto &) = delete;

    void Cria(const QString &caminhoWindows);       // create, or overwrite whole
    // Writes the file's new content beside it (its name followed by Sufixo_Novo) and puts
    // it in the file's place on Fecha: a failure at any point leaves the file as it was.
    // `privado`: the new content goes into a file for administrators only (plataforma.h).
    void Substitui(const QString &caminhoWindows, bool privado = false);
    void Acrescenta(const QString &caminhoWindows); // open for appending
    void Escreve_Linha(const QString &linha);
    void Fecha();
    bool Aberto() const { return arquivo_ != nullptr; }

    static inline const QString Sufixo_Novo = QStringLiteral(".novo");

private:
    void abre(const QString &caminhoWindows, bool acrescenta, const QString &acao,
              const QString &aberto, bool privado = false);
    [[noreturn]] void falha(const QString &erro);
    void descartaNovo();
    std::FILE *arquivo_ = nullptr;
    QString acao_; // what the journal says of this file
    // While a file is replaced: the file being written, and the one it is to replace.
    QString novo_;
    QString destino_;
    // Opened while a plan was recorded: nothing is written.
    bool planejado_ = false;
};
