// A run killed while the server works on its statement, as a technician meets it: a client
// holds a row of the table the release changes, the run waits, the technician ends the
// "frozen" tool, the server finishes the statement anyway, and the tool is started again.
// The program is started as a user would and driven on its window.

#include "apoio/base_teste.h"
#include "apoio/programa.h"
#include "apoio/sessao_psql.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>

namespace {

const QString tituloForm = QStringLiteral("^Atualiza a Base de Dados$");
const QString tituloInformacao = QStringLiteral("^Informação$");
const QString tituloConfirmacao = QStringLiteral("^Confirmar$");
const QString linhas = QStringLiteral("100000");
const QString trava = QStringLiteral("begin; select %2 from %1 where %2 = 1 for update;");

bool espera(const std::function<bool()> &condicao, int milissegundos = 120000)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!condicao()) {
        if (relogio.elapsed() > milissegundos)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QString sql(const QString &consulta) { return BaseTeste::Instancia().Sql(consulta); }

// Sessions of the program (or of psql) that wait on a lock another session holds.
int bloqueadas(const QString &programa)
{
    return sql(QStringLiteral("select count(*) from v$session where program = '%1' "
                              "and blocking_session is not null")
                   .arg(programa))
        .toInt();
}

// The journals of the runs, oldest first, as their lines.
QList<QStringList> diarios(const QString &raiz)
{
    const QDir pasta(raiz + QStringLiteral("/Quelvani/Dados/Manutencao"));
    QList<QStringList> todos;
    for (const QString &nome : pasta.entryList({QStringLiteral("Diario *.txt")}, QDir::Files, QDir::Name)) {
        QFile arquivo(pasta.filePath(nome));
        arquivo.open(QIODevice::ReadOnly);
        QByteArray texto = arquivo.readAll();
        while (texto.endsWith('\0'))
            texto.chop(1);
        todos << QString::fromUtf8(texto).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    return todos;
}

// The run sent `comando` last, it has not come back, and its session waits on a lock.
bool esperaNoComando(const QString &raiz, const QString &comando)
{
    const QList<QStringList> todos = diarios(raiz);
    if (todos.size() != 1)
        return false;
    const QStringList &linhasDiario = todos.first();
    qsizetype i = linhasDiario.size() - 1;
    while (i >= 0 && linhasDiario.at(i).contains(QStringLiteral("] servidor recebe: ")))
        --i;
    return i >= 0 && linhasDiario.at(i).endsWith(QStringLiteral("] comando: ") + comando)
           && bloqueadas(QStringLiteral("Manutencao")) == 1;
}

} // namespace

class TesteInterrupcao : public QObject
{
    Q_OBJECT

    QTemporaryDir raiz;

    // The run of `executavel` waits on a row of `tabela` (key `chave` = 1) held by a client,
    // and the client takes the row again each time the run gets past it, so that the run
    // stops in turn at each of `comandos`; it is killed at the last one. The two clients
    // take turns: each asks for the row while the other holds it or while the run waits for
    // it, so the row goes to the next in line the moment it is let go.
    void mataNoComando(const QString &executavel, const QString &tabela, const QString &chave,
                       const QStringList &comandos, SessaoPsql (&clientes)[2])
    {
        QVERIFY(clientes[0].Executa(trava.arg(tabela, chave)));
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), executavel);
        const QString janela = programa.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
        programa.Tecla(janela, QStringLiteral("F5"));
        for (qsizetype i = 0; i < comandos.size(); ++i) {
            QVERIFY2(espera([&] { return esperaNoComando(raiz.path(), comandos.at(i)); }),
                     qPrintable(diarios(raiz.path()).value(0).join(QLatin1Char('\n'))));
            if (i + 1 == comandos.size())
                break;
            SessaoPsql &dona = clientes[i % 2];
            SessaoPsql &proxima = clientes[(i + 1) % 2];
            proxima.Envia(trava.arg(tabela, chave));
            QVERIFY(espera([] { return bloqueadas(QStringLiteral("psql")) == 1; }));
            QVERIFY(dona.Executa(QStringLiteral("commit;")));
        }
        // The technician ends the tool that seems frozen; the server goes on waiting.
    }

    // The server still works on the killed run's statement: a new copy refuses to run.
    void segundaCopiaRecusada(const QString &executavel)
    {
        QCOMPARE(sql(QStringLiteral("select count(*) from v$session where module = 'Manutencao' "
                                    "and status = 'ACTIVE'")),
                 QStringLiteral("1"));
        ProgramaEmTeste segunda(Ambiente_Programa(raiz.path()), executavel);
        const QString janela = segunda.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(segunda.Saida()));
        segunda.Tecla(janela, QStringLiteral("F5"));
        const QString texto = segunda.Fecha_Dialogo(tituloInformacao);
        QVERIFY2(texto.contains(QStringLiteral("Não foi possível realizar esta operação!\n\n"
                                               "Outra cópia deste programa está conectada à base de dados:\n"
                                               "- sessão ")),
                 qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral(", executando um comando desde ")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("A atualização não foi iniciada.")), qPrintable(texto));
        // Nothing ran: no journal beside the killed run's.
        QCOMPARE(diarios(raiz.path()).size(), 1);
        segunda.Tecla(janela, QStringLiteral("Escape"));
        QCOMPARE(segunda.Espera_Fim(), 0);
    }

    // The client lets the row go, the server finishes the killed run's statement and its
    // session ends. A new copy says the run was interrupted, and where; once confirmed, the
    // phase finds the working data the killed run left and stops without dropping it.
    void novaExecucao(const QString &executavel, const QString &fase, const QString &comando,
                      const QString &falha)
    {
        QVERIFY(espera([] {
            return sql(QStringLiteral("select count(*) from v$session where module = 'Manutencao'")) == u"0";
        }));
        const QString inicio =
            diarios(raiz.path()).value(0).filter(QRegularExpression(QStringLiteral("^Início: "))).value(0).mid(8);
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), executavel);
        const QString janela = programa.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
        programa.Tecla(janela, QStringLiteral("F5"));
        const QString caixa = programa.Espera_Janela(tituloConfirmacao);
        QVERIFY2(!caixa.isEmpty(), qPrintable(programa.Saida()));
        const QString pergunta = programa.Copia_Dialogo(caixa);
        const QString quando =
            QDateTime::fromString(inicio, QStringLiteral("yyyy-MM-dd hh:mm:ss")).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        QVERIFY2(pergunta.contains(QStringLiteral("EXECUÇÃO INTERROMPIDA\n\nA atualização iniciada em %1 foi "
                                                  "interrompida: terminou sem registrar seu resultado.\n\n"
                                                  "Fase: %2\nÚltimo comando enviado:\n%3\n\n"
                                                  "A base de dados deve ser restaurada a partir do backup antes "
                                                  "de atualizar novamente.\n\nDeseja continuar mesmo assim?")
                                       .arg(quando, fase, comando)),
                 qPrintable(pergunta));
        programa.Tecla(caixa, QStringLiteral("s"));
        const QString relatorio = programa.Fecha_Dialogo(tituloInformacao);
        QVERIFY2(relatorio.contains(falha), qPrintable(relatorio));
        QVERIFY(relatorio.contains(QStringLiteral("Restauração da base de dados necessária")));
        QVERIFY(programa.Espera_Fim() >= 0);

        // The killed run's journal says it was interrupted and that going on was confirmed;
        // the new run's says so too.
        const QList<QStringList> todos = diarios(raiz.path());
        QCOMPARE(todos.size(), 2);
        QVERIFY2(todos.first().filter(QStringLiteral("resultado: interrompida")).size() == 1,
                 qPrintable(todos.first().join(QLatin1Char('\n'))));
        QCOMPARE(todos.first().filter(QStringLiteral("interrupção confirmada por ")).size(), 1);
        QCOMPARE(todos.last()
                     .filter(QStringLiteral("execução interrompida (%1): continuação confirmada por ").arg(inicio))
                     .size(),
                 1);
    }

