// Phases 19 to 22 run by the engine on the stand-in: screen removal, the screen catalogue
// with its grants, the where-used report and the packing-list stock report.

#include "apoio/base_teste.h"
#include "apoio/dialogos_gravados.h"
#include "apoio/instalacao_teste.h"
#include "data/data_module.h"
#include "shared/globais.h"
#include "update/atualizador.h"
#include "update/catalogo_telas.h"
#include "update/frm_mnt.h"
#include "update/gauge_pizza.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Report folder, relative to the installation root; phase 21 and phase 22 write their text files
// here, and tests that remove its top folder "OneDrive" make those phases fail.
const QString pastaRelatorios = QStringLiteral("OneDrive/Quelvani/Atualizacao");

// Phase numbers are 1-based: releaseCom({19}) sets fases[18]. Every other phase stays off, so a
// test runs only the phases it names.
Release releaseCom(std::initializer_list<int> fases)
{
    Release r;
    r.nome = QStringLiteral("teste");
    for (int fase : fases)
        r.fases[static_cast<std::size_t>(fase - 1)] = true;
    return r;
}

// Produces the same "NUM|NME|DES" lines, joined by '\n', that incluiTelas builds in SQL from TEL.
// The catalogue in memory can then be compared directly with what phase 20 wrote. NME and DES are
// UTF-16 strings, hence fromUtf16.
QString catalogoComoTexto()
{
    QStringList linhas;
    for (const Tela_Catalogo &t : Catalogo_Telas())
        linhas << QString::number(t.NUM) + QLatin1Char('|') + QString::fromUtf16(t.NME) +
                      QLatin1Char('|') + QString::fromUtf16(t.DES);
    return linhas.join(QLatin1Char('\n'));
}

QByteArray conteudo(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("<none>");
}

// A failing QVERIFY here returns only from this helper, but the failure is still recorded for the
// calling test.
void escreve(const QString &caminho, const QByteArray &bytes)
{
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(bytes);
}

// Packing lists for the stock report, weights with four decimals so that rounding shows.
const QString romaneiosDeTeste = QStringLiteral(R"(
delete from ROM; delete from ROM_BXA; delete from PDT_PED_ITE_BXA;
alter table ROM alter column PSO_LIQ type numeric(16,4), alter column PSO_BRU type numeric(16,4),
    alter column ENT_PSO_LIQ type numeric(16,4), alter column ENT_PSO_BRU type numeric(16,4);
alter table ROM_BXA alter column PSO_LIQ type numeric(16,4);
insert into ROM (NUM, ENT_DTA, QDE, PSO_LIQ, PSO_BRU, ENT_QDE, ENT_PSO_LIQ, ENT_PSO_BRU) values
    -- consistent, with issues of both kinds
    (9001, date '2026-01-10', 30, 300, 330, 100, 1000, 1100),
    -- no issues at all, short of stock
    (9002, date '2026-01-10', 45, 450.25, 470, 50, 500.5, 520.25),
    -- halfway weights: 4000.0005 is 4000, 100.0015 is 100.002; the quantity differs
    (9003, date '2025-12-31', 9, 4000, 100.002, 10, 4000.0005, 100.0015),
    -- consistent only when 1000.0015 rounds to 1000.002
    (9004, date '2026-01-20', 5, 1000.002, 10, 5, 1000.0015, 10),
    -- issues summing to exactly half a thousandth: 0
    (9005, date '2026-01-21', 1, 10, 10, 1, 10, 10),
    -- outside the date range
    (9006, date '2000-12-31', 1, 1, 1, 2, 2, 2),
    (9007, date '2031-01-01', 1, 1, 1, 2, 2, 2),
    -- more issued than entered
    (9008, date '2026-02-01', 0, 0, 0, 10, 100, 100);
insert into ROM_BXA (ROM_NUM, SEQ, QDE, PSO_LIQ, PSO_BRU) values
    (9001, 1, 50, 500, 550), (9001, 2, 10, 100, 110),
    (9005, 1, 0, 0.0003, 0), (9005, 2, 0, 0.0002, 0),
    (9008, 1, 12, 120.5, 120.5);
insert into PDT_PED_ITE_BXA (NUM, SEQ, QDE, PSO_LIQ, PSO_BRU) values (9001, 1, 10, 100, 110);
)");

