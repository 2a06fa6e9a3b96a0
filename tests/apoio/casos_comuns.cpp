#include "apoio/casos_comuns.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtGlobal>

QList<Caso_Comum> Casos_Comuns(const QString &tipo, qsizetype campos)
{
    QFile arquivo(QStringLiteral(MANUTENCAO_CASOS_COMUNS));
    if (!arquivo.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", MANUTENCAO_CASOS_COMUNS);
    QList<Caso_Comum> casos;
    for (const QByteArray &bruta : arquivo.readAll().split('\n')) {
        const QString linha = QString::fromUtf8(bruta).trimmed();
        if (linha.isEmpty() || linha.startsWith(u'#'))
            continue;
        QStringList partes = linha.split(u'|');
        for (QString &parte : partes)
            parte = parte.trimmed();
        if (partes.size() < 2 || partes.at(0) != tipo)
            continue;
        if (partes.size() != campos + 2)
            qFatal("malformed case line: %s", bruta.constData());
        casos.append({partes.at(1), partes.mid(2)});
    }
    if (casos.isEmpty())
        qFatal("no cases of kind %s", qPrintable(tipo));
    return casos;
}

QString Texto_Do_Caso(const QString &campo)
{
    QString texto;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        if (campo.mid(i, 2) == QLatin1String("\\u") && i + 6 <= campo.size()) {
            texto.append(QChar(static_cast<char16_t>(campo.mid(i + 2, 4).toUShort(nullptr, 16))));
            i += 5;
        } else {
            texto.append(campo.at(i));
        }
    }
    return texto;
}

QByteArray Bytes_Do_Caso(const QString &campo)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        if (campo.mid(i, 2) == QLatin1String("\\x") && i + 4 <= campo.size()) {
            bytes.append(static_cast<char>(campo.mid(i + 2, 2).toUShort(nullptr, 16)));
            i += 3;
        } else {
            bytes.append(campo.at(i).toLatin1());
        }
    }
    return bytes;
}

QStringList Palavras_Do_Caso(const QString &campo)
{
    QStringList palavras = campo.split(u' ', Qt::SkipEmptyParts);
    palavras.sort();
    return palavras;
}

void Povoa_Pasta(const QString &pasta, const QString &descricao)
{
    const QDir raiz(pasta);
    for (QString entrada : Palavras_Do_Caso(descricao)) {
        if (entrada.endsWith(u'!'))
            entrada.chop(1);
        const qsizetype igual = entrada.indexOf(u'=');
        if (igual < 0) {
            raiz.mkpath(entrada);
            continue;
        }
        QFile arquivo(raiz.filePath(entrada.left(igual)));
        if (!arquivo.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(arquivo.fileName()));
        arquivo.write(entrada.mid(igual + 1).toUtf8());
    }
}

QStringList Lista_Pasta(const QString &pasta)
{
    const QDir raiz(pasta);
    QStringList entradas;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relativo = raiz.relativeFilePath(info.filePath());
        if (info.isDir()) {
            entradas << relativo + u'/';
        } else {
            QFile arquivo(info.filePath());
            arquivo.open(QIODevice::ReadOnly);
            entradas << relativo + u'=' + QString::fromUtf8(arquivo.readAll());
        }
    }
    entradas.sort();
    return entradas;
}
