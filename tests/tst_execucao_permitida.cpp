// What is checked when Executar is pressed, before anything runs: the data version read
// again, the sessions of other copies on the server, and a run interrupted before; and how
// the journal of an interrupted run is read, marked and confirmed.

#include "apoio/base_teste.h"
#include "apoio/dialogos_gravados.h"
#include "apoio/instalacao_teste.h"
#include "shared/diario.h"
#include "shared/execucao_interrompida.h"
#include "shared/globais.h"
#include "update/execucao_permitida.h"
#include "update/versao.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

namespace {

const QString quebra = QStringLiteral("\r\n");

QString conteudo(const QString &caminho)
{
    QFile arquivo(caminho);
    arquivo.open(QIODevice::ReadOnly);
    return QString::fromUtf8(arquivo.readAll());
}

// The events of a journal, without their time.
QStringList eventos(const QString &caminho)
{
    QStringList lista;
    for (const QString &linha : conteudo(caminho).split(quebra, Qt::SkipEmptyParts))
        if (linha.size() > 13 && linha.at(2) == u':')
            lista << linha.mid(13);
        else if (linha.size() > 24 && linha.at(4) == u'-' && linha.at(13) == u':')
            lista << linha.mid(24);
    return lista;
}

// A run's journal that ends where the run was killed: in pass `passo` of phase 04, after
// sending `comando` (or before anything, when `fase` is empty).
QString diarioInterrompido(const QDateTime &inicio, const QString &fase, const QString &comando)
{
    diario().Abre({QStringLiteral("Manutencao"), QStringLiteral("teste"), QStringLiteral("Pomarella"), 214,
                   {}, QStringLiteral("SERVIDOR"), QStringLiteral("tecnico"), inicio});
    if (!fase.isEmpty()) {
        diario().Inicio_Fase(fase, 100);
        diario().Passo(1);
        diario().Inicio_Comando(QStringLiteral("select 1"), QStringLiteral("select 1"));
        diario().Fim_Comando(1);
        diario().Passo(7);
        diario().Inicio_Comando(comando, comando);
    }
    const QString caminho = diario().Caminho();
    diario().Fecha();
    return caminho;
}

} // namespace

class TesteExecucaoPermitida : public QObject
{
    Q_OBJECT

    std::unique_ptr<InstalacaoTeste> instalacao;
    Release release;

private Q_SLOTS:
    void init()
    {
        instalacao = std::make_unique<InstalacaoTeste>();
        release = Release();
    }

    void cleanup()
    {
        diario().Descarta_Notas();
        instalacao.reset();
    }

    void nadaImpede()
    {
        DialogosGravados dialogos;
        QVERIFY(Execucao_Permitida(*instalacao->modulo, release));
        QVERIFY(dialogos.Pedidos().isEmpty());
    }

    // Another copy stamped the next version after this one started: the version is read
    // again when Executar is pressed, and the release, now out of sequence, does not run.
    void versaoLidaDeNovo()
    {
        Valida_Versao = true;
        Versao_Futura = 215;
        QVERIFY(Verifica_Sequencia_Versao(release));
        BaseTeste::Instancia().Sql(Sql_Grava_Versao(QStringLiteral("215")));
        DialogosGravados dialogos;
        QVERIFY(!Execucao_Permitida(*instalacao->modulo, release));
        QCOMPARE(Versao_Atual, 215);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        QCOMPARE(dialogos.Pedidos().first().texto,
                 QStringLiteral("Não foi possível realizar esta operação!\r\n\r\nDESCRIÇÃO DO ERRO:\r\n\r\n"
                                "Tela de Manutenção:\r\n\r\nAtualização fora de sequencia!\r\nRode a Atualização 216"));
    }

