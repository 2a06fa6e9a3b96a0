#pragma once

#include <QString>

// What a technician reads on a terminal: the answers to the options on standard output,
// the warnings of the journal and of the lock on standard error. Every write of the program
// to either goes through here, so the text reaches a terminal in one encoding it shows
// correctly on each system.

// A window program on Windows starts without a console: started from a command window, it
// takes that window's console for whichever of its standard output and error were not
// redirected. Nothing on other systems, where a program keeps its terminal.
void Liga_Console();

// Writes the text at once: on a Windows console in its own wide characters; anywhere else
// (a terminal, a file, a pipe) in UTF-8, with CR LF line breaks on Windows.
void Escreve_Saida(const QString &texto);
void Escreve_Erro(const QString &texto);

#include <QIODevice>

// Standard output as a device for a text stream: what the stream writes reaches the terminal
// as Escreve_Saida writes it, at each flush, so a long answer is read as it comes.
class Saida_Padrao : public QIODevice
{
public:
    Saida_Padrao() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 tamanho) override;
};
