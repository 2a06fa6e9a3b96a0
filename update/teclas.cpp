#include "update/teclas.h"

Resultado_Tecla Trata_Tecla(int tecla, Qt::KeyboardModifiers modificadores, bool botaoComFoco,
                            bool botaoHabilitado)
{
    Resultado_Tecla r;
    const Qt::KeyboardModifiers relevantes =
        modificadores & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    if (tecla == Tecla::Enter && botaoComFoco)
        r.acao = Acao_Tecla::Clica_Executar;
    else if (tecla == Tecla::Esc)
        r.acao = Acao_Tecla::Fecha;
    else if (tecla == Tecla::F4 && relevantes == Qt::AltModifier)
        r.acao = Acao_Tecla::Fecha;
    else if (tecla == Tecla::F5 && botaoHabilitado)
        r.acao = Acao_Tecla::Clica_Executar;
    r.tecla = (tecla >= Tecla::F1 && tecla <= Tecla::F12) ? Tecla::Clear : tecla;
    return r;
}

int Codigo_Virtual(int teclaQt)
{
    if (teclaQt == Qt::Key_Return || teclaQt == Qt::Key_Enter)
        return Tecla::Enter;
    if (teclaQt == Qt::Key_Escape)
        return Tecla::Esc;
    if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F16)
        return Tecla::F1 + (teclaQt - Qt::Key_F1);
    return 0;
}