    // Another session of the program on the server (another copy, on this computer or
    // another, or a killed one whose statement still runs) keeps the run from starting; a
    // session of another program does not.
    void outraCopiaConectada()
    {
        Tdm outra;
        Abre_Consulta(outra.fdqry_Funcao, QStringLiteral("select 1 as N from CFG"));
        const QString sid = BaseTeste::Instancia().Sql(
            QStringLiteral("select sid from v$session where module = 'Manutencao' order by logon_time limit 1"));
        DialogosGravados dialogos;
        QVERIFY(!Execucao_Permitida(*instalacao->modulo, release));
        QCOMPARE(dialogos.Pedidos().size(), 1);
        const QString texto = dialogos.Pedidos().first().texto;
        const QString inicio = QStringLiteral("Não foi possível realizar esta operação!\r\n\r\nOutra cópia deste "
                                              "programa está conectada à base de dados:\r\n- sessão %1, computador ")
                                   .arg(sid);
        QVERIFY2(texto.startsWith(inicio), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral(", sem comando em execução\r\n\r\nA atualização não foi iniciada. "
                                               "Aguarde o fim dessa sessão: uma cópia encerrada à força deixa no "
                                               "servidor o comando que enviava, até que ele termine.")),
                 qPrintable(texto));
    }

    // On Oracle an installation may not let its user read V$SESSION: the check is not
    // pretended. The technician is asked (No by default) and what was answered is journalled.
    void sessoesQueNaoSeLeem_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::newRow("no") << int(ResultadoModal::Nao);
        QTest::newRow("yes") << int(ResultadoModal::Sim);
    }

    void sessoesQueNaoSeLeem()
    {
        QFETCH(int, resposta);
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql_Superusuario(QStringLiteral("revoke select on public.\"v$session\" from public"));
        const auto devolve = qScopeGuard(
            [&] { base.Sql_Superusuario(QStringLiteral("grant select on public.\"v$session\" to public")); });
        DialogosGravados dialogos;
        dialogos.Responde(resposta);
        QCOMPARE(Execucao_Permitida(*instalacao->modulo, release), resposta == ResultadoModal::Sim);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        const PedidoDialogo &pedido = dialogos.Pedidos().first();
        QCOMPARE(pedido.titulo, QStringLiteral("Confirmar"));
        QCOMPARE(pedido.padrao, BotaoDialogo::Nao);
        QVERIFY2(pedido.texto.startsWith(QStringLiteral("SESSÕES NÃO VERIFICADAS\r\n\r\nNão foi possível verificar "
                                                        "se outra cópia deste programa está conectada à base de "
                                                        "dados:\r\n")),
                 qPrintable(pedido.texto));
        QVERIFY2(pedido.texto.contains(QStringLiteral("v$session")), qPrintable(pedido.texto));
        QVERIFY(pedido.texto.endsWith(QStringLiteral("Confirma que nenhuma outra cópia deste programa está em uso, "
                                                     "neste ou em outro computador?")));
        diario().Abre({QStringLiteral("Manutencao"), {}, {}, 0, {}, {}, {}, QDateTime::currentDateTime()});
        const QString caminho = diario().Caminho();
        diario().Fecha();
        const QStringList notas = eventos(caminho).filter(QStringLiteral("outras cópias não verificadas"));
        QCOMPARE(notas.size(), resposta == ResultadoModal::Sim ? 1 : 0);
    }

    // The newest journal without an outcome is a run that was interrupted: the next start
    // marks it, and Executar tells where it stopped until the technician confirms going on,
    // once.
    void execucaoInterrompida()
    {
        const QDateTime inicio(QDate(2026, 12, 13), QTime(9, 5, 7));
        const QString comando = QStringLiteral("update PES set OBS = 'a\\b\r\nc'");
        const QString caminho = diarioInterrompido(inicio, QStringLiteral("04 - ALTERA CAMPO"), comando);
        // Not marked yet: nothing is pending.
        QVERIFY(!Execucao_Interrompida_Pendente());
        Marca_Execucao_Interrompida();
        Marca_Execucao_Interrompida();
        QCOMPARE(eventos(caminho).filter(QStringLiteral("resultado: ")),
                 QStringList{QStringLiteral("resultado: interrompida (a execução terminou sem registrar seu resultado)")});

        const QString texto =
            QStringLiteral("EXECUÇÃO INTERROMPIDA\r\n\r\nA atualização iniciada em 13/12/2026 09:05:07 foi "
                           "interrompida: terminou sem registrar seu resultado.\r\n\r\nFase: 04 - ALTERA CAMPO, "
                           "passo 7\r\nÚltimo comando enviado:\r\n")
            + comando
            + QStringLiteral("\r\n\r\nA base de dados deve ser restaurada a partir do backup antes de atualizar "
                             "novamente.\r\n\r\nDeseja continuar mesmo assim?");
        {
            DialogosGravados dialogos; // No, the default
            QVERIFY(!Execucao_Permitida(*instalacao->modulo, release));
            QCOMPARE(dialogos.Pedidos().size(), 1);
            QCOMPARE(dialogos.Pedidos().first().texto, texto);
            QCOMPARE(dialogos.Pedidos().first().padrao, BotaoDialogo::Nao);
        }
        {
            DialogosGravados dialogos;
            dialogos.Responde(ResultadoModal::Sim);
            QVERIFY(Execucao_Permitida(*instalacao->modulo, release));
            QCOMPARE(dialogos.Pedidos().size(), 1);
        }
        QVERIFY(eventos(caminho).last().startsWith(QStringLiteral("interrupção confirmada por ")));
        // Asked once: the confirmation is in the interrupted run's journal.
        {
            DialogosGravados dialogos;
            QVERIFY(Execucao_Permitida(*instalacao->modulo, release));
            QVERIFY(dialogos.Pedidos().isEmpty());
        }
        Marca_Execucao_Interrompida();
        QVERIFY(!Execucao_Interrompida_Pendente());
    }

    // A journal is read from its end for its outcome: lines that only quote an outcome's
    // words are not one, and a line cut short by the kill stays as it was.
    void desfechoDoDiario_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QByteArray>("depois");
        QTest::addColumn<bool>("marcada");
        QTest::addColumn<QString>("ultimo"); // the last statement the dialog names
        const QString simples = QStringLiteral("update PES set OBS = null");
        QTest::newRow("comando que cita um resultado")
            << QStringLiteral("update PES set OBS = 'resultado: sucesso' where OBS = 'interrupção confirmada por x'")
            << QByteArray() << true
            << QStringLiteral("update PES set OBS = 'resultado: sucesso' where OBS = 'interrupção confirmada por x'");
        QTest::newRow("linha cortada") << simples << QByteArray("09:05:09.001 comando: upd") << true
                                       << QStringLiteral("upd");
        QTest::newRow("resultado antes de outros eventos")
            << simples << QByteArray("09:05:09.001 resultado: falha\r\n09:05:09.002 fim\r\n") << false << QString();
        QTest::newRow("resultado sem fase nem hora não conta")
            << simples << QByteArray("resultado: sucesso\r\n") << true << simples;
        // The journal is read a block at a time from its end: an outcome many blocks back,
        // and a last statement longer than a block, which starts in an earlier one.
        QByteArray muitos("09:05:09.001 resultado: falha\r\n");
        for (int i = 0; i < 5000; ++i)
            muitos += "09:05:09.002 [05 - EXCLUI TABELA, passo 1] comando: insert into TEL (NUM) values (" + QByteArray::number(i) + ")\r\n";
        QTest::newRow("resultado muitos blocos antes do fim") << simples << muitos << false << QString();
        const QString longo = QStringLiteral("update PES set OBS = '%1' where OBS = 'resultado: sucesso'")
                                  .arg(QString(150 * 1024, QLatin1Char('x')));
        QTest::newRow("comando mais longo que um bloco") << longo << QByteArray() << true << longo;
    }

    void desfechoDoDiario()
    {
        QFETCH(QString, comando);
        QFETCH(QByteArray, depois);
        QFETCH(bool, marcada);
        QFETCH(QString, ultimo);
        const QString caminho = diarioInterrompido(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)),
                                                   QStringLiteral("04 - ALTERA CAMPO"), comando);
        {
            QFile arquivo(caminho);
            QVERIFY(arquivo.open(QIODevice::Append));
            arquivo.write(depois);
        }
        const QString antes = conteudo(caminho);
        Marca_Execucao_Interrompida();
        const QString marca =
            QStringLiteral("resultado: interrompida (a execução terminou sem registrar seu resultado)");
        QVERIFY(conteudo(caminho).startsWith(antes));
        QCOMPARE(eventos(caminho).last() == marca, marcada);
        const auto pendente = Execucao_Interrompida_Pendente();
        QCOMPARE(bool(pendente), marcada);
        if (pendente)
            QCOMPARE(pendente->comando, ultimo);
    }

    // Only the newest run counts, and only one without an outcome.
    void soODiarioMaisRecente()
    {
        const QDateTime inicio(QDate(2026, 12, 13), QTime(9, 5, 7));
        diarioInterrompido(inicio, QString(), QString());
        Marca_Execucao_Interrompida();
        const auto antes = Execucao_Interrompida_Pendente();
        QVERIFY(antes);
        QCOMPARE(antes->fase, QString());
        QCOMPARE(antes->comando, QString());
        QVERIFY(Texto_Execucao_Interrompida(*antes).contains(
            QStringLiteral("Fase: nenhuma (antes da primeira fase)\r\nÚltimo comando enviado: nenhum\r\n")));

        diario().Abre({QStringLiteral("Manutencao"), {}, {}, 0, {}, {}, {}, inicio.addSecs(60)});
        diario().Evento(QStringLiteral("resultado: sucesso"));
        const QString seguinte = diario().Caminho();
        diario().Fecha();
        Marca_Execucao_Interrompida();
        QVERIFY(!Execucao_Interrompida_Pendente());
        QCOMPARE(eventos(seguinte), QStringList{QStringLiteral("resultado: sucesso")});
    }
};

QTEST_GUILESS_MAIN(TesteExecucaoPermitida)
#include "tst_execucao_permitida.moc"
