#include "apoio/servidor_http.h"

#include <QHostAddress>
#include <QTcpSocket>

QByteArray PedidoHttp::Cabecalho(const QByteArray &nome) const
{
    for (const auto &[chave, valor] : cabecalhos)
        if (chave.compare(nome, Qt::CaseInsensitive) == 0)
            return valor;
    return QByteArray();
}

ServidorHttp::ServidorHttp()
{
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *conexao = servidor_.nextPendingConnection()) {
            connect(conexao, &QTcpSocket::readyRead, this, [this, conexao] { chegou(conexao); });
            connect(conexao, &QTcpSocket::disconnected, conexao, &QObject::deleteLater);
        }
    });
}

bool ServidorHttp::Inicia()
{
    pedidos_.clear();
    Responde("{}");
    silencioso_ = false;
    return servidor_.listen(QHostAddress::LocalHost);
}

void ServidorHttp::Para() { servidor_.close(); }

QString ServidorHttp::Url() const
{
    return QStringLiteral("http://127.0.0.1:%1/rest/").arg(Porta());
}

void ServidorHttp::Responde(const QByteArray &corpo, int status, const QByteArray &motivo,
                            const QByteArray &extras)
{
    resposta_ = corpo;
    status_ = status;
    motivo_ = motivo;
    extras_ = extras;
}

void ServidorHttp::chegou(QTcpSocket *conexao)
{
    // The bytes of the request so far live on the socket until it is whole.
    QByteArray dados = conexao->property("dados").toByteArray() + conexao->readAll();
    conexao->setProperty("dados", dados);
    const qsizetype fimCabecalhos = dados.indexOf("\r\n\r\n");
    if (fimCabecalhos < 0)
        return;

    PedidoHttp pedido;
    const QList<QByteArray> linhas = dados.left(fimCabecalhos).split('\n');
    pedido.linha = linhas.first().trimmed();
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QByteArray &linha = linhas.at(i);
        const qsizetype doisPontos = linha.indexOf(':');
        pedido.cabecalhos.append({linha.left(doisPontos).trimmed(),
                                  linha.mid(doisPontos + 1).trimmed()});
    }
    const qsizetype tamanho = pedido.Cabecalho("Content-Length").toLongLong();
    if (dados.size() < fimCabecalhos + 4 + tamanho)
        return;
    pedido.corpo = dados.mid(fimCabecalhos + 4, tamanho);
    pedidos_.append(pedido);
    conexao->setProperty("dados", QByteArray());
    if (silencioso_)
        return;

    conexao->write("HTTP/1.1 " + QByteArray::number(status_) + ' ' + motivo_
                   + "\r\nContent-Type: application/json\r\nContent-Length: "
                   + QByteArray::number(resposta_.size()) + "\r\nConnection: close\r\n" + extras_
                   + "\r\n" + resposta_);
    conexao->disconnectFromHost();
}
