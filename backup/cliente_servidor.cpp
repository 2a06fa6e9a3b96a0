#include "backup/cliente_servidor.h"

#include "backup/texto_servidor.h"
#include "shared/excecao.h"
#include "shared/globais.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>

using namespace Qt::StringLiterals;

constexpr int Tempo_Leitura_Padrao = 999999999; // the read time-out of every call, in ms

QString Url_Servidor;
QString Caminho_Servidor;
TParametros_Servidor Parametros_Servidor;
TQuelvani Metodo = TQuelvani::Normal;
std::int32_t Contexto_Codigo = 0;
QString Contexto_Texto1;
QString Contexto_Texto2;
TVob Vob_Atual;
QJsonArray Lista_Envio;
QByteArray Corpo_Envio;
int Tempo_Leitura_Servidor = Tempo_Leitura_Padrao;

namespace {

const QByteArray Credenciais = QByteArrayLiteral("TARNELO:q4#Tz7Lm]Rk9");
const QString Sem_Lista = u"Resposta do servidor Quelvani sem lista de resultados"_s;
const QString Resposta_Vazia = u"Resposta do servidor Quelvani vazia"_s;

// Parameters 4 and 5 travel inside the path: replace what the path would misread.
QString preparaParametro(const QString &valor)
{
    return Trata_Null(Normaliza_Lista(Troca_Caracteres(valor, u"Trocar"_s)), u"Cliente"_s);
}

// The caller's context after parameter 5; it is not prepared.
QString comContexto(const QString &parametro5)
{
    QString texto = parametro5;
    if (!texto.isEmpty())
        texto += u'|';
    return texto + QString::number(Contexto_Codigo) + u'|' + Contexto_Texto1 + u'|' + Nme_Usu
           + u'|' + Contexto_Texto2;
}

void junta(QString &caminho, const QString &parte)
{
    if (!caminho.isEmpty())
        caminho += u'/';
    caminho += parte;
}

// Where the string that opens at `abre` (a double quote) of valid JSON text closes.
qsizetype fimDoTexto(const QByteArray &texto, qsizetype abre)
{
    qsizetype fecha = abre + 1;
    while (fecha < texto.size() && texto.at(fecha) != '"')
        fecha += texto.at(fecha) == '\\' ? 2 : 1;
    return fecha;
}

// The name of the first member as written in the text; Qt keeps members sorted by name.
// `texto` is already known to be a valid JSON object.
QString primeiroMembro(const QByteArray &texto)
{
    const qsizetype abre = texto.indexOf('"');
    if (abre < 0)
        return QString();
    const qsizetype fecha = fimDoTexto(texto, abre);
    const QByteArray lista = '[' + texto.mid(abre, fecha - abre + 1) + ']';
    return QJsonDocument::fromJson(lista).array().at(0).toString();
}

// The last element of the result (the array that opens the first member's value) as the
// server wrote it, members in its order, without the blanks between tokens, as the server's
// own library writes a value out. `texto` is a valid reply whose result is not empty.
QByteArray ultimoElemento(const QByteArray &texto)
{
    QByteArray compacto;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) == '"') {
            const qsizetype fecha = fimDoTexto(texto, i);
            compacto += texto.mid(i, fecha - i + 1);
            i = fecha;
        } else if (!QByteArrayView(" \t\r\n").contains(texto.at(i))) {
            compacto += texto.at(i);
        }
    }
    // {"name":[[element,...,element]...]}
    qsizetype i = fimDoTexto(compacto, 1) + 4;
    qsizetype inicio = i;
    for (int profundidade = 0; i < compacto.size(); ++i) {
        const char c = compacto.at(i);
        if (c == '"')
            i = fimDoTexto(compacto, i);
        else if (c == '[' || c == '{')
            ++profundidade;
        else if (c == ',' && profundidade == 0)
            inicio = i + 1;
        else if ((c == ']' || c == '}') && profundidade == 0)
            break;
        else if (c == ']' || c == '}')
            --profundidade;
    }
    return compacto.mid(inicio, i - inicio);
}

