/*
 * Checks the Criptografia function against known answers and edge cases, and checks
 * Remove_Espacos. Criptografia takes an action ("C" to encipher, "D" to decipher), a text and the
 * key Chave_Versao. Enciphered text is "4D" followed by two upper-case hex digits per character.
 * Each pair's value is added to the next character before the XOR with the key, so each output
 * depends on everything before it. Most slots are data-driven: each *_data slot fills rows that
 * QTest runs through the matching slot of the same name.
 */
#include "shared/criptografia.h"
#include "shared/excecao.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The stored values exist in every installation, so the known answers below were worked
// out by hand from the cipher's definition (key "Dovrane": D=0x44 o=0x6F v=0x76 r=0x72 ...).
class TstCriptografia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conhecidos_data();
    void conhecidos();
    void brancos_data();
    void brancos();
    void acoesInvalidas_data();
    void acoesInvalidas();
    void decifraBordas_data();
    void decifraBordas();
    void decifraErro_data();
    void decifraErro();
    void formatoCifrado_data();
    void formatoCifrado();
    void encadeamento();
    void idaEVoltaDigitos();
    void idaEVoltaLatin1();
    void excecaoFF();
    void removeEspacos_data();
    void removeEspacos();
};

void TstCriptografia::conhecidos_data()
{
    QTest::addColumn<QString>("plano");
    QTest::addColumn<QString>("cifrado");
    // "215": '2' (50+77)%255=127=0x7F ^0x44=0x3B; '1' 49+59=108=0x6C ^0x6F=0x03;
    //        '5' 53+3=56=0x38 ^0x76=0x4E.
    QTest::newRow("215") << u"215"_s << u"4D3B034E"_s;
    // "7": 55+77=132=0x84 ^0x44=0xC0.
    QTest::newRow("7") << u"7"_s << u"4DC0"_s;
    // "1000": 0x7E^0x44=0x3A; 48+58=0x6A^0x6F=0x05; 48+5=0x35^0x76=0x43; 48+67=0x73^0x72=0x01.
    QTest::newRow("1000") << u"1000"_s << u"4D3A054301"_s;
    // "0": 48+77=125=0x7D, and 0x7D^0x44=0x39.
    QTest::newRow("0") << u"0"_s << u"4D39"_s;
    // Eight characters: the eighth uses the key's first character again.
    QTest::newRow("12345678") << u"12345678"_s << u"4D3A0340065AFE53CF"_s;
    // A blank inside the text is enciphered like any other character.
    QTest::newRow("blank inside") << u"1 2"_s << u"4D3A3511"_s;
}

void TstCriptografia::conhecidos()
{
    QFETCH(QString, plano);
    QFETCH(QString, cifrado);
    QCOMPARE(Criptografia(u"C"_s, plano, Chave_Versao), cifrado);
    // Deciphering each expected cipher must give the plain text back, so every row checks both
    // directions.
    QCOMPARE(Criptografia(u"D"_s, cifrado, Chave_Versao), plano);
    // Lower-case hex digits must decipher the same as upper-case ones.
    QCOMPARE(Criptografia(u"D"_s, cifrado.toLower(), Chave_Versao), plano);
}

void TstCriptografia::brancos_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("texto");
    // For either action, an empty text or one made only of blanks gives the empty text.
    for (const QString &acao : {u"C"_s, u"D"_s}) {
        QTest::addRow("%s empty", qPrintable(acao)) << acao << QString();
        QTest::addRow("%s one blank", qPrintable(acao)) << acao << u" "_s;
        QTest::addRow("%s blanks", qPrintable(acao)) << acao << u"     "_s;
    }
}

void TstCriptografia::brancos()
{
    QFETCH(QString, acao);
    QFETCH(QString, texto);
    QCOMPARE(Criptografia(acao, texto, Chave_Versao), QString());
}

// The action must be exactly "C" or "D": lower case, extra letters, an empty action or a leading
// blank all give the empty text.
void TstCriptografia::acoesInvalidas_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("texto");
    QTest::newRow("lower c") << u"c"_s << u"215"_s;
    QTest::newRow("lower d") << u"d"_s << u"4D3B034E"_s;
    QTest::newRow("two letters") << u"CD"_s << u"215"_s;
    QTest::newRow("word") << u"Decifra"_s << u"4D3B034E"_s;
    QTest::newRow("empty") << QString() << u"215"_s;
    QTest::newRow("blank C") << u" C"_s << u"215"_s;
    QTest::newRow("other") << u"X"_s << u"zz"_s; // not hex, but never read
}

