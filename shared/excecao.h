#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Base class of every failure the tool raises and reports. Layers that own a failure turn
// it into a flag plus its Message() and show one dialog.
class Excecao : public std::exception
{
public:
    explicit Excecao(QString mensagem) : mensagem_(std::move(mensagem)), utf8_(mensagem_.toUtf8()) {}
    const QString &Message() const noexcept { return mensagem_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString mensagem_;
    QByteArray utf8_;
};

// A statement or connection refused by the database; the message is the server's own.
class EBancoDados : public Excecao
{
public:
    using Excecao::Excecao;
};

// A text that is not the number it should be (hexadecimal pair, decimal version).
class EConversao : public Excecao
{
public:
    using Excecao::Excecao;
};

// The failure of reading a text as an integer, as the suite words it.
inline EConversao Inteiro_Invalido(const QString &texto)
{
    return EConversao(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
}

// An input/output failure on a file (create, write, delete, rename).
class EArquivo : public Excecao
{
public:
    using Excecao::Excecao;
};

// The message of an exception: the application's own, or the standard library's, whose text
// is in the system's 8-bit code page (UTF-8 on Linux, the ANSI code page on Windows).
inline QString Texto_Da_Excecao(const std::exception &e)
{
    if (const auto *propria = dynamic_cast<const Excecao *>(&e))
        return propria->Message();
    return QString::fromLocal8Bit(e.what());
}

// The message of a caught exception of any kind; a fixed one for what is no std::exception.
inline QString Texto_Da_Excecao(const std::exception_ptr &excecao)
{
    try {
        std::rethrow_exception(excecao);
    } catch (const std::exception &e) {
        return Texto_Da_Excecao(e);
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}
