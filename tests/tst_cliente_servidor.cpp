#include "apoio/servidor_http.h"
#include "backup/cliente_servidor.h"
#include "shared/globais.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Autorizacao = "Basic VEFSTkVMTzpxNCNUejdMbV1Sazk="; // TARNELO:q4#Tz7Lm]Rk9

QJsonValue json(const QByteArray &texto)
{
    return QJsonDocument::fromJson("[" + texto + "]").array().at(0);
}

} // namespace

class TstClienteServidor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pedidos_data();
    void pedidos();
    void listaEnvioAcumula();
    void respostas_data();
    void respostas();
    void servidorInacessivel_data();
    void servidorInacessivel();
    void metodoInvalido();
    void redirecionamentoNaoLevaCredenciais();

private:
    // After any call the next one starts from GET with no parameters.
    void confereReinicio();

    ServidorHttp servidor_;
};

void TstClienteServidor::init()
{
    Reinicia_Globais();
    Reinicia_Cliente_Servidor();
    QVERIFY(servidor_.Inicia());
    servidor_.Responde("{\"result\":[[1]]}");
    Url_Servidor = servidor_.Url();
}

void TstClienteServidor::cleanup()
{
    servidor_.Para();
    Reinicia_Cliente_Servidor();
    Reinicia_Globais();
}

void TstClienteServidor::confereReinicio()
{
    QCOMPARE(Metodo, TQuelvani::Normal);
    QVERIFY(Parametros_Servidor.Vazios());
}

void TstClienteServidor::pedidos_data()
{
    QTest::addColumn<int>("metodo");
    QTest::addColumn<QStringList>("parametros"); // 1 to 8
    QTest::addColumn<QStringList>("chaves");
    QTest::addColumn<QStringList>("contexto"); // code, text 1, user, text 2
    QTest::addColumn<QByteArray>("linha");

    const int get = Ordinal(TQuelvani::Normal);
    const int del = Ordinal(TQuelvani::Excluir);
    const QStringList semContexto{u"0"_s, QString(), QString(), QString()};
    const QStringList contexto{u"12"_s, u"T1"_s, u"José"_s, u"T2"_s};
    const QStringList semChaves{QString(), QString()};

    QTest::newRow("GET PST_BKP with an empty context")
        << get << QStringList{{}, {}, {}, u"PST_BKP"_s, {}, {}, {}, {}} << semChaves
        << semContexto
        << QByteArray("GET /rest/TCon_Srv_Funcoes/Pth_Pst/PST_BKP/0%7C%7C%7C HTTP/1.1");
    QTest::newRow("GET: empty parameters left out, 4 and 5 prepared, context after 5")
        << get
        << QStringList{u"a"_s, {}, u"c"_s, u"x/y|  "_s, u"null"_s, u"6"_s, {}, u"8"_s}
        << semChaves << contexto
        << QByteArray("GET /rest/TCon_Srv_Funcoes/Pth_Pst/a/c/x~y%7C''/"
                      "null_%7C12%7CT1%7CJos%C3%A9%7CT2/6/8 HTTP/1.1");
    QTest::newRow("GET: the context is sent as it is")
        << get << QStringList{{}, {}, {}, {}, u"5%"_s, {}, {}, {}} << semChaves
        << QStringList{u"-3"_s, u"a/b"_s, u"null"_s, u"50%"_s}
        << QByteArray("GET /rest/TCon_Srv_Funcoes/Pth_Pst/5%C2%B4%7C-3%7Ca/b%7Cnull%7C"
                      "50%25 HTTP/1.1");
    QTest::newRow("GET: ? # and % of a parameter stay inside the path")
        << get << QStringList{u"a?b#c%20"_s, {}, {}, {}, {}, {}, {}, {}} << semChaves
        << semContexto
        << QByteArray("GET /rest/TCon_Srv_Funcoes/Pth_Pst/a%3Fb%23c%2520/0%7C%7C%7C "
                      "HTTP/1.1");
    QTest::newRow("DELETE with both keys")
        << del << QStringList{u"1"_s, {}, {}, u"P/4"_s, u"P5"_s, u"Item"_s, {}, {}}
        << QStringList{u"K1"_s, u"K2"_s} << semContexto
        << QByteArray("DELETE /rest/TCon_Srv_Funcoes/Pth_Pst/Item/K1%7CK2/P~4/"
                      "P5%7C0%7C%7C%7C HTTP/1.1");
    QTest::newRow("DELETE with keys keeps an empty parameter 4")
        << del << QStringList{{}, {}, {}, {}, {}, u"Item"_s, {}, {}}
        << QStringList{u"K1"_s, u"K2"_s} << contexto
        << QByteArray("DELETE /rest/TCon_Srv_Funcoes/Pth_Pst/Item/K1%7CK2//"
                      "12%7CT1%7CJos%C3%A9%7CT2 HTTP/1.1");
    QTest::newRow("DELETE without a second key starts at parameter 5")
        << del << QStringList{{}, {}, {}, {}, u"P5"_s, u"Item"_s, {}, {}}
        << QStringList{u"K1"_s, QString()} << semContexto
        << QByteArray("DELETE /rest/TCon_Srv_Funcoes/Pth_Pst/Item/P5%7C0%7C%7C%7C "
                      "HTTP/1.1");
    QTest::newRow("PUT to parameter 6, the rest unused")
        << Ordinal(TQuelvani::Incluir)
        << QStringList{u"1"_s, {}, {}, u"P4"_s, u"P5"_s, u"Lote"_s, {}, {}} << semChaves
        << contexto << QByteArray("PUT /rest/TCon_Srv_Funcoes/Pth_Pst/Lote HTTP/1.1");
    QTest::newRow("POST without parameter 6")
        << Ordinal(TQuelvani::Alterar) << QStringList(8) << semChaves << contexto
        << QByteArray("POST /rest/TCon_Srv_Funcoes/Pth_Pst/ HTTP/1.1");
}

