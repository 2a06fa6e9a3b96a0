// The program built with a release that restructures the schema and the files (phases 01
// to 17), started as a user would and run with F5 on its window.

#include "apoio/base_teste.h"
#include "apoio/programa.h"
#include "apoio/reestrutura.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString colunas(const QString &t)
{
    return QStringLiteral("select string_agg(attname || ' ' || format_type(atttypid, atttypmod), ', ' "
                          "order by attnum) || ' / ' || coalesce((select conname from pg_constraint "
                          "where conrelid = '%1'::regclass and contype = 'p'), 'no key') from pg_attribute "
                          "where attrelid = '%1'::regclass and attnum > 0 and not attisdropped")
        .arg(t);
}

} // namespace

class TesteReestruturacao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TelaVirtual::Instancia(); }

    void f5Reestrutura()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Recria();
        base.Sql(Esquema_Reestrutura);
        QTemporaryDir raiz;
        const QString rel = raiz.filePath(QStringLiteral("Quelvani/Rel"));
        QVERIFY(Cria_Arquivos(rel, {{"APAGA.TXT", "a"}, {"X.LOG", "log"}, {"REL.TXT", "r1"},
                                    {"REL2.TXT", "r2"}, {"REL2.BAK", "antigo"}}));

        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()), QStringLiteral(MANUTENCAO_REESTRUTURA));
        const QString janela = programa.Espera_Janela(QStringLiteral("^Atualiza a Base de Dados$"));
        QVERIFY2(!janela.isEmpty(), qPrintable(programa.Saida()));
        programa.Tecla(janela, QStringLiteral("F5"));
        const QString caixa = programa.Espera_Janela(QStringLiteral("^Informação$"), 60000);
        QVERIFY2(!caixa.isEmpty(), qPrintable(programa.Saida()));
        if (!qEnvironmentVariableIsEmpty("MANUTENCAO_CAPTURA"))
            programa.Captura_Tela(qEnvironmentVariable("MANUTENCAO_CAPTURA"));
        const QString texto = programa.Copia_Dialogo(caixa);
        programa.Tecla(caixa, QStringLiteral("Return"));
        QVERIFY2(texto.contains(QStringLiteral("Operação realizada com sucesso!")), qPrintable(texto));
        QCOMPARE(programa.Espera_Fim(), 0);

        QCOMPARE(base.Sql(colunas(QStringLiteral("cxa"))),
                 QStringLiteral("cod numeric(5,0), dsc character varying(20), pso numeric(10,2), "
                                "atv character varying(3) / cxa_pk"));
        QCOMPARE(base.Sql(QStringLiteral("select * from cxa order by cod")),
                 QStringLiteral("1|caixa maçã|12.50|Sim\n2|Caixa pera|7.00|Sim"));
        QCOMPARE(base.Sql(QStringLiteral("select nextval('seq_cxa')")), QStringLiteral("40"));
        QCOMPARE(base.Sql(colunas(QStringLiteral("clb"))),
                 QStringLiteral("cod numeric(5,0), nom character varying(30) / clb_pk"));
        QCOMPARE(base.Sql(QStringLiteral("select nextval('seq_emb')")), QStringLiteral("57"));
        QCOMPARE(base.Sql(colunas(QStringLiteral("emb"))),
                 QStringLiteral("dsc character varying(30), num numeric(9,0) / emb_pk"));
        QCOMPARE(base.Sql(QStringLiteral("select * from emb order by num")),
                 QStringLiteral("Embalagem Antiga|3\nCaixa antiga|57"));
        QCOMPARE(base.Sql(QStringLiteral("select to_regclass('velha') is null and to_regclass('seq_velha') is null "
                                         "and to_regclass('tmp') is null and to_regclass('cxa_ant') is null")),
                 QStringLiteral("t"));
        QCOMPARE(Arquivos_Com_Conteudo(rel), QStringList({QStringLiteral("REL.BAK:r1"), QStringLiteral("REL2.BAK:antigo"),
                                             QStringLiteral("REL2.TXT:r2"), QStringLiteral("X.LOG:log")}));
    }
};

QTEST_GUILESS_MAIN(TesteReestruturacao)
#include "tst_reestruturacao_e2e.moc"
