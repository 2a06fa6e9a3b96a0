#include "apoio/casos_comuns.h"
#include "apoio/outro_usuario.h"
#include "shared/excecao.h"
#include "shared/plataforma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Reads the state letter from /proc/<pid>/stat. It is the first character after the last ')' and
// its following space, and lastIndexOf is used because the command name in parentheses may itself
// contain ')'. For "1234 (sleep) Z 1 ..." the ')' is at index 11, so index 13 gives 'Z' and the
// result is false. A pid with no /proc entry also counts as not alive.
bool vivo(pid_t pid)
{
    // A killed child stays a zombie until its parent reaps it: that is not alive.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linha = stat.readAll();
    return linha.mid(linha.lastIndexOf(')') + 2, 1) != "Z";
}

// Creates or truncates the file and writes the bytes; a failed open is recorded as a test failure
// through QVERIFY and nothing is written.
void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(conteudo);
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray le(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// A drive C: of its own, holding the entries a common case describes.
std::unique_ptr<QTemporaryDir> driveC(const QString &descricao)
{
    // Overrides the QUELVANI_RAIZ that init() set, for the rest of this test row. The folder and
    // everything in it is deleted when the returned pointer is destroyed, so callers keep it until
    // they have listed it.
    auto pasta = std::make_unique<QTemporaryDir>();
    qputenv("QUELVANI_RAIZ", QFile::encodeName(pasta->path()));
    Povoa_Pasta(pasta->path(), descricao);
    return pasta;
}

// Whether a file operation went through: false when it was refused.
template <typename Operacao>
bool feita(Operacao operacao)
{
    // Only EArquivo counts as a refusal; any other exception leaves this helper and is reported by
    // QtTest as an error.
    try {
        operacao();
    } catch (const EArquivo &) {
        return false;
    }
    return true;
}

} // namespace

// raiz is created once with the test object and shared by every test function, so files written
// straight into it remain for later tests. Tests that need a drive with known contents build their
// own through driveC or a local QTemporaryDir.
class TestePlataforma : public QObject
{
    Q_OBJECT

    QTemporaryDir raiz;

private Q_SLOTS:
    // Runs before each test function, so a QUELVANI_RAIZ left pointing at an earlier test's
    // deleted folder is reset to raiz.
    void init() { qputenv("QUELVANI_RAIZ", QFile::encodeName(raiz.path())); }

