#include "update/teclas.h"

Resultado_Tecla Trata_Tecla(int tecla, Qt::KeyboardModifiers modificadores, bool botaoComFoco,
                            bool botaoHabilitado)
{
    Resultado_Tecla r;
    if (tecla == Tecla::Enter && botaoComFoco)
        r.acao = Acao_Tecla::Clica_Executar;
    else if (tecla == Tecla::Esc)
        r.acao = Acao_Tecla::Fecha;
    else if (tecla == Tecla::F4 && Somente_Alt(modificadores))
        r.acao = Acao_Tecla::Fecha;
    else if (tecla == Tecla::F5 && botaoHabilitado)
        r.acao = Acao_Tecla::Clica_Executar;
    r.tecla = Tecla_De_Funcao(tecla) ? Tecla::Clear : tecla;
    return r;
}
