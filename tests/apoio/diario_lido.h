#pragma once

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// The one run journal under a test's drive C: folder, read back: its header lines and its
// events without their time (nor their date), every duration written as "N ms". When there
// is not exactly one journal, the only event says what was found.
struct DiarioLido {
    QStringList cabecalho;
    QStringList eventos;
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
    QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(QStringLiteral("\r\n"));
    if (linhas.constLast().isEmpty())
        linhas.removeLast();
    // The date comes before the time on the events after midnight.
    static const QRegularExpression hora(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d )?\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));
    static const QRegularExpression duracao(QStringLiteral(" em \\d+ ms"));
    DiarioLido diario;
    for (QString linha : linhas) {
        if (linha.contains(hora))
            diario.eventos << linha.remove(hora).replace(duracao, QStringLiteral(" em N ms"));
        else
            diario.cabecalho << linha;
    }
    return diario;
}
