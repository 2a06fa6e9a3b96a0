/*
 * Tests how Gera_Backup writes the installation's seven backup and restore files, each slot in a
 * temporary root that Caminho_Local maps the program's Windows-style data folder path onto. init
 * builds a fresh root, globals, test database and data module behind the global dm, and cleanup
 * removes them in reverse order, so every slot starts from the same files and parameter table.
 * Expected contents come from the stock example set or from arquivosDe, which rebuilds the seven
 * files from a Variante so that a row can change one value. Failure slots check the one recorded
 * dialog, the termination flag and which files stay on disk, and the last slots call Grava_Linha
 * and Linhas_Arquivo directly.
 */
#include "apoio/base_teste.h"
#include "apoio/dialogos_gravados.h"
#include "apoio/outro_usuario.h"
#include "apoio/scripts_backup.h"
#include "backup/gera_backup.h"
#include "data/data_module.h"
#include "shared/excecao.h"
#include "shared/globais.h"
#include "shared/plataforma.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Fixed start of every failure dialog; the tests append the file name (empty when none is set
// yet), a blank line and the error text.
const QString inicio248 = u"BACKUP/RESTORE\r\n\r\nNão foi possivel localizar, alterar ou criar "
                          u"este arquivo de Backup/Restore!\r\n\r\n"_s;

// The same seven files for other work values, for the rows that vary one of them.
struct Variante {
    QByteArray pastaBackup = "D:\\Copias\\Quelvani\\";
    QByteArray prefixo = "rem ";
    QByteArray dumpBackup = "215-POMARELLA.DMP";
    QByteArray empresa = "POMARELLA";
    QByteArray pastaAdm;
};

// Builds the seven expected files in Arquivos_Backup order: the parameter file copied unchanged
// from the example, the backup script (export, then a copy of the dump to pastaBackup under
// dumpBackup), three periodic scripts, then the restore script and the user SQL script, where
// every line starts with prefixo. With the defaults, the first periodic script copies the dump to
// pastaBackup plus empresa plus "-1M.DMP".
QByteArrayList arquivosDe(const Variante &v)
{
    // Every export copy reads from this fixed dump path; only the restore script copies the other
    // way, from pastaBackup's X.DMP back to this path.
    const QByteArray dump = "C:\\app\\quelvani\\product\\21c\\admin\\XE\\dpdump\\X.DMP";
    auto copia = [&](const QByteArray &pasta, const QByteArray &nome) {
        return "COPY /y \"" + dump + "\" \"" + pasta + nome + "\"\r\n";
    };
    // Each periodic script exports and copies the dump under empresa plus its suffix. A non-empty
    // pastaAdm adds a second, identical copy to that folder, and an empty one leaves a single copy
    // line.
    auto periodico = [&](const QByteArray &sufixo) {
        QByteArray a = "EXPDP parfile=Parametros\r\n" + copia(v.pastaBackup, v.empresa + sufixo);
        if (!v.pastaAdm.isEmpty())
            a += copia(v.pastaAdm, v.empresa + sufixo);
        return a;
    };
    const QByteArray &p = v.prefixo;
    return {
        exemploPomarella.at(0),
        "EXPDP parfile=Parametros\r\n" + copia(v.pastaBackup, v.dumpBackup),
        periodico("-1M.DMP"),
        periodico("-2T.DMP"),
        periodico("-3N.DMP"),
        p + "COPY /y \"" + v.pastaBackup + "X.DMP\" \"" + dump + "\"\r\n" + p
            + "SQLPLUS @Drop_Create_User.sql\r\n" + p + "IMPDP parfile=Parametros\r\n" + p
            + "PAUSE\r\n",
        p + "SYSTEM/DRAVON\r\n" + p + "ALTER SESSION SET \"_ORACLE_SCRIPT\" = TRUE;\r\n" + p
            + "DROP USER TARNELO CASCADE;\r\n" + p
            + "CREATE USER TARNELO IDENTIFIED BY VELQUOR DEFAULT TABLESPACE USERS TEMPORARY "
              "TABLESPACE TEMP QUOTA UNLIMITED ON USERS;\r\n"
            + p + "GRANT DBA TO TARNELO;\r\n" + p + "EXIT;\r\n",
    };
}

