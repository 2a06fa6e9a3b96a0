#pragma once

#include "apoio/diario_lido.h"
#include "apoio/formulario_durante_comando.h"
#include "apoio/programa.h"
#include "apoio/sessao_bloqueio.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

// The run of the release whose statement waits for a row another session holds, on either
// system's build of the program: the form repaints while it waits, names the blocker, and
// after 30 s offers to cancel; Esc cancels and the run ends in its failure report.
namespace Espera_Bloqueio_E2E {

// Where the form shows Executar, and Cancelar in its place.
inline const QRect Botao(16, 148, 152, 50);

// Whether the journal has an event of the statement's pass that starts so.
inline bool Tem_Evento(const QString &raiz, const QString &inicio)
{
    for (const QString &evento : Le_Diario(raiz).eventos)
        if (evento.startsWith(QStringLiteral("[18 - RODA PROGRAMA, passo 1] ") + inicio))
            return true;
    return false;
}

inline bool Espera_Evento(const QString &raiz, const QString &inicio, int milissegundos)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!Tem_Evento(raiz, inicio) && relogio.elapsed() < milissegundos)
        QThread::msleep(200);
    if (Tem_Evento(raiz, inicio))
        return true;
    QTest::qFail(qPrintable(Le_Diario(raiz).eventos.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    return false;
}

// `raiz` is the folder of drive C:; a picture of the form offering to cancel goes to
// `captura` when it is given.
inline void Verifica(ProgramaEmTeste &programa, const QString &raiz, const QString &captura = {})
{
    using namespace Formulario_Durante_Comando;
    SessaoBloqueio outra(QStringLiteral("update PRM_GER set PST_BKP = PST_BKP"));
    const QString janela = programa.Espera_Janela(QStringLiteral("^Atualiza a Base de Dados$"));
    QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
    const QImage antes = programa.Imagem_Janela(janela);
    programa.Tecla(janela, QStringLiteral("F5"));
    if (!Espera_Evento(raiz, QStringLiteral("aguardando outra sessão: Bloqueador de teste em "), 60000))
        return;
    // The warning counts the seconds waited: two pictures a while apart differ there, and
    // only there, as the window repaints.
    const QImage espera1 = programa.Imagem_Janela(janela);
    QThread::msleep(2500);
    const QImage espera2 = programa.Imagem_Janela(janela);
    QVERIFY(Tem_Texto(espera2, Aviso, qRgb(255, 0, 0)));
    QVERIFY(espera1.copy(Aviso) != espera2.copy(Aviso));
    QCOMPARE(espera1.copy(Legenda), espera2.copy(Legenda));
    QVERIFY(!Tem_Evento(raiz, QStringLiteral("cancelamento oferecido")));

    if (!Espera_Evento(raiz, QStringLiteral("cancelamento oferecido após 30 s de espera"), 60000))
        return;
    QImage oferta;
    QElapsedTimer relogio;
    relogio.start();
    do
        oferta = programa.Imagem_Janela(janela);
    while (oferta.copy(Botao) == espera2.copy(Botao) && relogio.elapsed() < 10000);
    QVERIFY(oferta.copy(Botao) != antes.copy(Botao));
    // The warning and the caption still show the run.
    QCOMPARE(oferta.copy(Legenda), espera2.copy(Legenda));
    QVERIFY(oferta.copy(Aviso) != antes.copy(Aviso));
    if (!captura.isEmpty())
        oferta.save(captura);

    programa.Tecla(janela, QStringLiteral("Escape"));
    const QString texto = programa.Fecha_Dialogo(QStringLiteral("^Informação$")).remove(QLatin1Char('\r'));
    // Esc reaches the program a moment after the offer: a second or two more on a busy machine.
    static const QRegularExpression cancelado(QStringLiteral(
        "\n\n18 - RODA PROGRAMA\n\ni = 1\n\nComando cancelado pelo usuário após 3\\d s de espera por "
        "outra sessão \\(Bloqueador de teste em [^,]+, usuário TARNELO\\)\\.\n"
        "ORA-01013: user requested cancel of current operation\n\nRestauração da base de dados necessária\n"));
    QVERIFY2(texto.contains(cancelado), qPrintable(texto));
    // A run that did not succeed ends the program with 1.
    QCOMPARE(programa.Espera_Fim(), 1);
    QVERIFY(Tem_Evento(raiz, QStringLiteral("comando cancelado pelo usuário após 3")));
}

} // namespace Espera_Bloqueio_E2E
