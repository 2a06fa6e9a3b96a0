#pragma once

#include "backup/vob.h"
#include "shared/quelvani.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <array>
#include <cstdint>

// Client of the application server's REST interface. A call is prepared through the state
// below and made by Chama_Servidor. Main thread only: the state is process-wide.
//
// The update tool never calls the server. A program of the suite that does assigns
// Url_Servidor and the context values (Contexto_Codigo, Contexto_Texto1, Contexto_Texto2 and
// Nme_Usu of shared/globais.h) once it knows them, before its first call.

// Path parameters of the next call, numbered 1 to 8.
class TParametros_Servidor
{
public:
    QString &operator[](int numero) { return valores_.at(numero - 1); }
    const QString &operator[](int numero) const { return valores_.at(numero - 1); }
    void Limpa();
    bool Vazios() const;

private:
    std::array<QString, 8> valores_;
};

// Base address of the REST interface, ending in "/" (for example
// "http://servidor:8080/rest/"); the method path is appended to it as it is.
extern QString Url_Servidor;
// Server class and method of the next call joined by "/", e.g. "TCon_Srv_Funcoes/Pth_Pst".
extern QString Caminho_Servidor;
extern TParametros_Servidor Parametros_Servidor;
// HTTP method of the next call: Incluir = PUT, Alterar = POST, Excluir = DELETE,
// Normal = GET. Normal at process start and again after every call.
extern TQuelvani Metodo;
// Context of the caller, sent with every call.
extern std::int32_t Contexto_Codigo;
extern QString Contexto_Texto1;
extern QString Contexto_Texto2;
// The current value object; replaced when a reply ends with one. Always there: a call made
// before any object was received sends an empty one.
extern TVob Vob_Atual;
// Value objects sent as the body of PUT and POST. A call only adds Vob_Atual to it: the
// caller empties it when it starts preparing a new batch, so a send never repeats objects
// the server already has.
extern QJsonArray Lista_Envio;
// UTF-8 body of the latest PUT or POST.
extern QByteArray Corpo_Envio;
// How long a call waits for the server to send anything, in milliseconds.
extern int Tempo_Leitura_Servidor;

// Msg_Erro after a call to a server that cannot be reached.
inline const QString Servidor_Nao_Encontrado = QStringLiteral("Servidor Quelvani não encontrado!");

// Makes the prepared call and returns the reply's result array. On any failure the array is
// empty, Msg_Erro holds the reason and Vob_Atual is flagged with Erro; nothing is raised.
// Whatever happens, Metodo is Normal and the eight parameters are empty afterwards.
QJsonArray Chama_Servidor();

// Element 0 of the array that is the first member of the reply object. Raises Excecao when
// the reply is not a JSON object, its first member is not an array, or that array is empty.
QJsonValue Le_Resposta(const QByteArray &resposta);

// Puts the client's state back to its state at process start (tests).
void Reinicia_Cliente_Servidor();
