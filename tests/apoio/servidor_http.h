#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

// One request as it reached the server, byte for byte.
struct PedidoHttp {
    QByteArray linha; // request line, without CR LF
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo;

    // Value of a header (name without regard to case); empty when absent.
    QByteArray Cabecalho(const QByteArray &nome) const;
};

// A small HTTP/1.1 server on loopback for the application-server client: records every request
// and answers each with the reply set last (200 and an empty object from Inicia on), then
// closes the connection. Serves from the event loop of the thread that created it, so a
// client that waits in a nested event loop is answered.
class ServidorHttp : public QObject
{
    Q_OBJECT

public:
    ServidorHttp();
    // Listens on a free port, with no request recorded and the default reply.
    bool Inicia();
    void Para();
    quint16 Porta() const { return servidor_.serverPort(); }
    // Base address of the REST interface on this server, ending in "/".
    QString Url() const;

    // `extras`: more header lines, each ended by CR LF.
    void Responde(const QByteArray &corpo, int status = 200, const QByteArray &motivo = "OK",
                  const QByteArray &extras = QByteArray());
    // Reads requests but never answers them (a server that hangs).
    void Silencia() { silencioso_ = true; }
    const QList<PedidoHttp> &Pedidos() const { return pedidos_; }

private:
    void chegou(QTcpSocket *conexao);

    QTcpServer servidor_;
    QList<PedidoHttp> pedidos_;
    QByteArray resposta_ = "{}";
    int status_ = 200;
    QByteArray motivo_ = "OK";
    QByteArray extras_;
    bool silencioso_ = false;
};
