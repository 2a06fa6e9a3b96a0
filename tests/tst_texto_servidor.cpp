#include "backup/texto_servidor.h"
#include "shared/excecao.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TstTextoServidor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trocaCaracteres_data();
    void trocaCaracteres();
    void acaoInvalida_data();
    void acaoInvalida();
    void normalizaLista_data();
    void normalizaLista();
    void trataNull_data();
    void trataNull();
    void contaOcorrencias_data();
    void contaOcorrencias();
};

void TstTextoServidor::trocaCaracteres_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("path with percent and apostrophe")
        << u"C:\\Pasta\\50%'s"_s << u"Trocar"_s << u"C:^Pasta^50´ºs"_s;
    QTest::newRow("and back") << u"C:^Pasta^50´ºs"_s << u"Devolver"_s << u"C:\\Pasta\\50%'s"_s;
    QTest::newRow("slash and hash") << u"a/b#c"_s << u"Trocar"_s << u"a~b`c"_s;
    QTest::newRow("grave accent back to hash") << u"a~b`c"_s << u"Devolver"_s << u"a/b#c"_s;
    QTest::newRow("every occurrence") << u"//##"_s << u"Trocar"_s << u"~~``"_s;
    QTest::newRow("a tilde already there comes back as a slash")
        << u"x~y"_s << u"Devolver"_s << u"x/y"_s;
    QTest::newRow("replacement characters are left by Trocar") << u"~^´`º"_s << u"Trocar"_s
                                                               << u"~^´`º"_s;
    QTest::newRow("empty") << QString() << u"Trocar"_s << QString();
}

void TstTextoServidor::trocaCaracteres()
{
    QFETCH(QString, texto);
    QFETCH(QString, acao);
    QFETCH(QString, esperado);
    QCOMPARE(Troca_Caracteres(texto, acao), esperado);
}

void TstTextoServidor::acaoInvalida_data()
{
    QTest::addColumn<QString>("acao");
    QTest::newRow("other word") << u"Inverter"_s;
    QTest::newRow("wrong case") << u"trocar"_s;
    QTest::newRow("empty") << QString();
}

void TstTextoServidor::acaoInvalida()
{
    QFETCH(QString, acao);
    try {
        Troca_Caracteres(u"a/b"_s, acao);
        QFAIL("no error raised");
    } catch (const Excecao &e) {
        QCOMPARE(e.Message(), u"Parâmetro Inválido: "_s + acao);
    }
}

void TstTextoServidor::normalizaLista_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("blank middle item") << u"a|  |b"_s << u"a|''|b"_s;
    QTest::newRow("two empty items at the end") << u"x||"_s << u"x|''|''"_s;
    QTest::newRow("no blank item: unchanged") << u"a| b |c"_s << u"a| b |c"_s;
    QTest::newRow("empty text: unchanged") << QString() << QString();
    QTest::newRow("single blank item, no separator before it") << u"   "_s << u"''"_s;
    QTest::newRow("blank first item") << u"|x"_s << u"''|x"_s;
    QTest::newRow("only separators") << u"|"_s << u"''|''"_s;
    QTest::newRow("a tab is not a blank") << u"a|\t"_s << u"a|\t"_s;
}

void TstTextoServidor::normalizaLista()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(Normaliza_Lista(texto), esperado);
}

void TstTextoServidor::trataNull_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("lado");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("client: null") << u"null"_s << u"Cliente"_s << u"null_"_s;
    QTest::newRow("client: upper case kept") << u"NULL"_s << u"Cliente"_s << u"NULL"_s;
    QTest::newRow("client: longer word kept") << u"nulls"_s << u"Cliente"_s << u"nulls"_s;
    QTest::newRow("client: null_ kept") << u"null_"_s << u"Cliente"_s << u"null_"_s;
    QTest::newRow("server: null_") << u"null_"_s << u"Servidor"_s << u"null"_s;
    QTest::newRow("server: null kept") << u"null"_s << u"Servidor"_s << u"null"_s;
    QTest::newRow("other side: unchanged") << u"null"_s << u"Outro"_s << u"null"_s;
}

void TstTextoServidor::trataNull()
{
    QFETCH(QString, texto);
    QFETCH(QString, lado);
    QFETCH(QString, esperado);
    QCOMPARE(Trata_Null(texto, lado), esperado);
}

void TstTextoServidor::contaOcorrencias_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("parte");
    QTest::addColumn<int>("esperado");

    QTest::newRow("separators") << u"a|b||c"_s << u"|"_s << 3;
    QTest::newRow("overlapping") << u"aaaa"_s << u"aa"_s << 3;
    QTest::newRow("none") << u"abc"_s << u"|"_s << 0;
    QTest::newRow("case matters") << u"Aa"_s << u"a"_s << 1;
    QTest::newRow("empty text") << QString() << u"|"_s << 0;
    QTest::newRow("empty part") << u"abc"_s << QString() << 0;
}

void TstTextoServidor::contaOcorrencias()
{
    QFETCH(QString, texto);
    QFETCH(QString, parte);
    QFETCH(int, esperado);
    QCOMPARE(Conta_Ocorrencias(texto, parte), esperado);
}

QTEST_APPLESS_MAIN(TstTextoServidor)
#include "tst_texto_servidor.moc"
