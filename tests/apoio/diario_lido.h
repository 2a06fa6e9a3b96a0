#pragma once

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// The one run journal under a test's drive C: folder, read back: its header lines and its
// events without their time (nor their date), every duration written as "N ms". When there
// is not exactly one journal, the only event says what was found. The room a journal
// being written (or one a killed run left) holds after its last line is not read.
struct DiarioLido {
    QStringList cabecalho;
    QStringList eventos;
    qsizetype reserva = 0; // zero bytes after the last line
};

inline DiarioLido Le_Diario(const QString &raiz)
{
    const QDir pasta(raiz + QStringLiteral("/Quelvani/Dados/Manutencao"));
    const QStringList arquivos = pasta.entryList({QStringLiteral("Diario *.txt")}, QDir::Files);
    if (arquivos.size() != 1)
        return {{}, {QStringLiteral("journals: ") + arquivos.join(QLatin1Char(','))}};
    QFile arquivo(pasta.filePath(arquivos.first()));
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    QByteArray texto = arquivo.readAll();
    qsizetype fim = texto.size();
    while (fim > 0 && texto.at(fim - 1) == '\0')
        --fim;
    DiarioLido diario;
    diario.reserva = texto.size() - fim;
    texto.truncate(fim);
    QStringList linhas = QString::fromUtf8(texto).split(QStringLiteral("\r\n"));
    if (linhas.constLast().isEmpty())
        linhas.removeLast();
    // The date comes before the time on the events after midnight.
    static const QRegularExpression hora(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d )?\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));
    static const QRegularExpression duracao(QStringLiteral(" em \\d+ ms"));
    for (QString linha : linhas) {
        if (linha.contains(hora))
            diario.eventos << linha.remove(hora).replace(duracao, QStringLiteral(" em N ms"));
        else
            diario.cabecalho << linha;
    }
    return diario;
}
