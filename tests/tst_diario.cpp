/*
 * Tests the run journal: the header and event lines an Atualizador run writes, how statements,
 * refusals and file operations are escaped and dated, and the memory-mapped ArquivoDiario file
 * underneath, including a killed writer, a full disk and a journal that cannot be created. Each
 * test gets a fresh InstalacaoTeste from init and loses it in cleanup. Runs go through
 * Atualizador::Executa with dialogs captured by DialogosGravados. Le_Diario, through the eventos
 * helper, reads the journal back as header lines and event lines. A full disk is imitated with a
 * per-process file size limit or a link to /dev/full.
 */
#include "apoio/base_teste.h"
#include "apoio/diario_lido.h"
#include "apoio/dialogos_gravados.h"
#include "apoio/instalacao_teste.h"
#include "apoio/outro_usuario.h"
#include "apoio/scripts_backup.h"
#include "data/data_module.h"
#include "shared/arquivo_diario.h"
#include "shared/arquivo_texto.h"
#include "shared/diario.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/plataforma.h"
#include "update/atualizador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads a whole file for byte comparisons. A file that cannot be opened yields the text "<cannot
// open>" rather than an empty array, so it can never match expected empty or short content.
QByteArray conteudoDe(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("<cannot open>");
}

// Lines of every length up to a few hundred bytes, `total` bytes in all.
QList<QByteArray> linhasAte(qint64 total)
{
    QList<QByteArray> linhas;
    for (qint64 soma = 0, i = 0; soma < total; ++i) {
        // Line i is the decimal i, then i*37 mod 300 letters x, then CRLF. For example i=0 gives
        // "0\r\n" (3 bytes) and i=1 gives "1" plus 37 x plus CRLF (40 bytes). No line exceeds a
        // few hundred bytes.
        linhas << QByteArray::number(i) + QByteArray(int(i * 37 % 300), 'x') + "\r\n";
        // The loop stops once the sum reaches total, so the list overshoots total by less than one
        // line.
        soma += linhas.constLast().size();
    }
    return linhas;
}

// While it lives, no file of this process may grow past `limite` bytes: a disk with no
// more room, as the file sees it.
class LimiteDeArquivo
{
public:
    explicit LimiteDeArquivo(rlim_t limite)
    {
        // The previous limits are saved before anything changes so the destructor can put them
        // back exactly.
        getrlimit(RLIMIT_FSIZE, &antes_);
        // Ignoring SIGXFSZ turns a write past the limit into a failing call with EFBIG instead of
        // a signal that would kill the test process.
        sinal_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit changes. The hard limit stays as it was, so the destructor's
        // setrlimit can raise the soft limit again.
        const rlimit novo{limite, antes_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &novo);
    }
    ~LimiteDeArquivo()
    {
        // Restores in the opposite order to the constructor: the limit comes back first, and only
        // then the old SIGXFSZ handler.
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, sinal_);
    }

private:
    rlimit antes_{};
    void (*sinal_)(int) = nullptr;
};

// Prefix of every journal line written inside phase 18, with %1 filled by the step number.
const QString fase = QStringLiteral("[18 - RODA PROGRAMA, passo %1] ");

Release releaseFase18(const QList<Entrada_Programa> &entradas)
{
    Release r;
    r.nome = QStringLiteral("diario");
    // The phases array is indexed from zero, so phase 18 is element 17.
    r.fases[18 - 1] = true;
    r.roda_programa = entradas;
    return r;
}

} // namespace

// Each private slot is one test function. init and cleanup around each one mean every test starts
// from its own installation and database state.
class TesteDiario : public QObject
{
    Q_OBJECT

    std::unique_ptr<InstalacaoTeste> instalacao;

    // Reads the journal found under the installation root. When cabecalho is given it also
    // receives the header lines, and the return value is only the event lines.
    QStringList eventos(QStringList *cabecalho = nullptr) const
    {
        const DiarioLido lido = Le_Diario(instalacao->raiz.path());
        if (cabecalho)
            *cabecalho = lido.cabecalho;
        return lido.eventos;
    }

private Q_SLOTS:
    void init()
    {
        instalacao = std::make_unique<InstalacaoTeste>();
    }

    void cleanup()
    {
        instalacao.reset();
    }

    void execucaoComSucesso()
    {
        // The application version set here is what the header's "Programa" line must show.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        Atualizador motor(
            releaseFase18({{2, QStringLiteral("create table TMP_DIARIO (A integer)")},
                           {3, QStringLiteral("insert into TMP_DIARIO values (1)")},
                           {4, QStringLiteral("insert into TMP_DIARIO values (2)")},
                           {5, QStringLiteral("update TMP_DIARIO set A = A + 1")},
                           {6, QStringLiteral("drop table TMP_DIARIO purge")}}),
            *instalacao->modulo);
        DialogosGravados dialogos;
        const QDateTime antes = QDateTime::currentDateTime();
        motor.Executa(QStringLiteral("215"));
        // Num_Err is printed on failure so a broken run shows the server's message.
        QVERIFY2(!motor.Erro, qPrintable(motor.Num_Err));

