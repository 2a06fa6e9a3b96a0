#include "shared/excecao.h"
#include "shared/quelvani.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

const QString mensagemToStr = u"Parâmetro - TQuelvaniToStr: 'Parâmetro Inválido: '"_s;
const QString mensagemStrTo = u"Parâmetro - StrToTQuelvani: 'Parâmetro Inválido: '"_s;

// Ordinals that carry a text, as ranges (first, last).
const QList<std::pair<int, int>> faixasComTexto = {
    {0, 6},     {8, 8},     {11, 40},   {45, 50},   {55, 62},   {72, 73},   {90, 99},   {101, 107},
    {109, 114}, {137, 142}, {144, 144}, {148, 148}, {151, 151}, {169, 179}, {183, 187}, {201, 211},
    {234, 247}, {483, 494}, {496, 498}, {536, 547}, {579, 582}, {593, 593}, {598, 603}, {608, 608},
    {612, 615}, {619, 622}, {640, 642}, {645, 645}, {655, 655}, {675, 678},
};

bool temTexto(int ordinal)
{
    for (const auto &[de, ate] : faixasComTexto)
        if (ordinal >= de && ordinal <= ate)
            return true;
    return false;
}

} // namespace

class TstQuelvani : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conhecidos_data();
    void conhecidos();
    void todosOsOrdinais();
    void textosDistintos();
    void semTexto_data();
    void semTexto();
    void textoDesconhecido_data();
    void textoDesconhecido();
    void constantes();
};

void TstQuelvani::conhecidos_data()
{
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<QString>("texto");
    QTest::newRow("Nda") << 0 << u"Nda"_s;
    QTest::newRow("empty text") << 1 << QString();
    QTest::newRow("Quelvani") << 2 << u"Quelvani"_s;
    QTest::newRow("Estacao1") << 5 << u"Estacao1"_s;
    QTest::newRow("Estacao2") << 6 << u"Estacao2"_s;
    QTest::newRow("Servidor") << 8 << u"Servidor"_s;
    QTest::newRow("demo branch 1") << 11 << u"Pomarella"_s;
    QTest::newRow("backup's special customer") << 24 << u"Serra_Verde"_s;
    QTest::newRow("Iniciar") << 35 << u"Iniciar"_s;
    QTest::newRow("Cancelar") << 40 << u"Cancelar"_s;
    QTest::newRow("Produção") << 45 << u"Produção"_s;
    QTest::newRow("Homologação") << 46 << u"Homologação"_s;
    QTest::newRow("Normal") << 47 << u"Normal"_s;
    QTest::newRow("Contingencia_Fsda") << 49 << u"Contingencia_Fsda"_s;
    QTest::newRow("finNormal") << 55 << u"finNormal"_s;
    QTest::newRow("finDevolucao") << 62 << u"finDevolucao"_s;
    QTest::newRow("Nfe_Excluir") << 73 << u"Nfe_Excluir"_s;
    QTest::newRow("Fsda") << 94 << u"Fsda"_s;
    QTest::newRow("Pendente") << 99 << u"Pendente"_s;
    QTest::newRow("Remessa_Ordem") << 107 << u"Remessa_Ordem"_s;
    QTest::newRow("Nao_Contribuinte") << 114 << u"Nao_Contribuinte"_s;
    QTest::newRow("Boleto") << 144 << u"Boleto"_s;
    QTest::newRow("Cheque") << 148 << u"Cheque"_s;
    QTest::newRow("Dinheiro") << 151 << u"Dinheiro"_s;
    QTest::newRow("actFixo") << 179 << u"actFixo"_s;
    QTest::newRow("itgLocal") << 183 << u"itgLocal"_s;
    QTest::newRow("Juros") << 187 << u"Juros"_s;
    QTest::newRow("Todos") << 211 << u"Todos"_s;
    QTest::newRow("Inclusão") << 234 << u"Inclusão"_s;
    QTest::newRow("Alteração") << 235 << u"Alteração"_s;
    QTest::newRow("Exportação") << 237 << u"Exportação"_s;
    QTest::newRow("AJU_PSO_MED_ETQ") << 247 << u"AJU_PSO_MED_ETQ"_s;
    QTest::newRow("ratCofins") << 494 << u"ratCofins"_s;
    QTest::newRow("ratFrete") << 496 << u"ratFrete"_s;
    QTest::newRow("cds_Nfe_Aut_Xml") << 547 << u"cds_Nfe_Aut_Xml"_s;
    QTest::newRow("Juntador") << 582 << u"Juntador"_s;
    QTest::newRow("Saida") << 593 << u"Saida"_s;
    QTest::newRow("Romaneio") << 603 << u"Romaneio"_s;
    QTest::newRow("Juridica") << 622 << u"Juridica"_s;
    QTest::newRow("Frt") << 645 << u"Frt"_s;
    QTest::newRow("Def") << 655 << u"Def"_s;
    QTest::newRow("Valor_por_kg") << 676 << u"Valor_por_kg"_s;
    QTest::newRow("Nota") << 678 << u"Nota"_s;
}