// Platform text for an errno code, which the dialog's error part is expected to carry, such as
// ENOENT for a missing folder.
QString erroDoSistema(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

} // namespace

class TstGeraBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void arquivos_data();
    void arquivos();
    void segundaChamadaSobrescreve();
    void senhasSoParaAdministradores();
    void falhas_data();
    void falhas();
    void falhaNoMeioGuardaOsAnteriores();
    void discoCheioGuardaOsScriptsAntigos();
    void linhas_data();
    void linhas();
    void tipoDeLinhaDesconhecido();

private:
    // Path of a file in the mapped data folder, joined with a forward slash.
    QString local(const QString &nome) const { return dados_ + u'/' + nome; }
    QByteArray le(const QString &nome) const;
    QStringList presentes() const;

    // Owns the temporary root; resetting it in cleanup deletes every file a slot wrote.
    std::unique_ptr<QTemporaryDir> raiz_;
    // Data module that the global dm points at during one slot.
    std::unique_ptr<Tdm> modulo_;
    // Mapped data folder, where Gera_Backup writes.
    QString dados_;
};

void TstGeraBackup::init()
{
    // Without this, globals such as the support and termination flags would carry over from the
    // previous slot.
    Reinicia_Globais();
    raiz_ = std::make_unique<QTemporaryDir>();
    QVERIFY(raiz_->isValid());
    // Caminho_Local maps Windows paths under this root, so the variable must be set before the
    // data folder is asked for.
    qputenv("QUELVANI_RAIZ", QFile::encodeName(raiz_->path()));
    QVERIFY(QDir(raiz_->path()).mkpath(u"Quelvani/Dados"_s));
    dados_ = Caminho_Local(u"C:\\Quelvani\\Dados"_s);
    // Guards the mapping; with a wrong root the slots would write outside the temporary folder.
    QCOMPARE(dados_, raiz_->path() + u"/Quelvani/Dados"_s);
    // Fresh test database with the stock parameter table, because many rows alter or drop it.
    BaseTeste::Instancia().Recria();
    modulo_ = std::make_unique<Tdm>();
    dm = modulo_.get();
}

void TstGeraBackup::cleanup()
{
    // dm is cleared before the module is destroyed so no dangling pointer remains, and the
    // variable is unset before the root goes so nothing maps into a deleted folder.
    dm = nullptr;
    modulo_.reset();
    qunsetenv("QUELVANI_RAIZ");
    raiz_.reset();
    Reinicia_Globais();
}

QByteArray TstGeraBackup::le(const QString &nome) const
{
    QFile f(local(nome));
    // On failure this returns a marker naming the file instead of empty bytes, so a missing file
    // never matches an empty expected content and the failed compare shows which file it was.
    if (!f.open(QIODevice::ReadOnly))
        return "<cannot open " + nome.toUtf8() + '>';
    return f.readAll();
}

QStringList TstGeraBackup::presentes() const
{
    // Lists files only, sorted by name: directories, such as the one falhaNoMeioGuardaOsAnteriores
    // makes under a script's name, are left out, while any leftover temporary file would show up.
    return QDir(dados_).entryList(QDir::Files, QDir::Name);
}

