#include "update/versao.h"

#include "data/data_module.h"
#include "shared/criptografia.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/sql_texto.h"

qint32 Le_Versao_Dados(Tdm &dm)
{
    Consulta &q = dm.fdqry_Funcao;
    Abre_Consulta(q, QStringLiteral("select VER_DAD as VER_DAD_ATU from CFG"));
    const QString texto = Criptografia(QStringLiteral("D"), q.FieldByName(QStringLiteral("VER_DAD_ATU")).AsString(),
                                       Chave_Versao);
    bool ok = false;
    const int versao = texto.toInt(&ok, 10);
    if (!ok)
        throw Inteiro_Invalido(texto);
    return versao;
}

bool Verifica_Sequencia_Versao(const Release &release)
{
    if (!Valida_Versao)
        return true;
    if (release.Usa_Versao_Fixa)
        Erro_Sequencia = Versao_Atual != release.Versao_Fixa;
    else
        Erro_Sequencia = Versao_Atual != Versao_Futura - 1 && !Acesso_Suporte;
    if (!Erro_Sequencia)
        return true;
    const int esperada = release.Usa_Versao_Fixa ? release.Versao_Fixa : Versao_Atual + 1;
    Msg_Erro = QStringLiteral("DESCRIÇÃO DO ERRO:\r\n\r\nTela de Manutenção:\r\n\r\n"
                              "Atualização fora de sequencia!\r\nRode a Atualização ")
               + QString::number(esperada);
    return false;
}

QString Texto_Versao(int valor)
{
    // The edit's display format "#" writes no digit for zero.
    return valor == 0 ? QString() : QString::number(valor);
}

QString Sql_Grava_Versao(const QString &textoVersao)
{
    return QStringLiteral("update CFG set VER_DAD = ")
           + QuotedStr(Criptografia(QStringLiteral("C"), textoVersao, Chave_Versao));
}