        QStringList cabecalho;
        const QStringList linhas = eventos(&cabecalho);
        QCOMPARE(cabecalho.mid(0, 8),
                 (QStringList{QStringLiteral("Diário da atualização da base de dados"),
                              QStringLiteral("Programa: Manutencao 1.0.0"),
                              QStringLiteral("Release: diario"), QStringLiteral("Empresa: Pomarella"),
                              QStringLiteral("Versão dos dados: 214"),
                              QStringLiteral("Versão futura: 215"),
                              QStringLiteral("Computador: ") + Nome_Computador(),
                              QStringLiteral("Usuário: ") + qEnvironmentVariable("USER")}));
        // The header has exactly nine lines. The ninth carries eight characters of label and then
        // the start time, parsed below.
        QCOMPARE(cabecalho.size(), 9);
        const QDateTime inicio = QDateTime::fromString(cabecalho.at(8).mid(8), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // The start time is written to the second, so it may differ from the moment taken before
        // Executa by at most one second.
        QVERIFY2(qAbs(inicio.secsTo(antes)) <= 1, qPrintable(cabecalho.at(8)));

        // A "servidor recebe" line appears only for statements the server gets in another form
        // (integer becomes numeric(38), purge is dropped). The expected lines hold N in place of
        // each duration.
        QCOMPARE(linhas,
                 (QStringList{
                     QStringLiteral("início da fase 18 - RODA PROGRAMA (máximo 100)"),
                     fase.arg(2) + QStringLiteral("comando: create table TMP_DIARIO (A integer)"),
                     fase.arg(2) + QStringLiteral("servidor recebe: create table TMP_DIARIO (A numeric(38))"),
                     fase.arg(2) + QStringLiteral("executado em N ms, 0 linhas afetadas"),
                     fase.arg(3) + QStringLiteral("comando: insert into TMP_DIARIO values (1)"),
                     fase.arg(3) + QStringLiteral("executado em N ms, 1 linhas afetadas"),
                     fase.arg(4) + QStringLiteral("comando: insert into TMP_DIARIO values (2)"),
                     fase.arg(4) + QStringLiteral("executado em N ms, 1 linhas afetadas"),
                     fase.arg(5) + QStringLiteral("comando: update TMP_DIARIO set A = A + 1"),
                     fase.arg(5) + QStringLiteral("executado em N ms, 2 linhas afetadas"),
                     fase.arg(6) + QStringLiteral("comando: drop table TMP_DIARIO purge"),
                     fase.arg(6) + QStringLiteral("servidor recebe: drop table TMP_DIARIO"),
                     fase.arg(6) + QStringLiteral("executado em N ms, 0 linhas afetadas"),
                     QStringLiteral("fim da fase 18 - RODA PROGRAMA"),
                     QStringLiteral("resultado: sucesso"),
                 }));
        // A successful run shows exactly one dialog.
        QCOMPARE(dialogos.Pedidos().size(), 1);
    }

    void execucaoComFalha()
    {
        Atualizador motor(releaseFase18({{3, QStringLiteral("update PRM_GER set PST_BKP = 'E:\\Dez'")},
                                         {7, QStringLiteral("update TABELA_QUE_NAO_HA set X = 1")},
                                         {8, QStringLiteral("update CFG set VER_DAD = null")}}),
                          *instalacao->modulo);
        DialogosGravados dialogos;
        // An empty version is passed, unlike the success test, and step 7 fails.
        motor.Executa(QString());
        QVERIFY(motor.Erro);
        // Num_Err starts with the failing step and a blank line ("7" then two CRLF). The rest is
        // the server's message, which names the table in lower case.
        const QString mensagem = motor.Num_Err.mid(QStringLiteral("7\r\n\r\n").size());
        QVERIFY2(mensagem.contains(QStringLiteral("tabela_que_nao_ha")), qPrintable(mensagem));

        // Step 8 never appears: the journal stops at the failing step and then closes the phase.
        // The backslash in step 3's statement appears doubled, and Linha_Diario gives the message
        // in the journal's escaped form.
        QCOMPARE(eventos(),
                 (QStringList{
                     QStringLiteral("início da fase 18 - RODA PROGRAMA (máximo 100)"),
                     fase.arg(3) + QStringLiteral("comando: update PRM_GER set PST_BKP = 'E:\\\\Dez'"),
                     fase.arg(3) + QStringLiteral("executado em N ms, 1 linhas afetadas"),
                     fase.arg(7) + QStringLiteral("comando: update TABELA_QUE_NAO_HA set X = 1"),
                     fase.arg(7) + QStringLiteral("recusado em N ms: ") + Linha_Diario(mensagem),
                     fase.arg(7) + QStringLiteral("falha: ") + Linha_Diario(mensagem),
                     QStringLiteral("fim da fase 18 - RODA PROGRAMA"),
                     QStringLiteral("resultado: falha em 18 - RODA PROGRAMA, passo 7: ")
                         + Linha_Diario(mensagem),
                 }));
    }