void TstGeraBackup::arquivos_data()
{
    QTest::addColumn<QString>("preparo"); // SQL run before the call
    QTest::addColumn<bool>("suporte");
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QByteArrayList>("esperado");

    const QString manutencao = u"Manutenção"_s;
    // Rows that must not read the parameter table lose it.
    const QString semTabela = u"drop table PRM_GER"_s;

    // Stock example: untouched table, ordinary workstation, maintenance module.
    QTest::newRow("update tool, ordinary company") << QString() << false << manutencao
                                                  << u"Pomarella"_s << exemploPomarella;
    {
        Variante v;
        v.empresa = "SERRA_VERDE";
        v.dumpBackup = "215-SERRA_VERDE.DMP";
        // Only this company's rows gain a second copy line in each periodic script, to pastaAdm.
        v.pastaAdm = "\\\\ADMSERRAVERDE\\Backup\\Quelvani\\";
        QTest::newRow("ordinal 24: periodic dumps also to its administration server")
            << QString() << false << manutencao << u"Serra_Verde"_s << arquivosDe(v);
    }
    {
        Variante v;
        v.pastaBackup = "C:\\Bases\\";
        v.prefixo = "";
        v.dumpBackup = "X.DMP";
        v.empresa = "SERRA_VERDE";
        QTest::newRow("support workstation: C:\\Bases, X.DMP, active restore, no second copy")
            << semTabela << true << manutencao << u"Serra_Verde"_s << arquivosDe(v);
    }
    {
        Variante v;
        // The value 'D:\Copias\' plus the appended subfolder gives a doubled backslash between
        // them; nothing is trimmed.
        v.pastaBackup = "D:\\Copias\\\\Quelvani\\";
        QTest::newRow("PST_BKP ending in a backslash is joined as it is")
            << u"update PRM_GER set PST_BKP = 'D:\\Copias\\'"_s << false << manutencao
            << u"Pomarella"_s << arquivosDe(v);
    }
    {
        Variante v;
        // With no value, the folder is the empty string plus the appended subfolder, so the path
        // starts with a single backslash.
        v.pastaBackup = "\\Quelvani\\";
        QTest::newRow("empty parameter table") << u"delete from PRM_GER"_s << false
                                               << manutencao << u"Pomarella"_s << arquivosDe(v);
        QTest::newRow("null PST_BKP") << u"update PRM_GER set PST_BKP = null"_s << false
                                      << manutencao << u"Pomarella"_s << arquivosDe(v);
    }
    {
        Variante v;
        v.pastaBackup = "E:\\Primeira\\Quelvani\\";
        // The first inserted row decides, so E:\Primeira wins over F:\Segunda.
        QTest::newRow("several rows: the first one counts")
            << u"delete from PRM_GER; insert into PRM_GER values ('E:\\Primeira')"_s
               u"; insert into PRM_GER values ('F:\\Segunda')"_s
            << false << manutencao << u"Pomarella"_s << arquivosDe(v);
    }
    {
        Variante v;
        // An empty company leaves the dump name as version, hyphen and ".DMP", and the periodic
        // names as the bare suffixes.
        v.empresa = "";
        v.dumpBackup = "215-.DMP";
        QTest::newRow("empty company") << QString() << false << manutencao << QString()
                                       << arquivosDe(v);
    }
    {
        // Only a to z change case; the accented letters reach the file in Windows-1252.
        Variante v;
        v.empresa = "PRODU\xE7\xE3O";
        v.dumpBackup = "215-PRODU\xE7\xE3O.DMP";
        QTest::newRow("accented company") << QString() << false << manutencao << u"Produção"_s
                                          << arquivosDe(v);
    }
    {
        Variante v;
        v.pastaBackup = "";
        // The dropped table proves that another module never reads PST_BKP; with no folder, each
        // copy target is just the file name.
        QTest::newRow("other module: no backup folder, no query")
            << semTabela << false << u"Quelvani Estoque"_s << u"Pomarella"_s << arquivosDe(v);
    }
}

