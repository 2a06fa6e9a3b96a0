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
#include <memory>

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

// Whether the session `sid` waits on a lock that `dona` holds (any other session: 0).
bool bloqueada(const QString &condicao, int dona = 0)
{
    return sql(QStringLiteral("select count(*) from v$session where %1 and blocking_session %2")
                   .arg(condicao, dona ? QStringLiteral("= %1").arg(dona) : QStringLiteral("is not null")))
           == u"1";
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
        // A line being written is not read yet.
        texto.truncate(texto.lastIndexOf("\r\n") + 2);
        todos << QString::fromUtf8(texto).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    return todos;
}

// The statement the run sent last, from its journal (empty when none).
QString ultimoComando(const QString &raiz)
{
    const QList<QStringList> todos = diarios(raiz);
    if (todos.size() != 1)
        return {};
    const QString marca = QStringLiteral("] comando: ");
    for (qsizetype i = todos.first().size() - 1; i >= 0; --i)
        if (const qsizetype onde = todos.first().at(i).indexOf(marca); onde >= 0)
            return todos.first().at(i).mid(onde + marca.size());
    return {};
}

// That statement, when it has not come back and the run's session waits on a lock the
// session `dona` holds; empty otherwise.
QString comandoBloqueado(const QString &raiz, int dona)
{
    if (!bloqueada(QStringLiteral("module = 'Manutencao'"), dona))
        return {};
    const QStringList linhasDiario = diarios(raiz).value(0);
    qsizetype i = linhasDiario.size() - 1;
    while (i >= 0 && linhasDiario.at(i).contains(QStringLiteral("] servidor recebe: ")))
        --i;
    return i >= 0 && linhasDiario.at(i).contains(QStringLiteral("] comando: ")) ? ultimoComando(raiz) : QString();
}

} // namespace

class TesteInterrupcao : public QObject
{
    Q_OBJECT

    QTemporaryDir raiz;

