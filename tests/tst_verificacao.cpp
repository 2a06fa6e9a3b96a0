// The check of a release against the installation's schema (--verifica): the report for
// releases against small schemas on the stand-in, that nothing but reads reaches the server
// and no file is touched, and that the real run afterwards ends where the report said.

#include "apoio/base_teste.h"
#include "apoio/instalacao_teste.h"
#include "apoio/reestrutura.h"
#include "apoio/sessao_bloqueio.h"
#include "app/linha_comando.h"
#include "shared/dialogo.h"
#include "shared/excecao.h"
#include "update/andamento_verificacao.h"
#include "update/atualizador.h"
#include "update/modelo_esquema.h"
#include "update/release.h"
#include "update/verificacao.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// Registering Release as a metatype lets the data functions use it as a column type with
// QTest::addColumn<Release> and lets QFETCH read it back.
Q_DECLARE_METATYPE(Release)

namespace {

// Every report opens with this header, where %1 is the release name. The company line and data
// version 214 come from the test database, so each expectation below is this header followed by a
// body.
const QString cabecalho = QStringLiteral("Verificação da release %1\nEmpresa: POMARELLA\nVersão dos dados: 214\n\n");
// A report with no predicted failure is made of these two pieces. Any warnings, read values or
// file lines go between them.
const QString semFalhas = QStringLiteral("Falhas previstas: nenhuma\n");
const QString limpo = QStringLiteral("\nResultado: nenhuma falha prevista.\n");

// Builds the body of a report whose first predicted failure is `motivo` at `onde`. It lists
// `antes`, the statements the run would have sent before stopping, or, when there are none, a line
// saying the database would stay as it is. The last line ends in "falharia em <onde>.\n", the
// shape preveAExecucao parses to learn where the real run must stop.
QString falha(const QString &onde, const QString &motivo, const QStringList &antes)
{
    QString texto = QStringLiteral("Falhas previstas (a execução para na primeira):\n  %1: %2\n\n"
                                   "A execução pararia em %1. Antes disso, teria feito:\n")
                        .arg(onde, motivo);
    if (antes.isEmpty())
        texto += QStringLiteral("  nada: a base de dados ficaria como está\n");
    for (const QString &linha : antes)
        texto += QStringLiteral("  ") + linha + QLatin1Char('\n');
    return texto + QStringLiteral("\nResultado: a execução falharia em %1.\n").arg(onde);
}

// Makes a release named `nome` with the given phases switched on. Phase numbers are 1-based, so
// {1, 7} sets fases[0] and fases[6]. Every other member keeps Release's default.
Release release(const QString &nome, std::initializer_list<int> fases)
{
    Release r;
    r.nome = nome;
    for (int fase : fases)
        r.fases[static_cast<std::size_t>(fase - 1)] = true;
    return r;
}

// Starting schema for the renaming cases: ETQ_ANT with primary key ETQ_ANT_PK on COD, two rows,
// and the sequence SEQ_ETQ_ANT.
const QString tabelaEtiquetas = QStringLiteral(
    "create table etq_ant (cod numeric(5) not null, pso numeric(10,2), constraint etq_ant_pk primary key (cod)); "
    "insert into etq_ant values (1, 2.5), (2, 7); create sequence seq_etq_ant;");

// Statements the server logged, from a position of its log on.
QStringList comandosRegistrados(qint64 desde)
{
    // The server writes its log under the directory given by the environment. If the file cannot
    // be opened or positioned, the single entry returned fails soLeitura, so the caller reports it
    // instead of passing with nothing checked.
    QFile log(qEnvironmentVariable("QUELVANI_PG_DIR") + QStringLiteral("/pg/server.log"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(desde))
        return {QStringLiteral("(log do servidor ilegível)")};
    // Only lines that carry a logged statement count, and the capture is the rest of that line.
    // For a statement spanning several lines, only its first line is kept.
    static const QRegularExpression comando(QStringLiteral(R"(LOG:  statement: (.*)$)"));
    QStringList comandos;
    for (const QString &linha : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')))
        if (const auto m = comando.match(linha); m.hasMatch())
            comandos << m.captured(1);
    return comandos;
}

// The log's size in bytes, taken before an action and handed to comandosRegistrados so that only
// statements logged after that point are read. A missing file gives 0.
qint64 tamanhoLog()
{
    return QFileInfo(qEnvironmentVariable("QUELVANI_PG_DIR") + QStringLiteral("/pg/server.log")).size();
}

// Reading only: selects, session settings (the module the session declares among them), and
// the session's own dictionary views.
bool soLeitura(const QString &comando)
{
    // The match is case-insensitive and anchored at the start after optional spaces. A statement
    // passes only if it begins with select, set, show, create or replace temporary view, or a call
    // of DBMS_APPLICATION_INFO.SET_MODULE. Any insert, update, alter, drop or creation of a
    // lasting object fails, and the tests rely on this to show that the check wrote nothing.
    static const QRegularExpression leitura(
        QStringLiteral(R"(^\s*(select\s|set\s|show\s|create or replace temporary view\s|)"
                       R"(call DBMS_APPLICATION_INFO\.SET_MODULE\())"),
        QRegularExpression::CaseInsensitiveOption);
    return leitura.match(comando).hasMatch();
}

// Lists every entry below `pasta`, files and folders, hidden ones included, with full paths.
// Sorting makes two snapshots comparable whatever order the iterator walks in; an empty folder
// gives an empty list.
QStringList arquivos(const QString &pasta)
{
    QStringList itens;
    for (QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        itens << it.next();
    itens.sort();
    return itens;
}

// Outcome of one run of the program; codigo stays -1 when the run did not finish within the wait.
struct Execucao {
    int codigo = -1;
    QString saida; // the report, after the lines that say what the check is doing
    // The progress lines removed from the start of the output, without their line ends.
    QStringList andamento;
};

// A program with --verifica, drive C: in `raiz`.
Execucao verifica(const QString &programa, const QString &raiz, const QStringList &mais = {})
{
    // Starts `programa` with --verifica plus `mais`, its environment extended so the program takes
    // `raiz` as its drive C:. It waits up to 60 s; on a timeout the default Execucao comes back,
    // with code -1 and no output.
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QUELVANI_RAIZ"), raiz);
    processo.setProcessEnvironment(ambiente);
    processo.start(programa, QStringList{QStringLiteral("--verifica")} + mais);
    if (!processo.waitForFinished(60000))
        return {};
    // A check that takes over a second (a loaded machine) says what it reads before the report.
    QString saida = QString::fromUtf8(processo.readAllStandardOutput());
    QStringList andamento;
    // Strips leading progress lines one at a time. For "Verificando: lendo X\nVerificação da
    // release ...", the first line without its newline goes to andamento and saida keeps the rest.
    // Lines of that kind further down stay in saida.
    while (saida.startsWith(QStringLiteral("Verificando: "))) {
        const qsizetype fim = saida.indexOf(QLatin1Char('\n')) + 1;
        andamento << saida.left(fim - 1);
        saida.remove(0, fim);
    }
    return {processo.exitCode(), saida, andamento};
}

// What the server (or the phase) says when the real run fails on rows the check read: a
// part of the failure's dialog, for the rows of the table whose outcome depends on data.
const QMap<QString, QString> &causasDaExecucao()
{
    // The keys must equal the data tags of preveAExecucao_data exactly, because the lookup goes by
    // QTest::currentDataTag(). A row whose tag is missing here only gets the stop-place
    // comparison. The values are fragments of the first dialog the real run shows, some in the
    // server's words and some in the program's.
    static const QMap<QString, QString> causas{
        {QStringLiteral("dados: 04 com OLD_CAMPO de uma execução interrompida"),
         QStringLiteral("OLD_CAMPO da tabela ETQ guarda os valores de uma execução interrompida")},
        {QStringLiteral("dados: 08 com TMP de uma execução interrompida"),
         QStringLiteral("A tabela de trabalho TMP guarda as linhas de uma execução interrompida")},
        {QStringLiteral("dados: 06 com o maior valor zero"), QStringLiteral("START value (0) cannot be less than MINVALUE (1)")},
        {QStringLiteral("dados: 06 com o maior valor fracionário"), QStringLiteral("'57.50' não é um valor inteiro válido")},
        {QStringLiteral("dados: 01 cria a chave sobre valores repetidos"), QStringLiteral("could not create unique index \"etq_pk\"")},
        {QStringLiteral("dados: 03 cria a chave sobre um valor vazio"), QStringLiteral("column \"cod\" of relation \"cxa\" contains null values")},
        {QStringLiteral("dados: 08 cria a chave sobre valores repetidos"), QStringLiteral("could not create unique index \"emb_pk\"")},
        {QStringLiteral("dados: 04 encurta um campo de índice único"),
         QStringLiteral("duplicate key value violates unique constraint \"etq_dsc\"")},
        {QStringLiteral("dados: 04 converte um número de índice único"),
         QStringLiteral("duplicate key value violates unique constraint \"etq_pso\"")},
        {QStringLiteral("dados: 08 copia vazios num campo obrigatório"),
         QStringLiteral("null value in column \"dsc\" of relation \"emb\" violates not-null constraint")},
        {QStringLiteral("dados: 08 campo obrigatório que não é copiado"),
         QStringLiteral("null value in column \"obs\" of relation \"emb\" violates not-null constraint")},
    };
    return causas;
}

} // namespace

class TesteVerificacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Turns on logging of every statement for this test's database, which needs the superuser
    // connection. comandosRegistrados depends on this, and preveAExecucao fails if nothing at all
    // was logged.
    void initTestCase()
    {
        BaseTeste &base = BaseTeste::Instancia();
        // Every statement of this test's database reaches the server's log.
        base.Sql_Superusuario(QStringLiteral("alter database %1 set log_statement = 'all'").arg(base.Banco()));
    }

    void preveAExecucao_data()
    {
        // Each row gives the SQL run on an emptied database, the release to check, and the
        // expected report without its header.
        QTest::addColumn<QString>("esquema");
        QTest::addColumn<Release>("rel");
        QTest::addColumn<QString>("relatorio");

        {
            // 01, 02, 03 (key dropped and made again) and 07 on the table under its new name.
            Release r = release(QStringLiteral("encadeada"), {1, 2, 3, 7, 9, 13, 17});
            // Phase 01 renames ETQ_ANT to ETQ at step 1 together with its sequence. The step
            // number is what the report prints after "passo".
            r.renomeia_tabelas = {{.passo = 1, .Tab_Ant = QStringLiteral("ETQ_ANT"), .Tab_Nov = QStringLiteral("ETQ"),
                                   .Cpo_Chv = QStringLiteral("COD")}};
            r.renomeia_sequencias = {{.passo = 1, .Seq_Ant = QStringLiteral("SEQ_ETQ_ANT"),
                                      .Seq_Nov = QStringLiteral("SEQ_ETQ")}};
            // Phase 03 works on ETQ, a name that exists only after phase 01, and remakes the key
            // after renaming PSO. Phases 09, 13 and 17 are switched on with no entries and add
            // nothing to the report.
            r.renomeia_campos = {{.passo = 4, .Tab = QStringLiteral("ETQ"), .Cpo_Ant = QStringLiteral("PSO"),
                                  .Cpo_Nov = QStringLiteral("PESO"), .Cpo_Chv = QStringLiteral("COD"),
                                  .Recria_PK = true}};
            // Phase 07 also targets ETQ. The clean report shows that each phase is judged on the
            // schema as the earlier phases leave it, not as it stands on the server.
            r.cria_campos_final = {{.passo = 1, .Tab = QStringLiteral("ETQ"), .Cpo = QStringLiteral("ATV"),
                                    .Tip = QStringLiteral("VARCHAR2"), .Tam = QStringLiteral("3"),
                                    .Vlr = QStringLiteral("Sim")}};
            QTest::newRow("renomeia e cria campo no novo nome") << tabelaEtiquetas << r << semFalhas + limpo;
        }
        {
            // ETQ already exists, so the rename fails. The key drop is still listed because the
            // run sends it first. Its trailing space is part of the statement as sent and must
            // stay in the expectation.
            Release r = release(QStringLiteral("nome_em_uso"), {1});
            r.renomeia_tabelas = {{.passo = 2, .Tab_Ant = QStringLiteral("ETQ_ANT"), .Tab_Nov = QStringLiteral("ETQ"),
                                   .Cpo_Chv = QStringLiteral("COD")}};
            QTest::newRow("01 para um nome em uso")
                << tabelaEtiquetas + QStringLiteral("create table etq (cod numeric(5));") << r
                << falha(QStringLiteral("01 - RENOMEIA TABELA, passo 2"), QStringLiteral("a tabela ETQ já existe"),
                         {QStringLiteral("01 - RENOMEIA TABELA, passo 2: alter table ETQ_ANT drop constraint ETQ_ANT_PK ")});
        }
        {
            // A sequence cannot take the name of table SEQ_B, and nothing is sent before the
            // failure.
            Release r = release(QStringLiteral("sequencia"), {2});
            r.renomeia_sequencias = {{.passo = 1, .Seq_Ant = QStringLiteral("SEQ_A"), .Seq_Nov = QStringLiteral("SEQ_B")}};
            QTest::newRow("02 para o nome de uma tabela")
                << QStringLiteral("create sequence seq_a; create table seq_b (x int);") << r
                << falha(QStringLiteral("02 - RENOMEIA SEQUÊNCIA, passo 1"), QStringLiteral("a tabela SEQ_B já existe"), {});
        }
        {
            // CXA has no NOM column to rename.
            Release r = release(QStringLiteral("campo"), {3});
            r.renomeia_campos = {{.passo = 1, .Tab = QStringLiteral("CXA"), .Cpo_Ant = QStringLiteral("NOM"),
                                  .Cpo_Nov = QStringLiteral("DSC"), .Cpo_Chv = QStringLiteral("COD")}};
            QTest::newRow("03 campo que não existe")
                << QStringLiteral("create table cxa (cod numeric(5));") << r
                << falha(QStringLiteral("03 - RENOMEIA CAMPO, passo 1"), QStringLiteral("o campo CXA.NOM não existe"), {});
        }
        // PSO is really NUMBER(10,2), while the release says it was VARCHAR2(10). 1234567.89 is
        // ten characters, so both rows fit the text type and the mismatch is only a warning.
        const QString pesos = QStringLiteral(
            "create table etq (cod numeric(5) not null, pso numeric(10,2), constraint etq_pk primary key (cod)); "
            "insert into etq values (1, 12.5), (2, 1234567.89);");
        Release altera = release(QStringLiteral("altera"), {4});
        altera.altera_campos = {{.passo = 1, .Tab = QStringLiteral("ETQ"), .Cpo = QStringLiteral("PSO"),
                                 .Tip_Ant = QStringLiteral("VARCHAR2"), .Tam_Ant = QStringLiteral("10"),
                                 .Tip_Nov = QStringLiteral("NUMBER"), .Tam_Nov = QStringLiteral("12,2"),
                                 .Cpo_Chv = QStringLiteral("COD")}};
        const QString tipoInesperado = QStringLiteral("ETQ.PSO é NUMBER(10,2), a release espera VARCHAR2(10)");
        QTest::newRow("04 outro tipo, os valores cabem")
            << pesos << altera
            << semFalhas + QStringLiteral("\nAvisos:\n  04 - ALTERA CAMPO, passo 1: ") + tipoInesperado + QLatin1Char('\n')
                   + limpo;
        // 12345678.91 is eleven characters and no longer fits VARCHAR2(10), so the mismatch
        // becomes the failure. The OLD_CAMPO column with the release's old type would already have
        // been added.
        QTest::newRow("04 outro tipo, um valor não cabe")
            << pesos + QStringLiteral("insert into etq values (3, 12345678.91);") << altera
            << falha(QStringLiteral("04 - ALTERA CAMPO, passo 1"),
                     tipoInesperado + QStringLiteral(": o valor '12345678.91' não cabe em VARCHAR2(10)"),
                     {QStringLiteral("04 - ALTERA CAMPO, passo 1: alter table ETQ add OLD_CAMPO VARCHAR2 (10)")});
        {
            // Table ROM_NOVA cannot be created over a sequence of that name.
            Release r = release(QStringLiteral("cria"), {5});
            r.cria_tabelas = {{.passo = 3, .Tab = QStringLiteral("ROM_NOVA"),
                               .Def_Cpo = QStringLiteral("NUM NUMBER (9) not null, DSC VARCHAR2 (30)"),
                               .Cpo_Chv = QStringLiteral("NUM")}};
            QTest::newRow("05 com o nome de uma sequência")
                << QStringLiteral("create sequence rom_nova;") << r
                << falha(QStringLiteral("05 - CRIA TABELA, passo 3"),
                         QStringLiteral("o nome ROM_NOVA já é usado pela sequência ROM_NOVA"), {});
        }
        {
            // Without table CLB, phase 06 fails with the phase's own dialog text.
            Release r = release(QStringLiteral("sequencia_sem_tabela"), {6});
            r.cria_sequencias = {{.passo = 2, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("COD"),
                                  .Seq = QStringLiteral("SEQ_CLB")}};
            QTest::newRow("06 sem a tabela")
                << QString() << r
                << falha(QStringLiteral("06 - CRIA SEQUÊNCIA, passo 2"),
                         QStringLiteral("SEQUÊNCIA: Não foi possível criar a sequência \"SEQ_CLB\". "
                                        "Crie primeiro a tabela \"CLB\"!"),
                         {});
        }
        {
            // 06 on the table 05 creates; 05 drops a table before making it again; 10 to 12.
            Release r = release(QStringLiteral("cria_e_exclui"), {5, 6, 10, 11, 12});
            // CLB exists only from phase 05 on, yet phase 06 starts its sequence on it and phase
            // 12 drops its column NOM.
            r.cria_tabelas = {{.passo = 1, .Tab = QStringLiteral("CLB"),
                               .Def_Cpo = QStringLiteral("COD NUMBER (5) not null, NOM VARCHAR2(30)"),
                               .Cpo_Chv = QStringLiteral("COD")},
                              {.passo = 2, .Tab = QStringLiteral("NOVA"), .Def_Cpo = QStringLiteral("B NUMBER (3)"),
                               .Cpo_Chv = QStringLiteral("B")}};
            r.cria_sequencias = {{.passo = 1, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("COD"),
                                  .Seq = QStringLiteral("SEQ_CLB")}};
            // VELHA and SEQ_VELHA exist in this row's schema, so these drops have something to
            // remove.
            r.exclui_tabelas = {{.passo = 1, .Tab = QStringLiteral("VELHA")}};
            r.exclui_sequencias = {{.passo = 1, .Seq = QStringLiteral("SEQ_VELHA")}};
            r.exclui_campos = {{.passo = 1, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("NOM")}};
            QTest::newRow("cria, exclui e cria de novo")
                << QStringLiteral("create table velha (x int); create sequence seq_velha; create table nova (a int);")
                << r << semFalhas + limpo;
        }
        {
            // What 10 to 12 would drop is not there: each checks first, nothing fails.
            Release r = release(QStringLiteral("nada_a_excluir"), {10, 11, 12});
            r.exclui_tabelas = {{.passo = 1, .Tab = QStringLiteral("VELHA")}};
            r.exclui_sequencias = {{.passo = 1, .Seq = QStringLiteral("SEQ_VELHA")}};
            r.exclui_campos = {{.passo = 1, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("NOM")}};
            QTest::newRow("10 a 12 sem nada a excluir") << QString() << r << semFalhas + limpo;
        }
        {
            // Phase 16's updates depend on each row's text. The report therefore shows the
            // statement with a placeholder for the new value and marks it as not verified, without
            // failing.
            Release r = release(QStringLiteral("substitui"), {16});
            r.substitui_strings = {{.passo = 2, .Tab = QStringLiteral("EMB"), .Cpo = QStringLiteral("DSC"),
                                    .Cpo_Chv = QStringLiteral("NUM"), .Cnd = QStringLiteral("NUM = 57"),
                                    .Str_Ant = QStringLiteral("antiga"), .Str_Nov = QStringLiteral("nova"),
                                    .Cnd_Atu = QStringLiteral("NUM = 57")}};
            QTest::newRow("16 em tabela que existe")
                << QStringLiteral("create table emb (num numeric(9), dsc varchar(30)); "
                                  "insert into emb values (57, 'Embalagem antiga');")
                << r
                << semFalhas
                       + QStringLiteral("\nNão verificado (mostrado como a execução enviaria):\n"
                                        "  16 - SUBSTITUI STRING, passo 2: para cada linha lida: update EMB set DSC = "
                                        "'<DSC com \"antiga\" trocado por \"nova\">' where NUM = 57\n")
                       + limpo;
        }
        {
            // 'Sim' is not a number for NUMBER(5). The column is added first, and filling it is
            // where the run would stop.
            Release r = release(QStringLiteral("valor"), {7});
            r.cria_campos_final = {{.passo = 1, .Tab = QStringLiteral("CXA"), .Cpo = QStringLiteral("QDE"),
                                    .Tip = QStringLiteral("NUMBER"), .Tam = QStringLiteral("5"),
                                    .Vlr = QStringLiteral("Sim")}};
            QTest::newRow("07 valor que não é número")
                << QStringLiteral("create table cxa (cod numeric(5)); insert into cxa values (1);") << r
                << falha(QStringLiteral("07 - CRIA/PREENCHE CAMPO NO FINAL, passo 1"),
                         QStringLiteral("CXA.QDE: o valor 'Sim' não é um número (NUMBER(5))"),
                         {QStringLiteral("07 - CRIA/PREENCHE CAMPO NO FINAL, passo 1: alter table CXA add QDE NUMBER (5)")});
        }
        {
            // With no EMB there is nothing to rename to TMP. Creating EMB is the one step before
            // the copy from TMP, which fails.
            Release r = release(QStringLiteral("reordena"), {8});
            r.reordena_campos = {{.passo = 1, .Tab = QStringLiteral("EMB"),
                                  .Def_Cpo = QStringLiteral("DSC VARCHAR2 (30), NUM NUMBER (9) not null"),
                                  .Lst_Cpo = QStringLiteral("NUM, DSC"), .Cpo_Chv = QStringLiteral("NUM")}};
            QTest::newRow("08 tabela que não existe")
                << QString() << r
                << falha(QStringLiteral("08 - CRIA/REORDENA CAMPO, passo 1"), QStringLiteral("a tabela TMP não existe"),
                         {QStringLiteral("08 - CRIA/REORDENA CAMPO, passo 1: create table EMB (DSC VARCHAR2 (30), "
                                         "NUM NUMBER (9) not null)")});
            // An existing EMB passes, even with OBS, a nullable column the new definition leaves
            // out.
            QTest::newRow("08 tabela que existe")
                << QStringLiteral("create table emb (num numeric(9) not null, obs varchar(10), dsc varchar(30), "
                                  "constraint emb_pk primary key (num)); insert into emb values (3, 'x', 'a');")
                << r << semFalhas + limpo;
        }
        {
            Release r = release(QStringLiteral("arquivos"), {14, 15});
            // preveAExecucao creates APAGA.TXT but not NAO_HA.TXT, so only the first step appears
            // in the report's file list.
            r.exclui_arquivos = {{.passo = 1, .Arq = QStringLiteral("C:\\Quelvani\\Dados\\APAGA.TXT")},
                                 {.passo = 2, .Arq = QStringLiteral("C:\\Quelvani\\Dados\\NAO_HA.TXT")}};
            // With these values the report shows REL.TXT renamed to REL.BAK. Drive C: paths are
            // reported as written in the release.
            r.renomeia_arquivos = {{.passo = 1, .Pst = QStringLiteral("C:\\Quelvani\\Dados\\"), .Trc = QStringLiteral("REL"),
                                    .Str_Ant = QStringLiteral("."), .Str_Nov = QStringLiteral("BAK")}};
            QTest::newRow("14 e 15 listam os arquivos")
                << QString() << r
                << semFalhas
                       + QStringLiteral("\nArquivos da instalação:\n"
                                        "  14 - EXCLUI ARQUIVO, passo 1: exclui o arquivo C:\\Quelvani\\Dados\\APAGA.TXT\n"
                                        "  15 - RENOMEIA ARQUIVO, passo 1: renomeia o arquivo C:\\Quelvani\\Dados\\REL.TXT "
                                        "para C:\\Quelvani\\Dados\\REL.BAK\n")
                       + limpo;
        }
        {
            // Phases 01, 07 and 12 would go through; 16 names a column that is not there.
            Release r = release(QStringLiteral("tardia"), {1, 7, 12, 16});
            // The first failure comes late, so every statement of phases 01, 07 and 12 appears
            // among what the run would already have done. The remade key has two spaces before
            // "primary key", exactly as sent.
            r.renomeia_tabelas = {{.passo = 1, .Tab_Ant = QStringLiteral("ETQ_ANT"), .Tab_Nov = QStringLiteral("ETQ"),
                                   .Cpo_Chv = QStringLiteral("COD")}};
            r.cria_campos_final = {{.passo = 1, .Tab = QStringLiteral("ETQ"), .Cpo = QStringLiteral("ATV"),
                                    .Tip = QStringLiteral("VARCHAR2"), .Tam = QStringLiteral("3"),
                                    .Vlr = QStringLiteral("Sim")}};
            r.exclui_campos = {{.passo = 1, .Tab = QStringLiteral("ETQ"), .Cpo = QStringLiteral("PSO")}};
            r.substitui_strings = {{.passo = 5, .Tab = QStringLiteral("EMB"), .Cpo = QStringLiteral("OBS"),
                                    .Cpo_Chv = QStringLiteral("NUM"), .Cnd = QStringLiteral("NUM = 57"),
                                    .Str_Ant = QStringLiteral("x"), .Str_Nov = QStringLiteral("y"),
                                    .Cnd_Atu = QStringLiteral("NUM = 57")}};
            QTest::newRow("falha numa fase tardia")
                << tabelaEtiquetas + QStringLiteral("create table emb (num numeric(9), dsc varchar(30));") << r
                << falha(QStringLiteral("16 - SUBSTITUI STRING, passo 5"), QStringLiteral("o campo EMB.OBS não existe"),
                         {QStringLiteral("01 - RENOMEIA TABELA, passo 1: alter table ETQ_ANT drop constraint ETQ_ANT_PK "),
                          QStringLiteral("01 - RENOMEIA TABELA, passo 1: rename ETQ_ANT to ETQ"),
                          QStringLiteral("01 - RENOMEIA TABELA, passo 1: alter table ETQ add constraint ETQ_PK  primary key (COD)"),
                          QStringLiteral("07 - CRIA/PREENCHE CAMPO NO FINAL, passo 1: alter table ETQ add ATV VARCHAR2 (3)"),
                          QStringLiteral("07 - CRIA/PREENCHE CAMPO NO FINAL, passo 1: update ETQ set ATV = 'Sim'"),
                          QStringLiteral("12 - EXCLUI CAMPO, passo 1: alter table ETQ drop column PSO")});
        }

        // What other objects hold on to: foreign keys, names taken by objects of other kinds,
        // views. The real run on the stand-in fails where the report says, the stand-in's
        // own refusals included.
        const QString referenciada = tabelaEtiquetas + QStringLiteral(
            "create table rom (num numeric(5), etq numeric(5), "
            "constraint rom_etq_fk foreign key (etq) references etq_ant (cod)); insert into rom values (7, 2);");
        // Shared ending of the failures caused by ROM's foreign key ROM_ETQ_FK, which points at
        // ETQ_ANT's key.
        const QString referencia = QStringLiteral("pela chave estrangeira ROM_ETQ_FK da tabela ROM");
        {
            // The key drop that opens phase 01 is refused before it is sent, so nothing precedes
            // the failure.
            Release r = release(QStringLiteral("chave_referenciada"), {1});
            r.renomeia_tabelas = {{.passo = 1, .Tab_Ant = QStringLiteral("ETQ_ANT"), .Tab_Nov = QStringLiteral("ETQ"),
                                   .Cpo_Chv = QStringLiteral("COD")}};
            QTest::newRow("01 chave referenciada por outra tabela")
                << referenciada << r
                << falha(QStringLiteral("01 - RENOMEIA TABELA, passo 1"),
                         QStringLiteral("a chave ETQ_ANT_PK é referenciada ") + referencia, {});
        }
        {
            // Dropping ETQ_ANT fails while ROM still references it.
            Release r = release(QStringLiteral("tabela_referenciada"), {10});
            r.exclui_tabelas = {{.passo = 2, .Tab = QStringLiteral("ETQ_ANT")}};
            QTest::newRow("10 tabela referenciada por outra")
                << referenciada << r
                << falha(QStringLiteral("10 - EXCLUI TABELA, passo 2"),
                         QStringLiteral("a tabela ETQ_ANT é referenciada ") + referencia, {});
            // The row above already holds its own copy of the release, so changing r now affects
            // only the next row. Dropping ROM first removes the reference, and the release passes.
            r.exclui_tabelas.prepend({.passo = 1, .Tab = QStringLiteral("ROM")});
            QTest::newRow("10 a tabela que referencia sai antes") << referenciada << r << semFalhas + limpo;
        }
        {
            // COD is in ETQ_ANT_PK, which the foreign key points at, so the column cannot go.
            Release r = release(QStringLiteral("campo_referenciado"), {12});
            r.exclui_campos = {{.passo = 1, .Tab = QStringLiteral("ETQ_ANT"), .Cpo = QStringLiteral("COD")}};
            QTest::newRow("12 campo da chave referenciada")
                << referenciada << r
                << falha(QStringLiteral("12 - EXCLUI CAMPO, passo 1"),
                         QStringLiteral("o campo ETQ_ANT.COD está na chave ETQ_ANT_PK, referenciada ") + referencia, {});
        }
        {
            // Changing ROM.ETQ, a foreign-key column, to a text type fails after the three
            // statements that save and clear the column.
            Release r = release(QStringLiteral("tipo_referenciado"), {4});
            r.altera_campos = {{.passo = 1, .Tab = QStringLiteral("ROM"), .Cpo = QStringLiteral("ETQ"),
                                .Tip_Ant = QStringLiteral("NUMBER"), .Tam_Ant = QStringLiteral("5"),
                                .Tip_Nov = QStringLiteral("VARCHAR2"), .Tam_Nov = QStringLiteral("10"),
                                .Cpo_Chv = QStringLiteral("NUM")}};
            const QString onde = QStringLiteral("04 - ALTERA CAMPO, passo 1: ");
            QTest::newRow("04 chave estrangeira para outro tipo")
                << referenciada << r
                << falha(QStringLiteral("04 - ALTERA CAMPO, passo 1"),
                         QStringLiteral("o campo ROM.ETQ é chave estrangeira (ROM_ETQ_FK) para ETQ_ANT.COD, que é "
                                        "NUMBER(5): não pode passar a VARCHAR2(10)"),
                         {onde + QStringLiteral("alter table ROM add OLD_CAMPO NUMBER (5)"),
                          onde + QStringLiteral("update ROM set OLD_CAMPO = ETQ"),
                          onde + QStringLiteral("update ROM set ETQ = null")});
            // NUMBER(9) keeps the type of the referenced NUMBER(5) key and is larger, so the
            // release passes.
            r.altera_campos.front().Tip_Nov = QStringLiteral("NUMBER");
            r.altera_campos.front().Tam_Nov = QStringLiteral("9");
            QTest::newRow("04 chave estrangeira, mesmo tipo maior") << referenciada << r << semFalhas + limpo;
        }
        {
            // ROM_NOVA is already the name of a view.
            Release r = release(QStringLiteral("nome_de_visao"), {5});
            r.cria_tabelas = {{.passo = 1, .Tab = QStringLiteral("ROM_NOVA"),
                               .Def_Cpo = QStringLiteral("NUM NUMBER (9) not null"), .Cpo_Chv = QStringLiteral("NUM")}};
            QTest::newRow("05 com o nome de uma visão")
                << QStringLiteral("create view rom_nova as select 1 as num;") << r
                << falha(QStringLiteral("05 - CRIA TABELA, passo 1"),
                         QStringLiteral("o nome ROM_NOVA já é usado pela visão ROM_NOVA"), {});
            // Here the table is created, and the failure comes with its key, whose name
            // ROM_NOVA_PK already belongs to an index of ETQ.
            QTest::newRow("05 chave com o nome de um índice")
                << QStringLiteral("create table etq (cod numeric(5)); create index rom_nova_pk on etq (cod);") << r
                << falha(QStringLiteral("05 - CRIA TABELA, passo 1"),
                         QStringLiteral("o nome ROM_NOVA_PK já é usado por um índice da tabela ETQ"),
                         {QStringLiteral("05 - CRIA TABELA, passo 1: create table ROM_NOVA (NUM NUMBER (9) not null)")});
            // A table named like an index is refused only by the test server, and the report says
            // so rather than predicting an Oracle failure.
            QTest::newRow("05 com o nome de um índice")
                << QStringLiteral("create table etq (cod numeric(5)); create index rom_nova on etq (cod);") << r
                << falha(QStringLiteral("05 - CRIA TABELA, passo 1"),
                         QStringLiteral("o nome ROM_NOVA é de um índice da tabela ETQ: o servidor de testes recusa, "
                                        "o Oracle aceitaria (lá os índices têm nomes à parte)"),
                         {});
        }
        {
            // Phase 06 reads its starting value before it fails, so the expectation inserts that
            // read-values section before the summary, where the report puts it. CLB has no rows,
            // so the start is 1.
            Release r = release(QStringLiteral("sequencia_visao"), {6});
            r.cria_sequencias = {{.passo = 1, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("COD"),
                                  .Seq = QStringLiteral("SEQ_CLB")}};
            QTest::newRow("06 com o nome de uma visão")
                << QStringLiteral("create table clb (cod numeric(5)); create view seq_clb as select cod from clb;") << r
                << falha(QStringLiteral("06 - CRIA SEQUÊNCIA, passo 1"),
                         QStringLiteral("o nome SEQ_CLB já é usado pela visão SEQ_CLB"), {})
                       .replace(QStringLiteral("\n\nA execução"),
                                QStringLiteral("\n\nValores da base de dados que a execução usaria:\n  06 - CRIA "
                                               "SEQUÊNCIA, passo 1: valor inicial lido em CLB.COD (o maior valor, ou "
                                               "1 se não houver): create sequence SEQ_CLB increment by 1 start with "
                                               "1 nocache order\n\nA execução"));
        }
        // V_ETQ selects both columns of ETQ_ANT, so changes to the table or to PSO affect it.
        const QString comVisao = tabelaEtiquetas + QStringLiteral("create view v_etq as select cod, pso from etq_ant;");
        // Ending of the failures that the test server refuses but Oracle would carry out, leaving
        // the view invalid.
        const QString recusa = QStringLiteral(": o servidor de testes recusa esta mudança, o Oracle a faria e deixaria "
                                              "a visão inválida");
        {
            // Renaming a table under a view is allowed and only warns. When other views sit on
            // that view, the next row expects them to be listed as well.
            Release r = release(QStringLiteral("renomeia_com_visao"), {1});
            r.renomeia_tabelas = {{.passo = 1, .Tab_Ant = QStringLiteral("ETQ_ANT"), .Tab_Nov = QStringLiteral("ETQ"),
                                   .Cpo_Chv = QStringLiteral("COD")}};
            QTest::newRow("01 tabela com visão")
                << comVisao << r
                << semFalhas
                       + QStringLiteral("\nAvisos:\n  01 - RENOMEIA TABELA, passo 1: a visão V_ETQ usa a tabela ETQ_ANT e "
                                        "fica inválida no Oracle: confira-a depois da atualização\n")
                       + limpo;
            QTest::newRow("01 tabela com visões sobre a visão")
                << comVisao
                       + QStringLiteral("create table rom_x (x numeric(5)); create view v_etq2 as select cod from v_etq; "
                                        "create view v_etq3 as select v2.cod from v_etq2 v2 join rom_x r on r.x = v2.cod;")
                << r
                << semFalhas
                       + QStringLiteral("\nAvisos:\n  01 - RENOMEIA TABELA, passo 1: a visão V_ETQ usa a tabela ETQ_ANT e "
                                        "fica inválida no Oracle, e também as visões V_ETQ2, V_ETQ3, que dependem de "
                                        "outras visões inválidas: confira-as depois da atualização\n")
                       + limpo;
        }
        {
            // Dropping a table that a view uses is a test-server refusal, reported as the failure
            // with nothing sent before it.
            Release r = release(QStringLiteral("exclui_com_visao"), {10});
            r.exclui_tabelas = {{.passo = 1, .Tab = QStringLiteral("ETQ_ANT")}};
            QTest::newRow("10 tabela com visão")
                << comVisao << r
                << falha(QStringLiteral("10 - EXCLUI TABELA, passo 1"),
                         QStringLiteral("a visão V_ETQ usa a tabela ETQ_ANT") + recusa, {});
        }
        {
            // Even a change within the same type, from (10,2) to (12,2), goes through OLD_CAMPO.
            // The change to a column that V_ETQ selects fails after those three statements.
            Release r = release(QStringLiteral("altera_com_visao"), {4});
            r.altera_campos = {{.passo = 1, .Tab = QStringLiteral("ETQ_ANT"), .Cpo = QStringLiteral("PSO"),
                                .Tip_Ant = QStringLiteral("NUMBER"), .Tam_Ant = QStringLiteral("10,2"),
                                .Tip_Nov = QStringLiteral("NUMBER"), .Tam_Nov = QStringLiteral("12,2"),
                                .Cpo_Chv = QStringLiteral("COD")}};
            const QString onde = QStringLiteral("04 - ALTERA CAMPO, passo 1: ");
            QTest::newRow("04 campo usado por uma visão")
                << comVisao << r
                << falha(QStringLiteral("04 - ALTERA CAMPO, passo 1"),
                         QStringLiteral("a visão V_ETQ usa o campo ETQ_ANT.PSO") + recusa,
                         {onde + QStringLiteral("alter table ETQ_ANT add OLD_CAMPO NUMBER (10,2)"),
                          onde + QStringLiteral("update ETQ_ANT set OLD_CAMPO = PSO"),
                          onde + QStringLiteral("update ETQ_ANT set PSO = null")});
        }
        {
            // On the stand-in the view follows the table to its working name, and holds on to
            // it there; on Oracle it names the table, which the phase makes again.
            Release r = release(QStringLiteral("reordena_com_visao"), {8});
            // This row has both a failure and a warning, so its expectation is written out in
            // full. The failure names TMP because on the test server the view followed the rename,
            // while the warning names EMB, as Oracle would. The copy into the new EMB is the last
            // statement listed, and the failure comes on the statement after it.
            r.reordena_campos = {{.passo = 1, .Tab = QStringLiteral("EMB"),
                                  .Def_Cpo = QStringLiteral("DSC VARCHAR2 (30), NUM NUMBER (9) not null"),
                                  .Lst_Cpo = QStringLiteral("NUM, DSC"), .Cpo_Chv = QStringLiteral("NUM")}};
            const QString onde = QStringLiteral("08 - CRIA/REORDENA CAMPO, passo 1");
            QTest::newRow("08 tabela com visão")
                << QStringLiteral("create table emb (num numeric(9) not null, dsc varchar(30), "
                                  "constraint emb_pk primary key (num)); insert into emb values (3, 'a'); "
                                  "create view v_emb as select num, dsc from emb;")
                << r
                << QStringLiteral("Falhas previstas (a execução para na primeira):\n  %1: a visão V_EMB usa a tabela "
                                  "TMP%2\n\nAvisos:\n  %1: a visão V_EMB usa a tabela EMB e fica inválida no Oracle: "
                                  "confira-a depois da atualização\n\nA execução pararia em %1. Antes disso, teria "
                                  "feito:\n  %1: alter table EMB drop constraint EMB_PK \n  %1: rename EMB to TMP\n"
                                  "  %1: create table EMB (DSC VARCHAR2 (30), NUM NUMBER (9) not null)\n"
                                  "  %1: insert into EMB (NUM, DSC) select NUM, DSC from TMP\n"
                                  "\nResultado: a execução falharia em %1.\n")
                       .arg(onde, recusa);
        }
        {
            // V_ETQ here selects only COD, so dropping PSO is clean.
            Release r = release(QStringLiteral("campo_fora_da_visao"), {12});
            r.exclui_campos = {{.passo = 1, .Tab = QStringLiteral("ETQ_ANT"), .Cpo = QStringLiteral("PSO")}};
            QTest::newRow("12 campo que a visão não usa")
                << tabelaEtiquetas + QStringLiteral("create view v_etq as select cod from etq_ant;") << r
                << semFalhas + limpo;
        }
        // Outcomes that depend on the rows: values left by an interrupted run, where phase 06
        // starts its sequence, keys and unique indexes that would find repeated or empty
        // values, empty values copied into mandatory columns. Then a report whose later
        // failures only follow from the first, and what the run would not reach.
        {
            Release r = release(QStringLiteral("campo_antigo"), {4});
            r.altera_campos = {{.passo = 1, .Tab = QStringLiteral("ETQ"), .Cpo = QStringLiteral("PSO"),
                                .Tip_Ant = QStringLiteral("VARCHAR2"), .Tam_Ant = QStringLiteral("10"),
                                .Tip_Nov = QStringLiteral("NUMBER"), .Tam_Nov = QStringLiteral("12,2"),
                                .Cpo_Chv = QStringLiteral("COD")}};
            // ETQ with a leftover OLD_CAMPO column; the phase's outcome depends on whether any row
            // holds a value in it.
            const QString etq = QStringLiteral("create table etq (cod numeric(5) not null, pso varchar(10), "
                                               "old_campo varchar(10), constraint etq_pk primary key (cod)); "
                                               "select oracle_em_bytes('etq'); ");
            // One non-null OLD_CAMPO value is enough to stop the phase before it sends anything.
            QTest::newRow("dados: 04 com OLD_CAMPO de uma execução interrompida")
                << etq + QStringLiteral("insert into etq values (1, '12.5', '12.5'), (2, '3', null);") << r
                << falha(QStringLiteral("04 - ALTERA CAMPO, passo 1"),
                         QStringLiteral("O campo de trabalho OLD_CAMPO da tabela ETQ guarda os valores de uma execução "
                                        "interrompida e não foi excluído: a base de dados deve ser restaurada a partir "
                                        "do backup antes de atualizar novamente."),
                         {});
            // With every OLD_CAMPO value null, the release passes.
            QTest::newRow("dados: 04 com OLD_CAMPO vazio")
                << etq + QStringLiteral("insert into etq values (1, '12.5', null), (2, '3', null);") << r
                << semFalhas + limpo;
        }
        {
            Release r = release(QStringLiteral("tabela_temporaria"), {8});
            r.reordena_campos = {{.passo = 1, .Tab = QStringLiteral("EMB"),
                                  .Def_Cpo = QStringLiteral("DSC VARCHAR2 (30), NUM NUMBER (9) not null"),
                                  .Lst_Cpo = QStringLiteral("NUM, DSC"), .Cpo_Chv = QStringLiteral("NUM")}};
            // EMB plus a leftover work table TMP; only whether TMP has rows decides the outcome.
            const QString emb = QStringLiteral("create table emb (num numeric(9) not null, dsc varchar(30), "
                                               "constraint emb_pk primary key (num)); insert into emb values (3, 'a'); "
                                               "create table tmp (x numeric(3)); ");
            // One row in TMP stops the phase with nothing sent.
            QTest::newRow("dados: 08 com TMP de uma execução interrompida")
                << emb + QStringLiteral("insert into tmp values (1);") << r
                << falha(QStringLiteral("08 - CRIA/REORDENA CAMPO, passo 1"),
                         QStringLiteral("A tabela de trabalho TMP guarda as linhas de uma execução interrompida e não "
                                        "foi excluída: a base de dados deve ser restaurada a partir do backup antes de "
                                        "atualizar novamente."),
                         {});
            // An empty TMP passes.
            QTest::newRow("dados: 08 com TMP vazia") << emb << r << semFalhas + limpo;
        }
        {
            // Phase 06 starts SEQ_CLB at the largest CLB.COD, or at 1 when the column has no
            // value. An existing SEQ_CLB is dropped first, as the zero case below shows.
            Release r = release(QStringLiteral("inicio_sequencia"), {6});
            r.cria_sequencias = {{.passo = 2, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("COD"),
                                  .Seq = QStringLiteral("SEQ_CLB")}};
            const QString onde = QStringLiteral("06 - CRIA SEQUÊNCIA, passo 2");
            // Builds the read-values section for a given start value.
            const auto lido = [&onde](const QString &inicio) {
                return QStringLiteral("\nValores da base de dados que a execução usaria:\n  %1: valor inicial lido em "
                                      "CLB.COD (o maior valor, ou 1 se não houver): create sequence SEQ_CLB increment "
                                      "by 1 start with %2 nocache order\n")
                    .arg(onde, inicio);
            };
            // Of 57, 3 and null the largest is 57, since nulls are ignored. The existing sequence
            // does not cause a failure.
            QTest::newRow("dados: 06 começa no maior valor")
                << QStringLiteral("create table clb (cod numeric(5), nom varchar(30)); "
                                  "insert into clb values (57, 'a'), (3, 'b'), (null, 'c'); create sequence seq_clb;")
                << r << semFalhas + lido(QStringLiteral("57")) + limpo;
            // COD holds only a null, so there is no largest value and the start is 1.
            QTest::newRow("dados: 06 numa tabela sem valores")
                << QStringLiteral("create table clb (cod numeric(5)); insert into clb values (null);") << r
                << semFalhas + lido(QStringLiteral("1")) + limpo;
            // The largest of 0 and -3 is 0, which is below 1, the minimum of an ascending
            // sequence. By then the existing sequence would already be dropped, and the read value
            // is inserted before the summary.
            QString zero = falha(onde,
                                 QStringLiteral("a sequência SEQ_CLB começaria em 0, abaixo de 1, o menor valor de uma "
                                                "sequência crescente"),
                                 {onde + QStringLiteral(": drop sequence SEQ_CLB")});
            zero.insert(zero.indexOf(QStringLiteral("\nA execução")), lido(QStringLiteral("0")));
            QTest::newRow("dados: 06 com o maior valor zero")
                << QStringLiteral("create table clb (cod numeric(5)); insert into clb values (0), (-3); "
                                  "create sequence seq_clb;")
                << r << zero;
            // 57.5 in a NUMBER(7,2) column reads back as 57.50, which is not an integer start
            // value. No sequence exists yet, so nothing precedes the failure.
            QTest::newRow("dados: 06 com o maior valor fracionário")
                << QStringLiteral("create table clb (cod numeric(7,2)); insert into clb values (57.5), (3);") << r
                << falha(onde, QStringLiteral("o maior COD de CLB é 57.50: '57.50' não é um valor inteiro válido"), {});
        }
        {
            // ETQ_ANT has no key, so the rename is the only step before key ETQ_PK fails. COD
            // values 1, 1, 2, 4, 4 hold two repeated values, 1 and 4, and the report shows '4',
            // the larger.
            Release r = release(QStringLiteral("chave_repetida"), {1});
            r.renomeia_tabelas = {{.passo = 1, .Tab_Ant = QStringLiteral("ETQ_ANT"), .Tab_Nov = QStringLiteral("ETQ"),
                                   .Cpo_Chv = QStringLiteral("COD")}};
            QTest::newRow("dados: 01 cria a chave sobre valores repetidos")
                << QStringLiteral("create table etq_ant (cod numeric(5), pso numeric(10,2)); "
                                  "insert into etq_ant values (1, 2.5), (1, 7), (2, 1), (4, 1), (4, 2);")
                << r
                << falha(QStringLiteral("01 - RENOMEIA TABELA, passo 1"),
                         QStringLiteral("a chave ETQ_PK não pode ser criada: COD se repete em ETQ: 2 valor(es) "
                                        "repetido(s), entre eles '4'"),
                         {QStringLiteral("01 - RENOMEIA TABELA, passo 1: rename ETQ_ANT to ETQ")});
        }
        {
            // One row with a null COD blocks the key CXA_PK, which phase 03 makes again after
            // renaming the column.
            Release r = release(QStringLiteral("chave_vazia"), {3});
            r.renomeia_campos = {{.passo = 1, .Tab = QStringLiteral("CXA"), .Cpo_Ant = QStringLiteral("NOM"),
                                  .Cpo_Nov = QStringLiteral("DSC"), .Cpo_Chv = QStringLiteral("COD"),
                                  .Recria_PK = true}};
            QTest::newRow("dados: 03 cria a chave sobre um valor vazio")
                << QStringLiteral("create table cxa (cod numeric(5), nom varchar(30)); "
                                  "insert into cxa values (7, 'a'), (8, 'b'), (null, 'c');")
                << r
                << falha(QStringLiteral("03 - RENOMEIA CAMPO, passo 1"),
                         QStringLiteral("a chave CXA_PK não pode ser criada: COD fica vazio (null) em 1 linha(s) de CXA"),
                         {QStringLiteral("03 - RENOMEIA CAMPO, passo 1: alter table CXA rename column NOM to DSC")});
        }
        {
            // EMB has no key to drop, so the whole rebuild runs, dropping TMP included. The key
            // then fails on NUM's repeated value 1.
            Release r = release(QStringLiteral("reordena_repetidos"), {8});
            r.reordena_campos = {{.passo = 1, .Tab = QStringLiteral("EMB"),
                                  .Def_Cpo = QStringLiteral("DSC VARCHAR2 (30), NUM NUMBER (9)"),
                                  .Lst_Cpo = QStringLiteral("NUM, DSC"), .Cpo_Chv = QStringLiteral("NUM")}};
            const QString onde = QStringLiteral("08 - CRIA/REORDENA CAMPO, passo 1");
            QTest::newRow("dados: 08 cria a chave sobre valores repetidos")
                << QStringLiteral("create table emb (num numeric(9), dsc varchar(30)); "
                                  "insert into emb values (1, 'a'), (1, 'b');")
                << r
                << falha(onde,
                         QStringLiteral("a chave EMB_PK não pode ser criada: NUM se repete em EMB: 1 valor(es) "
                                        "repetido(s), entre eles '1'"),
                         {onde + QStringLiteral(": rename EMB to TMP"),
                          onde + QStringLiteral(": create table EMB (DSC VARCHAR2 (30), NUM NUMBER (9))"),
                          onde + QStringLiteral(": insert into EMB (NUM, DSC) select NUM, DSC from TMP"),
                          onde + QStringLiteral(": drop table TMP purge")});
        }
        {
            // Builds a phase 04 on ETQ that changes `campo` from the given type and size to
            // VARCHAR2 of `tamanhoDepois`.
            const auto altera = [](const QString &nome, const QString &campo, const QString &tipoAntes,
                                   const QString &tamanhoAntes, const QString &tamanhoDepois) {
                Release r = release(nome, {4});
                r.altera_campos = {{.passo = 1, .Tab = QStringLiteral("ETQ"), .Cpo = campo, .Tip_Ant = tipoAntes,
                                    .Tam_Ant = tamanhoAntes, .Tip_Nov = QStringLiteral("VARCHAR2"),
                                    .Tam_Nov = tamanhoDepois, .Cpo_Chv = QStringLiteral("COD")}};
                return r;
            };
            const QString onde = QStringLiteral("04 - ALTERA CAMPO, passo 1");
            // ETQ with a unique index on DSC, so shortening DSC can make values collide.
            const QString dsc = QStringLiteral("create table etq (cod numeric(5) not null, dsc varchar(10), "
                                               "constraint etq_pk primary key (cod)); "
                                               "create unique index etq_dsc on etq (dsc); select oracle_em_bytes('etq'); ");
            // Cutting DSC from 10 to 5 characters turns both 'Caixa 1' and 'Caixa 2' into 'Caixa',
            // which is one repeated value; the two nulls do not count as repeats. The failure
            // comes after the modify statement.
            const Release encurta = altera(QStringLiteral("encurta"), QStringLiteral("DSC"), QStringLiteral("VARCHAR2"),
                                           QStringLiteral("10"), QStringLiteral("5"));
            QTest::newRow("dados: 04 encurta um campo de índice único")
                << dsc + QStringLiteral("insert into etq values (1, 'Caixa 1'), (2, 'Caixa 2'), (3, null), (4, null);")
                << encurta
                << falha(onde,
                         QStringLiteral("o índice único ETQ_DSC não aceitaria os novos valores: DSC se repete em ETQ: "
                                        "1 valor(es) repetido(s), entre eles 'Caixa'"),
                         {onde + QStringLiteral(": alter table ETQ add OLD_CAMPO VARCHAR2 (10)"),
                          onde + QStringLiteral(": update ETQ set OLD_CAMPO = DSC"),
                          onde + QStringLiteral(": update ETQ set DSC = null"),
                          onde + QStringLiteral(": alter table ETQ modify DSC VARCHAR2 (5)")});
            // 'Caixa 1' and 'Pote 2' become 'Caixa' and 'Pote ', which are distinct, so the
            // release passes.
            QTest::newRow("dados: 04 encurta sem repetir")
                << dsc + QStringLiteral("insert into etq values (1, 'Caixa 1'), (2, 'Pote 2'), (3, null), (4, null);")
                << encurta << semFalhas + limpo;
            // As three-character text, 1234.5 and 1234.7 both become '123' while 99 stays '99',
            // giving one repeated value for the unique index ETQ_PSO.
            QTest::newRow("dados: 04 converte um número de índice único")
                << QStringLiteral("create table etq (cod numeric(5) not null, pso numeric(10,2), "
                                  "constraint etq_pk primary key (cod)); create unique index etq_pso on etq (pso); "
                                  "insert into etq values (1, 1234.5), (2, 1234.7), (3, 99);")
                << altera(QStringLiteral("converte"), QStringLiteral("PSO"), QStringLiteral("NUMBER"),
                          QStringLiteral("10,2"), QStringLiteral("3"))
                << falha(onde,
                         QStringLiteral("o índice único ETQ_PSO não aceitaria os novos valores: PSO se repete em ETQ: "
                                        "1 valor(es) repetido(s), entre eles '123'"),
                         {onde + QStringLiteral(": alter table ETQ add OLD_CAMPO NUMBER (10,2)"),
                          onde + QStringLiteral(": update ETQ set OLD_CAMPO = PSO"),
                          onde + QStringLiteral(": update ETQ set PSO = null"),
                          onde + QStringLiteral(": alter table ETQ modify PSO VARCHAR2 (3)")});
        }
        {
            // Builds a phase 08 that rebuilds EMB from `definicoes`, copying NUM and DSC from TMP.
            const auto reordena = [](const QString &definicoes) {
                Release r = release(QStringLiteral("obrigatorio"), {8});
                r.reordena_campos = {{.passo = 1, .Tab = QStringLiteral("EMB"), .Def_Cpo = definicoes,
                                      .Lst_Cpo = QStringLiteral("NUM, DSC"), .Cpo_Chv = QStringLiteral("NUM")}};
                return r;
            };
            const QString onde = QStringLiteral("08 - CRIA/REORDENA CAMPO, passo 1");
            const QString emb = QStringLiteral("create table emb (num numeric(9) not null, dsc varchar(30), "
                                               "constraint emb_pk primary key (num)); ");
            // What the run sends before the copy fails: it drops the key, renames EMB to TMP and
            // creates the new EMB.
            const auto antes = [&onde](const QString &definicoes) {
                return QStringList{onde + QStringLiteral(": alter table EMB drop constraint EMB_PK "),
                                   onde + QStringLiteral(": rename EMB to TMP"),
                                   onde + QStringLiteral(": create table EMB (") + definicoes + QLatin1Char(')')};
            };
            const QString dscObrigatorio = QStringLiteral("DSC VARCHAR2 (30) not null, NUM NUMBER (9) not null");
            // DSC becomes mandatory while one TMP row has it null, so the copy fails.
            QTest::newRow("dados: 08 copia vazios num campo obrigatório")
                << emb + QStringLiteral("insert into emb values (1, null), (2, 'b');") << reordena(dscObrigatorio)
                << falha(onde, QStringLiteral("EMB.DSC é obrigatório (not null) e TMP.DSC está vazio (null) em 1 linha(s)"),
                         antes(dscObrigatorio));
            const QString semValor = QStringLiteral("NUM NUMBER (9) not null, DSC VARCHAR2 (30), OBS VARCHAR2 (10) not null");
            // OBS is mandatory, is not copied and has no default, so with one row in TMP the copy
            // fails.
            QTest::newRow("dados: 08 campo obrigatório que não é copiado")
                << emb + QStringLiteral("insert into emb values (1, 'a');") << reordena(semValor)
                << falha(onde,
                         QStringLiteral("EMB.OBS é obrigatório (not null), não está entre os campos copiados e TMP "
                                        "tem 1 linha(s)"),
                         antes(semValor));
            // The default fills OBS during the copy, so the release passes.
            QTest::newRow("dados: 08 campo obrigatório com valor padrão")
                << emb + QStringLiteral("insert into emb values (1, 'a');")
                << reordena(QStringLiteral("NUM NUMBER (9) not null, DSC VARCHAR2 (30), "
                                           "OBS VARCHAR2 (10) default 'x' not null"))
                << semFalhas + limpo;
        }
        {
            // 05 cannot create CLB: 06 and 07 fail only for that; 14 and 16 come after the failure.
            Release r = release(QStringLiteral("consequencias"), {5, 6, 7, 14, 16});
            // Consequences are indented under the first failure. Phases after it go to a section
            // of their own, where phase 16 keeps its not-verified mark.
            r.cria_tabelas = {{.passo = 1, .Tab = QStringLiteral("CLB"),
                               .Def_Cpo = QStringLiteral("COD NUMBER (5) not null, DTA DATE (8)"),
                               .Cpo_Chv = QStringLiteral("COD")}};
            r.cria_sequencias = {{.passo = 1, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("COD"),
                                  .Seq = QStringLiteral("SEQ_CLB")}};
            r.cria_campos_final = {{.passo = 1, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("QDE"),
                                    .Tip = QStringLiteral("NUMBER"), .Tam = QStringLiteral("5"), .Vlr = {}}};
            r.exclui_arquivos = {{.passo = 1, .Arq = QStringLiteral("C:\\Quelvani\\Dados\\APAGA.TXT")}};
            r.substitui_strings = {{.passo = 1, .Tab = QStringLiteral("EMB"), .Cpo = QStringLiteral("DSC"),
                                    .Cpo_Chv = QStringLiteral("NUM"), .Cnd = QStringLiteral("NUM = 57"),
                                    .Str_Ant = QStringLiteral("x"), .Str_Nov = QStringLiteral("y"),
                                    .Cnd_Atu = QStringLiteral("NUM = 57")}};
            QTest::newRow("relatório: consequências e o que vem depois da primeira falha")
                << QStringLiteral("create table emb (num numeric(9), dsc varchar(30));") << r
                << QStringLiteral(
                       "Falhas previstas (a execução para na primeira):\n"
                       "  05 - CRIA TABELA, passo 1: o tipo DATE não leva tamanho (DATE (8))\n"
                       "    em consequência, 06 - CRIA SEQUÊNCIA, passo 1: SEQUÊNCIA: Não foi possível criar a "
                       "sequência \"SEQ_CLB\". Crie primeiro a tabela \"CLB\"!\n"
                       "    em consequência, 07 - CRIA/PREENCHE CAMPO NO FINAL, passo 1: a tabela CLB não existe\n"
                       "\nA execução pararia em 05 - CRIA TABELA, passo 1. Antes disso, teria feito:\n"
                       "  nada: a base de dados ficaria como está\n"
                       "\nDepois da primeira falha (a execução não chegaria lá):\n"
                       "  14 - EXCLUI ARQUIVO, passo 1: exclui o arquivo C:\\Quelvani\\Dados\\APAGA.TXT\n"
                       "  16 - SUBSTITUI STRING, passo 1: não verificado: para cada linha lida: update EMB set DSC = "
                       "'<DSC com \"x\" trocado por \"y\">' where NUM = 57\n"
                       "\nResultado: a execução falharia em 05 - CRIA TABELA, passo 1.\n");
        }
        {
            // 01 cannot rename CXA_ANT to a name a sequence has: 07 and 16 find no table CXA.
            Release r = release(QStringLiteral("consequencias_01"), {1, 7, 16});
            // A sequence already holds the name CXA, so phase 01 cannot rename to it. Only the key
            // drop precedes that failure, and phases 07 and 16 then find no table CXA.
            r.renomeia_tabelas = {{.passo = 1, .Tab_Ant = QStringLiteral("CXA_ANT"), .Tab_Nov = QStringLiteral("CXA"),
                                   .Cpo_Chv = QStringLiteral("COD")}};
            r.cria_campos_final = {{.passo = 1, .Tab = QStringLiteral("CXA"), .Cpo = QStringLiteral("ATV"),
                                    .Tip = QStringLiteral("VARCHAR2"), .Tam = QStringLiteral("3"),
                                    .Vlr = QStringLiteral("Sim")}};
            r.substitui_strings = {{.passo = 1, .Tab = QStringLiteral("CXA"), .Cpo = QStringLiteral("DSC"),
                                    .Cpo_Chv = QStringLiteral("COD"), .Cnd = QStringLiteral("COD = 1"),
                                    .Str_Ant = QStringLiteral("x"), .Str_Nov = QStringLiteral("y"),
                                    .Cnd_Atu = QStringLiteral("COD = 1")}};
            QTest::newRow("relatório: fases que não acham a tabela que 01 não renomeou")
                << QStringLiteral("create table cxa_ant (cod numeric(5) not null, dsc varchar(30), "
                                  "constraint cxa_ant_pk primary key (cod)); create sequence cxa;")
                << r
                << QStringLiteral(
                       "Falhas previstas (a execução para na primeira):\n"
                       "  01 - RENOMEIA TABELA, passo 1: o nome CXA já é usado pela sequência CXA\n"
                       "    em consequência, 07 - CRIA/PREENCHE CAMPO NO FINAL, passo 1: a tabela CXA não existe\n"
                       "    em consequência, 16 - SUBSTITUI STRING, passo 1: a tabela CXA não existe\n"
                       "\nA execução pararia em 01 - RENOMEIA TABELA, passo 1. Antes disso, teria feito:\n"
                       "  01 - RENOMEIA TABELA, passo 1: alter table CXA_ANT drop constraint CXA_ANT_PK \n"
                       "\nResultado: a execução falharia em 01 - RENOMEIA TABELA, passo 1.\n");
        }
    }

    void preveAExecucao()
    {
        QFETCH(QString, esquema);
        QFETCH(Release, rel);
        QFETCH(QString, relatorio);
        // The installation provides the root folder that the reports show as drive C:, and the
        // module that both the check and the real run use.
        InstalacaoTeste instalacao;
        BaseTeste &base = BaseTeste::Instancia();
        base.Recria(false);
        // An empty schema leaves the database as Recria(false) left it.
        if (!esquema.isEmpty())
            base.Sql(esquema);
        const QString dados = instalacao.raiz.filePath(QStringLiteral("Quelvani/Dados/"));
        // Empty files for phases 14 and 15 to find: APAGA.TXT to delete and REL.TXT to rename.
        for (const char *nome : {"APAGA.TXT", "REL.TXT"}) {
            QFile f(dados + QLatin1String(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The snapshot is taken after those files exist, so only changes made by the check itself
        // would show.
        const QStringList arquivosAntes = arquivos(instalacao.raiz.path());
        const qint64 inicioLog = tamanhoLog();

        // The check itself, which must only read.
        const Resultado_Verificacao resultado = Verifica_Release(rel, *instalacao.modulo);
        QCOMPARE(resultado.texto, cabecalho.arg(rel.nome) + relatorio);
        // The failure flag must agree with the report's wording: a report contains "falharia"
        // exactly when it predicts a failure.
        QCOMPARE(resultado.falhou, relatorio.contains(QStringLiteral("falharia")));
        // Nothing changed: the server received reads only, and the disk is as it was, with
        // no journal of a run.
        const QStringList comandos = comandosRegistrados(inicioLog);
        // An empty log would let the read-only loop pass with nothing checked.
        QVERIFY(!comandos.isEmpty());
        for (const QString &comando : comandos)
            QVERIFY2(soLeitura(comando), qPrintable(comando));
        // The installation's files, with no journal of a run, must be exactly as before.
        QCOMPARE(arquivos(instalacao.raiz.path()), arquivosAntes);

        // The real run ends where the report said, or succeeds.
        Atualizador motor(rel, *instalacao.modulo);
        QString ondeParou, porque;
        // Every dialog is answered with its default button. The first dialog records where the run
        // stood as "<phase label>, passo <progress>", the same shape as a place in the report, and
        // keeps its text for the cause check.
        const RespondedorDialogo anterior = Instala_Respondedor_Dialogo([&](const PedidoDialogo &pedido) {
            if (ondeParou.isEmpty()) {
                ondeParou = QStringLiteral("%1, passo %2").arg(motor.lbl_Atu()).arg(motor.gg_Par().Progress());
                porque = pedido.texto;
            }
            return Resultado_Botao(pedido.padrao);
        });
        motor.Executa(QString());
        Instala_Respondedor_Dialogo(anterior);
        // The place the report predicts, taken from its last line "...falharia em <place>.\n"; no
        // match means the report expects success.
        const auto previsto = QRegularExpression(QStringLiteral("falharia em (.*)\\.\n$")).match(resultado.texto);
        // Run and report must agree: a failure at the same phase and step, or success on both
        // sides.
        QCOMPARE(motor.Erro ? ondeParou : QStringLiteral("sucesso"),
                 previsto.hasMatch() ? previsto.captured(1) : QStringLiteral("sucesso"));
        // Where the rows decide, the run fails for the reason the report gives.
        if (const QString causa = causasDaExecucao().value(QString::fromUtf8(QTest::currentDataTag())); !causa.isEmpty())
            QVERIFY2(porque.contains(causa), qPrintable(porque));
        // Files of phases 14 and 15 change only where the run reaches them.
        if (rel.Ligada(14))
            QCOMPARE(!QFile::exists(dados + QStringLiteral("APAGA.TXT")), !motor.Erro);
        if (rel.Ligada(15))
            QCOMPARE(QFile::exists(dados + QStringLiteral("REL.BAK")), !motor.Erro);
    }

    // How the model judges a statement, on a schema of two tables: ROM without a key (only a
    // mandatory column) and ETQ with its key ETQ_PK and another index.
    void modelo_data()
    {
        // Each row applies its statements in order to the model built in modelo. motivo is the
        // first refusal's reason, empty when everything passes, or "(não julgado)" when a
        // statement is not judged.
        QTest::addColumn<QStringList>("comandos");
        QTest::addColumn<QString>("motivo");
        const auto linha = [](const char *nome, QStringList comandos, const QString &motivo) {
            QTest::newRow(nome) << comandos << motivo;
        };
        linha("chave que não existe", {QStringLiteral("alter table ROM drop constraint ROM_PK ")},
              QStringLiteral("não há chave primária ROM_PK"));
        // Dropping the key takes its index ETQ_PK with it, so dropping that index afterwards
        // fails. The reason also says the run tries the drop because ETQ has another index.
        linha("o índice da chave vai com ela",
              {QStringLiteral("alter table ETQ drop constraint ETQ_PK "), QStringLiteral("drop index ETQ_PK ")},
              QStringLiteral("não há índice ETQ_PK: ele saiu com a chave, e a execução tenta excluí-lo porque a "
                             "tabela ETQ tem outro índice, ETQ_DTA"));
        // The index behind the primary key cannot be dropped on its own.
        linha("o índice da chave não sai sozinho", {QStringLiteral("drop index ETQ_PK ")},
              QStringLiteral("o índice ETQ_PK é o da chave primária"));
        // A rename keeps the key's name, so ETQ2 still has ETQ_PK and cannot get a second primary
        // key.
        linha("a chave fica com o nome antigo",
              {QStringLiteral("rename ETQ to ETQ2"), QStringLiteral("alter table ETQ2 add constraint ETQ2_PK  primary key (COD)")},
              QStringLiteral("a tabela ETQ2 já tem chave primária (ETQ_PK)"));
        // A constraint name already used on ETQ cannot be taken by a constraint on ROM.
        linha("nome de chave em uso",
              {QStringLiteral("alter table ROM add constraint ETQ_PK  primary key (COD)")},
              QStringLiteral("o nome ETQ_PK já é usado por uma constraint da tabela ETQ"));
        linha("data com tamanho", {QStringLiteral("alter table ROM add OLD_CAMPO DATE (8)")},
              QStringLiteral("o tipo DATE não leva tamanho (DATE (8))"));
        // ROM.COD is not null through its own flag, while ETQ.COD is mandatory only through its
        // key; dropping the key frees it, as the next rows show.
        linha("obrigatório não fica vazio", {QStringLiteral("update ROM set COD = null")},
              QStringLiteral("ROM.COD é obrigatório (not null) e não pode ficar vazio"));
        linha("campo da chave não fica vazio", {QStringLiteral("update ETQ set COD = null")},
              QStringLiteral("ETQ.COD é obrigatório (not null) e não pode ficar vazio"));
        linha("sem a chave, o campo aceita nulo",
              {QStringLiteral("alter table ETQ drop constraint ETQ_PK "), QStringLiteral("update ETQ set COD = null")},
              QString());
        // 'abcd' is four bytes, one more than DSC's VARCHAR2(3) allows.
        linha("texto maior que o campo", {QStringLiteral("update ROM set DSC = 'abcd'")},
              QStringLiteral("ROM.DSC: o valor 'abcd' não cabe em VARCHAR2(3)"));
        // The ã of 'Não' takes two bytes in AL32UTF8, so three characters make four bytes.
        linha("'Não' não cabe em 3 bytes", {QStringLiteral("update ROM set DSC = 'Não'")},
              QStringLiteral("ROM.DSC: o valor 'Não' não cabe em VARCHAR2(3) (4 bytes em AL32UTF8)"));
        // A CHAR size counts characters, so the same value fits a column added as VARCHAR2(3
        // CHAR).
        linha("'Não' cabe em 3 caracteres",
              {QStringLiteral("alter table ROM add FLG VARCHAR2 (3 CHAR)"), QStringLiteral("update ROM set FLG = 'Não'")},
              QString());
        // NUMBER(5,2) allows three digits before the point. '123.456' rounds to 123.46 and fits,
        // while '1234.5' needs four digits and does not.
        linha("número arredondado cabe", {QStringLiteral("update ETQ set PSO = '123.456'")}, QString());
        linha("número grande demais", {QStringLiteral("update ETQ set PSO = '1234.5'")},
              QStringLiteral("ETQ.PSO: o valor '1234.5' não cabe em NUMBER(5,2)"));
        // The statement's surrounding spaces do not keep the model from judging it, and SEQ_ETQ
        // already exists.
        linha("sequência que já existe",
              {QStringLiteral(" create sequence SEQ_ETQ increment by 1 start with 1 nocache order ")},
              QStringLiteral("a sequência SEQ_ETQ já existe"));
        // Without a minvalue, an ascending sequence cannot start below 1, so a start of -4 fails.
        // In the next row, minvalue 0 makes a start of 0 valid.
        linha("sequência abaixo do mínimo",
              {QStringLiteral(" create sequence SEQ_ROM increment by 1 start with -4 nocache order ")},
              QStringLiteral("a sequência SEQ_ROM começaria em -4, abaixo de 1, o menor valor de uma sequência crescente"));
        linha("sequência com o mínimo declarado",
              {QStringLiteral("create sequence SEQ_ROM increment by 1 start with 0 minvalue 0 nocache order")}, QString());
        // PSO cannot be renamed to COD, a column ETQ already has.
        linha("campo renomeado para um nome em uso", {QStringLiteral("alter table ETQ rename column PSO to COD")},
              QStringLiteral("o campo ETQ.COD já existe"));
        // After DSC goes, COD is ROM's only column and cannot be dropped.
        linha("o último campo não sai",
              {QStringLiteral("alter table ROM drop column DSC"), QStringLiteral("alter table ROM drop column COD")},
              QStringLiteral("ROM.COD é o único campo da tabela"));
        // A delete is outside what the model judges.
        linha("não julga o que não conhece", {QStringLiteral("delete from ROM")}, QStringLiteral("(não julgado)"));
    }

    void modelo()
    {
        QFETCH(QStringList, comandos);
        QFETCH(QString, motivo);
        Modelo_Esquema m;
        // ROM has COD NUMBER(5) with the not-null flag set and DSC VARCHAR2(3). Its only
        // constraint is SYS_C1 of type 'C', so it has no primary key.
        m.tabelas.insert(QStringLiteral("ROM"),
                         {QStringLiteral("ROM"), {},
                          {{QStringLiteral("COD"), QStringLiteral("NUMBER"), QStringLiteral("5"), true, {}, {}},
                           {QStringLiteral("DSC"), QStringLiteral("VARCHAR2"), QStringLiteral("3"), false, {}, {}}},
                          {{QStringLiteral("SYS_C1"), QLatin1Char('C')}},
                          {}});
        // ETQ has COD NUMBER(5) without the not-null flag and PSO NUMBER(5,2), with primary key
        // ETQ_PK on COD.
        m.tabelas.insert(QStringLiteral("ETQ"),
                         {QStringLiteral("ETQ"), {},
                          {{QStringLiteral("COD"), QStringLiteral("NUMBER"), QStringLiteral("5"), false, {}, {}},
                           {QStringLiteral("PSO"), QStringLiteral("NUMBER"), QStringLiteral("5,2"), false, {}, {}}},
                          {{QStringLiteral("ETQ_PK"), QLatin1Char('P')}},
                          {QStringLiteral("COD")}});
        // The index of ETQ_PK and a second index, ETQ_DTA, both on ETQ; SEQ_ETQ is the one
        // sequence.
        m.indices = {{QStringLiteral("ETQ_PK"), QStringLiteral("ETQ")}, {QStringLiteral("ETQ_DTA"), QStringLiteral("ETQ")}};
        m.sequencias = {QStringLiteral("SEQ_ETQ")};
        Modelo_Esquema::Juizo juizo;
        // Aplica changes the model as the statement would, so later statements see the effect of
        // earlier ones. The loop stops at the first verdict that is not Passa.
        for (const QString &comando : comandos) {
            juizo = m.Aplica(comando);
            if (juizo.resultado != Modelo_Esquema::Juizo::Passa)
                break;
        }
        // A passing row must leave an empty motivo.
        QCOMPARE(juizo.resultado == Modelo_Esquema::Juizo::Nao_Julgado ? QStringLiteral("(não julgado)") : juizo.motivo,
                 motivo);
    }

    // What the model asks the server while it follows a phase 04 that converts a column of a
    // large table and makes its key again: one summary of the column's values, nothing of the
    // key the table already has, and the same read never twice.
    void leiturasDosDados()
    {
        Modelo_Esquema m;
        // GRD has key GRD_PK on COD and VLR as VARCHAR2(20). chavesServidor says the server's GRD
        // already has its key on COD.
        m.tabelas.insert(QStringLiteral("GRD"),
                         {QStringLiteral("GRD"), QStringLiteral("GRD"),
                          {{QStringLiteral("COD"), QStringLiteral("NUMBER"), QStringLiteral("9"), false,
                            QStringLiteral("COD"), {}},
                           {QStringLiteral("VLR"), QStringLiteral("VARCHAR2"), QStringLiteral("20"), false,
                            QStringLiteral("VLR"), {}}},
                          {{QStringLiteral("GRD_PK"), QLatin1Char('P')}},
                          {QStringLiteral("COD")}});
        m.indices = {{QStringLiteral("GRD_PK"), QStringLiteral("GRD")}};
        m.chavesServidor = {{QStringLiteral("GRD"), {QStringLiteral("COD")}}};
        QStringList lidos;
        // Every query the model sends goes through this reader, which records it in lidos.
        m.Define_Leitor([&lidos](const QString &sql, const QString &) {
            lidos << sql;
            // The values in two forms, 0.00 and 00000.00; then 2 values repeated and 1 row empty.
            if (sql.startsWith(QLatin1String("select translate")))
                return QList<QStringList>{{QStringLiteral("0.00"), QStringLiteral("1.05"), QStringLiteral("9.99")},
                                          {QStringLiteral("00000.00"), QStringLiteral("10000.00"), QStringLiteral("99999.99")}};
            return QList<QStringList>{{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("7")}};
        });
        // The model's GRD has no OLD_CAMPO column, and the final contents of lidos show this
        // answer needed no query.
        QCOMPARE(m.Tem_Dados(QStringLiteral("select count(*) as QTD from GRD where OLD_CAMPO is not null")),
                 std::optional<bool>(false));
        // The statements of a phase 04 that converts VLR to NUMBER(12,2) and remakes GRD_PK on
        // COD; each must pass.
        for (const char *comando :
             {"alter table GRD add OLD_CAMPO VARCHAR2 (20)",
              "update GRD set OLD_CAMPO = VLR", "alter table GRD drop constraint GRD_PK ", "update GRD set VLR = null",
              "alter table GRD modify VLR NUMBER (12,2)", "update GRD set VLR = substr(OLD_CAMPO,1,12.2)",
              "alter table GRD drop column OLD_CAMPO", "alter table GRD add constraint GRD_PK  primary key (COD)"}) {
            const Modelo_Esquema::Juizo juizo = m.Aplica(QString::fromLatin1(comando));
            QVERIFY2(juizo.resultado == Modelo_Esquema::Juizo::Passa, comando);
        }
        // Exactly one read: VLR's value shapes with their smallest and largest values, which show
        // every value fits NUMBER(12,2). The key on COD matches the server's key, so its values
        // are not read.
        QCOMPARE(lidos, QStringList{QStringLiteral(
                            "select translate(substr(VLR, 1, 4000), '0123456789', '0000000000'), min(substr(VLR, 1, 4000)), "
                            "max(substr(VLR, 1, 4000)) from GRD where VLR is not null group by "
                            "translate(substr(VLR, 1, 4000), '0123456789', '0000000000')")});

        // A key made of another column asks for its repeated and empty values.
        lidos.clear();
        // The summary reads the server's VLR through the expression the earlier update would have
        // put into it. The answer 2, 1, 7 becomes 2 repeated values with '7' among them plus 1
        // null row, and the two problems are joined with "; ".
        QVERIFY(m.Aplica(QStringLiteral("alter table GRD drop constraint GRD_PK ")).resultado
                == Modelo_Esquema::Juizo::Passa);
        QCOMPARE(m.Aplica(QStringLiteral("alter table GRD add constraint GRD_PK  primary key (VLR)")).motivo,
                 QStringLiteral("a chave GRD_PK não pode ser criada: VLR fica vazio (null) em 1 linha(s) de GRD; "
                                "VLR se repete em GRD: 2 valor(es) repetido(s), entre eles '7'"));
        QCOMPARE(lidos, QStringList{QStringLiteral(
                            "select sum(case when C1 is not null then 1 else 0 end), sum(case when C1 is not null then 0 "
                            "else N end), max(case when C1 is not null then C1 end) from (select substr(VLR,1,12.2) as C1, "
                            "count(*) as N from GRD group by substr(VLR,1,12.2) having count(*) > 1 or "
                            "substr(VLR,1,12.2) is null) R")});

        // A read the server refuses leaves what it would have decided unjudged, and says so.
        m.Define_Leitor([](const QString &, const QString &) -> QList<QStringList> {
            // From here on, every read is refused with a database error.
            throw EBancoDados(QStringLiteral("ORA-01031: insufficient privileges"));
        });
        QCOMPARE(m.Aplica(QStringLiteral("alter table GRD add constraint GRD_PK  primary key (OLD)")).resultado,
                 Modelo_Esquema::Juizo::Falha); // no such column: judged without reading
        // A key on two columns needs a read. When the read is refused, the statement still passes
        // and the refusal is recorded.
        QCOMPARE(m.Aplica(QStringLiteral("alter table GRD add constraint GRD_PK  primary key (COD, VLR)")).resultado,
                 Modelo_Esquema::Juizo::Passa);
        // Exactly one refusal, described by what was to be read, then the query in parentheses,
        // then the server's message.
        QCOMPARE(m.Leituras_Recusadas().size(), 1);
        QVERIFY2(m.Leituras_Recusadas().first().startsWith(QStringLiteral("valores repetidos de GRD (COD, VLR) (select ")),
                 qPrintable(m.Leituras_Recusadas().first()));
        QVERIFY(m.Leituras_Recusadas().first().endsWith(QStringLiteral("): ORA-01031: insufficient privileges")));
    }

    // A text's size is in bytes of the database's character set, or in characters.
    void cabe_data()
    {
        // Each row asks whether `valor` fits a VARCHAR2 of `tamanho` in the character set
        // `conjunto`.
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("tamanho");
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<bool>("cabe");
        const auto linha = [](const char *nome, const char *valor, const char *tamanho, const char *conjunto,
                              bool cabe) {
            QTest::newRow(nome) << QString::fromUtf8(valor) << QString::fromUtf8(tamanho)
                                << QString::fromUtf8(conjunto) << cabe;
        };
        linha("ASCII in bytes", "Sim", "3", "AL32UTF8", true);
        linha("an accent takes two bytes of UTF-8", "Não", "3", "AL32UTF8", false);
        linha("four bytes", "Não", "4", "AL32UTF8", true);
        linha("in characters", "Não", "3 CHAR", "AL32UTF8", true);
        // 'ações' is five characters, one more than 4 CHAR allows.
        linha("too many characters", "ações", "4 CHAR", "AL32UTF8", false);
        // WE8MSWIN1252 stores each of these characters in one byte, so 'Não' fits in three bytes.
        linha("one byte a character in Windows-1252", "Não", "3", "WE8MSWIN1252", true);
        // An empty string counts as null and fits.
        linha("empty is null", "", "1", "AL32UTF8", true);
    }

    void cabe()
    {
        QFETCH(QString, valor);
        QFETCH(QString, tamanho);
        QFETCH(QString, conjunto);
        QFETCH(bool, cabe);
        // An empty reason means the value fits.
        const QString motivo = Valor_Nao_Cabe(valor, QStringLiteral("VARCHAR2"), tamanho, conjunto);
        QVERIFY2(motivo.isEmpty() == cabe, qPrintable(motivo));
    }

    // The model reads a text's size in its unit and the database's character set.
    void leTamanhos()
    {
        InstalacaoTeste instalacao;
        // The table is created through the installation's own query object, and the model then
        // reads it back from the dictionary.
        Executa_Comando(instalacao.modulo->fdqry_Atualiza,
                        QStringLiteral("create table TAM (A VARCHAR2 (3), B VARCHAR2 (3 CHAR), C VARCHAR2 (5 BYTE), "
                                       "D NUMBER (*,2), E INTEGER)"));
        Modelo_Esquema m = Modelo_Esquema::Le(*instalacao.modulo);
        QCOMPARE(m.conjunto, QStringLiteral("AL32UTF8"));
        QStringList tamanhos;
        for (const Modelo_Esquema::Coluna &c : m.tabelas.value(QStringLiteral("TAM")).colunas)
            tamanhos << Texto_Tipo(c.tipo, c.tamanho);
        // Sizes come back in their unit: an explicit BYTE is dropped and CHAR is kept, while
        // NUMBER(*,2) and INTEGER both show as plain NUMBER.
        QCOMPARE(tamanhos, (QStringList{QStringLiteral("VARCHAR2(3)"), QStringLiteral("VARCHAR2(3 CHAR)"),
                                        QStringLiteral("VARCHAR2(5)"), QStringLiteral("NUMBER"),
                                        QStringLiteral("NUMBER")}));
        // Column A's size is in bytes, so in the database's AL32UTF8 'Não' takes four bytes.
        QCOMPARE(Valor_Nao_Cabe(QStringLiteral("Não"), m.tabelas.value(QStringLiteral("TAM")).colunas.at(0).tipo,
                                m.tabelas.value(QStringLiteral("TAM")).colunas.at(0).tamanho, m.conjunto),
                 QStringLiteral("o valor 'Não' não cabe em VARCHAR2(3) (4 bytes em AL32UTF8)"));
    }

    // The existence checks of a run, answered from the model as the dictionary would.
    void existencia_data()
    {
        // Dictionary queries of the kind a run issues, each with whether the model must find a row
        // for it.
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("existe");
        QTest::newRow("tabela") << QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = 'ETQ'") << true;
        // Names compare exactly, so lowercase 'etq' does not find ETQ.
        QTest::newRow("em minúsculas") << QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = 'etq'")
                                       << false;
        QTest::newRow("nome vazio") << QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = ''") << false;
        QTest::newRow("campo")
            << QStringLiteral("select COLUMN_NAME from USER_TAB_COLUMNS where TABLE_NAME = 'ETQ' and COLUMN_NAME = 'PSO'")
            << true;
        QTest::newRow("campo de outra tabela")
            << QStringLiteral("select COLUMN_NAME from USER_TAB_COLUMNS where TABLE_NAME = 'ROM' and COLUMN_NAME = 'PSO'")
            << false;
        // ROM's only constraint, SYS_C1, is enough for a query on any constraint of the table.
        QTest::newRow("alguma constraint")
            << QStringLiteral("select CONSTRAINT_NAME from USER_CONSTRAINTS where TABLE_NAME = 'ROM'") << true;
        // No constraint named ROM_PK exists, however.
        QTest::newRow("chave pelo nome")
            << QStringLiteral("select CONSTRAINT_NAME from USER_CONSTRAINTS where TABLE_NAME = 'ROM' and "
                              "CONSTRAINT_NAME = 'ROM_PK'")
            << false;
        QTest::newRow("índice") << QStringLiteral("select INDEX_NAME from USER_INDEXES where TABLE_NAME = 'ETQ'") << true;
        QTest::newRow("sequência")
            << QStringLiteral("select SEQUENCE_NAME from USER_SEQUENCES where SEQUENCE_NAME = 'SEQ_ETQ'") << true;
    }

    void existencia()
    {
        QFETCH(QString, consulta);
        QFETCH(bool, existe);
        Modelo_Esquema m;
        m.tabelas.insert(QStringLiteral("ETQ"), {QStringLiteral("ETQ"), {},
                                                 {{QStringLiteral("PSO"), QStringLiteral("NUMBER"), {}, false, {}, {}}},
                                                 {},
                                                 {}});
        m.tabelas.insert(QStringLiteral("ROM"), {QStringLiteral("ROM"), {},
                                                 {{QStringLiteral("COD"), QStringLiteral("NUMBER"), {}, true, {}, {}}},
                                                 {{QStringLiteral("SYS_C1"), QLatin1Char('C')}},
                                                 {}});
        m.indices = {{QStringLiteral("ETQ_PK"), QStringLiteral("ETQ")}};
        m.sequencias = {QStringLiteral("SEQ_ETQ")};
        // Tem_Linha answers from the model alone, since no reader is set.
        QCOMPARE(m.Tem_Linha(consulta), existe);
    }

    // What holds on to a table, key or column, judged on a schema of its own: ETQ (key ETQ_PK
    // on COD, another index ETQ_DTA) that ROM's foreign key ROM_ETQ_FK points at, ANT whose
    // key has another name, the view V_ETQ on ETQ.COD and the synonym SIN_ETQ. On Oracle and
    // on the stand-in, which refuses some of what Oracle lets through.
    void dependencias_data()
    {
        QTest::addColumn<QStringList>("comandos");
        QTest::addColumn<bool>("servidorTestes");
        QTest::addColumn<QString>("juizo"); // the failure, or "aviso: " and the warnings
        const auto linha = [](const char *nome, QStringList comandos, bool servidorTestes, const QString &juizo) {
            QTest::newRow(nome) << comandos << servidorTestes << juizo;
        };
        const QString referencia = QStringLiteral("pela chave estrangeira ROM_ETQ_FK da tabela ROM");
        const QString semFk = QStringLiteral("alter table ROM drop constraint ROM_ETQ_FK");
        linha("chave referenciada", {QStringLiteral("alter table ETQ drop constraint ETQ_PK ")}, false,
              QStringLiteral("a chave ETQ_PK é referenciada ") + referencia);
        linha("tabela referenciada", {QStringLiteral("drop table ETQ purge")}, false,
              QStringLiteral("a tabela ETQ é referenciada ") + referencia);
        // Dropping the foreign key first frees ETQ_PK.
        linha("a chave estrangeira sai antes", {semFk, QStringLiteral("alter table ETQ drop constraint ETQ_PK ")},
              false, QString());
        linha("a tabela que referencia sai antes",
              {QStringLiteral("drop table ROM purge"), QStringLiteral("alter table ETQ drop constraint ETQ_PK ")}, false,
              QString());
        // The foreign key follows ROM to its new name ROM2 and still blocks dropping ETQ.
        linha("a chave estrangeira segue a tabela renomeada",
              {QStringLiteral("rename ROM to ROM2"), QStringLiteral("drop table ETQ purge")}, false,
              QStringLiteral("a tabela ETQ é referenciada pela chave estrangeira ROM_ETQ_FK da tabela ROM2"));
        linha("campo da chave referenciada", {QStringLiteral("alter table ETQ drop column COD")}, false,
              QStringLiteral("o campo ETQ.COD está na chave ETQ_PK, referenciada ") + referencia);
        // Dropping ROM.ETQ takes the foreign key with it, so dropping ETQ only warns about V_ETQ.
        linha("a chave estrangeira sai com o seu campo",
              {QStringLiteral("alter table ROM drop column ETQ"), QStringLiteral("drop table ETQ purge")}, false,
              QStringLiteral("aviso: a visão V_ETQ usa a tabela ETQ e fica inválida no Oracle: confira-a depois da "
                             "atualização"));
        linha("chave estrangeira para outro tipo", {QStringLiteral("alter table ROM modify ETQ VARCHAR2 (10)")}, false,
              QStringLiteral("o campo ROM.ETQ é chave estrangeira (ROM_ETQ_FK) para ETQ.COD, que é NUMBER(5): não pode "
                             "passar a VARCHAR2(10)"));
        // The foreign key follows the column to its new name, ETIQUETA.
        linha("chave estrangeira no campo renomeado",
              {QStringLiteral("alter table ROM rename column ETQ to ETIQUETA"),
               QStringLiteral("alter table ROM modify ETIQUETA DATE")},
              false,
              QStringLiteral("o campo ROM.ETIQUETA é chave estrangeira (ROM_ETQ_FK) para ETQ.COD, que é NUMBER(5): não "
                             "pode passar a DATE"));
        // NUMBER(9) still holds every NUMBER(5) value of ETQ.COD.
        linha("chave estrangeira, número maior", {QStringLiteral("alter table ROM modify ETQ NUMBER (9)")}, false,
              QString());
        linha("nome de uma visão", {QStringLiteral(" create sequence V_ETQ increment by 1 start with 1 nocache order ")},
              false, QStringLiteral("o nome V_ETQ já é usado pela visão V_ETQ"));
        linha("nome de um sinônimo", {QStringLiteral("rename ANT to SIN_ETQ")}, false,
              QStringLiteral("o nome SIN_ETQ já é usado pelo sinônimo SIN_ETQ"));
        // Oracle keeps index names apart from table names, so only the test server refuses ETQ_DTA
        // as a table name.
        linha("nome de um índice, no Oracle", {QStringLiteral("create table ETQ_DTA (A NUMBER (3))")}, false, QString());
        linha("nome de um índice, no servidor de testes", {QStringLiteral("create table ETQ_DTA (A NUMBER (3))")}, true,
              QStringLiteral("o nome ETQ_DTA é de um índice da tabela ETQ: o servidor de testes recusa, o Oracle "
                             "aceitaria (lá os índices têm nomes à parte)"));
        // After ANT takes the name ROM_PK, ROM's new key ROM_PK would need an index named like
        // that table, which only the test server refuses.
        linha("chave com o nome de uma tabela, no servidor de testes",
              {QStringLiteral("rename ANT to ROM_PK"), QStringLiteral("alter table ROM add constraint ROM_PK  primary key (NUM)")},
              true,
              QStringLiteral("o índice da chave ROM_PK teria o nome da tabela ROM_PK: o servidor de testes recusa, o "
                             "Oracle aceitaria (lá os índices têm nomes à parte)"));
        const QString invalida = QStringLiteral("aviso: a visão V_ETQ usa o campo ETQ.COD e fica inválida no Oracle: "
                                                "confira-a depois da atualização");
        // Altering a column that V_ETQ uses only warns on Oracle but fails on the test server.
        linha("visão, campo alterado, no Oracle", {QStringLiteral("alter table ETQ modify COD NUMBER (9)")}, false,
              invalida);
        linha("visão, campo alterado, no servidor de testes", {QStringLiteral("alter table ETQ modify COD NUMBER (9)")},
              true,
              QStringLiteral("a visão V_ETQ usa o campo ETQ.COD: o servidor de testes recusa esta mudança, o Oracle a "
                             "faria e deixaria a visão inválida"));
        // A column rename under a view warns on both servers.
        linha("visão, campo renomeado", {QStringLiteral("alter table ETQ rename column COD to CODIGO")}, true,
              QStringLiteral("aviso: a visão V_ETQ usa o campo ETQ.COD e fica inválida no Oracle: confira-a depois da "
                             "atualização"));
        linha("visão, campo que ela não usa", {QStringLiteral("alter table ETQ drop column PSO")}, true, QString());
        // On the stand-in a view follows its table's new name, and holds on to it there.
        const QStringList reconstroi = {semFk, QStringLiteral("rename ETQ to TMP"), QStringLiteral("drop table TMP purge")};
        // On the test server V_ETQ follows ETQ to TMP and blocks dropping TMP; on Oracle it keeps
        // naming ETQ and only warns.
        linha("visão, tabela reconstruída, no Oracle", reconstroi, false,
              QStringLiteral("aviso: a visão V_ETQ usa a tabela ETQ e fica inválida no Oracle: confira-a depois da "
                             "atualização"));
        linha("visão, tabela reconstruída, no servidor de testes", reconstroi, true,
              QStringLiteral("a visão V_ETQ usa a tabela TMP: o servidor de testes recusa esta mudança, o Oracle a "
                             "faria e deixaria a visão inválida"));
        // ANT's primary key is named ANT_CHAVE, so the usual name ANT_PK finds nothing.
        linha("a chave com outro nome", {QStringLiteral("alter table ANT drop constraint ANT_PK ")}, false,
              QStringLiteral("não há chave primária ANT_PK: a chave primária de ANT se chama ANT_CHAVE"));
        // With the foreign key gone, the key can be dropped, and its index goes with it.
        linha("o outro índice",
              {semFk, QStringLiteral("alter table ETQ drop constraint ETQ_PK "), QStringLiteral("drop index ETQ_PK ")},
              false,
              QStringLiteral("não há índice ETQ_PK: ele saiu com a chave, e a execução tenta excluí-lo porque a "
                             "tabela ETQ tem outro índice, ETQ_DTA"));
    }

    void dependencias()
    {
        QFETCH(QStringList, comandos);
        QFETCH(bool, servidorTestes);
        QFETCH(QString, juizo);
        using C = Modelo_Esquema::Coluna;
        // Makes a nullable NUMBER column of the given size.
        const auto numero = [](const char *nome, const char *tamanho) {
            return C{QLatin1String(nome), QStringLiteral("NUMBER"), QLatin1String(tamanho), false, {}, {}};
        };
        Modelo_Esquema m;
        m.tabelas.insert(QStringLiteral("ETQ"), {QStringLiteral("ETQ"), {}, {numero("COD", "5"), numero("PSO", "5,2")},
                                                 {{QStringLiteral("ETQ_PK"), QLatin1Char('P')}}, {QStringLiteral("COD")}});
        m.tabelas.insert(QStringLiteral("ROM"), {QStringLiteral("ROM"), {}, {numero("NUM", "5"), numero("ETQ", "5")},
                                                 {{QStringLiteral("ROM_ETQ_FK"), QLatin1Char('R')}}, {}});
        m.tabelas.insert(QStringLiteral("ANT"), {QStringLiteral("ANT"), {}, {numero("COD", "5")},
                                                 {{QStringLiteral("ANT_CHAVE"), QLatin1Char('P')}}, {QStringLiteral("COD")}});
        m.indices = {{QStringLiteral("ETQ_PK"), QStringLiteral("ETQ")},
                     {QStringLiteral("ETQ_DTA"), QStringLiteral("ETQ")},
                     {QStringLiteral("ANT_CHAVE"), QStringLiteral("ANT")}};
        Dependencias_Esquema &d = m.dependencias;
        // ROM_ETQ_FK on ROM's column ETQ references the key ETQ_PK.
        d.estrangeiras = {{QStringLiteral("ROM_ETQ_FK"), QStringLiteral("ROM"), {QStringLiteral("ETQ")},
                           QStringLiteral("ETQ_PK")}};
        // Names held by other kinds of object: the view V_ETQ and the synonym SIN_ETQ.
        d.objetos = {{QStringLiteral("V_ETQ"), QStringLiteral("VIEW")}, {QStringLiteral("SIN_ETQ"), QStringLiteral("SYNONYM")}};
        d.visoes.insert(QStringLiteral("V_ETQ"), {QStringLiteral("V_ETQ"), {QStringLiteral("ETQ")}, {QStringLiteral("ETQ")},
                                                  QStringLiteral("SELECT ETQ.COD FROM ETQ"), {}});
        // Chooses whether the model also applies the test server's refusals.
        d.servidorTestes = servidorTestes;
        QStringList avisos;
        QString falhou;
        for (const QString &comando : comandos) {
            const Modelo_Esquema::Juizo j = m.Aplica(comando);
            // Warnings are gathered from every statement, passing ones included.
            if (!j.aviso.isEmpty())
                avisos << j.aviso;
            // Every statement here must get a verdict.
            QVERIFY2(j.resultado != Modelo_Esquema::Juizo::Nao_Julgado, qPrintable(comando));
            if (j.resultado == Modelo_Esquema::Juizo::Falha) {
                falhou = j.motivo;
                break;
            }
        }
        // A failure takes precedence. Otherwise the warnings are prefixed with "aviso: " and
        // joined by " | ", and with no warnings the result is an empty string.
        QCOMPARE(!falhou.isEmpty() ? falhou
                 : avisos.isEmpty() ? QString()
                                    : QStringLiteral("aviso: ") + avisos.join(QStringLiteral(" | ")),
                 juizo);
    }

    // What the model reads from the dictionary about foreign keys, objects and views, as the
    // stand-in shows Oracle's views.
    void dicionario()
    {
        InstalacaoTeste instalacao;
        BaseTeste &base = BaseTeste::Instancia();
        base.Recria(false);
        // Lowercase names on the server come back uppercase in the model. DEV's foreign key lists
        // its columns as UNI, NUM against ROM's unique constraint declared on NUM, UNI.
        base.Sql(tabelaEtiquetas
                 + QStringLiteral("create table rom (num numeric(5), etq numeric(5), uni numeric(5), "
                                  "constraint rom_uni unique (num, uni), "
                                  "constraint rom_etq_fk foreign key (etq) references etq_ant (cod)); "
                                  "create table dev (num numeric(5), uni numeric(5), "
                                  "constraint dev_rom_fk foreign key (uni, num) references rom (uni, num)); "
                                  "create view v_etq as select cod, pso from etq_ant; "
                                  "create view v_rom as select r.num from rom r join v_etq v on v.cod = r.etq;"));
        const Modelo_Esquema m = Modelo_Esquema::Le(*instalacao.modulo);
        const Dependencias_Esquema &d = m.dependencias;
        QVERIFY(d.servidorTestes);
        QStringList estrangeiras;
        // Each foreign key is printed as name, table, columns in declared order and the constraint
        // it references, and the list is then sorted.
        for (const auto &f : d.estrangeiras)
            estrangeiras << QStringLiteral("%1 de %2 (%3) para %4").arg(f.nome, f.tabela, f.colunas.join(u','), f.referenciada);
        estrangeiras.sort();
        // DEV_ROM_FK keeps its declared order UNI,NUM and references the unique constraint ROM_UNI
        // rather than a primary key.
        QCOMPARE(estrangeiras, (QStringList{QStringLiteral("DEV_ROM_FK de DEV (UNI,NUM) para ROM_UNI"),
                                            QStringLiteral("ROM_ETQ_FK de ROM (ETQ) para ETQ_ANT_PK")}));
        // Only the two views appear among the other named objects.
        QCOMPARE(d.objetos, (QMap<QString, QString>{{QStringLiteral("V_ETQ"), QStringLiteral("VIEW")},
                                                    {QStringLiteral("V_ROM"), QStringLiteral("VIEW")}}));
        QCOMPARE(d.visoes.keys(), (QStringList{QStringLiteral("V_ETQ"), QStringLiteral("V_ROM")}));
        QCOMPARE(d.visoes.value(QStringLiteral("V_ETQ")).tabelas, QSet<QString>{QStringLiteral("ETQ_ANT")});
        // A view on a view depends on that view, not on its tables.
        QCOMPARE(d.visoes.value(QStringLiteral("V_ROM")).tabelas, QSet<QString>{QStringLiteral("ROM")});
        QCOMPARE(d.visoes.value(QStringLiteral("V_ROM")).visoes, QSet<QString>{QStringLiteral("V_ETQ")});
        QVERIFY2(d.visoes.value(QStringLiteral("V_ETQ")).texto.contains(QLatin1String("PSO")),
                 qPrintable(d.visoes.value(QStringLiteral("V_ETQ")).texto));
        // Views are kept apart from tables.
        QVERIFY(!m.tabelas.contains(QStringLiteral("V_ETQ")));
    }

    // The start-up's checks come first, in the words of their dialogs.
    void verificacoesDoInicio()
    {
        InstalacaoTeste instalacao;
        // With phase 18 on, chckbx_Val_Atu_Ver set and jvclcedt_Dad_Fut at 300,
        // Verifica_Instalacao refuses with code 1 and writes its dialog texts to the stream.
        Release r = release(QStringLiteral("fora_de_sequencia"), {18});
        r.chckbx_Val_Atu_Ver = true;
        r.jvclcedt_Dad_Fut = 300;
        QString texto;
        QTextStream saida(&texto);
        QCOMPARE(Verifica_Instalacao(r, saida), 1);
        QVERIFY2(texto.contains(QStringLiteral("Não foi possível realizar esta operação!\n")), qPrintable(texto));
        QVERIFY2(texto.endsWith(QStringLiteral("Atualização fora de sequencia!\nRode a Atualização 215\n")),
                 qPrintable(texto));

        texto.clear();
        // Without table CFG, the check fails with the generic unknown-error text.
        BaseTeste::Instancia().Sql(QStringLiteral("drop table cfg"));
        QCOMPARE(Verifica_Instalacao(r, saida), 1);
        QVERIFY2(texto.startsWith(QStringLiteral("Ocorreu um erro desconhecido.\n\nContate ")), qPrintable(texto));
    }

    void bloqueiosDeOutrasSessoes()
    {
        // The sessions holding locks on tables the release touches are listed, and the check
        // waits for none of them: not for the start-up's reads either.
        InstalacaoTeste instalacao;
        Release r = release(QStringLiteral("roda_programa"), {18});
        // The release touches ETQ through phase 18's statement.
        r.roda_programa = {{1, QStringLiteral("update ETQ set PRF = 1 where NUM = 0")}};
        // Two other sessions lock ETQ and TEL. Only ETQ is listed, with its session's description
        // and mode.
        SessaoBloqueio etq(QStringLiteral("update ETQ set PRF = PRF where NUM = 500001"));
        SessaoBloqueio tel(QStringLiteral("lock table TEL in share mode"), QStringLiteral("Outra tela"));
        // The report is produced without waiting for either lock, and lists ETQ's blocker right
        // after the header.
        const Resultado_Verificacao resultado = Verifica_Release(r, *instalacao.modulo);
        QVERIFY2(resultado.texto.contains(
                     QStringLiteral("Versão dos dados: 214\n\nSessões que bloqueiam tabelas da release (a atualização "
                                    "esperaria por elas):\n  ETQ: Bloqueador de teste em 127.0.0.1, usuário TARNELO (modo 3)\n\n")),
                 qPrintable(resultado.texto));

        // A lock on CFG, which the start-up reads. Verifica_Instalacao must give up with 1 in
        // under 6 s, naming the session that has held the lock for more than 1 s.
        SessaoBloqueio cfg(QStringLiteral("lock table CFG"));
        QString texto;
        QTextStream saida(&texto);
        QElapsedTimer relogio;
        relogio.start();
        QCOMPARE(Verifica_Instalacao(r, saida), 1);
        QVERIFY2(relogio.elapsed() < 6000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY2(texto.startsWith(QStringLiteral("A tabela CFG está bloqueada por outra sessão há mais de 1 s: "
                                                 "Bloqueador de teste em 127.0.0.1, usuário TARNELO.\n")),
                 qPrintable(texto));
    }

    // A read that takes seconds (here it waits for another session's lock, as a stand-in's
    // read does): the check says what it reads at least every second, then reports.
    void ditoEnquantoLe()
    {
        InstalacaoTeste instalacao;
        BaseTeste &base = BaseTeste::Instancia();
        base.Recria(false);
        base.Sql(QStringLiteral("create table clb (cod numeric(5)); insert into clb values (57), (4);"));
        Release r = release(QStringLiteral("demorada"), {6});
        r.cria_sequencias = {{.passo = 1, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("COD"),
                              .Seq = QStringLiteral("SEQ_CLB")}};
        // The lock makes the read of CLB.COD's largest value wait.
        SessaoBloqueio trava(QStringLiteral("lock table CLB"));
        QStringList linhas;
        // momentos starts at 0, so the gap before the first progress line is measured too.
        QList<qint64> momentos{0};
        QElapsedTimer relogio;
        relogio.start();
        static const QRegularExpression lendo(
            QStringLiteral("^Verificando: lendo maior valor de CLB\\.COD \\(há \\d+,\\d s\\)\\.\\.\\.\n$"));
        int lendoClb = 0;
        // Each progress line is timed, and the third line about reading CLB.COD releases the lock
        // so the read can finish.
        Andamento_Verificacao andamento([&](const QString &linha) {
            linhas << linha;
            momentos << relogio.elapsed();
            if (lendo.match(linha).hasMatch() && ++lendoClb == 3)
                trava.Libera();
        });
        const Resultado_Verificacao resultado = Verifica_Release(r, *instalacao.modulo, &andamento);
        momentos << relogio.elapsed();
        QVERIFY2(lendoClb == 3, qPrintable(linhas.join(QString())));
        // Every gap, including the one from the last line to the end, must stay under 1000 ms.
        for (qsizetype i = 1; i < momentos.size(); ++i)
            QVERIFY2(momentos.at(i) - momentos.at(i - 1) < 1000, qPrintable(QString::number(momentos.at(i) - momentos.at(i - 1))));
        // After the wait, the report starts the sequence at 57, the larger of 57 and 4.
        QVERIFY2(resultado.texto.contains(QStringLiteral("start with 57 nocache order")), qPrintable(resultado.texto));
    }

    // The program as the technician runs it, on the release this build carries.
    void programa()
    {
        // After a full rebuild, the executable built as MANUTENCAO_EXECUTAVEL checks the release
        // it carries, with an empty temporary root.
        BaseTeste::Instancia().Recria();
        QTemporaryDir raiz;
        const qint64 inicioLog = tamanhoLog();
        const auto [codigo, saida, andamento] = verifica(QStringLiteral(MANUTENCAO_EXECUTAVEL), raiz.path());
        QCOMPARE(codigo, 0);
        QVERIFY2(saida.startsWith(QStringLiteral("Verificação da release atual\nEmpresa: POMARELLA\n"
                                                 "Versão dos dados: 214\n\nFalhas previstas: nenhuma\n")),
                 qPrintable(saida));
        // The carried release includes a phase 18 step 50 statement on etq.
        QVERIFY2(saida.contains(QStringLiteral("  18 - RODA PROGRAMA, passo 50: update etq set prf=")), qPrintable(saida));
        for (const QString &comando : comandosRegistrados(inicioLog))
            QVERIFY2(soLeitura(comando), qPrintable(comando));
        // The check leaves the empty root empty.
        QCOMPARE(arquivos(raiz.path()), QStringList());

        // With --plano added, the program ends with code 2.
        QCOMPARE(verifica(QStringLiteral(MANUTENCAO_EXECUTAVEL), raiz.path(), {QStringLiteral("--plano")}).codigo, 2);
    }

    // The restructuring release (phases 01 to 17) on the schema it was written for: nothing
    // would fail (its run with F5 on the same schema succeeds, see its own test), and the
    // files phases 14 and 15 would not change are said to stay.
    void reestruturacao()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Recria();
        // Esquema_Reestrutura is the schema the restructuring release was written for. The files
        // go in the root's Rel folder, and the report shows them as drive C: paths.
        base.Sql(Esquema_Reestrutura);
        QTemporaryDir raiz;
        QVERIFY(Cria_Arquivos(raiz.filePath(QStringLiteral("Quelvani/Rel")),
                              {{"APAGA.TXT", ""}, {"X.LOG", ""}, {"REL.TXT", ""}, {"REL2.TXT", ""}, {"REL2.BAK", ""}}));
        const QStringList antes = arquivos(raiz.path());
        const qint64 inicioLog = tamanhoLog();
        // The executable built as MANUTENCAO_REESTRUTURA carries that release.
        const auto [codigo, saida, andamento] = verifica(QStringLiteral(MANUTENCAO_REESTRUTURA), raiz.path());
        // Besides the read start of SEQ_EMB at 57, the file section shows two rules: a path with a
        // wildcard names no file, and a rename whose target already exists changes nothing. Phase
        // 16 stays not verified.
        QCOMPARE(saida,
                 cabecalho.arg(QStringLiteral("reestrutura")) + semFalhas
                     + QStringLiteral(
                         "\nValores da base de dados que a execução usaria:\n"
                         "  06 - CRIA SEQUÊNCIA, passo 60: valor inicial lido em EMB.NUM (o maior valor, ou 1 se não "
                         "houver): create sequence SEQ_EMB increment by 1 start with 57 nocache order\n"
                         "\nArquivos da instalação:\n"
                         "  14 - EXCLUI ARQUIVO, passo 1: exclui o arquivo C:\\Quelvani\\Rel\\APAGA.TXT\n"
                         "  14 - EXCLUI ARQUIVO, passo 2: exclui o arquivo C:\\Quelvani\\Rel\\*.LOG "
                         "(nada muda: um caminho com * ou ? não nomeia arquivo)\n"
                         "  15 - RENOMEIA ARQUIVO, passo 3: renomeia o arquivo C:\\Quelvani\\Rel\\REL.TXT para "
                         "C:\\Quelvani\\Rel\\REL.BAK\n"
                         "  15 - RENOMEIA ARQUIVO, passo 3: renomeia o arquivo C:\\Quelvani\\Rel\\REL2.BAK para "
                         "C:\\Quelvani\\Rel\\REL2.BAK (nada muda: C:\\Quelvani\\Rel\\REL2.BAK já existe)\n"
                         "  15 - RENOMEIA ARQUIVO, passo 3: renomeia o arquivo C:\\Quelvani\\Rel\\REL2.TXT para "
                         "C:\\Quelvani\\Rel\\REL2.BAK (nada muda: C:\\Quelvani\\Rel\\REL2.BAK já existe)\n"
                         "\nNão verificado (mostrado como a execução enviaria):\n"
                         "  16 - SUBSTITUI STRING, passo 100: para cada linha lida: update EMB set DSC = "
                         "'<DSC com \"embalagem\" trocado por \"Caixa\">' where NUM = 57\n")
                     + limpo);
        QCOMPARE(codigo, 0);
        for (const QString &comando : comandosRegistrados(inicioLog))
            QVERIFY2(soLeitura(comando), qPrintable(comando));
        // No file under the root changed.
        QCOMPARE(arquivos(raiz.path()), antes);
    }
};

QTEST_GUILESS_MAIN(TesteVerificacao)
#include "tst_verificacao.moc"
