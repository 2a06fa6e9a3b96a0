#pragma once

#include "shared/dialogo.h"

#include <QList>
#include <QQueue>

// Replaces the real message dialog while it lives: records every request and answers it
// with the next queued result, or with the result of the default (else the first) button.
class DialogosGravados
{
public:
    DialogosGravados();
    ~DialogosGravados();
    DialogosGravados(const DialogosGravados &) = delete;
    DialogosGravados &operator=(const DialogosGravados &) = delete;

    void Responde(int resultado) { respostas_.enqueue(resultado); }
    const QList<PedidoDialogo> &Pedidos() const { return pedidos_; }

private:
    QList<PedidoDialogo> pedidos_;
    QQueue<int> respostas_;
    RespondedorDialogo anterior_;
};