    // The version stamp and the backup scripts of a release that validates the version.
    void versaoEScripts()
    {
        // Valida_Versao is a global switch. With it set, the run stamps the data version and
        // writes the backup scripts.
        Valida_Versao = true;
        Atualizador motor(releaseFase18({}), *instalacao->modulo);
        DialogosGravados dialogos;
        motor.Executa(QStringLiteral("215"));
        QVERIFY(!motor.Erro);

        const QStringList linhas = eventos();
        // The stamped value is compared as the literal the run must write. Two lines after that
        // statement comes the line confirming version 215.
        const qsizetype versao =
            linhas.indexOf(QStringLiteral("comando: update CFG set VER_DAD = '4D3B034E'"));
        QVERIFY2(versao > 0, qPrintable(linhas.join(QLatin1Char('\n'))));
        QCOMPARE(linhas.at(versao + 2), QStringLiteral("versão dos dados gravada: 215"));
        // Every backup file must be journalled by its full Windows path, with each backslash
        // doubled as the journal escapes it.
        for (const QString &nome : Arquivos_Backup)
            QVERIFY2(linhas.contains(QStringLiteral("grava o arquivo C:\\\\Quelvani\\\\Dados\\\\") + nome),
                     qPrintable(nome));
        QCOMPARE(linhas.constLast(), QStringLiteral("resultado: sucesso"));
    }

    // The installation's folders spelt otherwise on disk, as Windows would not mind: the
    // journal and the scripts go into them, and no folder is made under another spelling.
    void instalacaoEmOutraCaixa()
    {
        // The default installation is released before one with differently cased folders is built,
        // so only one exists at a time.
        instalacao.reset();
        instalacao = std::make_unique<InstalacaoTeste>(QStringLiteral("QUELVANI/dados"));
        Valida_Versao = true;
        Atualizador motor(releaseFase18({}), *instalacao->modulo);
        DialogosGravados dialogos;
        motor.Executa(QStringLiteral("215"));
        QVERIFY(!motor.Erro);
        // The final dialog must be the plain success message, with nothing about scripts or
        // journal appended.
        QCOMPARE(dialogos.Pedidos().constLast().texto, QStringLiteral("Operação realizada com sucesso!\r\n"));

        const QDir dados(instalacao->raiz.filePath(QStringLiteral("QUELVANI/dados")));
        // Exactly one journal file, matching "Diario *.txt", lies in the Manutencao folder under
        // the existing differently cased folder.
        QCOMPARE(QDir(dados.filePath(QStringLiteral("Manutencao")))
                     .entryList({QStringLiteral("Diario *.txt")}, QDir::Files)
                     .size(),
                 1);
        for (const QString &nome : Arquivos_Backup)
            QVERIFY2(dados.exists(nome), qPrintable(nome));
        // The root must hold only QUELVANI: any other top-level entry would be a folder made under
        // the canonical spelling.
        QCOMPARE(QDir(instalacao->raiz.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("QUELVANI")});
    }

    void versaoSemScripts_data()
    {
        QTest::addColumn<QString>("pastaBackup");
        // Empty means no file is blocked.
        QTest::addColumn<QString>("bloqueado"); // a file of the scripts that goes to a full disk
        QTest::addColumn<QStringList>("esperados"); // the journal from the version stamp on

        // The data folder as it appears in the journal, with each backslash doubled.
        const QString dados = QStringLiteral("C:\\\\Quelvani\\\\Dados\\\\");
        const QString prmGer = QStringLiteral("comando: select PST_BKP from PRM_GER");
        const QString fim = QStringLiteral("resultado: versão dos dados gravada, scripts de backup não gravados");
        // A double quote in the backup folder is refused before any script file is written, so the
        // journal goes straight from the PST_BKP read to the refusal.
        QTest::newRow("a quote in PST_BKP: no file written")
            << QStringLiteral("E:\\Dez\"x") << QString()
            << QStringList{QStringLiteral("versão dos dados gravada: 215"),
                           prmGer, QStringLiteral("executado em N ms"),
                           QStringLiteral("scripts de backup não gravados: \\r\\n\\r\\nCaractere inválido em "
                                          "pasta de backup: E:\\\\Dez\"x\\\\Quelvani\\\\"),
                           fim};
        // The new script is written beside the old one, and that is what meets the full disk.
        QTest::newRow("a full disk on the third file: named only as refused")
            << QStringLiteral("D:\\Copias") << QStringLiteral("1-Manha.bat.novo")
            << QStringList{QStringLiteral("versão dos dados gravada: 215"), prmGer,
                           QStringLiteral("executado em N ms"),
                           QStringLiteral("grava o arquivo ") + dados + QStringLiteral("Parametros"),
                           QStringLiteral("grava o arquivo ") + dados + QStringLiteral("0-Backup.bat"),
                           QStringLiteral("grava o arquivo ") + dados
                               + QStringLiteral("1-Manha.bat: recusado: No space left on device"),
                           QStringLiteral("exclui o arquivo ") + dados + QStringLiteral("1-Manha.bat.novo"),
                           QStringLiteral("scripts de backup não gravados: 1-Manha.bat\\r\\n\\r\\n"
                                          "No space left on device"),
                           fim};
    }