private Q_SLOTS:
    void initTestCase() { TelaVirtual::Instancia(); }

    void init()
    {
        BaseTeste::Instancia().Recria();
        QDir(raiz.path()).removeRecursively();
        QDir().mkpath(raiz.filePath(QStringLiteral("Quelvani/Dados")));
    }

    // Killed while the emptied column waits: the values are only in OLD_CAMPO, which the next
    // run keeps.
    void morteNaFase04()
    {
        sql(QStringLiteral("create table pes (cod numeric(9) not null, pso varchar(10), "
                           "constraint pes_pk primary key (cod)); "
                           "insert into pes select g, (g % 9973) || '.' || (g % 100) from generate_series(1, %1) g; "
                           "create table pes_original as select * from pes;")
                .arg(linhas));
        SessaoPsql clientes[2];
        mataNoComando(QStringLiteral(MANUTENCAO_INTERROMPE_ALTERA), QStringLiteral("pes"), QStringLiteral("cod"),
                      {QStringLiteral("alter table PES add OLD_CAMPO VARCHAR2 (10)"),
                       QStringLiteral("update PES set OLD_CAMPO = PSO"), QStringLiteral("update PES set PSO = null")},
                      clientes);
        if (QTest::currentTestFailed())
            return;
        segundaCopiaRecusada(QStringLiteral(MANUTENCAO_INTERROMPE_ALTERA));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(clientes[0].Executa(QStringLiteral("commit;")));
        novaExecucao(QStringLiteral(MANUTENCAO_INTERROMPE_ALTERA), QStringLiteral("04 - ALTERA CAMPO, passo 1"), QStringLiteral("update PES set PSO = null"),
                     QStringLiteral("O campo de trabalho OLD_CAMPO da tabela PES guarda os valores de uma execução "
                                    "interrompida e não foi excluído."));
        // Every value is still there.
        QCOMPARE(sql(QStringLiteral("select count(*) from pes p join pes_original o using (cod) "
                                    "where p.old_campo = o.pso and p.pso is null")),
                 linhas);
    }

    // Killed while the rename to TMP waits: the rows are only in TMP, which the next run keeps.
    void morteNaFase08()
    {
        sql(QStringLiteral("create table reo (dsc varchar(30), num numeric(9) not null, "
                           "constraint reo_pk primary key (num)); "
                           "insert into reo select 'caixa ' || g, g from generate_series(1, %1) g; "
                           "create table reo_original as select * from reo;")
                .arg(linhas));
        SessaoPsql clientes[2];
        mataNoComando(QStringLiteral(MANUTENCAO_INTERROMPE_REORDENA), QStringLiteral("reo"), QStringLiteral("num"),
                      {QStringLiteral("alter table REO drop constraint REO_PK "), QStringLiteral("rename REO to TMP")},
                      clientes);
        if (QTest::currentTestFailed())
            return;
        segundaCopiaRecusada(QStringLiteral(MANUTENCAO_INTERROMPE_REORDENA));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(clientes[1].Executa(QStringLiteral("commit;")));
        novaExecucao(QStringLiteral(MANUTENCAO_INTERROMPE_REORDENA), QStringLiteral("08 - CRIA/REORDENA CAMPO, passo 1"), QStringLiteral("rename REO to TMP"),
                     QStringLiteral("A tabela de trabalho TMP guarda as linhas de uma execução interrompida e não "
                                    "foi excluída."));
        QCOMPARE(sql(QStringLiteral("select count(*) from tmp t join reo_original o using (num) where t.dsc = o.dsc")),
                 linhas);
        QCOMPARE(sql(QStringLiteral("select to_regclass('reo') is null")), QStringLiteral("t"));
    }
};

QTEST_GUILESS_MAIN(TesteInterrupcao)
#include "tst_interrupcao_e2e.moc"