void TstCriptografia::acoesInvalidas()
{
    QFETCH(QString, acao);
    QFETCH(QString, texto);
    QCOMPARE(Criptografia(acao, texto, Chave_Versao), QString());
}

void TstCriptografia::decifraBordas_data()
{
    QTest::addColumn<QString>("cifrado");
    QTest::addColumn<QString>("plano");
    // Three digits: the last one is read alone: 3^0x44=71 <= 77, 71-77+255=249.
    QTest::newRow("3 digits") << u"4D3"_s << QString(QChar(249));
    // Odd length beyond three: the last, unpaired digit is ignored.
    QTest::newRow("odd 9") << u"4D3B034E5"_s << u"215"_s;
    // Seven digits: the unpaired 'Z' is dropped like any odd last digit, so it is never converted
    // and gives no error.
    QTest::newRow("odd 7 junk last") << u"4D3B03Z"_s << u"21"_s;
    // The start pair is not validated: FF is used as the first offset.
    QTest::newRow("start FF") << u"FF44"_s << QString(QChar(0));   // 0x44^0x44=0 <= 255
    QTest::newRow("start 00") << u"0044"_s << QString(QChar(255)); // 0 <= 0: 0-0+255
    QTest::newRow("start 00, t above") << u"0000"_s << u"D"_s;     // 0^0x44=68 > 0
    QTest::newRow("mixed case") << u"4d3B034e"_s << u"215"_s;
}

void TstCriptografia::decifraBordas()
{
    QFETCH(QString, cifrado);
    QFETCH(QString, plano);
    QCOMPARE(Criptografia(u"D"_s, cifrado, Chave_Versao), plano);
}

// Every row here must make deciphering throw EConversao rather than return a result.
void TstCriptografia::decifraErro_data()
{
    QTest::addColumn<QString>("cifrado");
    QTest::newRow("4D alone") << u"4D"_s;
    QTest::newRow("one digit") << u"4"_s;
    QTest::newRow("two other digits") << u"00"_s;
    QTest::newRow("non-hex start") << u"4G3B"_s;
    QTest::newRow("non-hex pair") << u"4D3X034E"_s;
    QTest::newRow("non-hex last pair") << u"4D3B03-1"_s;
    QTest::newRow("blank in pair") << u"4D 3"_s;
    QTest::newRow("sign in pair") << u"4D+3"_s;
    QTest::newRow("leading blank") << u" 4D3B"_s;
    QTest::newRow("dollar") << u"4D$3"_s;
    QTest::newRow("letters") << u"versao"_s;
}

void TstCriptografia::decifraErro()
{
    QFETCH(QString, cifrado);
    try {
        const QString r = Criptografia(u"D"_s, cifrado, Chave_Versao);
        QFAIL(qPrintable(u"no exception, result "_s + r));
    } catch (const EConversao &e) {
        QVERIFY2(e.Message().endsWith(u"' não é um valor inteiro válido"_s),
                 qPrintable(e.Message()));
        // The message quotes the text handed to integer conversion, which the test expects to
        // begin with '$'.
        QVERIFY(e.Message().startsWith(u"'$"_s));
    }
}

void TstCriptografia::formatoCifrado_data()
{
    QTest::addColumn<QString>("plano");
    QTest::newRow("digits") << u"4711"_s;
    QTest::newRow("letters") << u"Quelvani"_s;
    QTest::newRow("accents") << u"ação"_s;
    QTest::newRow("above 0xFF") << u"€"_s;
    QTest::newRow("leading blank") << u" 9"_s;
}

void TstCriptografia::formatoCifrado()
{
    QFETCH(QString, plano);
    const QString cifrado = Criptografia(u"C"_s, plano, Chave_Versao);
    QVERIFY(cifrado.startsWith(u"4D"_s));
    // Two digits per character hold even for '€', which lies above 0xFF, so the length is always 2
    // + 2n.
    QCOMPARE(cifrado.size(), 2 + 2 * plano.size());
    QCOMPARE(cifrado, cifrado.toUpper());
    for (QChar c : cifrado)
        QVERIFY(c.isDigit() || (c >= u'A' && c <= u'F'));
}

