/*
 * Reports a check's progress through the given writer, but only after 800 ms without a line, so
 * quick checks stay silent. Atividade records the current task, and Aguardando repeats it while a
 * statement runs.
 */
#include "update/andamento_verificacao.h"

Andamento_Verificacao::Andamento_Verificacao(std::function<void(const QString &)> escreve)
    : escreve_(std::move(escreve))
{
    desdeUltima_.start();
}

void Andamento_Verificacao::Atividade(const QString &texto)
{
    atividade_ = texto;
    if (desdeUltima_.elapsed() >= Silencio_Maximo)
        escreve(QStringLiteral("Verificando: %1...").arg(atividade_));
}

bool Andamento_Verificacao::Aguardando(qint64 decorrido)
{
    if (desdeUltima_.elapsed() >= Silencio_Maximo)
        escreve(QStringLiteral("Verificando: %1 (há %2 s)...")
                    .arg(atividade_, QString::number(decorrido / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))));
    return false; // the check never gives a read up
}

void Andamento_Verificacao::escreve(const QString &linha)
{
    if (escreve_)
        escreve_(linha + QLatin1Char('\n'));
    // Restarting after every line makes the 800 ms count from the last line written.
    desdeUltima_.restart();
}
