#include "shared/console.h"

#ifdef Q_OS_WIN
#include "shared/win32/plataforma_win32_nucleo.h"
#else
#include <cstdio>
#endif

namespace {

void escreve(bool erro, const QString &texto)
{
    if (texto.isEmpty())
        return;
#ifdef Q_OS_WIN
    win32::Escreve_Padrao(erro, texto.toStdWString());
#else
    std::FILE *fluxo = erro ? stderr : stdout;
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), fluxo);
    std::fflush(fluxo);
#endif
}

} // namespace

void Liga_Console()
{
#ifdef Q_OS_WIN
    win32::Liga_Console_Do_Pai();
#endif
}

void Escreve_Saida(const QString &texto) { escreve(false, texto); }

void Escreve_Erro(const QString &texto) { escreve(true, texto); }

qint64 Saida_Padrao::writeData(const char *dados, qint64 tamanho)
{
    // The stream hands over whole characters, encoded in UTF-8.
    Escreve_Saida(QString::fromUtf8(dados, tamanho));
    return tamanho;
}
