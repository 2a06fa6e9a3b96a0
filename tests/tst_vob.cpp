#include "backup/vob.h"
#include "shared/excecao.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TVob exemplo()
{
    TVob vob;
    vob.Erro = true;
    vob.Chave1 = u"k1"_s;
    vob.Codigo = -7;
    vob.Texto1 = u"t1"_s;
    vob.Usuario = u"José"_s;
    vob.Texto2 = u"a\"b"_s;
    vob.Pasta_Backup = u"D:^Copias"_s;
    return vob;
}

QJsonValue json(const QByteArray &texto)
{
    return QJsonDocument::fromJson("[" + texto + "]").array().at(0);
}

} // namespace

class TstVob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formaJson();
    void idaEVolta();
    void formasInvalidas_data();
    void formasInvalidas();
    void textoJsonOrdenaOsMembrosDoObjeto();
    void geraLog();
    void variasThreads();
};

void TstVob::formaJson()
{
    const QJsonObject primeiro = VobToJson(exemplo());
    const int id = primeiro.value(u"id"_s).toInt();
    QVERIFY(id > 0);
    QCOMPARE(Texto_Json(primeiro),
             "{\"type\":\"Vob.TVob\",\"id\":" + QByteArray::number(id)
                 + ",\"fields\":{\"Chave1\":\"k1\",\"Chave2\":\"\",\"Codigo\":-7,\"Erro\":true,"
                   "\"Pasta_Backup\":\"D:^Copias\",\"Texto1\":\"t1\",\"Texto2\":\"a\\\"b\","
                   "\"Usuario\":\"Jos\xC3\xA9\"}}");
    // Every object written gets an id of its own.
    QCOMPARE(VobToJson(TVob()).value(u"id"_s).toInt(), id + 1);
}

void TstVob::idaEVolta()
{
    QCOMPARE(JsonToVob(VobToJson(exemplo())), exemplo());
    QCOMPARE(JsonToVob(json(Texto_Json(VobToJson(TVob())))), TVob());

    // The server may leave members out, send null texts and members of its own.
    const TVob vob = JsonToVob(json("{\"type\":\"Vob.TVob\",\"id\":9,\"fields\":"
                                    "{\"Pasta_Backup\":\"E:^B\",\"Texto1\":null,\"Novo\":1}}"));
    TVob esperado;
    esperado.Pasta_Backup = u"E:^B"_s;
    QCOMPARE(vob, esperado);
}

void TstVob::formasInvalidas_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("mensagem");

    const QString inicio = u"Objeto de valor inválido: "_s;
    QTest::newRow("a number") << QByteArray("5") << inicio + u"5"_s;
    QTest::newRow("a text") << QByteArray("\"Xtype\"") << inicio + u"\"Xtype\""_s;
    QTest::newRow("another class")
        << QByteArray("{\"type\":\"Outra.TClasse\",\"id\":1,\"fields\":{}}")
        << inicio + u"classe 'Outra.TClasse'"_s;
    QTest::newRow("no fields") << QByteArray("{\"type\":\"Vob.TVob\",\"id\":1}")
                               << inicio + u"sem campos"_s;
    QTest::newRow("text member holding a number")
        << QByteArray("{\"type\":\"Vob.TVob\",\"fields\":{\"Pasta_Backup\":3}}")
        << inicio + u"o campo Pasta_Backup não é um texto"_s;
    QTest::newRow("code with a fraction")
        << QByteArray("{\"type\":\"Vob.TVob\",\"fields\":{\"Codigo\":1.5}}")
        << inicio + u"o campo Codigo não é um inteiro de 32 bits"_s;
    QTest::newRow("code beyond 32 bits")
        << QByteArray("{\"type\":\"Vob.TVob\",\"fields\":{\"Codigo\":2147483648}}")
        << inicio + u"o campo Codigo não é um inteiro de 32 bits"_s;
    QTest::newRow("error flag as a text")
        << QByteArray("{\"type\":\"Vob.TVob\",\"fields\":{\"Erro\":\"Sim\"}}")
        << inicio + u"o campo Erro não é um valor lógico"_s;
}