void TstGeraBackup::arquivos()
{
    QFETCH(QString, preparo);
    QFETCH(bool, suporte);
    QFETCH(QString, modulo);
    QFETCH(QString, empresa);
    QFETCH(QByteArrayList, esperado);
    // An empty preparo keeps the stock table.
    if (!preparo.isEmpty())
        BaseTeste::Instancia().Sql(preparo);
    // Gera_Backup reads this, and Reinicia_Globais resets it in the next init.
    Acesso_Suporte = suporte;

    // Records dialogs instead of showing them; a successful call must record none.
    DialogosGravados dialogos;
    Gera_Backup(modulo, u"215"_s, empresa);

    QCOMPARE(dialogos.Pedidos().size(), 0);
    // A successful call never asks the program to end.
    QVERIFY(!Terminacao_Pedida);
    // A sorted copy compared with the name-sorted listing proves that exactly these files exist,
    // with none missing and none extra.
    QStringList ordenados = Arquivos_Backup;
    ordenados.sort();
    QCOMPARE(presentes(), ordenados);
    for (qsizetype i = 0; i < Arquivos_Backup.size(); ++i) {
        const QByteArray conteudo = le(Arquivos_Backup.at(i));
        // Prints both contents whole before the compare, so a mismatch in a long script can be
        // read line by line.
        if (conteudo != esperado.at(i))
            qInfo().noquote() << Arquivos_Backup.at(i) << "differs:\n" << conteudo << "\nexpected:\n"
                              << esperado.at(i);
        QCOMPARE(conteudo, esperado.at(i));
    }
}

void TstGeraBackup::segundaChamadaSobrescreve()
{
    // A stale, longer file from an older release must not leave a tail behind.
    {
        QFile velho(local(u"0-Restore.bat"_s));
        QVERIFY(velho.open(QIODevice::WriteOnly));
        // 4096 bytes, longer than the generated restore script, so a write that did not truncate
        // would leave trailing x's for the compare to catch.
        velho.write(QByteArray(4096, 'x'));
    }
    DialogosGravados dialogos;
    Gera_Backup(u"Manutenção"_s, u"215"_s, u"Pomarella"_s);
    // A second call over the files of the first must give the same bytes.
    Gera_Backup(u"Manutenção"_s, u"215"_s, u"Pomarella"_s);
    QCOMPARE(dialogos.Pedidos().size(), 0);
    for (qsizetype i = 0; i < Arquivos_Backup.size(); ++i)
        QCOMPARE(le(Arquivos_Backup.at(i)), exemploPomarella.at(i));

    // The next call writes the values it finds then, whole.
    BaseTeste::Instancia().Sql(u"update PRM_GER set PST_BKP = 'E:\\Outra'"_s);
    // A new version 216 and a new folder; the dump name and every path change with them.
    Gera_Backup(u"Manutenção"_s, u"216"_s, u"Pomarella"_s);
    Variante v;
    v.pastaBackup = "E:\\Outra\\Quelvani\\";
    v.dumpBackup = "216-POMARELLA.DMP";
    const QByteArrayList esperado = arquivosDe(v);
    for (qsizetype i = 0; i < Arquivos_Backup.size(); ++i)
        QCOMPARE(le(Arquivos_Backup.at(i)), esperado.at(i));
    QCOMPARE(dialogos.Pedidos().size(), 0);
}

// The two files with passwords (SYSTEM's in the parameter file, the schema owner's in the
// user script) are for administrators only, also when an earlier version left them open;
// the batch files stay as the system makes them. Another user of the computer cannot read
// them.
void TstGeraBackup::senhasSoParaAdministradores()
{
    // Lets other users into the temporary root, so that only each file's own mode decides whether
    // another user can read it.
    QVERIFY(QFile::setPermissions(raiz_->path(), QFileDevice::Permissions(0x7755)));
    {
        QFile velho(local(u"Drop_Create_User.sql"_s));
        QVERIFY(velho.open(QIODevice::WriteOnly));
        // The old password file starts out readable by group and others, and generation must
        // narrow it.
        QVERIFY(velho.setPermissions(QFileDevice::Permissions(0x6644)));
    }
    // umask can only be read by setting it, so it is set to 0 and restored at once; batch files
    // are expected at 0666 minus this mask, for example 0644 for a mask of 022.
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    DialogosGravados dialogos;
    Gera_Backup(u"Manutenção"_s, u"215"_s, u"Pomarella"_s);
    QCOMPARE(dialogos.Pedidos().size(), 0);
    for (qsizetype i = 0; i < Arquivos_Backup.size(); ++i) {
        const QString &nome = Arquivos_Backup.at(i);
        const bool senha = nome == u"Parametros"_s || nome == u"Drop_Create_User.sql"_s;
        QCOMPARE(le(nome), exemploPomarella.at(i));
        // Password files end at 0600 whatever the mask; the others keep the mode of a newly
        // created file.
        QCOMPARE(Modo(local(nome)), senha ? 0600 : int(0666 & ~mascara));
        // Runs cat as another user; an empty result means this could not be tried here, and the
        // check is skipped.
        if (const std::optional<bool> outro = Outro_Usuario_Consegue({u"cat"_s, local(nome)}))
            QCOMPARE(*outro, !senha);
    }
}

