#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The file of cases that both platform layers are held to (tests/casos/plataforma_comum.txt,
// also read by the Win32 core tests): its format is described at its top.
struct Caso_Comum {
    QString nome;
    QStringList campos;
};

// The cases of one kind ("texto", "renomeia", "procura"), each with exactly `campos`
// fields after its name; a malformed line, or no case of that kind, stops the test program.
QList<Caso_Comum> Casos_Comuns(const QString &tipo, qsizetype campos);

// A text field (\uXXXX is one character) and a bytes field (\xHH is one byte).
QString Texto_Do_Caso(const QString &campo);
QByteArray Bytes_Do_Caso(const QString &campo);

// The words of a field separated by blanks, sorted.
QStringList Palavras_Do_Caso(const QString &campo);

// Creates the entries a folder description names ("name=content", "name/", "sub/name=...";
// the hidden mark "!" has no meaning here) and lists a folder back in the same notation,
// sorted.
void Povoa_Pasta(const QString &pasta, const QString &descricao);
QStringList Lista_Pasta(const QString &pasta);