bool servidorInacessivel(QNetworkReply::NetworkError erro)
{
    switch (erro) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the read time-out aborts the reply
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

QNetworkRequest pedidoPara(const QString &endereco)
{
    // Every character of the address is the server's own: set the path decoded, so ?, # and %
    // of a parameter are sent percent-encoded instead of cutting the address short.
    QUrl url(Url_Servidor);
    url.setPath(url.path(QUrl::FullyDecoded) + endereco, QUrl::DecodedMode);
    QNetworkRequest pedido(url);
    pedido.setRawHeader("Accept", "text");
    pedido.setRawHeader("Accept-Charset", "utf-8");
    pedido.setRawHeader("Authorization", "Basic " + Credenciais.toBase64());
    pedido.setTransferTimeout(Tempo_Leitura_Servidor);
    // The credentials go to the configured server only, never to where it redirects.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        QNetworkRequest::ManualRedirectPolicy);
    return pedido;
}

QByteArray envia(QNetworkAccessManager &cliente, const QByteArray &verbo,
                 const QString &endereco)
{
    QNetworkRequest pedido = pedidoPara(endereco);
    std::unique_ptr<QNetworkReply> resposta;
    if (verbo == "PUT" || verbo == "POST") {
        pedido.setHeader(QNetworkRequest::ContentTypeHeader,
                         QByteArrayLiteral("application/json; charset=utf-8"));
        resposta.reset(cliente.sendCustomRequest(pedido, verbo, Corpo_Envio));
    } else {
        resposta.reset(cliente.sendCustomRequest(pedido, verbo));
    }
    if (!resposta->isFinished()) {
        QEventLoop espera;
        QObject::connect(resposta.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (servidorInacessivel(resposta->error()))
        throw Excecao(Servidor_Nao_Encontrado);
    if (resposta->error() != QNetworkReply::NoError)
        throw Excecao(resposta->errorString());
    return resposta->readAll();
}

QJsonArray chamada()
{
    if (Url_Servidor.isEmpty())
        throw Excecao(u"Endereço do servidor Quelvani não definido"_s);
    const QString parametro4 = preparaParametro(Parametros_Servidor[4]);
    const QString parametro5 = preparaParametro(Parametros_Servidor[5]);

    QByteArray verbo;
    QString endereco = Caminho_Servidor + u'/';
    switch (Metodo) {
    case TQuelvani::Incluir:
    case TQuelvani::Alterar:
        Vob_Atual.Codigo = Contexto_Codigo;
        Vob_Atual.Texto1 = Contexto_Texto1;
        Vob_Atual.Usuario = Nme_Usu;
        Vob_Atual.Texto2 = Contexto_Texto2;
        Lista_Envio.append(VobToJson(Vob_Atual));
        Corpo_Envio = Texto_Json(Lista_Envio);
        endereco += Parametros_Servidor[6];
        verbo = Metodo == TQuelvani::Incluir ? "PUT" : "POST";
        break;
    case TQuelvani::Excluir: {
        QString caminho;
        if (!Vob_Atual.Chave2.isEmpty())
            caminho = Vob_Atual.Chave1 + u'|' + Vob_Atual.Chave2;
        junta(caminho, parametro4);
        junta(caminho, comContexto(parametro5));
        endereco += Parametros_Servidor[6] + u'/' + caminho;
        verbo = "DELETE";
        break;
    }
    case TQuelvani::Normal: {
        QString caminho;
        for (int numero = 1; numero <= 8; ++numero) {
            const QString valor = numero == 4   ? parametro4
                                  : numero == 5 ? comContexto(parametro5)
                                                : Parametros_Servidor[numero];
            if (!valor.isEmpty())
                junta(caminho, valor);
        }
        endereco += caminho;
        verbo = "GET";
        break;
    }
    default:
        throw Excecao(u"Parâmetro Inválido: "_s);
    }

    QNetworkAccessManager cliente;
    const QByteArray resposta = envia(cliente, verbo, endereco);
    const QJsonValue valor = Le_Resposta(resposta);
    if (!valor.isArray())
        throw Excecao(Sem_Lista);
    const QJsonArray resultado = valor.toArray();
    if (resultado.isEmpty())
        throw Excecao(Resposta_Vazia);
    // A value object at the end becomes the current one: an object whose text, as the
    // server wrote it, opens with its class in "type" (the form VobToJson writes).
    const QJsonValue ultimo = resultado.last();
    if (ultimo.isObject() && ultimoElemento(resposta).startsWith("{\"type\""))
        Vob_Atual = JsonToVob(ultimo);
    return resultado;
}

} // namespace

void TParametros_Servidor::Limpa()
{
    for (QString &valor : valores_)
        valor.clear();
}

bool TParametros_Servidor::Vazios() const
{
    for (const QString &valor : valores_)
        if (!valor.isEmpty())
            return false;
    return true;
}

QJsonValue Le_Resposta(const QByteArray &resposta)
{
    const QJsonDocument documento = QJsonDocument::fromJson(resposta);
    if (!documento.isObject())
        throw Excecao(u"Resposta do servidor Quelvani não é um objeto JSON"_s);
    const QJsonValue membro = documento.object().value(primeiroMembro(resposta));
    if (!membro.isArray())
        throw Excecao(Sem_Lista);
    if (membro.toArray().isEmpty())
        throw Excecao(Resposta_Vazia);
    return membro.toArray().at(0);
}

QJsonArray Chama_Servidor()
{
    QJsonArray resultado;
    auto falhou = [](const QString &motivo) {
        Vob_Atual.Erro = true;
        Msg_Erro = motivo;
    };
    try {
        resultado = chamada();
    } catch (const std::exception &e) {
        falhou(Texto_Da_Excecao(e));
    }
    Metodo = TQuelvani::Normal;
    Parametros_Servidor.Limpa();
    return resultado;
}

void Reinicia_Cliente_Servidor()
{
    Url_Servidor.clear();
    Caminho_Servidor.clear();
    Parametros_Servidor.Limpa();
    Metodo = TQuelvani::Normal;
    Contexto_Codigo = 0;
    Contexto_Texto1.clear();
    Contexto_Texto2.clear();
    Vob_Atual = TVob();
    Lista_Envio = QJsonArray();
    Corpo_Envio.clear();
    Tempo_Leitura_Servidor = Tempo_Leitura_Padrao;
}