void TstVob::formasInvalidas()
{
    QFETCH(QByteArray, texto);
    QFETCH(QString, mensagem);
    try {
        JsonToVob(json(texto));
        QFAIL("no error raised");
    } catch (const Excecao &e) {
        QCOMPARE(e.Message(), mensagem);
    }
}

void TstVob::textoJsonOrdenaOsMembrosDoObjeto()
{
    // In lists and nested objects too; members other than the three keep Qt's order.
    const QJsonArray lista{1, QJsonObject{{u"z"_s, 1}, {u"fields"_s, QJsonObject{}},
                                          {u"a"_s, u"é"_s}, {u"type"_s, u"T"_s}}};
    QCOMPARE(Texto_Json(lista), "[1,{\"type\":\"T\",\"fields\":{},\"a\":\"\xC3\xA9\",\"z\":1}]");
    QCOMPARE(Texto_Json(QJsonValue()), "null");
}

void TstVob::geraLog()
{
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    qputenv("QUELVANI_RAIZ", QFile::encodeName(raiz.path()));
    TSessao_Critica &sessao = TSessao_Critica::Instancia();

    sessao.GeraLog(u"C:\\log.txt"_s, u"primeira ação"_s);
    sessao.GeraLog(u"C:\\log.txt"_s, u"segunda"_s);
    QFile arquivo(raiz.filePath(u"log.txt"_s));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QCOMPARE(arquivo.readAll(), QByteArray("primeira a\xE7\xE3o\r\nsegunda\r\n"));

    QVERIFY_THROWS_EXCEPTION(EArquivo, sessao.GeraLog(u"C:\\Falta\\log.txt"_s, u"x"_s));
    qunsetenv("QUELVANI_RAIZ");
}

void TstVob::variasThreads()
{
    // Threads converting and logging at the same time: every object keeps its own values,
    // every id is given once, every line arrives whole.
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    qputenv("QUELVANI_RAIZ", QFile::encodeName(raiz.path()));
    constexpr int Threads = 8;
    constexpr int Voltas = 3000;
    constexpr int Linhas = 100;

    std::vector<std::vector<int>> ids(Threads);
    std::vector<int> erros(Threads, 0);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back(QThread::create([t, &ids, &erros] {
            for (int i = 0; i < Voltas; ++i) {
                TVob vob;
                vob.Codigo = t * Voltas + i;
                vob.Texto1 = QString::number(vob.Codigo);
                vob.Pasta_Backup = u"thread %1"_s.arg(t);
                const QJsonObject json = VobToJson(vob);
                ids[t].push_back(json.value(u"id"_s).toInt());
                if (JsonToVob(json) != vob)
                    ++erros[t];
                if (i < Linhas)
                    TSessao_Critica::Instancia().GeraLog(u"C:\\threads.log"_s,
                                                         u"thread %1 linha %2"_s.arg(t).arg(i));
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(120000));
    qunsetenv("QUELVANI_RAIZ");

    std::set<int> unicos;
    for (int t = 0; t < Threads; ++t) {
        QCOMPARE(erros[t], 0);
        unicos.insert(ids[t].begin(), ids[t].end());
    }
    QCOMPARE(unicos.size(), size_t(Threads * Voltas));
    QCOMPARE(*unicos.rbegin() - *unicos.begin() + 1, Threads * Voltas);

    QFile log(raiz.filePath(u"threads.log"_s));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QList<QByteArray> linhas = log.readAll().split('\n');
    QCOMPARE(linhas.takeLast(), QByteArray());
    QStringList recebidas, esperadas;
    for (const QByteArray &linha : linhas)
        recebidas.append(QString::fromLatin1(linha));
    for (int t = 0; t < Threads; ++t)
        for (int i = 0; i < Linhas; ++i)
            esperadas.append(u"thread %1 linha %2\r"_s.arg(t).arg(i));
    recebidas.sort();
    esperadas.sort();
    QCOMPARE(recebidas, esperadas);
}

QTEST_GUILESS_MAIN(TstVob)
#include "tst_vob.moc"