void TstClienteServidor::pedidos()
{
    QFETCH(int, metodo);
    QFETCH(QStringList, parametros);
    QFETCH(QStringList, chaves);
    QFETCH(QStringList, contexto);
    QFETCH(QByteArray, linha);

    Caminho_Servidor = u"TCon_Srv_Funcoes/Pth_Pst"_s;
    for (int n = 1; n <= 8; ++n)
        Parametros_Servidor[n] = parametros.at(n - 1);
    Metodo = QuelvaniDeOrdinal(metodo);
    Vob_Atual.Chave1 = chaves.at(0);
    Vob_Atual.Chave2 = chaves.at(1);
    Vob_Atual.Pasta_Backup = u"D:^X"_s;
    Contexto_Codigo = contexto.at(0).toInt();
    Contexto_Texto1 = contexto.at(1);
    Nme_Usu = contexto.at(2);
    Contexto_Texto2 = contexto.at(3);

    const QJsonArray resultado = Chama_Servidor();
    QCOMPARE(Msg_Erro, QString());
    QCOMPARE(resultado, QJsonArray{1});
    confereReinicio();
    QCOMPARE(Caminho_Servidor, u"TCon_Srv_Funcoes/Pth_Pst"_s); // kept for the next call

    QCOMPARE(servidor_.Pedidos().size(), 1);
    const PedidoHttp &pedido = servidor_.Pedidos().first();
    QCOMPARE(pedido.linha, linha);
    QCOMPARE(pedido.Cabecalho("Accept"), QByteArray("text"));
    QCOMPARE(pedido.Cabecalho("Accept-Charset"), QByteArray("utf-8"));
    QCOMPARE(pedido.Cabecalho("Authorization"), Autorizacao);
    QCOMPARE(pedido.Cabecalho("Host"), "127.0.0.1:" + QByteArray::number(servidor_.Porta()));

    const bool comCorpo = metodo == Ordinal(TQuelvani::Incluir)
                          || metodo == Ordinal(TQuelvani::Alterar);
    if (!comCorpo) {
        QCOMPARE(pedido.corpo, QByteArray());
        QCOMPARE(Lista_Envio, QJsonArray());
        return;
    }
    // The current object with the caller's context, the one element of the send list.
    QCOMPARE(pedido.Cabecalho("Content-Type"), QByteArray("application/json; charset=utf-8"));
    QCOMPARE(pedido.corpo, Corpo_Envio);
    const QByteArray id = QByteArray::number(Lista_Envio.at(0)[u"id"_s].toInt());
    QCOMPARE(pedido.corpo,
             "[{\"type\":\"Vob.TVob\",\"id\":" + id
                 + ",\"fields\":{\"Chave1\":\"\",\"Chave2\":\"\",\"Codigo\":12,\"Erro\":false,"
                   "\"Pasta_Backup\":\"D:^X\",\"Texto1\":\"T1\",\"Texto2\":\"T2\","
                   "\"Usuario\":\"Jos\xC3\xA9\"}}]");
    QCOMPARE(Vob_Atual.Usuario, u"José"_s);
}