void TstQuelvani::conhecidos()
{
    QFETCH(int, ordinal);
    QFETCH(QString, texto);
    QCOMPARE(TQuelvaniToStr(QuelvaniDeOrdinal(ordinal)), texto);
    QCOMPARE(Ordinal(StrToTQuelvani(texto)), ordinal);
}

void TstQuelvani::todosOsOrdinais()
{
    int comTexto = 0;
    for (int ordinal = 0; ordinal <= Ordinal(TQuelvani::Ultimo); ++ordinal) {
        const TQuelvani q = QuelvaniDeOrdinal(ordinal);
        if (temTexto(ordinal)) {
            ++comTexto;
            const QString texto = TQuelvaniToStr(q);
            QCOMPARE(StrToTQuelvani(texto), q);
            QCOMPARE(TQuelvaniToStr(StrToTQuelvani(texto)), texto);
        } else {
            try {
                TQuelvaniToStr(q);
                QFAIL(qPrintable(u"no exception for ordinal %1"_s.arg(ordinal)));
            } catch (const Excecao &e) {
                QCOMPARE(e.Message(), mensagemToStr);
            }
        }
    }
    QCOMPARE(comTexto, 183);
}

void TstQuelvani::textosDistintos()
{
    QSet<QString> vistos;
    QSet<QString> empresas;
    for (int ordinal = 0; ordinal <= Ordinal(TQuelvani::Ultimo); ++ordinal) {
        if (!temTexto(ordinal))
            continue;
        const QString texto = TQuelvaniToStr(QuelvaniDeOrdinal(ordinal));
        QVERIFY2(!vistos.contains(texto), qPrintable(texto));
        vistos.insert(texto);
        if (ordinal >= 11 && ordinal <= 34) {
            QVERIFY2(!texto.isEmpty() && texto.size() <= 20, qPrintable(texto));
            empresas.insert(texto);
        }
    }
    QCOMPARE(vistos.size(), 183);
    QCOMPARE(empresas.size(), 24);
    for (int ordinal : {3, 4, 184})
        QVERIFY(!TQuelvaniToStr(QuelvaniDeOrdinal(ordinal)).isEmpty());
}

void TstQuelvani::semTexto_data()
{
    QTest::addColumn<int>("ordinal");
    QTest::newRow("support workstation 7") << 7;
    QTest::newRow("9") << 9;
    QTest::newRow("bkpSqlplus") << Ordinal(TQuelvani::bkpSqlplus);
    QTest::newRow("bkpTexto") << Ordinal(TQuelvani::bkpTexto);
    QTest::newRow("495") << 495;
    QTest::newRow("beyond Ultimo") << 679;
    QTest::newRow("largest 16-bit") << 65535;
}

void TstQuelvani::semTexto()
{
    QFETCH(int, ordinal);
    try {
        TQuelvaniToStr(QuelvaniDeOrdinal(ordinal));
        QFAIL("no exception");
    } catch (const Excecao &e) {
        QCOMPARE(e.Message(), mensagemToStr);
    }
}

void TstQuelvani::textoDesconhecido_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("lower case") << u"estacao1"_s;
    QTest::newRow("upper case") << u"ESTACAO1"_s;
    QTest::newRow("trailing blank") << u"Estacao1 "_s;
    QTest::newRow("leading blank") << u" Estacao1"_s;
    QTest::newRow("no accents") << u"Alteracao"_s;
    QTest::newRow("decomposed accents") << u"Altera\u0063\u0327\u0061\u0303o"_s;
    QTest::newRow("blank for empty") << u" "_s;
    QTest::newRow("company in upper case") << u"SERRA_VERDE"_s;
    QTest::newRow("company with blank") << u"Serra Verde"_s;
    QTest::newRow("unknown") << u"Quelvani2"_s;
}

void TstQuelvani::textoDesconhecido()
{
    QFETCH(QString, texto);
    try {
        StrToTQuelvani(texto);
        QFAIL("no exception");
    } catch (const Excecao &e) {
        QCOMPARE(e.Message(), mensagemStrTo);
    }
}

void TstQuelvani::constantes()
{
    QCOMPARE(Ordinal(Empresa_Com_Servidor_Adm), 24);
    QCOMPARE(Ordinal(TQuelvani::Estacao1), 5);
    QVERIFY(StrToTQuelvani(u"Normal"_s) != StrToTQuelvani(u"finNormal"_s));
    QVERIFY(StrToTQuelvani(u"Fsda"_s) != StrToTQuelvani(u"Contingencia_Fsda"_s));
    QCOMPARE(TQuelvaniToStr(TQuelvani::Vazio), QString());
    QCOMPARE(StrToTQuelvani(QString()), TQuelvani::Vazio);
    QCOMPARE(StrToTQuelvani(u""_s), TQuelvani::Vazio);
    // Accented letters are single code units.
    const QString alteracao = TQuelvaniToStr(QuelvaniDeOrdinal(235));
    QCOMPARE(alteracao.size(), 9);
    QCOMPARE(alteracao.at(6).unicode(), 0x00E7);
    QCOMPARE(alteracao.at(7).unicode(), 0x00E3);
}

QTEST_GUILESS_MAIN(TstQuelvani)
#include "tst_quelvani.moc"