    // Only paths in UNC form, with backslashes or forward slashes, count as network folders. A
    // drive letter such as Z: does not, and a folder that does not exist yields false rather than
    // an error.
    void pastaDeRede_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<bool>("rede");
        QTest::newRow("UNC") << QStringLiteral("\\\\SRV\\Quelvani") << true;
        QTest::newRow("UNC with slashes") << QStringLiteral("//SRV/Quelvani") << true;
        QTest::newRow("mapped drive letter") << QStringLiteral("Z:\\Quelvani") << false;
        QTest::newRow("root folder") << QStringLiteral("/") << false;
        QTest::newRow("drive letter") << QStringLiteral("C:\\Quelvani") << false;
        QTest::newRow("local folder") << QDir::tempPath() << false;
        QTest::newRow("missing folder") << QStringLiteral("/nao/existe") << false;
    }

    void pastaDeRede()
    {
        QFETCH(QString, pasta);
        QFETCH(bool, rede);
        QCOMPARE(Pasta_De_Rede(pasta), rede);
    }

    void renomeiaSemSubstituir()
    {
        escreve(raiz.filePath(QStringLiteral("a.txt")), "A");
        escreve(raiz.filePath(QStringLiteral("b.txt")), "B");
        // The target exists: the rename fails and both files stay as they were.
        QVERIFY_THROWS_EXCEPTION(EArquivo, Renomeia_Arquivo(QStringLiteral("C:\\a.txt"),
                                                            QStringLiteral("C:\\b.txt")));
        QCOMPARE(le(raiz.filePath(QStringLiteral("a.txt"))), QByteArray("A"));
        QCOMPARE(le(raiz.filePath(QStringLiteral("b.txt"))), QByteArray("B"));

        // Once the target name is free the rename goes through and the content moves with the
        // name; a missing source is refused.
        Renomeia_Arquivo(QStringLiteral("C:\\a.txt"), QStringLiteral("C:\\c.txt"));
        QVERIFY(!Arquivo_Existe(QStringLiteral("C:\\a.txt")));
        QCOMPARE(le(raiz.filePath(QStringLiteral("c.txt"))), QByteArray("A"));
        QVERIFY_THROWS_EXCEPTION(EArquivo, Renomeia_Arquivo(QStringLiteral("C:\\nao_ha.txt"),
                                                            QStringLiteral("C:\\d.txt")));
    }

    // Cases the Windows side is held to as well.
    void renomeiaComum_data()
    {
        // Fields 0 to 4 of each shared case are read as starting contents, source name, target
        // name, "ok" when the rename must succeed (any other word means it must be refused), and
        // the listing expected afterwards; the 5 passed to Casos_Comuns matches that count.
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("para");
        QTest::addColumn<bool>("renomeia");
        QTest::addColumn<QStringList>("depois");
        for (const Caso_Comum &caso : Casos_Comuns(QStringLiteral("renomeia"), 5))
            QTest::newRow(qPrintable(caso.nome))
                << caso.campos.at(0) << caso.campos.at(1) << caso.campos.at(2)
                << (caso.campos.at(3) == QStringLiteral("ok"))
                << Palavras_Do_Caso(caso.campos.at(4));
    }

    void renomeiaComum()
    {
        QFETCH(QString, antes);
        QFETCH(QString, de);
        QFETCH(QString, para);
        QFETCH(bool, renomeia);
        QFETCH(QStringList, depois);
        // The listing is compared whether the rename went through or not, so a refused rename must
        // also leave every file as it was.
        const auto pasta = driveC(antes);
        QCOMPARE(feita([&] { Renomeia_Arquivo(QStringLiteral("C:\\") + de, QStringLiteral("C:\\") + para); }),
                 renomeia);
        QCOMPARE(Lista_Pasta(pasta->path()), depois);
    }

    // Held to the same cases on Windows.
    void substituiComum_data()
    {
        // Same layout as the rename cases: the new file, the destination it replaces, "ok" when
        // the replace must succeed, and the listing afterwards.
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("novo");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<bool>("substitui");
        QTest::addColumn<QStringList>("depois");
        for (const Caso_Comum &caso : Casos_Comuns(QStringLiteral("substitui"), 5))
            QTest::newRow(qPrintable(caso.nome))
                << caso.campos.at(0) << caso.campos.at(1) << caso.campos.at(2)
                << (caso.campos.at(3) == QStringLiteral("ok"))
                << Palavras_Do_Caso(caso.campos.at(4));
    }

    void substituiComum()
    {
        QFETCH(QString, antes);
        QFETCH(QString, novo);
        QFETCH(QString, destino);
        QFETCH(bool, substitui);
        QFETCH(QStringList, depois);
        // Checked as renomeiaComum checks renames: first the outcome, then the full listing of the
        // drive.
        const auto pasta = driveC(antes);
        QCOMPARE(feita([&] { Substitui_Arquivo(QStringLiteral("C:\\") + novo, QStringLiteral("C:\\") + destino); }),
                 substitui);
        QCOMPARE(Lista_Pasta(pasta->path()), depois);
    }

    void renomeiaSoACaixa()
    {
        // Only the case changes: the new name finds the file itself, and Windows gives it the
        // new spelling. (Wine keeps the old one, so the shared cases leave this out.)
        const auto pasta = driveC(QStringLiteral("rel.txt=R"));
        Renomeia_Arquivo(QStringLiteral("C:\\rel.txt"), QStringLiteral("C:\\REL.TXT"));
        // The listing pairs each name with its content, so the file keeps R under its new
        // spelling.
        QCOMPARE(Lista_Pasta(pasta->path()), QStringList{QStringLiteral("REL.TXT=R")});
    }

    void excluiComum_data()
    {
        // Four fields here: starting contents, the path to delete, "ok" when the delete must
        // succeed, and the listing afterwards.
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<bool>("exclui");
        QTest::addColumn<QStringList>("depois");
        for (const Caso_Comum &caso : Casos_Comuns(QStringLiteral("exclui"), 4))
            QTest::newRow(qPrintable(caso.nome))
                << caso.campos.at(0) << caso.campos.at(1) << (caso.campos.at(2) == QStringLiteral("ok"))
                << Palavras_Do_Caso(caso.campos.at(3));
    }

    void excluiComum()
    {
        QFETCH(QString, antes);
        QFETCH(QString, caminho);
        QFETCH(bool, exclui);
        QFETCH(QStringList, depois);
        const auto pasta = driveC(antes);
        QCOMPARE(feita([&] { Exclui_Arquivo(QStringLiteral("C:\\") + caminho); }), exclui);
        QCOMPARE(Lista_Pasta(pasta->path()), depois);
    }

    void existeComum_data()
    {
        // Three fields: starting contents, the path asked about, and "sim" when it must exist; any
        // other word expects false.
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<bool>("existe");
        for (const Caso_Comum &caso : Casos_Comuns(QStringLiteral("existe"), 3))
            QTest::newRow(qPrintable(caso.nome))
                << caso.campos.at(0) << caso.campos.at(1) << (caso.campos.at(2) == QStringLiteral("sim"));
    }

    void existeComum()
    {
        QFETCH(QString, antes);
        QFETCH(QString, caminho);
        QFETCH(bool, existe);
        const auto pasta = driveC(antes);
        QCOMPARE(Arquivo_Existe(QStringLiteral("C:\\") + caminho), existe);
    }

    void caminhoLocal_data()
    {
        // Each part of the path is matched against the disk ignoring case, accented letters
        // included, and takes the spelling found there. A part with no match keeps the spelling
        // given. Once a folder is missing, every later part is kept as given: "Falta" is not on
        // disk, so "dados" after it stays lower case. Where two entries differ only in case, the
        // one spelled exactly as given wins, and "C:\" alone maps to raiz itself.
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("local"); // under QUELVANI_RAIZ
        QTest::newRow("as on disk") << "C:\\Quelvani\\Dados\\rel.txt" << "Quelvani/Dados/rel.txt";
        QTest::newRow("every part in other case") << "C:\\QUELVANI\\dados\\REL.TXT" << "Quelvani/Dados/rel.txt";
        QTest::newRow("accented letters") << "C:\\quelvani\\dados\\RELAÇÃO.TXT" << "Quelvani/Dados/relação.txt";
        // A trailing backslash comes back as a trailing '/'.
        QTest::newRow("folder ending in a backslash") << "C:\\quelvani\\DADOS\\" << "Quelvani/Dados/";
        QTest::newRow("new name keeps its spelling") << "C:\\quelvani\\dados\\Novo.TXT" << "Quelvani/Dados/Novo.TXT";
        QTest::newRow("after a missing folder, as given")
            << "C:\\quelvani\\Falta\\dados\\x" << "Quelvani/Falta/dados/x";
        QTest::newRow("the exact name first") << "C:\\Quelvani\\DADOS\\Dup.txt" << "Quelvani/Dados/Dup.txt";
        QTest::newRow("the exact name first, other spelling")
            << "C:\\Quelvani\\DADOS\\DUP.TXT" << "Quelvani/Dados/DUP.TXT";
        QTest::newRow("the drive's root") << "C:\\" << "";
    }

    // Windows finds each part of a path whatever its case: so does every file operation.
    void caminhoLocal()
    {
        QFETCH(QString, caminho);
        QFETCH(QString, local);
        // Dup.txt and DUP.TXT both exist, which a case-sensitive file system allows, so the
        // exact-spelling rows can tell which one was picked.
        Povoa_Pasta(raiz.path(), QStringLiteral("Quelvani/Dados/ Quelvani/Dados/rel.txt=1 Quelvani/Dados/relação.txt=2 "
                                                "Quelvani/Dados/Dup.txt=3 Quelvani/Dados/DUP.TXT=4"));
        // The result is an absolute path under raiz joined with '/'. For the root row local is
        // empty, so the expected value is raiz followed by '/'.
        QCOMPARE(Caminho_Local(caminho), raiz.path() + QLatin1Char('/') + local);
    }

    void excluiArquivo()
    {
        escreve(raiz.filePath(QStringLiteral("x.txt")), "X");
        QVERIFY(Arquivo_Existe(QStringLiteral("C:\\x.txt")));
        Exclui_Arquivo(QStringLiteral("C:\\x.txt"));
        QVERIFY(!Arquivo_Existe(QStringLiteral("C:\\x.txt")));
        // The second delete finds nothing, and the message carried by EArquivo is the system's own
        // ENOENT text as std::strerror gives it, decoded from the local encoding.
        try {
            Exclui_Arquivo(QStringLiteral("C:\\x.txt"));
            QFAIL("deleting a missing file should fail");
        } catch (const EArquivo &e) {
            QCOMPARE(e.Message(), QString::fromLocal8Bit(std::strerror(ENOENT)));
        }
        // A folder is not a file.
        QVERIFY(QDir(raiz.path()).mkdir(QStringLiteral("pasta")));
        // Arquivo_Existe answers false for a folder even though the path exists.
        QVERIFY(!Arquivo_Existe(QStringLiteral("C:\\pasta")));
    }

    void renomeiaPastaSemSubstituir()
    {
        // ocupada is empty, yet it still blocks the rename: the existing folder is not replaced.
        QVERIFY(QDir(raiz.path()).mkpath(QStringLiteral("velha")));
        QVERIFY(QDir(raiz.path()).mkpath(QStringLiteral("ocupada")));
        escreve(raiz.filePath(QStringLiteral("velha/x.txt")), "X");
        QVERIFY_THROWS_EXCEPTION(EArquivo, Renomeia_Arquivo(QStringLiteral("C:\\velha"),
                                                            QStringLiteral("C:\\ocupada")));
        // velha/x.txt moves along with its folder.
        Renomeia_Arquivo(QStringLiteral("C:\\velha"), QStringLiteral("C:\\nova"));
        QCOMPARE(le(raiz.filePath(QStringLiteral("nova/x.txt"))), QByteArray("X"));
    }

    void curingasNaoSaoNomes()
    {
        // A name with wildcards names no file on Windows, even where POSIX has one.
        escreve(raiz.filePath(QStringLiteral("*.txt")), "E");
        escreve(raiz.filePath(QStringLiteral("a.txt")), "A");
        // Deleting a file literally named *.txt is refused, and so is renaming to a name
        // containing '?'; the reads below check that neither file was touched.
        QVERIFY_THROWS_EXCEPTION(EArquivo, Exclui_Arquivo(QStringLiteral("C:\\*.txt")));
        QVERIFY_THROWS_EXCEPTION(EArquivo, Renomeia_Arquivo(QStringLiteral("C:\\a.txt"),
                                                            QStringLiteral("C:\\?.txt")));
        QCOMPARE(le(raiz.filePath(QStringLiteral("*.txt"))), QByteArray("E"));
        QCOMPARE(le(raiz.filePath(QStringLiteral("a.txt"))), QByteArray("A"));
    }

    void procuraArquivos_data()
    {
        // "*.*" also matches LEIAME and SUB, which have no dot. A leading dot does not hide a
        // file, and folders come back as well, marked with '/'. An empty path, a missing folder or
        // a path ending in a backslash gives an empty list rather than an error.
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QStringList>("nomes"); // folders end in '/'
        // Builds a QStringList from Latin-1 literals to keep the rows short.
        const auto l = [](std::initializer_list<const char *> nomes) {
            QStringList lista;
            for (const char *nome : nomes)
                lista << QString::fromLatin1(nome);
            return lista;
        };
        QTest::newRow("one file, any case") << "C:\\Rel\\rel.txt" << l({"REL.TXT"});
        QTest::newRow("star") << "C:\\Rel\\*.txt" << l({".oculto.txt", "REL.TXT", "rel2.Txt"});
        QTest::newRow("question mark is one character") << "C:\\Rel\\REL?.TXT" << l({"rel2.Txt"});
        QTest::newRow("star dot star takes names without a dot")
            << "C:\\Rel\\*.*" << l({".oculto.txt", "LEIAME", "REL.TXT", "rel2.Txt", "SUB/"});
        QTest::newRow("fragment between stars") << "C:\\Rel\\*EL*" << l({"REL.TXT", "rel2.Txt"});
        QTest::newRow("folders too") << "C:\\Rel\\s*" << l({"SUB/"});
        QTest::newRow("no match") << "C:\\Rel\\*.doc" << QStringList();
        QTest::newRow("missing folder") << "C:\\Nao\\*" << QStringList();
        QTest::newRow("empty path") << "" << QStringList();
        QTest::newRow("folder without a name") << "C:\\Rel\\" << QStringList();
    }

    void procuraArquivos()
    {
        QFETCH(QString, caminho);
        QFETCH(QStringList, nomes);
        // Every row builds the same tree in raiz; mkpath succeeds when the folders already exist,
        // and escreve truncates before writing.
        QDir(raiz.path()).mkpath(QStringLiteral("Rel/SUB"));
        for (const char *nome : {"REL.TXT", "rel2.Txt", ".oculto.txt", "LEIAME"})
            escreve(raiz.filePath(QStringLiteral("Rel/") + QLatin1String(nome)), "x");
        // achados is compared without sorting, so these rows also fix the order: names compared
        // without regard to case, with ".oculto.txt" before the letters.
        QStringList achados;
        for (const Arquivo_Encontrado &a : Procura_Arquivos(caminho))
            achados << a.nome + (a.pasta ? QStringLiteral("/") : QString());
        QCOMPARE(achados, nomes);
    }

    // Search cases the Windows side is held to as well.
    void procuraComum_data()
    {
        // Three fields: starting contents, the pattern under C:\, and the expected names, with
        // folders ending in '/'.
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QStringList>("nomes");
        for (const Caso_Comum &caso : Casos_Comuns(QStringLiteral("procura"), 3))
            QTest::newRow(qPrintable(caso.nome)) << caso.campos.at(0) << caso.campos.at(1)
                                                 << Palavras_Do_Caso(caso.campos.at(2));
    }

    void procuraComum()
    {
        QFETCH(QString, antes);
        QFETCH(QString, padrao);
        QFETCH(QStringList, nomes);
        const auto pasta = driveC(antes);
        QStringList achados;
        for (const Arquivo_Encontrado &a : Procura_Arquivos(QStringLiteral("C:\\") + padrao))
            achados << a.nome + (a.pasta ? QStringLiteral("/") : QString());
        // Sorted so that only the set of names is compared, unlike procuraArquivos; the expected
        // words have to be listed in this case-sensitive sort order.
        achados.sort();
        QCOMPARE(achados, nomes);
    }

    // The system's lock: one holder at a time, in this process or another, and free again
    // as soon as the holder is gone, however it went.
    void travaArquivo()
    {
        const QString caminho = QStringLiteral("C:\\Manutencao.lock");
        {
            const Trava_Arquivo primeira(caminho);
            QCOMPARE(primeira.Situacao(), Trava_Arquivo::Estado::Obtida);
            // A second Trava_Arquivo in the same process is refused while primeira lives; leaving
            // the block destroys it, and the lock can then be obtained again.
            QCOMPARE(Trava_Arquivo(caminho).Situacao(), Trava_Arquivo::Estado::Ocupada);
        }
        QCOMPARE(Trava_Arquivo(caminho).Situacao(), Trava_Arquivo::Estado::Obtida);

        // Another process holds it (flock(1) keeps it while its command runs) until it is
        // killed: nothing is left to clean up.
        QProcess outro;
        // -n makes flock give up instead of waiting if the lock is taken, and the command runs
        // only once the lock is held, so the line "pronta" means the other process holds it. With
        // -o the lock is not passed on to the command, so flock itself stays the holder.
        outro.start(QStringLiteral("flock"),
                    {QStringLiteral("-n"), QStringLiteral("-o"), raiz.filePath(QStringLiteral("Manutencao.lock")),
                     QStringLiteral("-c"), QStringLiteral("echo pronta; exec sleep 300")});
        // Waits up to 60 s for that line before checking anything.
        QVERIFY(outro.waitForReadyRead(60000));
        QCOMPARE(Trava_Arquivo(caminho).Situacao(), Trava_Arquivo::Estado::Ocupada);
        // Ending flock's process tree releases the lock, with no file or marker to remove, and
        // Trava_Arquivo obtains it at once.
        QVERIFY(plataforma().Encerra_Processo(static_cast<pid_t>(outro.processId())));
        QVERIFY(outro.waitForFinished(30000));
        QCOMPARE(Trava_Arquivo(caminho).Situacao(), Trava_Arquivo::Estado::Obtida);

        // The missing folder is not created: the lock reports Falhou, and Falha() holds the
        // system's ENOENT text.
        const Trava_Arquivo semPasta(QStringLiteral("C:\\nao_ha\\Manutencao.lock"));
        QCOMPARE(semPasta.Situacao(), Trava_Arquivo::Estado::Falhou);
        QCOMPARE(semPasta.Falha(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    }

    // The journals' folder, a journal, a lock and a file of passwords: new ones, and ones an
    // earlier version left open to everyone, end up for their owner only, whatever the
    // umask, and keep what they hold. On a drive everyone can go through, as an
    // installation's is, nobody else can then read them or hold the lock.
    void arquivosPrivados()
    {
        // 0x7755 in Qt's permission flags gives the owner rwx and group and others r-x, so other
        // users can pass through the drive. 0x6644 below gives the lock rw-r--r--. Parametros
        // keeps whatever mode the current umask gave it.
        QTemporaryDir drive;
        qputenv("QUELVANI_RAIZ", QFile::encodeName(drive.path()));
        QVERIFY(QFile::setPermissions(drive.path(), QFileDevice::Permissions(0x7755)));
        const QString dados = drive.filePath(QStringLiteral("Quelvani/Dados/"));
        QVERIFY(QDir().mkpath(dados + QStringLiteral("Antiga")));
        escreve(dados + QStringLiteral("Parametros"), "USERID=SYSTEM/DRAVON\r\n");
        escreve(dados + QStringLiteral("Manutencao.lock"), "");
        QVERIFY(QFile::setPermissions(dados + QStringLiteral("Manutencao.lock"), QFileDevice::Permissions(0x6644)));
        // What this test can see: another user reads a file left open.
        const std::optional<bool> outroLeAberto = Outro_Usuario_Consegue({QStringLiteral("cat"), dados + QStringLiteral("Parametros")});
        // An empty result means the test cannot act as another user. Otherwise that user must be
        // able to read the file now, so the false result at the end shows the change is what made
        // it private.
        if (outroLeAberto)
            QVERIFY(*outroLeAberto);

        // With umask 0, no owner-only mode below can come from the umask; it has to come from the
        // functions themselves. Running the loop twice checks that each call also succeeds on a
        // folder or file that is already private.
        const mode_t mascara = ::umask(0);
        for (int vez = 0; vez < 2; ++vez) {
            QString erro;
            QVERIFY2(Cria_Pasta_Privada(QStringLiteral("C:\\Quelvani\\Dados\\Nova"), erro), qPrintable(erro));
            QVERIFY2(Cria_Pasta_Privada(QStringLiteral("C:\\Quelvani\\Dados\\Antiga"), erro), qPrintable(erro));
            QVERIFY2(Cria_Arquivo_Privado(QStringLiteral("C:\\Quelvani\\Dados\\Nova\\Diario.txt"), erro), qPrintable(erro));
            QVERIFY2(Cria_Arquivo_Privado(QStringLiteral("C:\\Quelvani\\Dados\\Parametros"), erro), qPrintable(erro));
        }
        // Both locks are taken while the umask is still 0: the existing one must lose its 0644,
        // and the new one must be created owner-only.
        const Trava_Arquivo trava(QStringLiteral("C:\\Quelvani\\Dados\\Manutencao.lock"));
        const Trava_Arquivo nova(QStringLiteral("C:\\Quelvani\\Dados\\Nova\\Manutencao.lock"));
        ::umask(mascara);
        QCOMPARE(trava.Situacao(), Trava_Arquivo::Estado::Obtida);
        QCOMPARE(nova.Situacao(), Trava_Arquivo::Estado::Obtida);
        QCOMPARE(Modo(dados + QStringLiteral("Nova")), 0700);
        QCOMPARE(Modo(dados + QStringLiteral("Antiga")), 0700);
        QCOMPARE(Modo(dados + QStringLiteral("Nova/Diario.txt")), 0600);
        QCOMPARE(Modo(dados + QStringLiteral("Nova/Manutencao.lock")), 0600);
        QCOMPARE(Modo(dados + QStringLiteral("Manutencao.lock")), 0600);
        QCOMPARE(Modo(dados + QStringLiteral("Parametros")), 0600);
        // Contents survive: the new journal is empty and Parametros keeps its bytes.
        QCOMPARE(le(dados + QStringLiteral("Nova/Diario.txt")), QByteArray());
        QCOMPARE(le(dados + QStringLiteral("Parametros")), QByteArray("USERID=SYSTEM/DRAVON\r\n"));

        if (!outroLeAberto)
            QSKIP("this test cannot act as another user");
        // Another user can now neither read Parametros nor take even a shared, non-blocking flock
        // on either lock file.
        QCOMPARE(Outro_Usuario_Consegue({QStringLiteral("cat"), dados + QStringLiteral("Parametros")}), false);
        for (const QString &trava : {QStringLiteral("Manutencao.lock"), QStringLiteral("Nova/Manutencao.lock")})
            QCOMPARE(Outro_Usuario_Consegue({QStringLiteral("flock"), QStringLiteral("-n"), QStringLiteral("-s"),
                                             dados + trava, QStringLiteral("true")}),
                     false);
    }

    void arquivosPrivadosQueNaoSeCriam_data()
    {
        // erro is the errno whose strerror text the failed call must give back; pasta picks
        // Cria_Pasta_Privada over Cria_Arquivo_Privado.
        QTest::addColumn<bool>("pasta");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<int>("erro");
        QTest::newRow("folder without its parent") << true << QStringLiteral("C:\\nao_ha\\Manutencao") << ENOENT;
        QTest::newRow("a file where the folder should be") << true << QStringLiteral("C:\\arquivo") << ENOTDIR;
        QTest::newRow("file without its folder") << false << QStringLiteral("C:\\nao_ha\\Parametros") << ENOENT;
        QTest::newRow("a folder where the file should be") << false << QStringLiteral("C:\\pasta") << EISDIR;
    }

    void arquivosPrivadosQueNaoSeCriam()
    {
        QFETCH(bool, pasta);
        QFETCH(QString, caminho);
        QFETCH(int, erro);
        // The drive holds a file named arquivo and a folder named pasta, so the rows can collide
        // with them.
        QTemporaryDir drive;
        qputenv("QUELVANI_RAIZ", QFile::encodeName(drive.path()));
        escreve(drive.filePath(QStringLiteral("arquivo")), "x");
        QVERIFY(QDir().mkpath(drive.filePath(QStringLiteral("pasta"))));
        QString motivo;
        QVERIFY(!(pasta ? Cria_Pasta_Privada(caminho, motivo) : Cria_Arquivo_Privado(caminho, motivo)));
        QCOMPARE(motivo, QString::fromLocal8Bit(std::strerror(erro)));
        // A failure creates nothing: no missing parent is made, and the file where a folder was
        // asked for keeps its content.
        QVERIFY(!QFileInfo::exists(drive.filePath(QStringLiteral("nao_ha"))));
        QCOMPARE(le(drive.filePath(QStringLiteral("arquivo"))), QByteArray("x"));
    }

    void encerraArvoreDeProcessos()
    {
        // A shell with a child and a grandchild, as a client that started helpers.
        QProcess processo;
        // The outer shell starts an inner shell in the background, which backgrounds a sleep and
        // waits for it; the outer shell then runs its own sleep. The inner shell, the inner sleep
        // and the outer sleep make three descendants.
        processo.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                              QStringLiteral("sh -c 'sleep 300 & wait' & sleep 300; wait")});
        QVERIFY(processo.waitForStarted());
        const pid_t pid = static_cast<pid_t>(processo.processId());
        // Walks the tree breadth-first with pgrep -P: each child found is appended to arvore, so
        // the loop visits it in turn, and the root is dropped at the end. For root 100 with child
        // 101 and grandchild 102, arvore grows to [100,101,102] and [101,102] is returned.
        const auto descendentesDe = [](pid_t raiz) {
            QList<pid_t> arvore{raiz};
            for (qsizetype i = 0; i < arvore.size(); ++i) {
                QProcess ps;
                ps.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(arvore.at(i))});
                ps.waitForFinished();
                for (const QByteArray &linha : ps.readAllStandardOutput().split('\n'))
                    if (!linha.isEmpty())
                        arvore << linha.toInt();
            }
            arvore.removeFirst();
            return arvore;
        };
        // Two children and a grandchild, once the shells have started them.
        QTRY_COMPARE_WITH_TIMEOUT(descendentesDe(pid).size(), 3, 60000);
        // The list is taken before ending the tree, because the ended processes disappear from
        // pgrep's answers afterwards.
        const QList<pid_t> descendentes = descendentesDe(pid);

        QVERIFY(plataforma().Encerra_Processo(pid));
        QVERIFY(processo.waitForFinished(30000));
        // The shell ends by a signal, which QProcess reports as CrashExit.
        QCOMPARE(processo.exitStatus(), QProcess::CrashExit);
        // Each descendant must end too, not just the root. vivo treats a zombie as ended, because
        // reaping it is up to its parent.
        for (pid_t filho : descendentes)
            QTRY_VERIFY_WITH_TIMEOUT(!vivo(filho), 30000);
        // Once the tree is gone Encerra_Processo reports false, and pid 0 is refused as well.
        QVERIFY(!plataforma().Encerra_Processo(pid));
        QVERIFY(!plataforma().Encerra_Processo(0));
    }

    void naoEncerraQuemARoda_data()
    {
        // The inner shell expands each target: 0 asks the helper to end itself, $$ is the inner
        // shell's pid, and $1 is the outer shell's pid, which the outer shell passes in.
        QTest::addColumn<QString>("alvo");
        QTest::newRow("itself") << QStringLiteral("0");
        QTest::newRow("the shell it runs under") << QStringLiteral("$$");
        QTest::newRow("the shell that started that one") << QStringLiteral("$1");
    }

    // This program, under two shells of the test's own, asked to end its own tree or one
    // it runs under: nothing is ended, and it says so.
    void naoEncerraQuemARoda()
    {
        QFETCH(QString, alvo);
        QProcess processo;
        // The outer shell's $0 is this test binary's path. The outer shell hands that path and its
        // own pid to the inner shell, which runs the binary with --encerra and then sleeps; the
        // helper prints one line, 0 when nothing was ended.
        processo.start(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("sh -c '\"$0\" --encerra %1; sleep 300' \"$0\" $$; sleep 300").arg(alvo),
                        QCoreApplication::applicationFilePath()});
        QVERIFY(processo.waitForStarted());
        // On timeout, the failure message shows whatever the helper wrote to stderr.
        QVERIFY2(processo.waitForReadyRead(60000), processo.readAllStandardError().constData());
        QCOMPARE(processo.readLine().trimmed(), QByteArray("0"));
        // The outer shell is still running, so the helper did not end the tree it runs under.
        QCOMPARE(processo.state(), QProcess::Running);
        // The test runs under neither shell: it ends them.
        QVERIFY(plataforma().Encerra_Processo(static_cast<pid_t>(processo.processId())));
        QVERIFY(processo.waitForFinished(30000));
    }
};

// Besides the tests, the program that tries to end a tree: --encerra <pid>, 0 for itself.
int main(int argc, char *argv[])
{
    // Helper mode runs before any QCoreApplication or test object exists. toInt gives 0 for text
    // it cannot read, and that, like 0 itself, targets this process. It prints 1 when
    // Encerra_Processo reports success, otherwise 0.
    if (argc == 3 && qstrcmp(argv[1], "--encerra") == 0) {
        const pid_t alvo = static_cast<pid_t>(QByteArray(argv[2]).toInt());
        std::printf("%d\n", plataforma().Encerra_Processo(alvo > 0 ? alvo : ::getpid()) ? 1 : 0);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestePlataforma teste;
    // Records this source's folder for QFINDTESTDATA; qExec then runs the test slots, and the .moc
    // include at the end is needed because the Q_OBJECT class is declared in this .cpp.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_plataforma.moc"
