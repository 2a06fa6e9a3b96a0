#include "apoio/base_teste.h"
#include "apoio/etiquetas.h"
#include "apoio/programa.h"
#include "apoio/scripts_backup.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString tituloForm = QStringLiteral("^Atualiza a Base de Dados$");
const QString tituloInformacao = QStringLiteral("^Informação$");


QString dialogo(const QString &texto)
{
    return QStringLiteral("---------------------------\nInformação\n---------------------------\n")
           + texto + QStringLiteral("\n---------------------------\nOK\n---------------------------");
}

// The files a run wrote, its journal aside.
QStringList arquivosEm(const QString &pasta)
{
    QStringList arquivos;
    for (QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        if (const QString arquivo = QDir(pasta).relativeFilePath(it.next());
            !arquivo.startsWith(QStringLiteral("Quelvani/Dados/Manutencao/")))
            arquivos << arquivo;
    return arquivos;
}

// Starts the program, presses F5 on its window and returns the text of the dialog that
// follows, once it has been closed with Enter.
QString executaComF5(ProgramaEmTeste &programa)
{
    const QString janela = programa.Espera_Janela(tituloForm);
    if (janela.isEmpty())
        return QStringLiteral("no main window: ") + programa.Saida();
    programa.Tecla(janela, QStringLiteral("F5"));
    const QString caixa = programa.Espera_Janela(tituloInformacao, 60000);
    if (caixa.isEmpty())
        return QStringLiteral("no dialog: ") + programa.Saida();
    const QString texto = programa.Copia_Dialogo(caixa);
    programa.Tecla(caixa, QStringLiteral("Return"));
    return texto;
}

} // namespace

class TesteAtualizacaoPrograma : public QObject
{
    Q_OBJECT

    QTemporaryDir raiz;

private Q_SLOTS:
    void initTestCase() { TelaVirtual::Instancia(); }

    void init()
    {
        BaseTeste::Instancia().Recria();
        QDir(raiz.path()).removeRecursively();
        QDir().mkpath(raiz.filePath(QStringLiteral("Quelvani/Dados")));
    }

    void f5CorrigeEtiquetas()
    {
        BaseTeste &base = BaseTeste::Instancia();
        const QString esperadas = base.Sql(Etiquetas_Corrigidas);
        QVERIFY(esperadas != base.Sql(Etiquetas_Atuais));

        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()));
        QCOMPARE(executaComF5(programa), dialogo(QStringLiteral("Operação realizada com sucesso!\n")));
        QCOMPARE(programa.Espera_Fim(), 0);

        QCOMPARE(base.Sql(Etiquetas_Atuais), esperadas);
        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), QStringLiteral("4D3B0341"));
        QCOMPARE(arquivosEm(raiz.path()), QStringList());
    }

    void falhaPedeRestauracao()
    {
        BaseTeste &base = BaseTeste::Instancia();
        base.Sql(QStringLiteral("drop table etq_pso"));
        const QString antes = base.Sql(Etiquetas_Atuais);

        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()));
        const QString texto = executaComF5(programa);
        const QString inicio = QStringLiteral("---------------------------\nInformação\n"
                                              "---------------------------\n"
                                              "Não foi possível realizar esta operação!\n\n"
                                              "18 - RODA PROGRAMA\n\ni = 50\n\n");
        const QString fim = QStringLiteral("\n\nRestauração da base de dados necessária\n"
                                           "Contate o suporte técnico para instruções\n"
                                           "---------------------------\nOK\n"
                                           "---------------------------");
        QVERIFY2(texto.startsWith(inicio) && texto.endsWith(fim), qPrintable(texto));
        // Between them, the database's own message.
        QVERIFY2(texto.mid(inicio.size()).contains(QStringLiteral("etq_pso")), qPrintable(texto));
        QCOMPARE(programa.Espera_Fim(), 0);
        QCOMPARE(base.Sql(Etiquetas_Atuais), antes);
    }

    void releaseQueValidaVersao()
    {
        BaseTeste &base = BaseTeste::Instancia();
        ProgramaEmTeste programa(Ambiente_Programa(raiz.path()),
                                 QStringLiteral(MANUTENCAO_VALIDA_VERSAO));
        QCOMPARE(executaComF5(programa), dialogo(QStringLiteral("Operação realizada com sucesso!\n")));
        QCOMPARE(programa.Espera_Fim(), 0);

        QCOMPARE(base.Sql(QStringLiteral("select VER_DAD from CFG")), QStringLiteral("4D3B034E"));
        QStringList esperados;
        for (const QString &nome : Arquivos_Backup)
            esperados << QStringLiteral("Quelvani/Dados/") + nome;
        QStringList obtidos = arquivosEm(raiz.path());
        obtidos.sort();
        esperados.sort();
        QCOMPARE(obtidos, esperados);
        for (qsizetype i = 0; i < Arquivos_Backup.size(); ++i) {
            QFile arquivo(raiz.filePath(QStringLiteral("Quelvani/Dados/") + Arquivos_Backup.at(i)));
            QVERIFY(arquivo.open(QIODevice::ReadOnly));
            QCOMPARE(arquivo.readAll(), exemploPomarella.at(i));
        }
    }
};

QTEST_GUILESS_MAIN(TesteAtualizacaoPrograma)
#include "tst_atualizacao_e2e.moc"
