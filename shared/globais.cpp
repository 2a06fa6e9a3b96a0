/*
 * Defines the process-wide globals declared in globais.h with their start values. Reinicia_Globais
 * puts those values back, and Pede_Terminar records a termination request and queues the
 * application's quit.
 */
#include "shared/globais.h"

#include <QCoreApplication>
#include <QMetaObject>

TQuelvani Empresa = TQuelvani::Nda;
std::int32_t Versao_Atual = 0;
QString Msg_Erro;
bool Erro_Data_Module = false;
bool Erro_Usu_Log = false;
bool Erro_Desconhecido = false;
bool Erro_Sequencia = false;

QStringList Series_Suporte;
TQuelvani Estacao_Suporte = TQuelvani::Nda;
bool Acesso_Suporte = false;
QString Nme_Usu;

bool Testa_Usu_Log = false;
bool Valida_Versao = false;
std::int32_t Versao_Futura = 0;

bool Existe_Usu_Log = false;
QString Formato_Data_Curta;
bool Terminacao_Pedida = false;
int Codigo_Saida = 0;

// Reinicia_Globais leaves Contato untouched, so a value set during one start-up carries into the
// next.
QString Contato = QStringLiteral("o suporte técnico da Quelvani");

void Reinicia_Globais()
{
    Empresa = TQuelvani::Nda;
    Versao_Atual = 0;
    Msg_Erro.clear();
    Erro_Data_Module = Erro_Usu_Log = Erro_Desconhecido = Erro_Sequencia = false;
    Series_Suporte.clear();
    Estacao_Suporte = TQuelvani::Nda;
    Acesso_Suporte = false;
    Nme_Usu.clear();
    Testa_Usu_Log = Valida_Versao = false;
    Versao_Futura = 0;
    Existe_Usu_Log = false;
    Formato_Data_Curta.clear();
    Terminacao_Pedida = false;
    Codigo_Saida = 0;
}

void Pede_Terminar()
{
    Terminacao_Pedida = true;
    // The quit is queued rather than called, so it runs once control is back in the event loop;
    // with no application object, only the flag is set.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
}