void TstGeraBackup::falhas_data()
{
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<bool>("semPasta");
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("erro"); // the error text after the fixed text of the dialog

    const QString manutencao = u"Manutenção"_s;
    // The missing folder is reported against the first file, Parametros, and the folder is not
    // recreated.
    QTest::newRow("missing data folder: not created")
        << QString() << true << manutencao << u"Pomarella"_s
        << u"Parametros\r\n\r\n"_s + erroDoSistema(ENOENT);
    // Text that names no known company fails before any file name is set, hence the empty name.
    QTest::newRow("unknown company text")
        << QString() << false << manutencao << u"Abc"_s
        << u"\r\n\r\nParâmetro - StrToTQuelvani: 'Parâmetro Inválido: '"_s;
    // A quote would close the quoted COPY path in the batch files; the check runs on the joined
    // folder, subfolder included.
    QTest::newRow("quote in PST_BKP would leave the quoted path")
        << u"update PRM_GER set PST_BKP = 'D:\\Cop\"ias'"_s << false << manutencao
        << u"Pomarella"_s
        << u"\r\n\r\nCaractere inválido em pasta de backup: D:\\Cop\"ias\\Quelvani\\"_s;
    // chr(13) || chr(10) puts CR LF inside the value, which in a batch file would begin a new
    // command line.
    QTest::newRow("line break in PST_BKP would start a command")
        << u"update PRM_GER set PST_BKP = 'D:\\Copias' || chr(13) || chr(10) || 'del C:\\*'"_s
        << false << manutencao << u"Pomarella"_s
        << u"\r\n\r\nCaractere inválido em pasta de backup: D:\\Copias\r\ndel C:\\*\\Quelvani\\"_s;
    // Windows-1252 has no 'Ł': it would reach the batch files as '?', a wildcard.
    QTest::newRow("character outside Windows-1252 in PST_BKP")
        << u"update PRM_GER set PST_BKP = 'D:\\Cópias Łódź'"_s << false << manutencao
        << u"Pomarella"_s
        << u"\r\n\r\nCaractere inválido em pasta de backup: D:\\Cópias Łódź\\Quelvani\\"_s;
    QTest::newRow("wildcard in PST_BKP")
        << u"update PRM_GER set PST_BKP = 'D:\\Cop*'"_s << false << manutencao << u"Pomarella"_s
        << u"\r\n\r\nCaractere inválido em pasta de backup: D:\\Cop*\\Quelvani\\"_s;
    // Null expected text: the server's wording is not fixed, so falhas checks only its start and
    // the table name.
    QTest::newRow("parameter table missing") << u"drop table PRM_GER"_s << false << manutencao
                                             << u"Pomarella"_s << QString(); // server's text
}