    // The run of `executavel` waits on a row of `tabela` (key `chave` = 1) held by a client,
    // and a client takes the row again each time the run gets past it, until the run waits
    // at one of `alvos`; it is killed there, in `comando`. The two clients take turns: the next asks for the row
    // while the run waits for it, so the row goes to the next in line the moment it is let
    // go. `dona` is the client that holds the row in the end.
    void mataNoComando(const QString &executavel, const QString &tabela, const QString &chave,
                       const QStringList &alvos, SessaoPsql (&clientes)[2], int &dona, QString &comando)
    {
        dona = 0;
        QVERIFY(clientes[dona].Executa(trava.arg(tabela, chave)));
        auto programa = std::make_unique<ProgramaEmTeste>(Ambiente_Programa(raiz.path()), executavel);
        const QString janela = programa->Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa->Saida()));
        programa->Tecla(janela, QStringLiteral("F5"));
        for (;;) {
            if (!espera([&] { return !(comando = comandoBloqueado(raiz.path(), clientes[dona].Pid())).isEmpty(); })) {
                qWarning("%s", qPrintable(diarios(raiz.path()).value(0).mid(12).join(QLatin1Char('\n'))));
                qWarning("%s", qPrintable(sql(QStringLiteral("select sid, program, status, blocking_session, "
                                                             "sql_exec_start from v$session"))));
                qWarning("holder %d; %s / %s", clientes[dona].Pid(), qPrintable(clientes[0].Saida()),
                         qPrintable(clientes[1].Saida()));
                QFAIL("the run does not wait on the row");
            }
            if (alvos.contains(comando))
                break;
            const int proxima = 1 - dona;
            clientes[proxima].Envia(trava.arg(tabela, chave));
            QVERIFY(espera([&] { return bloqueada(QStringLiteral("sid = %1").arg(clientes[proxima].Pid())); }));
            QVERIFY(clientes[dona].Executa(QStringLiteral("commit;")));
            dona = proxima;
        }
        // The technician ends the tool that seems frozen; the server goes on waiting.
        programa.reset();
        comando = ultimoComando(raiz.path());
        QVERIFY2(alvos.contains(comando), qPrintable(comando));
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
        // A journal is named after the second its run started in: a run started in the killed
        // run's second would go on in its file.
        const QDateTime iniciada = QDateTime::fromString(inicio, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY(iniciada.isValid());
        QVERIFY(espera([&] { return QDateTime::currentDateTime() >= iniciada.addSecs(1); }));
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), executavel);
        const QString janela = programa.Espera_Janela(tituloForm);
        QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
        programa.Tecla(janela, QStringLiteral("F5"));
        const QString caixa = programa.Espera_Janela(tituloConfirmacao);
        QVERIFY2(!caixa.isEmpty(), qPrintable(programa.Saida()));
        if (!qEnvironmentVariableIsEmpty("MANUTENCAO_CAPTURA"))
            programa.Captura_Tela(qEnvironmentVariable("MANUTENCAO_CAPTURA"));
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

    // The whole chain: the run of `executavel` killed while it waits at one of `alvos` on a
    // row of `tabela`, a second copy refused while the server still works, then the row let
    // go and a new copy run after the technician was told. The pass of `fase` fails with
    // `falha`.
    void cadeia(const QString &executavel, const QString &tabela, const QString &chave, const QStringList &alvos,
                const QString &fase, const QString &falha)
    {
        SessaoPsql clientes[2];
        int dona = 0;
        QString comando;
        mataNoComando(executavel, tabela, chave, alvos, clientes, dona, comando);
        if (QTest::currentTestFailed())
            return;
        segundaCopiaRecusada(executavel);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(clientes[dona].Executa(QStringLiteral("commit;")));
        novaExecucao(executavel, fase, comando, falha);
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
        // Once the column was emptied, or while its type changes: its values are only in
        // OLD_CAMPO.
        cadeia(QStringLiteral(MANUTENCAO_INTERROMPE_ALTERA), QStringLiteral("pes"), QStringLiteral("cod"),
               {QStringLiteral("update PES set PSO = null"), QStringLiteral("alter table PES modify PSO NUMBER (10,2)")},
               QStringLiteral("04 - ALTERA CAMPO, passo 1"),
               QStringLiteral("O campo de trabalho OLD_CAMPO da tabela PES guarda os valores de uma execução "
                              "interrompida e não foi excluído"));
        // Every value is still there.
        QCOMPARE(sql(QStringLiteral("select count(*) from pes p join pes_original o using (cod) "
                                    "where p.old_campo = o.pso and p.pso is null")),
                 linhas);
    }

    // Killed while the rename to TMP waits: the rows are only in TMP, which the next run keeps.
    void morteNaFase08()
    {
        // No key: the rename is the first statement that waits on the row.
        sql(QStringLiteral("create table reo (dsc varchar(30), num numeric(9)); "
                           "insert into reo select 'caixa ' || g, g from generate_series(1, %1) g; "
                           "create table reo_original as select * from reo;")
                .arg(linhas));
        cadeia(QStringLiteral(MANUTENCAO_INTERROMPE_REORDENA), QStringLiteral("reo"), QStringLiteral("num"),
               {QStringLiteral("rename REO to TMP")}, QStringLiteral("08 - CRIA/REORDENA CAMPO, passo 1"),
               QStringLiteral("A tabela de trabalho TMP guarda as linhas de uma execução interrompida e não foi "
                              "excluída"));
        QCOMPARE(sql(QStringLiteral("select count(*) from tmp t join reo_original o using (num) where t.dsc = o.dsc")),
                 linhas);
        QCOMPARE(sql(QStringLiteral("select to_regclass('reo') is null")), QStringLiteral("t"));
    }
};

QTEST_GUILESS_MAIN(TesteInterrupcao)
#include "tst_interrupcao_e2e.moc"