// Only packing lists whose computed balance S differs from the stored X in quantity or in a
// rounded weight appear. S is entered (E) minus issued (B) minus the order-item issues (V). For
// 9001, quantity gives 100 - 60 - 10 = 30, which equals X, so it is left out. Lines are sorted by
// entry date and dated dd/MM/yy. Numbers use the Brazilian comma, and lines end in CRLF. 9008
// shows a negative balance, -2, because 12 were issued out of 10.
const QByteArray relatorioEsperado = "31/12/25 | R=9003 # QDE E=10 | B=0 | V=0 | S=10 | X=9 # LIQ "
                                     "E=4000 | B=0 | V=0 | S=4000 | X=4000"
                                     " # BRU E=100,002 | B=0 | V=0 | S=100,002 | X=100,002\r\n"
                                     "10/01/26 | R=9002 # QDE E=50 | B=0 | V=0 | S=50 | X=45 # LIQ "
                                     "E=500,5 | B=0 | V=0 | S=500,5 | X=450,25"
                                     " # BRU E=520,25 | B=0 | V=0 | S=520,25 | X=470\r\n"
                                     "01/02/26 | R=9008 # QDE E=10 | B=12 | V=0 | S=-2 | X=0 # LIQ "
                                     "E=100 | B=120,5 | V=0 | S=-20,5 | X=0"
                                     " # BRU E=100 | B=120,5 | V=0 | S=-20,5 | X=0\r\n";

} // namespace

// Each test slot gets a fresh installation and dialog recorder from init, and cleanup drops both.
// The database behind BaseTeste::Instancia() is the one the tests edit and query.
class TesteFasesPrograma : public QObject
{
    Q_OBJECT

    std::unique_ptr<InstalacaoTeste> instalacao;
    // Records the messages the engine would show to the user; tests check how many there were and
    // their text.
    std::unique_ptr<DialogosGravados> dialogos;