void TstClienteServidor::listaEnvioAcumula()
{
    // A call adds the current object and never empties the list; the caller does.
    Caminho_Servidor = u"TCon_Srv_Lotes/Grava"_s;
    Metodo = TQuelvani::Incluir;
    Vob_Atual.Chave1 = u"A"_s;
    Chama_Servidor();
    Metodo = TQuelvani::Alterar;
    Vob_Atual.Chave1 = u"B"_s;
    Chama_Servidor();
    QCOMPARE(servidor_.Pedidos().size(), 2);
    const QJsonArray enviados = QJsonDocument::fromJson(servidor_.Pedidos().at(1).corpo).array();
    QCOMPARE(enviados.size(), 2);
    QCOMPARE(enviados.at(0)[u"fields"_s][u"Chave1"_s].toString(), u"A"_s);
    QCOMPARE(enviados.at(1)[u"fields"_s][u"Chave1"_s].toString(), u"B"_s);
    QVERIFY(enviados.at(0)[u"id"_s] != enviados.at(1)[u"id"_s]);

    Lista_Envio = QJsonArray();
    Metodo = TQuelvani::Incluir;
    Chama_Servidor();
    QCOMPARE(QJsonDocument::fromJson(servidor_.Pedidos().at(2).corpo).array().size(), 1);
}

