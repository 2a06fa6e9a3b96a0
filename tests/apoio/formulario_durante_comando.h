#pragma once

#include "apoio/diario_lido.h"
#include "apoio/programa.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QThread>
#include <QtTest>

// The maintenance form as the X server shows it while the server works on a long statement
// (the release with one `call DBMS_SESSION.SLEEP(…)` on the first pass of phase 18), on either
// system's build of the program.
namespace Formulario_Durante_Comando {

// Where the form shows the partial gauge, the warning and the caption.
inline const QRect Gauge_Parcial(98, 62, 70, 70);
inline const QRect Aviso(0, 230, 354, 66);
inline const QRect Legenda(0, 296, 354, 40);

// Whether some pixel of the area is of the text colour: red (the warning) or blue (the
// caption), as drawn, leaving the anti-aliased edges aside.
inline bool Tem_Texto(const QImage &imagem, const QRect &area, QRgb cor)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = imagem.pixel(x, y);
            if (qAbs(qRed(p) - qRed(cor)) < 40 && qAbs(qGreen(p) - qGreen(cor)) < 40
                && qAbs(qBlue(p) - qBlue(cor)) < 40)
                return true;
        }
    return false;
}

// Whether the form shows the pass that runs: the caption and the warning drawn and no
// longer those of before F5, the partial gauge moved.
inline bool Mostra_O_Passo(const QImage &antes, const QImage &durante)
{
    return Tem_Texto(durante, Legenda, qRgb(0, 0, 255)) && durante.copy(Legenda) != antes.copy(Legenda)
           && Tem_Texto(durante, Aviso, qRgb(255, 0, 0)) && durante.copy(Aviso) != antes.copy(Aviso)
           && durante.copy(Gauge_Parcial) != antes.copy(Gauge_Parcial);
}

// From F5 to the success dialog: while the statement runs, the form shows that pass (the
// run's warning, the phase's caption as at the end, the partial gauge moved), not what it
// showed before F5 nor empty panels. `raiz` is the folder of drive C:, where the journal
// tells when the statement was sent. A picture of the form during the statement goes to
// `captura` when it is given.
inline void Verifica(ProgramaEmTeste &programa, const QString &raiz, const QString &captura = {})
{
    const QString janela = programa.Espera_Janela(QStringLiteral("^Atualiza a Base de Dados$"));
    QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
    // Before F5, at a moment the blinking backup warning is on (a window just mapped may
    // not be drawn yet, and on a busy machine each picture takes a while).
    QImage antes;
    QElapsedTimer relogio;
    relogio.start();
    do
        antes = programa.Imagem_Janela(janela);
    while (!(Tem_Texto(antes, Aviso, qRgb(255, 0, 0)) && Tem_Texto(antes, Legenda, qRgb(0, 0, 255)))
           && relogio.elapsed() < 60000);
    QVERIFY(Tem_Texto(antes, Aviso, qRgb(255, 0, 0)));

    programa.Tecla(janela, QStringLiteral("F5"));
    relogio.start();
    while (!Le_Diario(raiz).eventos.value(1).contains(QStringLiteral("DBMS_SESSION.SLEEP")) && relogio.elapsed() < 120000)
        QThread::msleep(100);
    QVERIFY2(Le_Diario(raiz).eventos.value(1).contains(QStringLiteral("DBMS_SESSION.SLEEP")),
             qPrintable(Le_Diario(raiz).eventos.join(QLatin1Char('\n'))));
    // The form is repainted before the statement goes out, but on a busy machine the
    // display may show it a moment later: look again until it shows the pass, while the
    // statement (15 s) still runs; the journal tells afterwards that it still did.
    QImage durante;
    relogio.start();
    do
        durante = programa.Imagem_Janela(janela);
    while (!Mostra_O_Passo(antes, durante) && relogio.elapsed() < 10000);
    QVERIFY(Le_Diario(raiz).eventos.constLast().contains(QStringLiteral("comando: call DBMS_SESSION.SLEEP")));

    // The caption stays on the form under the success dialog: the same pixels.
    const QString caixa = programa.Espera_Janela(QStringLiteral("^Informação$"));
    QVERIFY2(!caixa.isEmpty(), qPrintable(programa.Saida()));
    const QImage noFim = programa.Imagem_Janela(janela);
    programa.Tecla(caixa, QStringLiteral("Return"));
    QCOMPARE(programa.Espera_Fim(), 0);

    if (!captura.isEmpty())
        durante.save(captura);
    QVERIFY(Tem_Texto(durante, Legenda, qRgb(0, 0, 255)));
    QCOMPARE(durante.copy(Legenda), noFim.copy(Legenda));
    QVERIFY(durante.copy(Legenda) != antes.copy(Legenda));
    QVERIFY(Tem_Texto(durante, Aviso, qRgb(255, 0, 0)));
    QVERIFY(durante.copy(Aviso) != antes.copy(Aviso));
    // Pass 1 of 100: 1 %, no longer the 0 % of before.
    QVERIFY(durante.copy(Gauge_Parcial) != antes.copy(Gauge_Parcial));
}

} // namespace Formulario_Durante_Comando