void TstGeraBackup::falhas()
{
    QFETCH(QString, preparo);
    QFETCH(bool, semPasta);
    QFETCH(QString, modulo);
    QFETCH(QString, empresa);
    QFETCH(QString, erro);
    if (!preparo.isEmpty())
        BaseTeste::Instancia().Sql(preparo);
    // removeRecursively deletes the data folder that init created.
    if (semPasta)
        QVERIFY(QDir(dados_).removeRecursively());

    DialogosGravados dialogos;
    Gera_Backup(modulo, u"215"_s, empresa);

    QCOMPARE(dialogos.Pedidos().size(), 1);
    const PedidoDialogo &d = dialogos.Pedidos().first();
    QCOMPARE(d.tipo, TipoDialogo::Informacao);
    QCOMPARE(d.botoes, QList<BotaoDialogo>{BotaoDialogo::OK});
    // Null, not empty, marks the rows that carry the server's text.
    if (erro.isNull()) {
        // The database's own message, after an empty file name.
        QVERIFY2(d.texto.startsWith(inicio248 + u"\r\n\r\n"_s), qPrintable(d.texto));
        QVERIFY2(d.texto.contains(u"prm_ger"_s, Qt::CaseInsensitive), qPrintable(d.texto));
    } else {
        QCOMPARE(d.texto, inicio248 + erro);
    }
    // Every failure asks the program to end.
    QVERIFY(Terminacao_Pedida);
    // A failed call neither creates the folder nor removes it.
    QCOMPARE(QDir(dados_).exists(), !semPasta);
    // None of the seven files, and no temporary file, is left behind.
    QCOMPARE(presentes(), QStringList());
}

void TstGeraBackup::falhaNoMeioGuardaOsAnteriores()
{
    // The restore file cannot be created; the SQL script after it keeps its old content.
    QVERIFY(QDir(dados_).mkdir(u"0-Restore.bat"_s));
    {
        QFile velho(local(u"Drop_Create_User.sql"_s));
        QVERIFY(velho.open(QIODevice::WriteOnly));
        velho.write("antigo\r\n");
    }

    DialogosGravados dialogos;
    Gera_Backup(u"Manutenção"_s, u"215"_s, u"Pomarella"_s);

    QCOMPARE(dialogos.Pedidos().size(), 1);
    QCOMPARE(dialogos.Pedidos().first().texto,
             inicio248 + u"0-Restore.bat\r\n\r\n"_s + erroDoSistema(EISDIR));
    QVERIFY(Terminacao_Pedida);
    // The five files before the restore script were written in full; writing stops at the first
    // failure.
    for (qsizetype i = 0; i < 5; ++i)
        QCOMPARE(le(Arquivos_Backup.at(i)), exemploPomarella.at(i));
    QCOMPARE(le(u"Drop_Create_User.sql"_s), QByteArray("antigo\r\n"));
    // The new restore script written beside the folder did not stay either.
    QStringList restantes = Arquivos_Backup;
    // 0-Restore.bat is a directory here and entryList skips it; every other name must be present,
    // with no extra temporary file.
    restantes.removeOne(u"0-Restore.bat"_s);
    restantes.sort();
    QCOMPARE(presentes(), restantes);
}

void TstGeraBackup::discoCheioGuardaOsScriptsAntigos()
{
    // The installation's scripts of the version before, and a disk that takes 64 bytes more
    // of any file: the first script (90 bytes) cannot be written whole.
    for (const QString &nome : Arquivos_Backup) {
        QFile velho(local(nome));
        QVERIFY(velho.open(QIODevice::WriteOnly));
        velho.write("antigo 214\r\n");
    }
    // Keeps the current file size limit so it can be put back after the call.
    rlimit anterior{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &anterior), 0);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with the signal
    // ignored, the write fails with EFBIG instead.
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = anterior;
    // 64 bytes, below the 90 of the first script written.
    limite.rlim_cur = 64;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    DialogosGravados dialogos;
    Gera_Backup(u"Manutenção"_s, u"215"_s, u"Pomarella"_s);
    ::setrlimit(RLIMIT_FSIZE, &anterior);
    std::signal(SIGXFSZ, sinal);

    // Only the first file, Parametros, is reported; nothing after it is attempted.
    QCOMPARE(dialogos.Pedidos().size(), 1);
    QCOMPARE(dialogos.Pedidos().first().texto,
             inicio248 + u"Parametros\r\n\r\n"_s + erroDoSistema(EFBIG));
    // Every script is still the old one, whole; nothing half written is left beside them.
    for (const QString &nome : Arquivos_Backup)
        QCOMPARE(le(nome), QByteArray("antigo 214\r\n"));
    QStringList ordenados = Arquivos_Backup;
    ordenados.sort();
    QCOMPARE(presentes(), ordenados);
}

