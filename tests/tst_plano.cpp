/*
 * Pins down the dry-run plan and the command line. Texto_Plano turns a Release into text, which is
 * checked three ways: against a literal for the current release, a stored file for a release with
 * nearly every phase on, and a literal for version settings. A Plano under a Gravando_Plano scope
 * records what a step would do: checks become condition lines, with both branches shown, and
 * neither the database nor the disk is touched. Trata_Linha_Comando is driven through chama, which
 * captures standard output, error and the optional return code.
 */
#include "app/linha_comando.h"
#include "data/data_module.h"
#include "shared/arquivo_texto.h"
#include "shared/excecao.h"
#include "shared/plano.h"
#include "shared/plataforma.h"
#include "update/operacoes_esquema.h"
#include "update/fases.h"
#include "update/release.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Expected plan for Release_Atual: the header with its flags off, then phase 18 alone with its one
// step 50.
const QString planoAtual = QStringLiteral(
    "Release: atual\n"
    "  Testa usuários logados: não\n"
    "  Valida e atualiza versão: não\n"
    "  Versão futura: 0\n"
    "\n"
    "18 - RODA PROGRAMA (máximo 100)\n"
    "  passo 50:\n"
    "    update etq set prf=(select coalesce(prf, 1) from etq_pso where cod=ent_nfp_cod and "
    "seq=ent_pso_seq) where sta<>'Gerada' and prf is null\n");

// Every phase but 18 switched on, each with an entry or two: what the plan prints for each
// kind of step.
Release releaseTodasAsFases()
{
    Release r;
    r.nome = QStringLiteral("todas");
    // Phases are numbered from 1 but stored from index 0, so phase fase goes to fases[fase - 1].
    // Phase 18 is the only one left off.
    for (int fase = 1; fase <= Quantidade_Fases; ++fase)
        r.fases[static_cast<std::size_t>(fase - 1)] = fase != 18;
    // Each list gets one entry with its own passo, so the stored file shows how every kind of step
    // is printed.
    r.renomeia_tabelas = {{.passo = 10, .Tab_Ant = QStringLiteral("CXA_ANT"), .Tab_Nov = QStringLiteral("CXA"),
                           .Cpo_Chv = QStringLiteral("COD")}};
    r.renomeia_sequencias = {{.passo = 20, .Seq_Ant = QStringLiteral("SEQ_CXA_ANT"),
                              .Seq_Nov = QStringLiteral("SEQ_CXA")}};
    r.renomeia_campos = {{.passo = 30, .Tab = QStringLiteral("CXA"), .Cpo_Ant = QStringLiteral("NOM"),
                          .Cpo_Nov = QStringLiteral("DSC"), .Cpo_Chv = QStringLiteral("COD"),
                          .Recria_PK = true}};
    r.altera_campos = {{.passo = 40, .Tab = QStringLiteral("CXA"), .Cpo = QStringLiteral("PSO"),
                        .Tip_Ant = QStringLiteral("VARCHAR2"), .Tam_Ant = QStringLiteral("10"),
                        .Tip_Nov = QStringLiteral("NUMBER"), .Tam_Nov = QStringLiteral("10,2"),
                        .Cpo_Chv = QStringLiteral("COD"), .Recria_PK = true}};
    r.cria_tabelas = {{.passo = 50, .Tab = QStringLiteral("CLB"),
                       .Def_Cpo = QStringLiteral("COD NUMBER (5) not null, NOM VARCHAR2(30)"),
                       .Cpo_Chv = QStringLiteral("COD")}};
    r.cria_sequencias = {{.passo = 60, .Tab = QStringLiteral("EMB"), .Cpo = QStringLiteral("NUM"),
                          .Seq = QStringLiteral("SEQ_EMB")}};
    r.cria_campos_final = {{.passo = 70, .Tab = QStringLiteral("CXA"), .Cpo = QStringLiteral("ATV"),
                            .Tip = QStringLiteral("VARCHAR2"), .Tam = QStringLiteral("3"),
                            .Vlr = QStringLiteral("Sim")}};
    r.reordena_campos = {{.passo = 80, .Tab = QStringLiteral("EMB"),
                          .Def_Cpo = QStringLiteral("DSC VARCHAR2 (30), NUM NUMBER (9) not null"),
                          .Lst_Cpo = QStringLiteral("NUM, DSC"), .Cpo_Chv = QStringLiteral("NUM")}};
    r.exclui_tabelas = {{.passo = 5, .Tab = QStringLiteral("VELHA")}};
    r.exclui_sequencias = {{.passo = 6, .Seq = QStringLiteral("SEQ_VELHA")}};
    r.exclui_campos = {{.passo = 90, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("DAT")}};
    // The doubled backslashes are C++ escapes; the path itself has single backslashes.
    r.exclui_arquivos = {{.passo = 1, .Arq = QStringLiteral("C:\\Quelvani\\Rel\\APAGA.TXT")}};
    r.renomeia_arquivos = {{.passo = 3, .Pst = QStringLiteral("C:\\Quelvani\\Rel\\"), .Trc = QStringLiteral("REL"),
                            .Str_Ant = QStringLiteral("."), .Str_Nov = QStringLiteral("BAK")}};
    r.substitui_strings = {{.passo = 100, .Tab = QStringLiteral("EMB"), .Cpo = QStringLiteral("DSC"),
                            .Cpo_Chv = QStringLiteral("NUM"), .Cnd = QStringLiteral("NUM = 57"),
                            .Str_Ant = QStringLiteral("embalagem"), .Str_Nov = QStringLiteral("Caixa"),
                            .Cnd_Atu = QStringLiteral("NUM = 57")}};
    r.exclui_telas = {{.passo = 4, .Num_Tel = 512}};
    r.onde_usa_campos = {{.passo = 2, .Cpo = QStringLiteral("PRF")}};
    return r;
}