    // Absolute path of a report file named nome inside the report folder of the current
    // installation.
    QString relatorio(const QString &nome) const
    {
        return instalacao->raiz.filePath(pastaRelatorios + QLatin1Char('/') + nome);
    }
    // The file phase 22 writes its stock report to.
    QString romaneio() const { return relatorio(QStringLiteral("Romaneio - POMARELLA.txt")); }

private Q_SLOTS:
    // Runs before every test slot, so no test sees files or dialogs left by another.
    void init()
    {
        instalacao = std::make_unique<InstalacaoTeste>(pastaRelatorios);
        // The installation's data folder too: a run starts only with its journal there.
        QVERIFY(QDir(instalacao->raiz.path()).mkpath(QStringLiteral("Quelvani/Dados")));
        dialogos = std::make_unique<DialogosGravados>();
        // Sets the default locale, which the reports and labels follow: "100,002" in
        // relatorioEsperado and "1.500" in formularioDuranteRelatorio depend on it.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    // Releases the two members in reverse order of their creation in init.
    void cleanup()
    {
        dialogos.reset();
        instalacao.reset();
    }

    // Takes snapshots of TEL and USU_ACE before the run and compares them afterwards. An empty
    // report folder shows that neither report was written.
    void desligadasNestaRelease()
    {
        // This release: phases 19 to 22 leave screens, grants, files and option boxes alone.
        BaseTeste &base = BaseTeste::Instancia();
        const QString telas = base.Sql(QStringLiteral("select * from TEL order by NUM"));
        const QString acessos = base.Sql(QStringLiteral("select * from USU_ACE order by 1, 2, 3"));
        Atualizador motor(Release_Atual(), *instalacao->modulo);
        motor.Executa(QString());
        QVERIFY(!motor.Erro);
        QVERIFY(!motor.Opcoes_Desmarcadas());
        QCOMPARE(base.Sql(QStringLiteral("select * from TEL order by NUM")), telas);
        QCOMPARE(base.Sql(QStringLiteral("select * from USU_ACE order by 1, 2, 3")), acessos);
        QCOMPARE(QDir(instalacao->raiz.filePath(pastaRelatorios)).entryList(QDir::Files), QStringList());
    }

    // The foreign key added below makes deleting screen 900 fail while any grant still refers to
    // it.
    void excluiTelas()
    {
        BaseTeste &base = BaseTeste::Instancia();
        // Grants refer to their screen: the grants must go first.
        base.Sql(
            QStringLiteral("insert into TEL values (900, 'REL_XYZ', 'Relatório'); "
                           "insert into USU_ACE values (2, 'CLASSIF', 900), (2, 'CLASSIF', 5); "
                           "alter table USU_ACE add constraint USU_ACE_TEL_FK foreign key "
                           "(TEL_NUM) references TEL (NUM)"));
        Release r = releaseCom({19});
        // Screen 777 does not exist. The run still ends without error, so a missing screen is
        // skipped.
        r.exclui_telas = {{20, 900}, {10, 4}, {30, 777}};
        Atualizador motor(r, *instalacao->modulo);
        motor.Executa(QString());
        QVERIFY2(!motor.Erro, qPrintable(motor.Num_Err));
        QCOMPARE(base.Sql(QStringLiteral("select NUM from TEL order by NUM")),
                 QStringLiteral("1\n2\n3\n5"));
        QCOMPARE(base.Sql(QStringLiteral("select count(*) from USU_ACE where TEL_NUM in (4, 900)")),
                 QStringLiteral("0"));
        // Four screens left, for each three administrators in two branches, and CLASSIF's.
        QCOMPARE(base.Sql(QStringLiteral("select count(*) from USU_ACE")),
                 QString::number(4 * 3 * 2 + 1));
        // After a successful run the total gauge reads 22, whichever phases were enabled.
        QCOMPARE(motor.gg_Tot().Progress(), 22);
    }

    // The triggers log every TEL and USU_ACE insert into ORDEM in arrival order. The expected list
    // then shows that the engine re-reads blocked users and stock branches before each screen's
    // grants. Screen 100 drops the administrator it blocks from every later screen. Screen 400
    // adds branch 3 from that screen on.
    void incluiTelas()
    {
        BaseTeste &base = BaseTeste::Instancia();
        // Every insert in the order the database receives it; midway an administrator is
        // blocked and a branch starts keeping stock, which the next screens must see.
        base.Sql(QStringLiteral(R"(
insert into USU_ACE values (2, 'CLASSIF', 900);
create table ORDEM (ID serial, TXT text);
create function registra() returns trigger language plpgsql as $$
begin
    if TG_TABLE_NAME = 'tel' then
        insert into ORDEM (TXT) values ('TEL ' || new.NUM);
        if new.NUM = 100 then update USU set BLQ = 'Sim' where IDT = 'MARTA'; end if;
        if new.NUM = 400 then update FIL set CTL_EST = 'Sim' where COD = 3; end if;
    else
        insert into ORDEM (TXT) values ('ACE ' || new.FIL_COD || ' ' || new.USU_IDT || ' ' || new.TEL_NUM);
    end if;
    return new;
end $$;
create trigger TEL_ORDEM before insert on TEL for each row execute function registra();
create trigger USU_ACE_ORDEM before insert on USU_ACE for each row execute function registra();
)"));
        // Grants of users who are not administrators. They are checked before and after the run to
        // show that phase 20 touches only administrators' grants.
        const QString outros = QStringLiteral("1|BALANCA1|4\n2|CLASSIF|900");
        QCOMPARE(base.Sql(QStringLiteral(
                     "select FIL_COD, USU_IDT, TEL_NUM from USU_ACE u where not exists "
                     "(select 1 from USU where IDT = u.USU_IDT and ADM = 'Sim') order by 1, 2, 3")),
                 outros);

        Atualizador motor(releaseCom({20}), *instalacao->modulo);
        int maximo = 0;
        // Tracks the highest maximum the partial gauge ever shows, so the test can check the gauge
        // range used during phase 20.
        connect(&motor, &Atualizador::Estado_Mudou, this,
                [&] { maximo = std::max(maximo, motor.gg_Par().MaxValue()); });
        motor.Executa(QString());
        QVERIFY2(!motor.Erro, qPrintable(motor.Num_Err));
        // The partial gauge peaks at 999 and ends full at 999, not at the number of screens
        // written.
        QCOMPARE(maximo, 999);
        QCOMPARE(motor.gg_Par().Progress(), 999);

        QCOMPARE(base.Sql(QStringLiteral(
                     "select NUM || '|' || NME || '|' || DES from TEL order by NUM")),
                 catalogoComoTexto());
        QStringList esperada;
        for (const Tela_Catalogo &t : Catalogo_Telas()) {
            esperada << QStringLiteral("TEL %1").arg(t.NUM);
            QStringList filiais = {QStringLiteral("1"), QStringLiteral("2")};
            // Branch 3 starts keeping stock when screen 400 is inserted, so it takes grants only
            // from that screen on.
            if (t.NUM >= 400)
                filiais << QStringLiteral("3");
            QStringList administradores = {QStringLiteral("ADMIN")};
            // The second administrator is blocked by the trigger at screen 100, so it is granted
            // only screens below 100.
            if (t.NUM < 100)
                administradores << QStringLiteral("MARTA");
            for (const QString &filial : filiais)
                for (const QString &usuario : administradores)
                    esperada << QStringLiteral("ACE %1 %2 %3").arg(filial, usuario).arg(t.NUM);
        }
        QCOMPARE(
            base.Sql(QStringLiteral("select TXT from ORDEM order by ID")).split(QLatin1Char('\n')),
            esperada);
        // Other users keep every grant; the blocked administrator has none left.
        QCOMPARE(base.Sql(QStringLiteral(
                     "select FIL_COD, USU_IDT, TEL_NUM from USU_ACE u where not exists "
                     "(select 1 from USU where IDT = u.USU_IDT and ADM = 'Sim') order by 1, 2, 3")),
                 outros);
        QCOMPARE(base.Sql(QStringLiteral("select count(*) from USU_ACE where USU_IDT = 'OSVALDO'")),
                 QStringLiteral("0"));
        // USU_ACE holds the logged grant inserts plus the two non-administrator grants in outros.
        // esperada also carries one "TEL" line per catalogue screen, 380 in all, and these are
        // subtracted.
        QCOMPARE(base.Sql(QStringLiteral("select count(*) from USU_ACE")),
                 QString::number(esperada.size() - 380 + 2));
    }

    // With no branch keeping stock, all 380 screens are still written. Yet no administrator grant
    // is added, and the earlier administrator grants are gone too. Only one grant remains, and it
    // belongs to a user who is not an administrator.
    void incluiTelasSemFilialDeEstoque()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("update FIL set CTL_EST = 'Não'"));
        Atualizador motor(releaseCom({20}), *instalacao->modulo);
        motor.Executa(QString());
        QVERIFY2(!motor.Erro, qPrintable(motor.Num_Err));
        QCOMPARE(base.Sql(QStringLiteral("select count(*) from TEL")), QStringLiteral("380"));
        QCOMPARE(base.Sql(QStringLiteral("select FIL_COD, USU_IDT, TEL_NUM from USU_ACE")),
                 QStringLiteral("1|BALANCA1|4"));
    }

