#include "monitor/teclas_usu_log.h"

Resultado_Tecla_Usu_Log Trata_Tecla_Usu_Log(int tecla, Qt::KeyboardModifiers modificadores)
{
    Resultado_Tecla_Usu_Log r;
    if (tecla == Tecla::Esc || (tecla == Tecla::F4 && Somente_Alt(modificadores)))
        r.acao = Acao_Usu_Log::Fecha;
    else if (tecla == Tecla::F5)
        r.acao = Acao_Usu_Log::Atualiza;
    else if (tecla == Tecla::F8)
        r.acao = Acao_Usu_Log::Desconecta;
    r.tecla = Tecla_De_Funcao(tecla) ? Tecla::Clear : tecla;
    return r;
}

bool Aceita_Comando_Sistema(std::uint32_t comando, std::intptr_t posicao)
{
    // The system keeps the four low bits of the command for itself.
    return (comando & 0xFFF0u) == SC_Close && posicao != 0;
}