// Reads a file as UTF-8. A missing or unreadable file gives an empty string, so the comparison
// then fails against the generated plan.
QString lido(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Captured result of one command-line call. codigo stays empty when Trata_Linha_Comando returns no
// code.
struct Saida {
    QString texto;
    QString erro;
    std::optional<int> codigo;
};

// The first list entry stands for the program name, so the given options start at the second
// position. Both streams write into the returned Saida.
Saida chama(const QStringList &opcoes, const Release &release = Release_Atual())
{
    Saida s;
    QTextStream saida(&s.texto);
    QTextStream erro(&s.erro);
    s.codigo = Trata_Linha_Comando(QStringList{QStringLiteral("manutencao")} + opcoes, release,
                                   saida, erro);
    return s;
}

} // namespace

class TestePlano : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Compared with the literal planoAtual, so any change to the current release must also change
    // that text.
    void planoDestaRelease() { QCOMPARE(Texto_Plano(Release_Atual()), planoAtual); }

    // Every kind of step, in the order a run takes them; the expected text is kept beside
    // the test (MANUTENCAO_REGRAVA=1 writes it anew, to be read before it is committed).
    void planoDeTodasAsFases()
    {
        const QString plano = Texto_Plano(releaseTodasAsFases());
        // MANUTENCAO_DADOS must expand to a string literal, which is joined to the file name at
        // compile time.
        const QString arquivo = QStringLiteral(MANUTENCAO_DADOS "/plano_todas_as_fases.txt");
        // With MANUTENCAO_REGRAVA set, the file is first rewritten from this output, so the
        // comparison then always passes. Only runs without the variable actually test anything.
        if (qEnvironmentVariableIsSet("MANUTENCAO_REGRAVA")) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(plano.toUtf8());
        }
        QCOMPARE(plano, lido(arquivo));
    }

    // With both flags on, the header prints them as sim and shows the future and fixed versions as
    // numbers. A closing block then lists what happens after a run without errors.
    void releaseQueValidaVersao()
    {
        Release r;
        r.nome = QStringLiteral("teste");
        r.chckbx_Val_Atu_Ver = true;
        r.chckbx_Tes_Usu_Log = true;
        r.jvclcedt_Dad_Fut = 215;
        r.Usa_Versao_Fixa = true;
        r.Versao_Fixa = 214;
        QCOMPARE(Texto_Plano(r),
                 QStringLiteral("Release: teste\n"
                                "  Testa usuários logados: sim\n"
                                "  Valida e atualiza versão: sim\n"
                                "  Versão futura: 215\n"
                                "  Versão fixa: 214\n"
                                "\n"
                                "Ao final de uma execução sem erros:\n"
                                "  update CFG set VER_DAD = '4D3B034E'\n"
                                "  gera os scripts de backup e restauração (não numa estação de "
                                "suporte)\n"));
    }

    // Every branch of a pass's checks is followed, shown under its condition, and nothing
    // reaches the database or the disk.
    void ramosDasVerificacoes()
    {
        // The root given through the environment holds velho.txt. The final directory listing
        // proves Exclui_Arquivo left it and that nothing else was written.
        QTemporaryDir raiz;
        qputenv("QUELVANI_RAIZ", QFile::encodeName(raiz.path()));
        QFile existente(raiz.filePath(QStringLiteral("velho.txt")));
        QVERIFY(existente.open(QIODevice::WriteOnly));
        existente.close();

        Tdm modulo; // no data source at all: a statement sent would fail
        Operacoes_Esquema esquema(modulo);
        Plano plano;
        {
            // While gravando is in scope, schema calls, file calls and statements are written into
            // plano instead of being carried out. The scope ends before the text is read.
            const Gravando_Plano gravando(plano);
            plano.Fase(QStringLiteral("05 - CRIA TABELA"), 100);
            // All 100 steps are offered, but only steps 3 and 7 do anything. Steps that record
            // nothing leave no line in the text.
            for (int passo = 1; passo <= 100; ++passo)
                plano.Passo(passo, [&] {
                    // A negated check prints as se não existe, and the statements it guards are
                    // nested four spaces deeper.
                    if (passo == 3 && !esquema.Existe_Tabela(QStringLiteral("ROM"))) {
                        esquema.Cria_Tabela(QStringLiteral("ROM"), QStringLiteral("NUM number(6)"));
                        esquema.Cria_PK(QStringLiteral("ROM"), QStringLiteral("NUM"));
                    }
                    if (passo != 7)
                        return;
                    // Both the if and the else are followed. The else part prints under senão at
                    // the same level as its condition.
                    if (esquema.Existe_Tabela(QStringLiteral("A"))) {
                        if (esquema.Existe_Campo(QStringLiteral("A"), QStringLiteral("X")))
                            esquema.Exclui_Campo(QStringLiteral("A"), QStringLiteral("X"));
                        // Exclui_PK prints its constraint drop. Its index check becomes a
                        // condition on A_PK, with the drop index beneath it.
                        esquema.Exclui_PK(QStringLiteral("A"));
                    } else {
                        // File paths are printed exactly as given, drive letter and all.
                        Exclui_Arquivo(QStringLiteral("C:\\velho.txt"));
                        Renomeia_Arquivo(QStringLiteral("C:\\a.txt"), QStringLiteral("C:\\b.txt"));
                        ArquivoTexto relatorio;
                        relatorio.Cria(QStringLiteral("C:\\relatorio.txt"));
                        relatorio.Escreve_Linha(QStringLiteral("linha"));
                        relatorio.Fecha();
                    }
                    // A check whose answer changes nothing after it.
                    esquema.Existe_Sequencia(QStringLiteral("SEQ_A"));
                    // The SEQ_A check above leaves no line. This update prints at step level,
                    // outside both branches.
                    esquema.Executa_SQL(QStringLiteral("update A set B = 1"));
                });
        }
        QCOMPARE(plano.Texto(),
                 QStringLiteral("\n05 - CRIA TABELA (máximo 100)\n"
                                "  passo 3:\n"
                                "    se não existe a tabela ROM:\n"
                                "        create table ROM (NUM number(6))\n"
                                "        alter table ROM add constraint ROM_PK  primary key (NUM)\n"
                                "  passo 7:\n"
                                "    se existe a tabela A:\n"
                                "        se existe o campo X na tabela A:\n"
                                "            alter table A drop column X\n"
                                "        alter table A drop constraint A_PK \n"
                                "        se existe o índice A_PK:\n"
                                "            drop index A_PK \n"
                                "    senão:\n"
                                "        exclui o arquivo C:\\velho.txt\n"
                                "        renomeia o arquivo C:\\a.txt para C:\\b.txt\n"
                                "        grava o arquivo C:\\relatorio.txt\n"
                                "    update A set B = 1\n"));
        // Only velho.txt remains: nothing was deleted, renamed or created, including
        // relatorio.txt.
        QCOMPARE(QDir(raiz.path()).entryList(QDir::Files), QStringList{QStringLiteral("velho.txt")});
        // The module never connected, because everything in the step was recorded.
        QVERIFY(!modulo.Conectado());
    }

    // A select has no rows and its fields are empty; a step that raises stops there.
    void passoQueLeDadosOuFalha()
    {
        Plano plano;
        Tdm modulo;
        const Gravando_Plano gravando(plano);
        // Inside a recorded step the select is printed rather than run. The query opens empty and
        // its fields read as null, so code that reads results keeps going.
        plano.Passo(1, [&] {
            Consulta &q = modulo.fdqry_Auxiliar;
            q.Limpa_SQL();
            q.Adiciona_SQL(QStringLiteral("select max(NUM) as NUM from ROM"));
            q.Abre();
            QVERIFY(q.Vazia());
            QVERIFY(q.FieldByName(QStringLiteral("NUM")).IsNull());
            // Passo catches this, prints interrompido with the message and ends the step. No Fase
            // was called, so Linhas holds only the step's lines.
            throw EArquivo(QStringLiteral("Permission denied"));
        });
        QCOMPARE(plano.Linhas(), (QStringList{QStringLiteral("  passo 1:"),
                                              QStringLiteral("    select max(NUM) as NUM from ROM"),
                                              QStringLiteral("    interrompido: Permission denied")}));
    }

    // Codes: 0 for the informational options, 2 for an unknown option or a stray argument. The
    // errors go to the error stream, and the output stays empty.
    void linhaDeComando_data()
    {
        QTest::addColumn<QStringList>("opcoes");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("saida");
        QTest::addColumn<QString>("erro");

        QTest::newRow("plan") << QStringList{QStringLiteral("--plano")} << 0 << planoAtual << QString();
        // The version line pairs the test binary's name with the version that linhaDeComando sets.
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QStringLiteral("tst_plano 1.0.0\n") << QString();
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--apaga-tudo")} << 2 << QString()
            << QStringLiteral("Unknown option 'apaga-tudo'.\n");
        QTest::newRow("argument") << QStringList{QStringLiteral("XE")} << 2 << QString()
                                  << QStringLiteral("Argumento inesperado: XE\n");
    }

    void linhaDeComando()
    {
        QFETCH(QStringList, opcoes);
        QFETCH(int, codigo);
        QFETCH(QString, saida);
        QFETCH(QString, erro);
        // Set before each row, so the version row can expect 1.0.0.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        const Saida s = chama(opcoes);
        QCOMPARE(s.codigo, std::optional<int>(codigo));
        QCOMPARE(s.texto, saida);
        QCOMPARE(s.erro, erro);
    }

    void ajudaMostraAsOpcoes()
    {
        const Saida s = chama({QStringLiteral("--help")});
        QCOMPARE(s.codigo, std::optional<int>(0));
        // Only the presence of each option in the help text is checked, not its layout.
        for (const char *opcao : {"--help", "--version", "--plano", "--verifica", "--scripts"})
            QVERIFY2(s.texto.contains(QLatin1String(opcao)), qPrintable(s.texto));
    }

    void semArgumentoOProgramaSegue()
    {
        // With nothing to handle on the command line, an empty optional comes back rather than 0.
        QCOMPARE(chama({}).codigo, std::nullopt);
    }

    void releaseInvalidaNaoTemPlano()
    {
        Release r = Release_Atual();
        // A second entry at passo 50 of phase 18 duplicates the one already there. The release is
        // rejected before any plan is printed: code 1, empty output, and an error naming the
        // release, the phase and the step.
        r.roda_programa.append({50, QStringLiteral("delete from etq")});
        const Saida s = chama({QStringLiteral("--plano")}, r);
        QCOMPARE(s.codigo, std::optional<int>(1));
        QCOMPARE(s.texto, QString());
        QCOMPARE(s.erro, QStringLiteral("Release \"atual\": duas entradas da fase \"18 - RODA "
                                        "PROGRAMA\" no passo 50.\n"));
    }
};

QTEST_GUILESS_MAIN(TestePlano)
#include "tst_plano.moc"
