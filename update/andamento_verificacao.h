#pragma once

#include "data/espera_comando.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>

// What the check is doing, told to whoever waits for it so that it is never silent for more
// than a second: on a large installation its reads take seconds, and a terminal that stays
// silent looks like a program that hangs. A check that ends at once says nothing at all.
// Installed as the wait of its statements, it also speaks while one of them runs.
class Andamento_Verificacao : public Espera_Comando
{
public:
    explicit Andamento_Verificacao(std::function<void(const QString &)> escreve);

    // What the check starts doing now ("lendo o dicionário de dados").
    void Atividade(const QString &texto);
    bool Aguardando(qint64 decorrido) override;

    static constexpr qint64 Silencio_Maximo = 800; // ms: a line comes within the second

private:
    void escreve(const QString &linha);

    std::function<void(const QString &)> escreve_;
    QString atividade_;
    QElapsedTimer desdeUltima_; // since the last line (or the start)
};