    // The check constraint refuses screen 450. Num_Err starts with the refused number and then
    // carries the database's message, which names the constraint. The total gauge stops at 1, and
    // phase 21 never starts.
    void incluiTelasRecusada()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("alter table TEL add constraint TEL_NUM_CK check (NUM <> 450)"));
        Atualizador motor(releaseCom({20, 21}), *instalacao->modulo);
        motor.Executa(QString());
        QVERIFY(motor.Erro);
        QVERIFY2(motor.Num_Err.startsWith(QStringLiteral("450\r\n\r\n")),
                 qPrintable(motor.Num_Err));
        QVERIFY2(motor.Num_Err.contains(QStringLiteral("tel_num_ck"), Qt::CaseInsensitive),
                 qPrintable(motor.Num_Err));
        QCOMPARE(motor.gg_Tot().Progress(), 1);
        QVERIFY(!motor.Opcoes_Desmarcadas()); // phase 21 never ran
        QCOMPARE(dialogos->Pedidos().size(), 1);
        QVERIFY(dialogos->Pedidos().first().texto.startsWith(
            QStringLiteral("Não foi possível realizar esta operação!\r\n\r\n20 - INCLUI "
                           "TELA\r\n\r\ni = 450\r\n\r\n")));
        // The screens and grants written before the refused one stay.
        QCOMPARE(base.Sql(QStringLiteral("select count(*), max(NUM) from TEL")),
                 QStringLiteral("207|449"));
        QCOMPARE(base.Sql(QStringLiteral("select count(*) from USU_ACE")),
                 QString::number(207 * 2 * 2 + 1));
    }

    // Phase 21 lists every column whose name contains the field. The table name is padded with
    // dots to 25 characters: POMAR gets 20 dots, and a 24-character name gets one. A 25-character
    // name gets no dot, and a longer one is not cut. Lines are sorted by table name, so the
    // 24-character prefix comes before its 25-character extension.
    void ondeUsaCampos()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(
            QStringLiteral("create table TABELA_DE_SAFRA_COM_NOME_LONGO (COD_SAFRA numeric(4));"
                           "create table SAFRA_DA_FRUTA_COLHIDA_NO (SAFRA numeric(4));"
                           "create table SAFRA_DA_FRUTA_COLHIDA_N (SAFRA_ANT numeric(4));"
                           "create table POMAR (NME varchar(10), SAFRA_ATU numeric(4))"));
        // The stale reports show that the SAFRA report is rewritten rather than appended to. The
        // report for a field with no columns is deleted, not left empty.
        escreve(relatorio(QStringLiteral("SAFRA.txt")), "antigo\r\nantigo\r\nantigo\r\n");
        escreve(relatorio(QStringLiteral("CAMPO_QUE_NAO_HA.txt")), "antigo\r\n");
        Release r = releaseCom({21});
        r.chckbx_Tes_Usu_Log = true;
        r.onde_usa_campos = {{40, QStringLiteral("CAMPO_QUE_NAO_HA")},
                             {10, QStringLiteral("SAFRA")}};
        Atualizador motor(r, *instalacao->modulo);
        motor.Executa(QString());
        QVERIFY2(!motor.Erro, qPrintable(motor.Num_Err));
        // Phase 21 unticks the option boxes even though the release asked for chckbx_Tes_Usu_Log.
        QVERIFY(motor.Opcoes_Desmarcadas());
        QCOMPARE(conteudo(relatorio(QStringLiteral("SAFRA.txt"))),
                 QByteArray("POMAR....................SAFRA_ATU\r\n"
                            "SAFRA_DA_FRUTA_COLHIDA_N.SAFRA_ANT\r\n"
                            "SAFRA_DA_FRUTA_COLHIDA_NOSAFRA\r\n"
                            "TABELA_DE_SAFRA_COM_NOME_LONGOCOD_SAFRA\r\n"));
        QVERIFY(!QFile::exists(relatorio(QStringLiteral("CAMPO_QUE_NAO_HA.txt"))));
    }

    // With the report folder gone, phase 21 fails on its first entry. The entry's first number, 7,
    // heads Num_Err. The folder is not recreated.
    void ondeUsaCamposSemPasta()
    {
        QDir(instalacao->raiz.filePath(QStringLiteral("OneDrive"))).removeRecursively();
        Release r = releaseCom({21, 22});
        r.onde_usa_campos = {{7, QStringLiteral("PSO")}};
        Atualizador motor(r, *instalacao->modulo);
        motor.Executa(QString());
        QVERIFY(motor.Erro);
        QVERIFY2(motor.Num_Err.startsWith(QStringLiteral("7\r\n\r\n")), qPrintable(motor.Num_Err));
        QVERIFY(!QDir(instalacao->raiz.filePath(QStringLiteral("OneDrive"))).exists());
    }

    // A leftover report from another run must be replaced entirely. The six passes are the packing
    // lists dated in range: 9001 to 9005 and 9008.
    void diferencaEstoque()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(romaneiosDeTeste);
        escreve(romaneio(), "relatório de outra execução\r\n");
        Atualizador motor(releaseCom({22}), *instalacao->modulo);
        // An interval of 0 makes the engine report progress at every pass, so each "n de 6" label
        // is seen.
        motor.Intervalo_Progresso = 0;
        QStringList progresso;
        connect(&motor, &Atualizador::Estado_Mudou, this, [&] {
            if (motor.lbl_Avi().contains(QStringLiteral(" de ")) &&
                !progresso.contains(motor.lbl_Avi()))
                progresso << motor.lbl_Avi();
        });
        motor.Executa(QString());
        QVERIFY2(!motor.Erro, qPrintable(motor.Num_Err));
        QCOMPARE(conteudo(romaneio()), relatorioEsperado);
        QCOMPARE(progresso, QStringList({QStringLiteral("1 de 6"), QStringLiteral("2 de 6"),
                                         QStringLiteral("3 de 6"), QStringLiteral("4 de 6"),
                                         QStringLiteral("5 de 6"), QStringLiteral("6 de 6")}));
        QCOMPARE(motor.gg_Par().Progress(), 6);
        QVERIFY(motor.Opcoes_Desmarcadas());
        // Phase 22 takes no step of the total gauge; the driver fills it at the end.
        QCOMPARE(dialogos->Pedidos().size(), 1);
        QCOMPARE(dialogos->Pedidos().first().texto,
                 QStringLiteral("Operação realizada com sucesso!\r\n"));
    }

    // Deleting the three inconsistent packing lists leaves only ones that balance. The report is
    // still created, but empty.
    void diferencaEstoqueVazia()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(romaneiosDeTeste +
                 QStringLiteral("delete from ROM where NUM in (9002, 9003, 9008);"));
        Atualizador motor(releaseCom({22}), *instalacao->modulo);
        motor.Intervalo_Progresso = 0;
        int totalDurante = -1;
        connect(&motor, &Atualizador::Estado_Mudou, this, [&] {
            // During the first pass of phase 22 the total gauge is still at 0.
            if (motor.gg_Par().Progress() == 1)
                totalDurante = motor.gg_Tot().Progress();
        });
        motor.Executa(QString());
        QVERIFY(!motor.Erro);
        QCOMPARE(totalDurante, 0);
        QCOMPARE(conteudo(romaneio()), QByteArray());
    }

    // estrago is SQL that breaks the database, semPasta removes the report folder, and inicio is
    // the text expected right after the phase header. Dropping PDT_PED_ITE_BXA fails inside the
    // loop at pass 1. Dropping ROM fails before the loop at 0. A missing folder fails before any
    // counter is shown, leaving "i = " followed by a single CRLF.
    void diferencaEstoqueFalha_data()
    {
        QTest::addColumn<QString>("estrago");
        QTest::addColumn<bool>("semPasta");
        QTest::addColumn<QString>("inicio");
        QTest::newRow("refused in the loop") << QStringLiteral("drop table PDT_PED_ITE_BXA")
                                             << false << QStringLiteral("i = 1\r\n\r\n");
        QTest::newRow("packing lists unreadable")
            << QStringLiteral("drop table ROM") << false << QStringLiteral("i = 0\r\n\r\n");
        QTest::newRow("folder missing") << QString() << true << QStringLiteral("i = \r\n");
    }

    // In every case any report, including the leftover one, is gone after the failure, and exactly
    // one message is shown.
    void diferencaEstoqueFalha()
    {
        QFETCH(QString, estrago);
        QFETCH(bool, semPasta);
        QFETCH(QString, inicio);
        BaseTeste &base = BaseTeste::Instancia();
        if (!estrago.isEmpty())
            base.Sql(estrago);
        if (semPasta)
            QDir(instalacao->raiz.filePath(QStringLiteral("OneDrive"))).removeRecursively();
        else
            escreve(romaneio(), "relatório de outra execução\r\n");
        Atualizador motor(releaseCom({22}), *instalacao->modulo);
        motor.Executa(QString());
        QVERIFY(motor.Erro);
        QVERIFY(!QFile::exists(romaneio()));
        // When the folder was removed, the failed run must not have recreated it.
        QVERIFY(!QDir(instalacao->raiz.filePath(QStringLiteral("OneDrive"))).exists() || !semPasta);
        QCOMPARE(dialogos->Pedidos().size(), 1);
        const QString texto = dialogos->Pedidos().first().texto;
        const QString cabeca = QStringLiteral("Não foi possível realizar esta operação!\r\n\r\n"
                                              "22 - DIFERENCA ESTOQUE ROMANEIO\r\n\r\n") +
                               inicio;
        QVERIFY2(texto.startsWith(cabeca), qPrintable(texto));
        // The system's message follows.
        QVERIFY2(!texto.mid(cabeca.size()).startsWith(QStringLiteral("\r\n\r\nRestauração")),
                 qPrintable(texto));
    }

    // The report is a symbolic link to /dev/full. Buffered writes are accepted there, but flushing
    // on close fails for lack of space. The failure shows the empty counter, because it comes
    // after the loop.
    void relatorioQueNaoFecha()
    {
        // The lines only reach the disk when the report is closed, and the disk is full then:
        // the run fails instead of reporting success.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), romaneio()));
        // No packing lists are added here: the failure comes from closing the report, whatever its
        // lines.
        Atualizador motor(releaseCom({22}), *instalacao->modulo);
        motor.Executa(QString());
        QVERIFY(motor.Erro);
        QCOMPARE(dialogos->Pedidos().size(), 1);
        QVERIFY2(dialogos->Pedidos().first().texto.contains(
                     QStringLiteral("22 - DIFERENCA ESTOQUE ROMANEIO\r\n\r\ni = \r\n")),
                 qPrintable(dialogos->Pedidos().first().texto));
    }

    // 1496 new packing lists dated in range, together with those already in the database, bring
    // the total shown to 1500.
    void formularioDuranteRelatorio()
    {
        // What a user sees: the progress in the warning label with the locale's grouping, and
        // the option boxes unticked while the flags read at creation stay.
        BaseTeste::Instancia().Sql(QStringLiteral("insert into ROM (NUM, ENT_DTA, QDE, PSO_LIQ, "
                                                  "PSO_BRU, ENT_QDE, ENT_PSO_LIQ, ENT_PSO_BRU) "
                                                  "select 100000 + i, date '2026-05-01', 1, 1, 1, "
                                                  "1, 1, 1 from generate_series(1, 1496) as g(i)"));
        Release r = releaseCom({22});
        r.chckbx_Tes_Usu_Log = true;
        Tfrm_Mnt form(r, *instalacao->modulo);
        // Motor() exposes the engine inside the form, so the test can set the progress interval
        // before the run.
        form.Motor().Intervalo_Progresso = 0;
        form.show();
        // The box starts ticked because the form reads chckbx_Tes_Usu_Log from the release when it
        // is created.
        QVERIFY(form.chckbx_Tes_Usu_Log->isChecked());
        // The label and the partial gauge show the same pass each time the form follows the
        // engine (here at every pass).
        QList<QPair<int, QString>> vistos;
        connect(&form.Motor(), &Atualizador::Estado_Mudou, this, [&] {
            if (form.lbl_Avi->text().contains(QStringLiteral(" de ")))
                vistos.append({form.gg_Par->Progress(), form.lbl_Avi->text()});
        });
        // Runs the whole engine synchronously through the form's Execute button handler; every
        // snapshot is taken inside it.
        form.btbtn_ExecutarClick();
        QVERIFY(!form.Motor().Erro);
        // At least 100 snapshots show that the form was updated throughout the run, not only at
        // its end.
        QVERIFY(vistos.size() >= 100);
        const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        // At each snapshot the label's first number equals the partial gauge's progress, formatted
        // with the locale's grouping.
        for (const auto &[passo, texto] : std::as_const(vistos))
            QCOMPARE(texto, brasil.toString(passo) + QStringLiteral(" de 1.500"));
        // A position in the thousands, grouped as the locale groups it ("1.496").
        QVERIFY(vistos.constLast().first >= 1000);
        // The label's first word, such as "1.496", must contain the locale's group separator.
        QVERIFY(vistos.constLast().second.section(QLatin1Char(' '), 0, 0).contains(QLatin1Char('.')));
        QVERIFY(!form.chckbx_Tes_Usu_Log->isChecked());
        QVERIFY(!form.chckbx_Val_Atu_Ver->isChecked());
        // The global flag read when the form was created stays set, even though phase 22 unticked
        // its box.
        QVERIFY(Testa_Usu_Log);
    }
};

// Creates the application object the form needs and runs every private slot, with init before and
// cleanup after each one.
QTEST_MAIN(TesteFasesPrograma)
#include "tst_fases_programa.moc"
