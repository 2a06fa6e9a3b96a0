#include "update/andamento_verificacao.h"

Andamento_Verificacao::Andamento_Verificacao(std::function<void(const QString &)> escreve)
    : escreve_(std::move(escreve))
{
    desdeUltima_.start();
    desdeInicio_.start();
}

void Andamento_Verificacao::Atividade(const QString &texto)
{
    atividade_ = texto;
    desdeInicio_.restart();
    if (desdeUltima_.elapsed() >= Silencio_Maximo)
        escreve(QStringLiteral("Verificando: %1...").arg(atividade_));
}

bool Andamento_Verificacao::Aguardando(qint64)
{
    if (desdeUltima_.elapsed() >= Silencio_Maximo)
        escreve(QStringLiteral("Verificando: %1 (há %2 s)...").arg(atividade_).arg(desdeInicio_.elapsed() / 1000));
    return false; // the check never gives a read up
}

void Andamento_Verificacao::escreve(const QString &linha)
{
    if (escreve_)
        escreve_(linha + QLatin1Char('\n'));
    desdeUltima_.restart();
}