void TstClienteServidor::respostas_data()
{
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resultado"); // empty: the call fails
    QTest::addColumn<QString>("erro");         // Msg_Erro, or what it contains
    QTest::addColumn<QString>("pasta");        // Pasta_Backup of Vob_Atual afterwards

    const QByteArray vob = "{\"type\":\"Vob.TVob\",\"id\":1,\"fields\":{\"Pasta_Backup\":\"E:^B\"}}";
    const QString antes = u"antes"_s;
    const QString semLista = u"Resposta do servidor Quelvani sem lista de resultados"_s;
    const QString vazia = u"Resposta do servidor Quelvani vazia"_s;
    const QString naoObjeto = u"Resposta do servidor Quelvani não é um objeto JSON"_s;

    QTest::newRow("nested array, a bare number last")
        << QByteArray("{\"result\":[[1,2]]}") << 200 << QByteArray("[1,2]") << QString() << antes;
    QTest::newRow("value object last becomes the current one")
        << "{\"result\":[[5," + vob + "]]}" << 200 << "[5," + vob + "]" << QString()
        << u"E:^B"_s;
    QTest::newRow("value object not last") << "{\"result\":[[" + vob + ",5]]}" << 200
                                           << "[" + vob + ",5]" << QString() << antes;
    QTest::newRow("a text holding the letters type last")
        << QByteArray("{\"result\":[[\"Xtype\"]]}") << 200 << QByteArray("[\"Xtype\"]")
        << QString() << antes;
    QTest::newRow("object without type last")
        << QByteArray("{\"result\":[[{\"a\":1}]]}") << 200 << QByteArray("[{\"a\":1}]")
        << QString() << antes;
    QTest::newRow("type not the first member of the last object: an ordinary result")
        << QByteArray("{\"result\":[[{\"id\":1,\"type\":\"Outra\"}]]}") << 200
        << QByteArray("[{\"id\":1,\"type\":\"Outra\"}]") << QString() << antes;
    QTest::newRow("value object last, written with blanks")
        << QByteArray("{ \"result\" : [ [ 5 ,\r\n\t{ \"type\" : \"Vob.TVob\", \"fields\" : "
                      "{ \"Pasta_Backup\" : \"E:^B\" } } ] ] }")
        << 200 << QByteArray("[5,{\"type\":\"Vob.TVob\",\"fields\":{\"Pasta_Backup\":\"E:^B\"}}]")
        << QString() << u"E:^B"_s;
    QTest::newRow("brackets, braces and commas inside texts before the value object")
        << "{\"result\":[[\"a],\\\"{\",{\"b\":\"}]\"}," + vob + "],[2]]}" << 200
        << "[\"a],\\\"{\",{\"b\":\"}]\"}," + vob + "]" << QString() << u"E:^B"_s;
    QTest::newRow("the first member as written counts, not the first by name")
        << QByteArray("{\"result\":[[1]],\"aviso\":0}") << 200 << QByteArray("[1]") << QString()
        << antes;
    QTest::newRow("first member not an array")
        << QByteArray("{\"zz\":0,\"result\":[[1]]}") << 200 << QByteArray() << semLista << antes;
    QTest::newRow("first member a number") << QByteArray("{\"result\":5}") << 200 << QByteArray()
                                           << semLista << antes;
    QTest::newRow("empty object") << QByteArray("{}") << 200 << QByteArray() << semLista << antes;
    QTest::newRow("result array empty") << QByteArray("{\"result\":[]}") << 200 << QByteArray()
                                        << vazia << antes;
    QTest::newRow("inner array empty") << QByteArray("{\"result\":[[]]}") << 200 << QByteArray()
                                       << vazia << antes;
    QTest::newRow("element 0 not an array") << QByteArray("{\"result\":[7]}") << 200
                                            << QByteArray() << semLista << antes;
    QTest::newRow("an array, not an object") << QByteArray("[[1]]") << 200 << QByteArray()
                                             << naoObjeto << antes;
    QTest::newRow("not JSON") << QByteArray("<html>erro</html>") << 200 << QByteArray()
                              << naoObjeto << antes;
    QTest::newRow("empty reply") << QByteArray() << 200 << QByteArray() << naoObjeto << antes;
    QTest::newRow("value object of another class last")
        << QByteArray("{\"result\":[[{\"type\":\"Outra\",\"fields\":{}}]]}") << 200
        << QByteArray() << u"Objeto de valor inválido: classe 'Outra'"_s << antes;
    QTest::newRow("server error: the HTTP layer's message")
        << QByteArray("{\"error\":\"falhou\"}") << 500 << QByteArray()
        << u"Internal Server Error"_s << antes;
}

