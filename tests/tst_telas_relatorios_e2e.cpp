// The program built with a release that switches phases 19 to 22 on, run as a user would:
// F5 on the form, then the dialog, the screens and grants, and the report files.

#include "apoio/base_teste.h"
#include "apoio/programa.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString relatorios = QStringLiteral("OneDrive/Quelvani/Atualizacao/");

QByteArray conteudo(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("<none>");
}

} // namespace

class TesteTelasRelatorios : public QObject
{
    Q_OBJECT

    QTemporaryDir raiz;

    QStringList ambiente() const
    {
        // Numbers as a Brazilian user writes them: decimal comma, dot grouping.
        QStringList lista = Ambiente_Programa(raiz.path())
                                .filter(QRegularExpression(QStringLiteral("^(?!LC_ALL=)")));
        return lista << QStringLiteral("LC_NUMERIC=pt_BR.UTF-8");
    }

private Q_SLOTS:
    void initTestCase() { TelaVirtual::Instancia(); }

    void init()
    {
        BaseTeste::Instancia().Recria();
        QDir(raiz.path()).removeRecursively();
        QDir().mkpath(raiz.filePath(relatorios));
    }

    void telasEGrantsERelatorios()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral(
            "insert into TEL values (900, 'REL_XYZ', 'Relatório antigo');"
            "insert into USU_ACE values (1, 'BALANCA1', 900), (2, 'CLASSIF', 950);"
            "insert into ROM values (7005, date '2026-04-12', 3, 10.5, 11.25, 3, 12.25, 11.25)"));
        QFile lista(QStringLiteral(MANUTENCAO_DADOS "/catalogo_telas.txt"));
        QVERIFY(lista.open(QIODevice::ReadOnly));
        const QString catalogo = QString::fromUtf8(lista.readAll()).trimmed();

        ProgramaEmTeste programa(ambiente(), QStringLiteral(MANUTENCAO_TELAS_RELATORIOS));
        QCOMPARE(
            programa.Executa_Com_F5(120000),
            QStringLiteral("---------------------------\nInformação\n---------------------------\n"
                           "Operação realizada com sucesso!\n\n---------------------------\nOK\n"
                           "---------------------------"));
        QCOMPARE(programa.Espera_Fim(), 0);

        QCOMPARE(base.Sql(QStringLiteral(
                     "select NUM || '|' || NME || '|' || DES from TEL order by NUM")),
                 catalogo);
        // Screen 900 went with its grant; every stock branch and active administrator holds
        // each catalogued screen once; the other users keep theirs.
        QCOMPARE(base.Sql(QStringLiteral(
                     "select FIL_COD || ' ' || USU_IDT, count(*), count(distinct TEL_NUM) "
                     "from USU_ACE group by FIL_COD, USU_IDT order by 1")),
                 QStringLiteral("1 ADMIN|380|380\n1 BALANCA1|1|1\n1 MARTA|380|380\n"
                                "2 ADMIN|380|380\n2 CLASSIF|1|1\n2 MARTA|380|380"));
        QCOMPARE(base.Sql(QStringLiteral("select count(*) from USU_ACE u where not exists "
                                         "(select 1 from TEL where NUM = u.TEL_NUM)")),
                 QStringLiteral("1")); // CLASSIF's grant to 950

        QCOMPARE(conteudo(raiz.filePath(relatorios + QStringLiteral("ROM_NUM.txt"))),
                 QByteArray("ROM_BXA..................ROM_NUM\r\n"));
        QCOMPARE(conteudo(raiz.filePath(relatorios + QStringLiteral("Romaneio - POMARELLA.txt"))),
                 QByteArray(
                     "05/03/26 | R=7003 # QDE E=80 | B=60 | V=5 | S=15 | X=10 # LIQ E=1600 | "
                     "B=1200 | V=100"
                     " | S=300 | X=200 # BRU E=1680 | B=1260 | V=105 | S=315 | X=210\r\n"
                     "12/04/26 | R=7005 # QDE E=3 | B=0 | V=0 | S=3 | X=3 # LIQ E=12,25 | B=0 | V=0"
                     " | S=12,25 | X=10,5 # BRU E=11,25 | B=0 | V=0 | S=11,25 | X=11,25\r\n"));
    }

    void catalogoRecusado()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("alter table TEL add constraint TEL_NUM_CK check (NUM <> 450)"));
        ProgramaEmTeste programa(ambiente(), QStringLiteral(MANUTENCAO_TELAS_RELATORIOS));
        const QString texto = programa.Executa_Com_F5(120000);
        const QString inicio =
            QStringLiteral("---------------------------\nInformação\n---------------------------\n"
                           "Não foi possível realizar esta operação!\n\n"
                           "20 - INCLUI TELA\n\ni = 450\n\n");
        QVERIFY2(texto.startsWith(inicio), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("tel_num_ck"), Qt::CaseInsensitive),
                 qPrintable(texto));
        QCOMPARE(programa.Espera_Fim(), 1);
        QCOMPARE(base.Sql(QStringLiteral("select count(*), max(NUM) from TEL")),
                 QStringLiteral("207|449"));
        // The reports come after the failing phase: none is written.
        QCOMPARE(QDir(raiz.filePath(relatorios)).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TesteTelasRelatorios)
#include "tst_telas_relatorios_e2e.moc"
