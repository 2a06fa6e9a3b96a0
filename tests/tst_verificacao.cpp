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
#include "update/atualizador.h"
#include "update/modelo_esquema.h"
#include "update/release.h"
#include "update/verificacao.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

Q_DECLARE_METATYPE(Release)

namespace {

const QString cabecalho = QStringLiteral("Verificação da release %1\nEmpresa: POMARELLA\nVersão dos dados: 214\n\n");
const QString semFalhas = QStringLiteral("Falhas previstas: nenhuma\n");
const QString limpo = QStringLiteral("\nResultado: nenhuma falha prevista.\n");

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

Release release(const QString &nome, std::initializer_list<int> fases)
{
    Release r;
    r.nome = nome;
    for (int fase : fases)
        r.fases[static_cast<std::size_t>(fase - 1)] = true;
    return r;
}

const QString tabelaEtiquetas = QStringLiteral(
    "create table etq_ant (cod numeric(5) not null, pso numeric(10,2), constraint etq_ant_pk primary key (cod)); "
    "insert into etq_ant values (1, 2.5), (2, 7); create sequence seq_etq_ant;");

// Statements the server logged, from a position of its log on.
QStringList comandosRegistrados(qint64 desde)
{
    QFile log(qEnvironmentVariable("QUELVANI_PG_DIR") + QStringLiteral("/pg/server.log"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(desde))
        return {QStringLiteral("(log do servidor ilegível)")};
    static const QRegularExpression comando(QStringLiteral(R"(LOG:  statement: (.*)$)"));
    QStringList comandos;
    for (const QString &linha : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')))
        if (const auto m = comando.match(linha); m.hasMatch())
            comandos << m.captured(1);
    return comandos;
}

qint64 tamanhoLog()
{
    return QFileInfo(qEnvironmentVariable("QUELVANI_PG_DIR") + QStringLiteral("/pg/server.log")).size();
}

// Reading only: selects, session settings (the module the session declares among them), and
// the session's own dictionary views.
bool soLeitura(const QString &comando)
{
    static const QRegularExpression leitura(
        QStringLiteral(R"(^\s*(select\s|set\s|show\s|create or replace temporary view\s|)"
                       R"(call DBMS_APPLICATION_INFO\.SET_MODULE\())"),
        QRegularExpression::CaseInsensitiveOption);
    return leitura.match(comando).hasMatch();
}

QStringList arquivos(const QString &pasta)
{
    QStringList itens;
    for (QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        itens << it.next();
    itens.sort();
    return itens;
}

struct Execucao {
    int codigo = -1;
    QString saida;
};

// A program with --verifica, drive C: in `raiz`.
Execucao verifica(const QString &programa, const QString &raiz, const QStringList &mais = {})
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QUELVANI_RAIZ"), raiz);
    processo.setProcessEnvironment(ambiente);
    processo.start(programa, QStringList{QStringLiteral("--verifica")} + mais);
    if (!processo.waitForFinished(60000))
        return {};
    return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput())};
}

} // namespace

class TesteVerificacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        BaseTeste &base = BaseTeste::Instancia();
        // Every statement of this test's database reaches the server's log.
        base.Sql_Superusuario(QStringLiteral("alter database %1 set log_statement = 'all'").arg(base.Banco()));
    }

    void preveAExecucao_data()
    {
        QTest::addColumn<QString>("esquema");
        QTest::addColumn<Release>("rel");
        QTest::addColumn<QString>("relatorio");

        {
            // 01, 02, 03 (key dropped and made again) and 07 on the table under its new name.
            Release r = release(QStringLiteral("encadeada"), {1, 2, 3, 7, 9, 13, 17});
            r.renomeia_tabelas = {{.passo = 1, .Tab_Ant = QStringLiteral("ETQ_ANT"), .Tab_Nov = QStringLiteral("ETQ"),
                                   .Cpo_Chv = QStringLiteral("COD")}};
            r.renomeia_sequencias = {{.passo = 1, .Seq_Ant = QStringLiteral("SEQ_ETQ_ANT"),
                                      .Seq_Nov = QStringLiteral("SEQ_ETQ")}};
            r.renomeia_campos = {{.passo = 4, .Tab = QStringLiteral("ETQ"), .Cpo_Ant = QStringLiteral("PSO"),
                                  .Cpo_Nov = QStringLiteral("PESO"), .Cpo_Chv = QStringLiteral("COD"),
                                  .Recria_PK = true}};
            r.cria_campos_final = {{.passo = 1, .Tab = QStringLiteral("ETQ"), .Cpo = QStringLiteral("ATV"),
                                    .Tip = QStringLiteral("VARCHAR2"), .Tam = QStringLiteral("3"),
                                    .Vlr = QStringLiteral("Sim")}};
            QTest::newRow("renomeia e cria campo no novo nome") << tabelaEtiquetas << r << semFalhas + limpo;
        }
        {
            Release r = release(QStringLiteral("nome_em_uso"), {1});
            r.renomeia_tabelas = {{.passo = 2, .Tab_Ant = QStringLiteral("ETQ_ANT"), .Tab_Nov = QStringLiteral("ETQ"),
                                   .Cpo_Chv = QStringLiteral("COD")}};
            QTest::newRow("01 para um nome em uso")
                << tabelaEtiquetas + QStringLiteral("create table etq (cod numeric(5));") << r
                << falha(QStringLiteral("01 - RENOMEIA TABELA, passo 2"), QStringLiteral("a tabela ETQ já existe"),
                         {QStringLiteral("01 - RENOMEIA TABELA, passo 2: alter table ETQ_ANT drop constraint ETQ_ANT_PK ")});
        }
        {
            Release r = release(QStringLiteral("sequencia"), {2});
            r.renomeia_sequencias = {{.passo = 1, .Seq_Ant = QStringLiteral("SEQ_A"), .Seq_Nov = QStringLiteral("SEQ_B")}};
            QTest::newRow("02 para o nome de uma tabela")
                << QStringLiteral("create sequence seq_a; create table seq_b (x int);") << r
                << falha(QStringLiteral("02 - RENOMEIA SEQUÊNCIA, passo 1"), QStringLiteral("a tabela SEQ_B já existe"), {});
        }
        {
            Release r = release(QStringLiteral("campo"), {3});
            r.renomeia_campos = {{.passo = 1, .Tab = QStringLiteral("CXA"), .Cpo_Ant = QStringLiteral("NOM"),
                                  .Cpo_Nov = QStringLiteral("DSC"), .Cpo_Chv = QStringLiteral("COD")}};
            QTest::newRow("03 campo que não existe")
                << QStringLiteral("create table cxa (cod numeric(5));") << r
                << falha(QStringLiteral("03 - RENOMEIA CAMPO, passo 1"), QStringLiteral("o campo CXA.NOM não existe"), {});
        }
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
        QTest::newRow("04 outro tipo, um valor não cabe")
            << pesos + QStringLiteral("insert into etq values (3, 12345678.91);") << altera
            << falha(QStringLiteral("04 - ALTERA CAMPO, passo 1"),
                     tipoInesperado + QStringLiteral(": o valor '12345678.91' não cabe em VARCHAR2(10)"),
                     {QStringLiteral("04 - ALTERA CAMPO, passo 1: alter table ETQ add OLD_CAMPO VARCHAR2 (10)")});
        {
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
            r.cria_tabelas = {{.passo = 1, .Tab = QStringLiteral("CLB"),
                               .Def_Cpo = QStringLiteral("COD NUMBER (5) not null, NOM VARCHAR2(30)"),
                               .Cpo_Chv = QStringLiteral("COD")},
                              {.passo = 2, .Tab = QStringLiteral("NOVA"), .Def_Cpo = QStringLiteral("B NUMBER (3)"),
                               .Cpo_Chv = QStringLiteral("B")}};
            r.cria_sequencias = {{.passo = 1, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("COD"),
                                  .Seq = QStringLiteral("SEQ_CLB")}};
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
            Release r = release(QStringLiteral("reordena"), {8});
            r.reordena_campos = {{.passo = 1, .Tab = QStringLiteral("EMB"),
                                  .Def_Cpo = QStringLiteral("DSC VARCHAR2 (30), NUM NUMBER (9) not null"),
                                  .Lst_Cpo = QStringLiteral("NUM, DSC"), .Cpo_Chv = QStringLiteral("NUM")}};
            QTest::newRow("08 tabela que não existe")
                << QString() << r
                << falha(QStringLiteral("08 - CRIA/REORDENA CAMPO, passo 1"), QStringLiteral("a tabela TMP não existe"),
                         {QStringLiteral("08 - CRIA/REORDENA CAMPO, passo 1: create table EMB (DSC VARCHAR2 (30), "
                                         "NUM NUMBER (9) not null)")});
            QTest::newRow("08 tabela que existe")
                << QStringLiteral("create table emb (num numeric(9) not null, obs varchar(10), dsc varchar(30), "
                                  "constraint emb_pk primary key (num)); insert into emb values (3, 'x', 'a');")
                << r << semFalhas + limpo;
        }
        {
            Release r = release(QStringLiteral("arquivos"), {14, 15});
            r.exclui_arquivos = {{.passo = 1, .Arq = QStringLiteral("C:\\Quelvani\\Dados\\APAGA.TXT")},
                                 {.passo = 2, .Arq = QStringLiteral("C:\\Quelvani\\Dados\\NAO_HA.TXT")}};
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
    }

    void preveAExecucao()
    {
        QFETCH(QString, esquema);
        QFETCH(Release, rel);
        QFETCH(QString, relatorio);
        InstalacaoTeste instalacao;
        BaseTeste &base = BaseTeste::Instancia();
        base.Recria(false);
        if (!esquema.isEmpty())
            base.Sql(esquema);
        const QString dados = instalacao.raiz.filePath(QStringLiteral("Quelvani/Dados/"));
        for (const char *nome : {"APAGA.TXT", "REL.TXT"}) {
            QFile f(dados + QLatin1String(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QStringList arquivosAntes = arquivos(instalacao.raiz.path());
        const qint64 inicioLog = tamanhoLog();

        const Resultado_Verificacao resultado = Verifica_Release(rel, *instalacao.modulo);
        QCOMPARE(resultado.texto, cabecalho.arg(rel.nome) + relatorio);
        QCOMPARE(resultado.falhou, relatorio.contains(QStringLiteral("falharia")));
        // Nothing changed: the server received reads only, and the disk is as it was, with
        // no journal of a run.
        const QStringList comandos = comandosRegistrados(inicioLog);
        QVERIFY(!comandos.isEmpty());
        for (const QString &comando : comandos)
            QVERIFY2(soLeitura(comando), qPrintable(comando));
        QCOMPARE(arquivos(instalacao.raiz.path()), arquivosAntes);

        // The real run ends where the report said, or succeeds.
        Atualizador motor(rel, *instalacao.modulo);
        QString ondeParou;
        const RespondedorDialogo anterior = Instala_Respondedor_Dialogo([&](const PedidoDialogo &pedido) {
            if (ondeParou.isEmpty())
                ondeParou = QStringLiteral("%1, passo %2").arg(motor.lbl_Atu()).arg(motor.gg_Par().Progress());
            return Resultado_Botao(pedido.padrao);
        });
        motor.Executa(QString());
        Instala_Respondedor_Dialogo(anterior);
        const auto previsto = QRegularExpression(QStringLiteral("falharia em (.*)\\.\n$")).match(resultado.texto);
        QCOMPARE(motor.Erro ? ondeParou : QStringLiteral("sucesso"),
                 previsto.hasMatch() ? previsto.captured(1) : QStringLiteral("sucesso"));
        if (rel.Ligada(14)) {
            QVERIFY(!QFile::exists(dados + QStringLiteral("APAGA.TXT")));
            QVERIFY(QFile::exists(dados + QStringLiteral("REL.BAK")));
        }
    }

    // How the model judges a statement, on a schema of two tables: ROM without a key (only a
    // mandatory column) and ETQ with its key ETQ_PK and another index.
    void modelo_data()
    {
        QTest::addColumn<QStringList>("comandos");
        QTest::addColumn<QString>("motivo");
        const auto linha = [](const char *nome, QStringList comandos, const QString &motivo) {
            QTest::newRow(nome) << comandos << motivo;
        };
        linha("chave que não existe", {QStringLiteral("alter table ROM drop constraint ROM_PK ")},
              QStringLiteral("não há chave primária ROM_PK"));
        linha("o índice da chave vai com ela",
              {QStringLiteral("alter table ETQ drop constraint ETQ_PK "), QStringLiteral("drop index ETQ_PK ")},
              QStringLiteral("não há índice ETQ_PK"));
        linha("o índice da chave não sai sozinho", {QStringLiteral("drop index ETQ_PK ")},
              QStringLiteral("o índice ETQ_PK é o da chave primária"));
        linha("a chave fica com o nome antigo",
              {QStringLiteral("rename ETQ to ETQ2"), QStringLiteral("alter table ETQ2 add constraint ETQ2_PK  primary key (COD)")},
              QStringLiteral("a tabela ETQ2 já tem chave primária (ETQ_PK)"));
        linha("nome de chave em uso",
              {QStringLiteral("alter table ROM add constraint ETQ_PK  primary key (COD)")},
              QStringLiteral("o nome ETQ_PK já é usado por uma constraint da tabela ETQ"));
        linha("data com tamanho", {QStringLiteral("alter table ROM add OLD_CAMPO DATE (8)")},
              QStringLiteral("o tipo DATE não leva tamanho (DATE (8))"));
        linha("obrigatório não fica vazio", {QStringLiteral("update ROM set COD = null")},
              QStringLiteral("ROM.COD é obrigatório (not null) e não pode ficar vazio"));
        linha("campo da chave não fica vazio", {QStringLiteral("update ETQ set COD = null")},
              QStringLiteral("ETQ.COD é obrigatório (not null) e não pode ficar vazio"));
        linha("sem a chave, o campo aceita nulo",
              {QStringLiteral("alter table ETQ drop constraint ETQ_PK "), QStringLiteral("update ETQ set COD = null")},
              QString());
        linha("texto maior que o campo", {QStringLiteral("update ROM set DSC = 'abcd'")},
              QStringLiteral("ROM.DSC: o valor 'abcd' não cabe em VARCHAR2(3)"));
        linha("'Não' não cabe em 3 bytes", {QStringLiteral("update ROM set DSC = 'Não'")},
              QStringLiteral("ROM.DSC: o valor 'Não' não cabe em VARCHAR2(3) (4 bytes em AL32UTF8)"));
        linha("'Não' cabe em 3 caracteres",
              {QStringLiteral("alter table ROM add FLG VARCHAR2 (3 CHAR)"), QStringLiteral("update ROM set FLG = 'Não'")},
              QString());
        linha("número arredondado cabe", {QStringLiteral("update ETQ set PSO = '123.456'")}, QString());
        linha("número grande demais", {QStringLiteral("update ETQ set PSO = '1234.5'")},
              QStringLiteral("ETQ.PSO: o valor '1234.5' não cabe em NUMBER(5,2)"));
        linha("sequência que já existe",
              {QStringLiteral(" create sequence SEQ_ETQ increment by 1 start with 1 nocache order ")},
              QStringLiteral("a sequência SEQ_ETQ já existe"));
        linha("campo renomeado para um nome em uso", {QStringLiteral("alter table ETQ rename column PSO to COD")},
              QStringLiteral("o campo ETQ.COD já existe"));
        linha("o último campo não sai",
              {QStringLiteral("alter table ROM drop column DSC"), QStringLiteral("alter table ROM drop column COD")},
              QStringLiteral("ROM.COD é o único campo da tabela"));
        linha("não julga o que não conhece", {QStringLiteral("delete from ROM")}, QStringLiteral("(não julgado)"));
    }

    void modelo()
    {
        QFETCH(QStringList, comandos);
        QFETCH(QString, motivo);
        Modelo_Esquema m;
        m.tabelas.insert(QStringLiteral("ROM"),
                         {QStringLiteral("ROM"), {},
                          {{QStringLiteral("COD"), QStringLiteral("NUMBER"), QStringLiteral("5"), true, {}, {}},
                           {QStringLiteral("DSC"), QStringLiteral("VARCHAR2"), QStringLiteral("3"), false, {}, {}}},
                          {{QStringLiteral("SYS_C1"), QLatin1Char('C')}},
                          {}});
        m.tabelas.insert(QStringLiteral("ETQ"),
                         {QStringLiteral("ETQ"), {},
                          {{QStringLiteral("COD"), QStringLiteral("NUMBER"), QStringLiteral("5"), false, {}, {}},
                           {QStringLiteral("PSO"), QStringLiteral("NUMBER"), QStringLiteral("5,2"), false, {}, {}}},
                          {{QStringLiteral("ETQ_PK"), QLatin1Char('P')}},
                          {QStringLiteral("COD")}});
        m.indices = {{QStringLiteral("ETQ_PK"), QStringLiteral("ETQ")}, {QStringLiteral("ETQ_DTA"), QStringLiteral("ETQ")}};
        m.sequencias = {QStringLiteral("SEQ_ETQ")};
        Modelo_Esquema::Juizo juizo;
        for (const QString &comando : comandos) {
            juizo = m.Aplica(comando);
            if (juizo.resultado != Modelo_Esquema::Juizo::Passa)
                break;
        }
        QCOMPARE(juizo.resultado == Modelo_Esquema::Juizo::Nao_Julgado ? QStringLiteral("(não julgado)") : juizo.motivo,
                 motivo);
    }

    // A text's size is in bytes of the database's character set, or in characters.
    void cabe_data()
    {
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
        linha("too many characters", "ações", "4 CHAR", "AL32UTF8", false);
        linha("one byte a character in Windows-1252", "Não", "3", "WE8MSWIN1252", true);
        linha("empty is null", "", "1", "AL32UTF8", true);
    }

    void cabe()
    {
        QFETCH(QString, valor);
        QFETCH(QString, tamanho);
        QFETCH(QString, conjunto);
        QFETCH(bool, cabe);
        const QString motivo = Valor_Nao_Cabe(valor, QStringLiteral("VARCHAR2"), tamanho, conjunto);
        QVERIFY2(motivo.isEmpty() == cabe, qPrintable(motivo));
    }

    // The model reads a text's size in its unit and the database's character set.
    void leTamanhos()
    {
        InstalacaoTeste instalacao;
        Executa_Comando(instalacao.modulo->fdqry_Atualiza,
                        QStringLiteral("create table TAM (A VARCHAR2 (3), B VARCHAR2 (3 CHAR), C VARCHAR2 (5 BYTE), "
                                       "D NUMBER (*,2), E INTEGER)"));
        Modelo_Esquema m = Modelo_Esquema::Le(*instalacao.modulo);
        QCOMPARE(m.conjunto, QStringLiteral("AL32UTF8"));
        QStringList tamanhos;
        for (const Modelo_Esquema::Coluna &c : m.tabelas.value(QStringLiteral("TAM")).colunas)
            tamanhos << Texto_Tipo(c.tipo, c.tamanho);
        QCOMPARE(tamanhos, (QStringList{QStringLiteral("VARCHAR2(3)"), QStringLiteral("VARCHAR2(3 CHAR)"),
                                        QStringLiteral("VARCHAR2(5)"), QStringLiteral("NUMBER"),
                                        QStringLiteral("NUMBER")}));
        QCOMPARE(Valor_Nao_Cabe(QStringLiteral("Não"), m.tabelas.value(QStringLiteral("TAM")).colunas.at(0).tipo,
                                m.tabelas.value(QStringLiteral("TAM")).colunas.at(0).tamanho, m.conjunto),
                 QStringLiteral("o valor 'Não' não cabe em VARCHAR2(3) (4 bytes em AL32UTF8)"));
    }

    // The existence checks of a run, answered from the model as the dictionary would.
    void existencia_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<bool>("existe");
        QTest::newRow("tabela") << QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = 'ETQ'") << true;
        QTest::newRow("em minúsculas") << QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = 'etq'")
                                       << false;
        QTest::newRow("nome vazio") << QStringLiteral("select TABLE_NAME from USER_TABLES where TABLE_NAME = ''") << false;
        QTest::newRow("campo")
            << QStringLiteral("select COLUMN_NAME from USER_TAB_COLUMNS where TABLE_NAME = 'ETQ' and COLUMN_NAME = 'PSO'")
            << true;
        QTest::newRow("campo de outra tabela")
            << QStringLiteral("select COLUMN_NAME from USER_TAB_COLUMNS where TABLE_NAME = 'ROM' and COLUMN_NAME = 'PSO'")
            << false;
        QTest::newRow("alguma constraint")
            << QStringLiteral("select CONSTRAINT_NAME from USER_CONSTRAINTS where TABLE_NAME = 'ROM'") << true;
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
        QCOMPARE(m.Tem_Linha(consulta), existe);
    }

    // The start-up's checks come first, in the words of their dialogs.
    void verificacoesDoInicio()
    {
        InstalacaoTeste instalacao;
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
        r.roda_programa = {{1, QStringLiteral("update ETQ set PRF = 1 where NUM = 0")}};
        SessaoBloqueio etq(QStringLiteral("update ETQ set PRF = PRF where NUM = 500001"));
        SessaoBloqueio tel(QStringLiteral("lock table TEL in share mode"), QStringLiteral("Outra tela"));
        const Resultado_Verificacao resultado = Verifica_Release(r, *instalacao.modulo);
        QVERIFY2(resultado.texto.contains(
                     QStringLiteral("Versão dos dados: 214\n\nSessões que bloqueiam tabelas da release (a atualização "
                                    "esperaria por elas):\n  ETQ: Bloqueador de teste em 127.0.0.1, usuário TARNELO (modo 3)\n\n")),
                 qPrintable(resultado.texto));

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

    // The program as the technician runs it, on the release this build carries.
    void programa()
    {
        BaseTeste::Instancia().Recria();
        QTemporaryDir raiz;
        const qint64 inicioLog = tamanhoLog();
        const auto [codigo, saida] = verifica(QStringLiteral(MANUTENCAO_EXECUTAVEL), raiz.path());
        QCOMPARE(codigo, 0);
        QVERIFY2(saida.startsWith(QStringLiteral("Verificação da release atual\nEmpresa: POMARELLA\n"
                                                 "Versão dos dados: 214\n\nFalhas previstas: nenhuma\n")),
                 qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("  18 - RODA PROGRAMA, passo 50: update etq set prf=")), qPrintable(saida));
        for (const QString &comando : comandosRegistrados(inicioLog))
            QVERIFY2(soLeitura(comando), qPrintable(comando));
        QCOMPARE(arquivos(raiz.path()), QStringList());

        QCOMPARE(verifica(QStringLiteral(MANUTENCAO_EXECUTAVEL), raiz.path(), {QStringLiteral("--plano")}).codigo, 2);
    }

    // The restructuring release (phases 01 to 17) on the schema it was written for: nothing
    // would fail (its run with F5 on the same schema succeeds, see its own test), and the
    // files phases 14 and 15 would not change are said to stay.
    void reestruturacao()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Recria();
        base.Sql(Esquema_Reestrutura);
        QTemporaryDir raiz;
        QVERIFY(Cria_Arquivos(raiz.filePath(QStringLiteral("Quelvani/Rel")),
                              {{"APAGA.TXT", ""}, {"X.LOG", ""}, {"REL.TXT", ""}, {"REL2.TXT", ""}, {"REL2.BAK", ""}}));
        const QStringList antes = arquivos(raiz.path());
        const qint64 inicioLog = tamanhoLog();
        const auto [codigo, saida] = verifica(QStringLiteral(MANUTENCAO_REESTRUTURA), raiz.path());
        QCOMPARE(saida,
                 cabecalho.arg(QStringLiteral("reestrutura")) + semFalhas
                     + QStringLiteral(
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
        QCOMPARE(arquivos(raiz.path()), antes);
    }
};

QTEST_GUILESS_MAIN(TesteVerificacao)
#include "tst_verificacao.moc"