void TstGeraBackup::linhas_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("prefixo");
    QTest::addColumn<QString>("segunda");
    QTest::addColumn<QStringList>("esperado");

    const QString rem = u"rem "_s;
    QTest::newRow("sqlplus") << Ordinal(TQuelvani::bkpSqlplus) << rem << QString()
                             << QStringList{u"rem SQLPLUS @S.sql"_s};
    QTest::newRow("expdp") << Ordinal(TQuelvani::bkpExpdp) << rem << QString()
                           << QStringList{u"rem EXPDP parfile=P"_s};
    QTest::newRow("impdp without prefix") << Ordinal(TQuelvani::bkpImpdp) << QString() << QString()
                                          << QStringList{u"IMPDP parfile=P"_s};
    QTest::newRow("pause") << Ordinal(TQuelvani::bkpPause) << rem << QString()
                           << QStringList{u"rem PAUSE"_s};
    // Copy lines take no prefix: they copy the origin name from Pasta_Dump to the destination name
    // in Pasta_Backup.
    QTest::newRow("copy ignores the prefix")
        << Ordinal(TQuelvani::bkpCopia) << rem << QString()
        << QStringList{u"COPY /y \"C:\\dump\\O.DMP\" \"D:\\bkp\\D.DMP\""_s};
    QTest::newRow("copy to a second folder")
        << Ordinal(TQuelvani::bkpCopia) << QString() << u"\\\\adm\\x\\"_s
        << QStringList{u"COPY /y \"C:\\dump\\O.DMP\" \"D:\\bkp\\D.DMP\""_s,
                       u"COPY /y \"C:\\dump\\O.DMP\" \"\\\\adm\\x\\D.DMP\""_s};
    // Restore copies the origin name from Pasta_Backup back to Pasta_Dump, keeps the prefix and
    // ignores the second folder.
    QTest::newRow("restore copies back under the source name")
        << Ordinal(TQuelvani::bkpRestaura) << rem << u"\\\\adm\\x\\"_s
        << QStringList{u"rem COPY /y \"D:\\bkp\\O.DMP\" \"C:\\dump\\O.DMP\""_s};
    // The text kind writes the origin name alone, with no prefix.
    QTest::newRow("text as given") << Ordinal(TQuelvani::bkpTexto) << rem << QString()
                                   << QStringList{u"O.DMP"_s};
}

void TstGeraBackup::linhas()
{
    QFETCH(int, tipo);
    QFETCH(QString, prefixo);
    QFETCH(QString, segunda);
    QFETCH(QStringList, esperado);
    ParametrosBackup p;
    p.Pasta_Dump = u"C:\\dump\\"_s;
    p.Pasta_Backup = u"D:\\bkp\\"_s;
    p.Arquivo_Sql = u"S.sql"_s;
    p.Arquivo_Parametros = u"P"_s;

    // An existing line checks that Grava_Linha appends and leaves earlier lines alone.
    QStringList linhas{u"anterior"_s};
    Grava_Linha(linhas, p, QuelvaniDeOrdinal(tipo), prefixo, u"O.DMP"_s, u"D.DMP"_s, segunda);
    QCOMPARE(linhas, QStringList{u"anterior"_s} + esperado);
}

void TstGeraBackup::tipoDeLinhaDesconhecido()
{
    QStringList linhas;
    // Nda is no line kind, so the call throws and appends nothing.
    QVERIFY_THROWS_EXCEPTION(Excecao, Grava_Linha(linhas, ParametrosBackup(), TQuelvani::Nda,
                                                  QString(), QString(), QString(), QString()));
    QVERIFY(linhas.isEmpty());
    // A file name outside the seven has no line list, and the call throws.
    QVERIFY_THROWS_EXCEPTION(Excecao, Linhas_Arquivo(ParametrosBackup(), u"Outro.bat"_s));
}

QTEST_MAIN(TstGeraBackup)
#include "tst_gera_backup.moc"