    // The generator's failure after the version stamp: one final report that says both,
    // and a journal that says what was really left behind.
    void versaoSemScripts()
    {
        QFETCH(QString, pastaBackup);
        QFETCH(QString, bloqueado);
        QFETCH(QStringList, esperados);
        BaseTeste &base = BaseTeste::Instancia();
        // The backup folder is stored in PRM_GER before the run, because the script generator
        // reads it from there.
        base.Sql(QStringLiteral("update PRM_GER set PST_BKP = '%1'").arg(pastaBackup));
        if (!bloqueado.isEmpty())
            QVERIFY(QFile::link(QStringLiteral("/dev/full"),
                                instalacao->raiz.filePath(QStringLiteral("Quelvani/Dados/") + bloqueado)));
        Valida_Versao = true;
        Atualizador motor(releaseFase18({}), *instalacao->modulo);
        DialogosGravados dialogos;
        motor.Executa(QStringLiteral("215"));

        // One dialog reports both outcomes: the version was stamped and the scripts were not
        // written.
        QCOMPARE(dialogos.Pedidos().size(), 1);
        const QString texto = dialogos.Pedidos().first().texto;
        QVERIFY2(texto.startsWith(QStringLiteral("Atualização sem erros: a versão dos dados 215 foi "
                                                 "gravada.\r\n\r\nBACKUP/RESTORE\r\n\r\nNão foi "
                                                 "possivel localizar, alterar ou criar este arquivo de "
                                                 "Backup/Restore!\r\n\r\n"))
                     && texto.endsWith(QStringLiteral("\r\n\r\nOs scripts de backup e restauração não "
                                                      "foram gravados. Corrija a causa e grave-os com "
                                                      "\"manutencao --scripts\".")),
                 qPrintable(texto));
        // The warning label and exit code 1 mark the run as incomplete even though the database
        // update succeeded.
        QCOMPARE(motor.lbl_Avi(), Aviso_Sem_Scripts);
        QCOMPARE(Codigo_Saida, 1);
        // The version stamp stays in CFG despite the script failure.
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), QStringLiteral("4D3B034E"));
        const QStringList linhas = eventos();
        const qsizetype versao = linhas.indexOf(esperados.constFirst());
        QVERIFY2(versao > 0, qPrintable(linhas.join(QLatin1Char('\n'))));
        // Everything from the version line to the end of the journal must match the row's
        // expectation exactly.
        QCOMPARE(linhas.mid(versao), esperados);
    }

    void arquivosExcluidosERenomeados()
    {
        const QString dados = instalacao->raiz.filePath(QStringLiteral("Quelvani/Dados/"));
        // The three files are created empty. Opening them WriteOnly is enough to create them.
        for (const char *nome : {"a.txt", "b.txt", "c.txt"}) {
            QFile f(dados + QLatin1String(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The journal is opened directly, without a run. The Abre fields other than the program
        // name and start time are left empty or zero.
        QVERIFY(diario().Abre({QStringLiteral("Manutencao"), {}, {}, 0, {}, {}, {}, QDateTime::currentDateTime()}));
        Exclui_Arquivo(QStringLiteral("C:\\Quelvani\\Dados\\a.txt"));
        // After this rename d.txt exists, so the next rename onto it must fail.
        Renomeia_Arquivo(QStringLiteral("C:\\Quelvani\\Dados\\b.txt"), QStringLiteral("C:\\Quelvani\\Dados\\d.txt"));
        // The refused rename throws EArquivo and is still journalled, with the system's reason
        // after "recusado".
        QVERIFY_THROWS_EXCEPTION(EArquivo, Renomeia_Arquivo(QStringLiteral("C:\\Quelvani\\Dados\\c.txt"),
                                                            QStringLiteral("C:\\Quelvani\\Dados\\d.txt")));
        ArquivoTexto relatorio;
        // Appending through ArquivoTexto is journalled once as "acrescenta linhas", not line by
        // line.
        relatorio.Acrescenta(QStringLiteral("C:\\Quelvani\\Dados\\r.txt"));
        relatorio.Escreve_Linha(QStringLiteral("linha"));
        relatorio.Fecha();
        diario().Fecha();
        // Nothing is journalled between runs.
        Exclui_Arquivo(QStringLiteral("C:\\Quelvani\\Dados\\c.txt"));

        QCOMPARE(eventos(),
                 (QStringList{
                     QStringLiteral("exclui o arquivo C:\\\\Quelvani\\\\Dados\\\\a.txt"),
                     QStringLiteral("renomeia o arquivo C:\\\\Quelvani\\\\Dados\\\\b.txt para C:\\\\Quelvani\\\\Dados\\\\d.txt"),
                     QStringLiteral("renomeia o arquivo C:\\\\Quelvani\\\\Dados\\\\c.txt para C:\\\\Quelvani\\\\Dados\\\\d.txt: recusado: File exists"),
                     QStringLiteral("acrescenta linhas ao arquivo C:\\\\Quelvani\\\\Dados\\\\r.txt"),
                 }));
    }

    // Every line reads back as one text only: a statement holding a line break and one
    // holding a backslash before an n are told apart, and so are a tab and blanks, in a
    // statement (eight characters at a time or one by one) and in the server's refusal.
    void textosSemAmbiguidade()
    {
        QVERIFY(diario().Abre({QStringLiteral("Manutencao"), {}, {}, 0, {}, {}, {}, QDateTime::currentDateTime()}));
        // Each statement is both the command and what the server receives, so no "servidor recebe"
        // line is written. In the journal a backslash becomes two backslashes, and CR, LF and tab
        // become \r, \n and \t. So 'C:\novo' as typed and C: plus a line feed plus "ovo" read back
        // differently.
        for (const QString &sql : {QStringLiteral("update PRM_GER set PST_BKP = 'C:\\novo'"),
                                   QStringLiteral("update PRM_GER set PST_BKP = 'C:\novo'"),
                                   QStringLiteral("update PRM_GER set PST_BKP = '\\\\srv\r\n'"),
                                   QStringLiteral("update\tPRM_GER set PST_BKP = 'a b'"),
                                   QStringLiteral("x\ty")})
            diario().Inicio_Comando(sql, sql);
        // The refusal applies to the last command started and is escaped the same way, so its tab
        // also becomes \t.
        diario().Recusa_Comando(QStringLiteral("ERROR:  syntax error at or near \"x\"\tLINE 1: x\ty"));
        diario().Fecha();
        QCOMPARE(eventos(),
                 (QStringList{QStringLiteral("comando: update PRM_GER set PST_BKP = 'C:\\\\novo'"),
                              QStringLiteral("comando: update PRM_GER set PST_BKP = 'C:\\novo'"),
                              QStringLiteral("comando: update PRM_GER set PST_BKP = '\\\\\\\\srv\\r\\n'"),
                              QStringLiteral("comando: update\\tPRM_GER set PST_BKP = 'a b'"),
                              QStringLiteral("comando: x\\ty"),
                              QStringLiteral("recusado em N ms: ERROR:  syntax error at or near \"x\"\\tLINE 1: x\\ty")}));
    }

    // A run that crosses midnight dates its events from then on.
    void execucaoQueAtravessaAMeiaNoite()
    {
        const QDateTime agora = QDateTime::currentDateTime();
        // The run is dated as starting yesterday, so the next event is the first one after a
        // change of day.
        QVERIFY(diario().Abre({QStringLiteral("Manutencao"), {}, {}, 0, {}, {}, {}, agora.addDays(-1)}));
        diario().Evento(QStringLiteral("depois da meia-noite"));
        diario().Fecha();
        // Le_Diario gives back only the event itself. The date line the journal inserts is not
        // counted among the events.
        const QStringList linhas = Le_Diario(instalacao->raiz.path()).eventos;
        QCOMPARE(linhas, QStringList{QStringLiteral("depois da meia-noite")});
        QFile arquivo(diario().Caminho());
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        // The file's last non-empty line must begin with today's date, showing a date line
        // precedes events after the change of day.
        const QString ultima = QString::fromUtf8(arquivo.readAll()).trimmed().section(QStringLiteral("\r\n"), -1);
        QVERIFY2(ultima.startsWith(agora.date().toString(QStringLiteral("yyyy-MM-dd "))), qPrintable(ultima));
    }

    // Each line carries its own time, to the millisecond, across a change of second.
    void horaDeCadaLinha()
    {
        const QTime antes = QTime::currentTime();
        QVERIFY(diario().Abre({QStringLiteral("Manutencao"), {}, {}, 0, {}, {}, {}, QDateTime::currentDateTime()}));
        diario().Evento(QStringLiteral("primeiro"));
        // Into the next second of the clock.
        QThread::msleep(1020 - QTime::currentTime().msec());
        diario().Evento(QStringLiteral("segundo"));
        diario().Evento(QStringLiteral("terceiro"));
        diario().Fecha();
        const QTime depois = QTime::currentTime();
        // A time of day earlier than the start means midnight passed, and the range checks below
        // would be meaningless.
        if (depois < antes)
            QSKIP("the clock went past midnight");
        QFile arquivo(diario().Caminho());
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QList<QTime> horas;
        for (const QString &linha : linhas)
            if (linha.endsWith(QStringLiteral("primeiro")) || linha.endsWith(QStringLiteral("segundo"))
                || linha.endsWith(QStringLiteral("terceiro")))
                horas << QTime::fromString(linha.left(12), QStringLiteral("hh:mm:ss.zzz"));
        QCOMPARE(horas.size(), 3);
        for (const QTime &hora : horas)
            QVERIFY2(hora.isValid() && antes.msecsTo(hora) >= -1 && hora.msecsTo(depois) >= -1,
                     qPrintable(hora.toString(QStringLiteral("hh:mm:ss.zzz"))));
        QVERIFY(horas.at(0).second() != horas.at(1).second());
        QVERIFY(horas.at(0) <= horas.at(1) && horas.at(1) <= horas.at(2));
    }

    // The file behind the journal: what is accepted is in it, whole and in order, across
    // the room taken a reserve at a time, and a second opening goes on after it.
    void arquivoMapeado()
    {
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("Diario.txt"));
        QByteArray esperado;
        // The second pass opens the same path again, so its lines must follow the first pass's.
        // That is why esperado keeps growing across passes.
        for (int vez = 0; vez < 2; ++vez) {
            ArquivoDiario arquivo;
            QVERIFY(arquivo.Abre(caminho));
            QVERIFY(arquivo.Mapeado());
            // Lines totalling two and a half reserves force the file to take more room more than
            // once.
            QList<QByteArray> linhas = linhasAte(ArquivoDiario::Reserva * 5 / 2);
            // One line longer than a whole reserve goes in the middle, so a single append has to
            // extend the room by more than one step.
            linhas.insert(linhas.size() / 2, QByteArray(ArquivoDiario::Reserva + 10, 'g')); // more than a reserve
            for (const QByteArray &linha : std::as_const(linhas)) {
                QVERIFY(arquivo.Acrescenta(linha));
                esperado += linha;
            }
            arquivo.Fecha();
            // After Fecha the file holds exactly what was accepted, with none of the reserve's
            // spare room left.
            QCOMPARE(conteudoDe(caminho), esperado);
        }
    }

    // A writer killed without closing leaves its lines, then zeros up to the end of the room
    // it had taken; trimming keeps exactly the lines, and leaves a file without them as it
    // is.
    void arquivoDeQuemMorreu()
    {
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("Diario.txt"));
        const QByteArray linhas = "linha 1\r\nlinha 2\r\n";
        // The child writes and ends with _exit, so no ArquivoDiario destructor or Fecha runs, as
        // if the writer were killed.
        const pid_t filho = fork();
        QVERIFY(filho >= 0);
        if (filho == 0) {
            ArquivoDiario arquivo;
            const bool escreveu = arquivo.Abre(caminho) && arquivo.Acrescenta("linha 1\r\n")
                                  && arquivo.Acrescenta("linha 2\r\n");
            _exit(escreveu ? 0 : 1); // no destructor runs, as when killed
        }
        int situacao = 0;
        QCOMPARE(waitpid(filho, &situacao, 0), filho);
        QVERIFY(WIFEXITED(situacao) && WEXITSTATUS(situacao) == 0);
        // The unclosed file keeps its full first reserve: the two lines followed by zero bytes up
        // to Reserva.
        QCOMPARE(conteudoDe(caminho), linhas + QByteArray(ArquivoDiario::Reserva - linhas.size(), '\0'));
        // Apara_Reserva cuts the trailing zeros. The second call must leave a file that has none
        // unchanged.
        Apara_Reserva(caminho);
        QCOMPARE(conteudoDe(caminho), linhas);
        Apara_Reserva(caminho);
        QCOMPARE(conteudoDe(caminho), linhas);
    }

    // No more room on the disk: first while the journal opens, then after a whole reserve
    // was written. Nothing faults; the file holds the lines that fitted whole, not a byte
    // of the one the disk cut short.
    void arquivoSemEspaco_data()
    {
        QTest::addColumn<qint64>("limite");
        // The reserve is taken while opening, so this limit makes opening itself meet the full
        // disk.
        QTest::newRow("at the opening") << qint64(3000);
        // Here the first reserve fits and the disk fills while the room is extended.
        QTest::newRow("after a reserve") << ArquivoDiario::Reserva * 3 / 2;
    }

    void arquivoSemEspaco()
    {
        QFETCH(qint64, limite);
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("Diario.txt"));
        QByteArray inteiras;
        bool recusou = false;
        QString erro;
        {
            const LimiteDeArquivo disco{rlim_t(limite)};
            ArquivoDiario arquivo;
            QVERIFY(arquivo.Abre(caminho));
            // The file is memory-mapped only when the limit leaves room for a whole reserve.
            // Otherwise it opens without mapping and writes still work.
            QCOMPARE(arquivo.Mapeado(), limite > ArquivoDiario::Reserva);
            // Asking for 1000 bytes past the limit guarantees some append is refused.
            for (const QByteArray &linha : linhasAte(limite + 1000)) {
                if (!arquivo.Acrescenta(linha)) {
                    recusou = true;
                    erro = arquivo.Erro();
                    break;
                }
                inteiras += linha;
            }
            arquivo.Fecha();
        }
        QVERIFY(recusou);
        // With SIGXFSZ ignored, the refused write reports EFBIG, and Erro gives the system's text
        // for it.
        QCOMPARE(erro, QString::fromLocal8Bit(std::strerror(EFBIG)));
        // No line exceeds a few hundred bytes, so the whole lines accepted must end within 400
        // bytes of the limit.
        QVERIFY(inteiras.size() <= limite && limite - inteiras.size() < 400);
        // The file equals the accepted lines exactly: no part of the refused line and no zero
        // filler remain.
        QCOMPARE(conteudoDe(caminho), inteiras);
    }

    // A run whose journal meets a full disk goes on to its end; the journal stops at its
    // last whole line, and the run's report names it.
    void diarioSemEspaco()
    {
        Atualizador motor(releaseFase18({{4, QStringLiteral("update PRM_GER set PST_BKP = 'E:\\Dez'")}}),
                          *instalacao->modulo);
        DialogosGravados dialogos;
        {
            // The limit lasts only while Executa runs. Afterwards the test can read and compare
            // freely.
            const LimiteDeArquivo disco(400);
            // Executa still returns true: a journal cut short does not stop the run.
            QVERIFY(motor.Executa(QString()));
        }
        QVERIFY(!motor.Erro);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        // The success dialog gets the note that the journal was interrupted, with its path and the
        // EFBIG reason.
        QCOMPARE(dialogos.Pedidos().first().texto,
                 QStringLiteral("Operação realizada com sucesso!\r\n\r\nO diário da execução foi interrompido:\r\n")
                     + diario().Caminho() + QStringLiteral("\r\n") + QString::fromLocal8Bit(std::strerror(EFBIG)));
        // Step 4's update was applied even though the journal could not record all of it.
        QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select PST_BKP from PRM_GER")),
                 QStringLiteral("E:\\Dez"));
        const QByteArray escrito = conteudoDe(diario().Caminho());
        // The header and some events fit within 400 bytes. The file ends on a whole line and has
        // no zeros left from its reserve.
        QVERIFY(escrito.size() <= 400 && escrito.size() > 200);
        QVERIFY2(escrito.endsWith("\r\n"), escrito.right(80).constData());
        QVERIFY(!escrito.contains('\0'));
    }

    // The same in a failed run: the restore report names the journal too.
    void diarioSemEspacoNaFalha()
    {
        Atualizador motor(releaseFase18({{4, QStringLiteral("update TABELA_QUE_NAO_HA set X = 1")}}),
                          *instalacao->modulo);
        DialogosGravados dialogos;
        {
            const LimiteDeArquivo disco(400);
            QVERIFY(motor.Executa(QString()));
        }
        QVERIFY(motor.Erro);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        const QString texto = dialogos.Pedidos().first().texto;
        // "i = 4" is the failing step as the failure dialog shows it.
        QVERIFY2(texto.startsWith(QStringLiteral("Não foi possível realizar esta operação!\r\n\r\n18 - RODA PROGRAMA\r\n\r\ni = 4")),
                 qPrintable(texto));
        // The journal note comes after the restore warning, at the very end of the dialog.
        QVERIFY2(texto.endsWith(Aviso_Restauracao + QStringLiteral("\r\n\r\nO diário da execução foi interrompido:\r\n")
                                + diario().Caminho() + QStringLiteral("\r\n") + QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(texto));
    }

    void diarioQueNaoSeCria_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        // A regular file named Manutencao where the journal folder must go makes creation fail
        // with ENOTDIR.
        QTest::newRow("a file where the folder should be") << QStringLiteral("arquivo") << QString::fromLocal8Bit(std::strerror(ENOTDIR));
        QTest::newRow("no data folder") << QStringLiteral("sem dados") << QString::fromLocal8Bit(std::strerror(ENOENT));
        // A 100-byte limit is too small for the header.
        QTest::newRow("no room for the header") << QStringLiteral("cheio") << QString::fromLocal8Bit(std::strerror(EFBIG));
    }

    // A journal that cannot be started keeps the run from starting: one dialog says why,
    // nothing reaches the database, no journal is left, and a missing data folder stays
    // missing.
    void diarioQueNaoSeCria()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        const QString dados = instalacao->raiz.filePath(QStringLiteral("Quelvani/Dados"));
        if (caso == QStringLiteral("sem dados")) {
            QVERIFY(QDir(dados).removeRecursively());
        } else if (caso == QStringLiteral("arquivo")) {
            // The empty regular file takes the journal folder's name.
            QFile bloqueio(dados + QStringLiteral("/Manutencao"));
            QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        }
        Atualizador motor(releaseFase18({{4, QStringLiteral("update PRM_GER set PST_BKP = 'E:\\Dez'")}}),
                          *instalacao->modulo);
        DialogosGravados dialogos;
        {
            // RLIM_INFINITY as the soft limit leaves the cases without a full disk unrestricted.
            const LimiteDeArquivo disco(caso == QStringLiteral("cheio") ? 100 : RLIM_INFINITY);
            // Executa returns false and Erro stays false: the run was refused before it started,
            // and it did not fail midway.
            QVERIFY(!motor.Executa(QString()));
        }
        QVERIFY(!motor.Erro);
        // Nothing was done, so the total progress bar stays at zero.
        QVERIFY(!diario().Aberto());
        QCOMPARE(motor.gg_Tot().Progress(), 0);
        QCOMPARE(dialogos.Pedidos().size(), 1);
        QCOMPARE(dialogos.Pedidos().first().texto,
                 QStringLiteral("Não foi possível realizar esta operação!\r\n\r\nNão foi possível criar o diário da execução:\r\n")
                     + diario().Caminho() + QStringLiteral("\r\n") + motivo
                     + QStringLiteral("\r\n\r\nA atualização não foi iniciada."));
        // The journal path is decided before creation fails, so the dialog can name it.
        QVERIFY2(diario().Caminho().startsWith(dados + QStringLiteral("/Manutencao/Diario ")), qPrintable(diario().Caminho()));
        // Step 4's update must not have reached the database.
        QVERIFY(BaseTeste::Instancia().Sql(QStringLiteral("select PST_BKP from PRM_GER")) != QStringLiteral("E:\\Dez"));
        QVERIFY(!QFileInfo::exists(diario().Caminho()));
        // The data folder exists afterwards only where it existed before. Creating the journal
        // must not make it.
        QCOMPARE(QFileInfo::exists(dados), caso != QStringLiteral("sem dados"));
        // Once the cause is gone, the next press runs.
        if (caso == QStringLiteral("cheio")) {
            // The limit has been lifted by now, so the same Atualizador runs fully on the next
            // call.
            QVERIFY(motor.Executa(QString()));
            QCOMPARE(BaseTeste::Instancia().Sql(QStringLiteral("select PST_BKP from PRM_GER")), QStringLiteral("E:\\Dez"));
        }
    }

    // What a run read and did is for administrators only: the folder and the journal are
    // closed to every other user of the computer.
    void soParaAdministradores()
    {
        // Qt's permission flags 0x7755 open the root to group and others, so the closed modes
        // checked below must come from the code under test and not from the root.
        QVERIFY(QFile::setPermissions(instalacao->raiz.path(), QFileDevice::Permissions(0x7755)));
        Atualizador motor(releaseFase18({{4, QStringLiteral("select PST_BKP from PRM_GER")}}), *instalacao->modulo);
        DialogosGravados dialogos;
        QVERIFY(motor.Executa(QString()));
        const QString caminho = diario().Caminho();
        QVERIFY(conteudoDe(caminho).contains("select PST_BKP from PRM_GER"));
        // Modo gives the mode bits: the journal folder must be owner-only (0700) and the journal
        // file owner read-write (0600).
        QCOMPARE(Modo(QFileInfo(caminho).path()), 0700);
        QCOMPARE(Modo(caminho), 0600);
        // Outro_Usuario_Consegue tries the command as a different user. It returns no value when
        // the test cannot switch users, and false when the command fails.
        const std::optional<bool> outro = Outro_Usuario_Consegue({QStringLiteral("cat"), caminho});
        if (!outro)
            QSKIP("this test cannot act as another user");
        QCOMPARE(*outro, false);
    }
};

QTEST_GUILESS_MAIN(TesteDiario)
#include "tst_diario.moc"
