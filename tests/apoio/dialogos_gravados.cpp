#include "apoio/dialogos_gravados.h"

DialogosGravados::DialogosGravados()
{
    anterior_ = Instala_Respondedor_Dialogo([this](const PedidoDialogo &pedido) {
        pedidos_.append(pedido);
        if (!respostas_.isEmpty())
            return respostas_.dequeue();
        if (pedido.temPadrao)
            return Resultado_Botao(pedido.padrao);
        return pedido.botoes.isEmpty() ? ResultadoModal::Nenhum
                                       : Resultado_Botao(pedido.botoes.first());
    });
}

DialogosGravados::~DialogosGravados() { Instala_Respondedor_Dialogo(anterior_); }