void TstCriptografia::encadeamento()
{
    // Equal characters give different pairs; changing the first changes all that follow.
    // '1' 49+77=0x7E^0x44=0x3A; 49+58=0x6B^0x6F=0x04; 49+4=0x35^0x76=0x43; 49+67=0x74^0x72=0x06.
    const QString a = Criptografia(u"C"_s, u"1111"_s, Chave_Versao);
    QCOMPARE(a, u"4D3A044306"_s);
    const QString b = Criptografia(u"C"_s, u"2111"_s, Chave_Versao);
    // Pairs 1 to 4 sit at offsets 2, 4, 6 and 8; each must differ between "1111" and "2111".
    for (int i = 1; i <= 4; ++i)
        QVERIFY2(a.mid(2 * i, 2) != b.mid(2 * i, 2), qPrintable(QString::number(i)));
}

void TstCriptografia::idaEVoltaDigitos()
{
    // Decimal strings from 0 to 20000 must round-trip, as must the 20-digit one, which wraps past
    // the 7-character key more than twice.
    for (int v = 0; v <= 20000; ++v) {
        const QString plano = QString::number(v);
        QCOMPARE(Criptografia(u"D"_s, Criptografia(u"C"_s, plano, Chave_Versao), Chave_Versao),
                 plano);
    }
    const QString longo = u"98765432109876543210"_s;
    QCOMPARE(Criptografia(u"D"_s, Criptografia(u"C"_s, longo, Chave_Versao), Chave_Versao), longo);
}

void TstCriptografia::idaEVoltaLatin1()
{
    // Every character U+0001..U+00FF comes back, alone and after each other character,
    // except U+00FF right after a pair of value 255 (and a wholly blank text, which gives
    // the empty text).
    for (char16_t a = 1; a <= 0xFF; ++a) {
        const QString um(QChar{a});
        // A lone blank is a wholly blank text and comes back empty, so it is skipped.
        if (a != u' ')
            QCOMPARE(Criptografia(u"D"_s, Criptografia(u"C"_s, um, Chave_Versao), Chave_Versao),
                     um);
        for (char16_t b = 1; b <= 0xFF; ++b) {
            const QString par = QString(QChar{a}) + QChar{b};
            // Two blanks are likewise wholly blank and are skipped.
            if (a == u' ' && b == u' ')
                continue;
            const QString cifrado = Criptografia(u"C"_s, par, Chave_Versao);
            const QString volta = Criptografia(u"D"_s, cifrado, Chave_Versao);
            // When the first pair is FF, b=0xFF gives (255+255)%255=0, and deciphering gives
            // 0x00^key=0 <= 255, so 0-255+255=0. The result is U+0000 instead of U+00FF.
            if (b == 0xFF && cifrado.mid(2, 2) == u"FF"_s)
                QCOMPARE(volta, QString(QChar{a}) + QChar{0});
            else
                QCOMPARE(volta, par);
        }
    }
}

void TstCriptografia::excecaoFF()
{
    // 'n': (110+77)%255 = 187 = 0xBB, ^0x44 = 0xFF; then U+00FF: (255+255)%255 = 0, ^'o' = 0x6F.
    const QString plano = u"n\u00FF"_s;
    QCOMPARE(Criptografia(u"C"_s, plano, Chave_Versao), u"4DFF6F"_s);
    // 0x6F^'o'=0 and 0 <= 0xFF, so 0-255+255=0 comes back rather than 255.
    QCOMPARE(Criptografia(u"D"_s, u"4DFF6F"_s, Chave_Versao), u"n"_s + QChar(0));
    // U+0000 comes back as U+00FF.
    const QString zero(QChar(0));
    // U+0000 enciphers to (0+77)%255=77=0x4D, and 0x4D^0x44=0x09. Deciphering gives 0x09^0x44=77
    // <= 77, so 77-77+255=255.
    QCOMPARE(Criptografia(u"D"_s, Criptografia(u"C"_s, zero, Chave_Versao), Chave_Versao),
             QString(QChar(0xFF)));
}

void TstCriptografia::removeEspacos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks") << u"   "_s << QString();
    QTest::newRow("inside") << u" a b  c "_s << u"abc"_s;
    // Only U+0020 is removed: tab, CR, LF and the no-break space U+00A0 stay where they are.
    QTest::newRow("other white space stays") << u"a\tb\r\nc\u00A0"_s << u"a\tb\r\nc\u00A0"_s;
}

void TstCriptografia::removeEspacos()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(Remove_Espacos(texto), esperado);
}

// Generates main() with a QCoreApplication, so the tests need no GUI.
QTEST_GUILESS_MAIN(TstCriptografia)
#include "tst_criptografia.moc"