void TstClienteServidor::respostas()
{
    QFETCH(QByteArray, resposta);
    QFETCH(int, status);
    QFETCH(QByteArray, resultado);
    QFETCH(QString, erro);
    QFETCH(QString, pasta);

    servidor_.Responde(resposta, status, status == 200 ? "OK" : "Internal Server Error");
    Caminho_Servidor = u"TCon_Srv_Funcoes/Pth_Pst"_s;
    Parametros_Servidor[4] = u"PST_BKP"_s;
    Vob_Atual.Pasta_Backup = u"antes"_s;

    const QJsonArray recebido = Chama_Servidor();
    confereReinicio();
    QCOMPARE(servidor_.Pedidos().size(), 1);
    QCOMPARE(Vob_Atual.Pasta_Backup, pasta);
    if (!resultado.isEmpty()) {
        QCOMPARE(recebido, json(resultado).toArray());
        QCOMPARE(Msg_Erro, QString());
        QVERIFY(!Vob_Atual.Erro);
    } else {
        QCOMPARE(recebido, QJsonArray());
        QVERIFY(Vob_Atual.Erro);
        if (status == 200)
            QCOMPARE(Msg_Erro, erro);
        else
            QVERIFY2(Msg_Erro.contains(erro), qPrintable(Msg_Erro));
    }
}

void TstClienteServidor::servidorInacessivel_data()
{
    QTest::addColumn<QString>("url"); // empty: the test server, stopped or silent
    QTest::addColumn<bool>("silencioso");
    QTest::addColumn<QString>("erro");

    QTest::newRow("server down: connection refused") << QString() << false
                                                     << Servidor_Nao_Encontrado;
    QTest::newRow("host name that does not resolve")
        << u"http://quelvani-inexistente.invalid:8080/rest/"_s << false
        << Servidor_Nao_Encontrado;
    QTest::newRow("server that never answers: read time-out") << QString() << true
                                                              << Servidor_Nao_Encontrado;
    QTest::newRow("no address set") << u"-"_s << false
                                    << u"Endereço do servidor Quelvani não definido"_s;
}

void TstClienteServidor::servidorInacessivel()
{
    QFETCH(QString, url);
    QFETCH(bool, silencioso);
    QFETCH(QString, erro);

    if (silencioso) {
        servidor_.Silencia();
        // Long enough for the request to reach the server on a busy machine (the client
        // connects and sends from a thread of its own), short next to the bound below.
        Tempo_Leitura_Servidor = 2000;
    } else if (url.isEmpty()) {
        servidor_.Para();
    } else {
        Url_Servidor = url == u"-" ? QString() : url;
    }
    Caminho_Servidor = u"TCon_Srv_Funcoes/Pth_Pst"_s;
    Parametros_Servidor[4] = u"PST_BKP"_s;
    Metodo = TQuelvani::Excluir;

    QElapsedTimer relogio;
    relogio.start();
    QCOMPARE(Chama_Servidor(), QJsonArray());
    QCOMPARE(Msg_Erro, erro);
    QVERIFY(Vob_Atual.Erro);
    confereReinicio();
    QCOMPARE(servidor_.Pedidos().size(), silencioso ? 1 : 0);
    if (silencioso)
        QVERIFY2(relogio.elapsed() < 10000, "the read time-out was not applied");
}

void TstClienteServidor::metodoInvalido()
{
    Metodo = TQuelvani::Quelvani;
    Parametros_Servidor[1] = u"x"_s;
    QCOMPARE(Chama_Servidor(), QJsonArray());
    QCOMPARE(Msg_Erro, u"Parâmetro Inválido: "_s);
    QVERIFY(Vob_Atual.Erro);
    confereReinicio();
    QCOMPARE(servidor_.Pedidos().size(), 0);
}

void TstClienteServidor::redirecionamentoNaoLevaCredenciais()
{
    ServidorHttp outro;
    QVERIFY(outro.Inicia());
    servidor_.Responde(QByteArray(), 302, "Found", "Location: " + outro.Url().toUtf8() + "\r\n");
    Caminho_Servidor = u"TCon_Srv_Funcoes/Pth_Pst"_s;

    QCOMPARE(Chama_Servidor(), QJsonArray());
    QCOMPARE(Msg_Erro, u"Resposta do servidor Quelvani não é um objeto JSON"_s);
    QCOMPARE(servidor_.Pedidos().size(), 1);
    QCOMPARE(outro.Pedidos().size(), 0);
}

QTEST_GUILESS_MAIN(TstClienteServidor)
#include "tst_cliente_servidor.moc"
