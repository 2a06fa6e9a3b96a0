#include "apoio/wine.h"

#include "apoio/base_teste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStringDecoder>

#include <stdexcept>

namespace {

const QString Wine = QStringLiteral(MANUTENCAO_WINE);

void exige(bool condicao, const QString &falha)
{
    if (!condicao)
        throw std::runtime_error(falha.toStdString());
}

} // namespace

PrefixoWine &PrefixoWine::Instancia()
{
    static PrefixoWine prefixo;
    return prefixo;
}

PrefixoWine::PrefixoWine()
{
    exige(prefixo_.isValid(), QStringLiteral("no folder for the Wine prefix"));
    driveC_ = prefixo_.filePath(QStringLiteral("drive_c"));
    // A new prefix: Windows' folders and registry, in a few seconds.
    Resultado inicio = Executa({QStringLiteral("wineboot"), QStringLiteral("--init")}, 120000);
    exige(inicio.codigo == 0 && QFileInfo::exists(driveC_),
          QStringLiteral("wineboot failed: ") + QString::fromLocal8Bit(inicio.erro));
    // Wine has neither Arial nor Tahoma, the faces the program and Windows' dialogs use:
    // with their metric twin in their place the captions fit as on Windows.
    for (const QString &face : {QStringLiteral("Arial"), QStringLiteral("Tahoma")})
        Executa({QStringLiteral("reg"), QStringLiteral("add"),
                 QStringLiteral("HKCU\\Software\\Wine\\Fonts\\Replacements"), QStringLiteral("/v"), face,
                 QStringLiteral("/t"), QStringLiteral("REG_SZ"), QStringLiteral("/d"),
                 QStringLiteral("Liberation Sans"), QStringLiteral("/f")});

    // The package as the technician unzips it, into a local folder of C:.
    const QDir windows(QStringLiteral(MANUTENCAO_WINDOWS));
    const QStringList pacotes = windows.entryList({QStringLiteral("Manutencao-*-win64.zip")}, QDir::Files);
    exige(pacotes.size() == 1, QStringLiteral("not one package in ") + windows.path());
    QProcess unzip;
    unzip.setWorkingDirectory(driveC_);
    unzip.start(QStringLiteral("cmake"),
                {QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("xf"), windows.filePath(pacotes.first())});
    exige(unzip.waitForFinished(60000) && unzip.exitCode() == 0, QStringLiteral("the package did not unzip"));
    pasta_ = driveC_ + QLatin1Char('/') + pacotes.first().chopped(4);
    exige(QFileInfo::exists(Programa()), QStringLiteral("no manutencao.exe in the package"));
    const QDir releases(windows.filePath(QStringLiteral("tests/releases")));
    for (const QString &exe : releases.entryList({QStringLiteral("*.exe")}, QDir::Files))
        QFile::copy(releases.filePath(exe), pasta_ + QLatin1Char('/') + exe);

    computador_ = QString::fromLocal8Bit(
                      Executa({QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("echo %COMPUTERNAME%")}).saida)
                      .trimmed();
    exige(!computador_.isEmpty(), QStringLiteral("Wine gave no computer name"));
}

PrefixoWine::~PrefixoWine()
{
    // Ends whatever still runs in the prefix before its folder goes.
    QProcess servidor;
    servidor.setProcessEnvironment(ambienteBase());
    servidor.start(QFileInfo(Wine).dir().filePath(QStringLiteral("wineserver")), {QStringLiteral("-k")});
    servidor.waitForFinished(10000);
}

QString PrefixoWine::Caminho(const QString &caminhoWindows) const
{
    QString resto = caminhoWindows;
    if (resto.startsWith(QStringLiteral("C:"), Qt::CaseInsensitive))
        resto = resto.mid(2);
    return driveC_ + resto.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString PrefixoWine::Programa(const QString &nome) const
{
    return pasta_ + QLatin1Char('/') + nome + QStringLiteral(".exe");
}

QProcessEnvironment PrefixoWine::ambienteBase() const
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("WINEPREFIX"), prefixo_.path());
    ambiente.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // Neither .NET, nor the HTML engine, nor menu entries in $HOME: a prefix in seconds.
    ambiente.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
    // Wine's desktop process, started with the prefix, holds the clipboard a dialog's text is
    // copied to: it must live on the test's display from the start.
    ambiente.insert(QStringLiteral("DISPLAY"), TelaVirtual::Instancia().Display());
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
    ambiente.remove(QStringLiteral("QUELVANI_RAIZ"));
    return ambiente;
}

QStringList PrefixoWine::Ambiente(const QString &pastaOdbc) const
{
    QProcessEnvironment ambiente = ambienteBase();
    const QString odbc = pastaOdbc.isEmpty() ? BaseTeste::Instancia().PastaOdbc() : pastaOdbc;
    ambiente.insert(QStringLiteral("ODBCSYSINI"), odbc);
    ambiente.insert(QStringLiteral("ODBCINI"), odbc + QStringLiteral("/odbc.ini"));
    return ambiente.toStringList();
}

std::unique_ptr<ProgramaEmTeste> PrefixoWine::Inicia(const QString &nome, const QStringList &argumentos,
                                                     const QString &pastaOdbc) const
{
    return std::make_unique<ProgramaEmTeste>(Ambiente(pastaOdbc), Wine, QStringList{Programa(nome)} + argumentos,
                                             QStringLiteral("windows"));
}

PrefixoWine::Resultado PrefixoWine::Executa(const QStringList &comando, int milissegundos) const
{
    QProcess processo;
    processo.setEnvironment(Ambiente());
    processo.start(Wine, comando);
    Resultado resultado;
    if (!processo.waitForFinished(milissegundos)) {
        processo.kill();
        processo.waitForFinished(5000);
        return resultado;
    }
    resultado.codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -2;
    resultado.saida = processo.readAllStandardOutput();
    resultado.erro = processo.readAllStandardError();
    return resultado;
}

std::unique_ptr<QProcess> PrefixoWine::Inicia_Comando(const QStringList &comando) const
{
    auto processo = std::make_unique<QProcess>();
    processo->setEnvironment(Ambiente());
    processo->start(Wine, comando);
    exige(processo->waitForStarted(10000), QStringLiteral("Wine did not start ") + comando.join(QLatin1Char(' ')));
    return processo;
}

QList<std::pair<qint64, qint64>> PrefixoWine::Processos(const QString &nome) const
{
    // wmic writes UTF-16, columns in the order of their names.
    const Resultado lista = Executa({QStringLiteral("wmic"), QStringLiteral("process"), QStringLiteral("get"),
                                     QStringLiteral("name,parentprocessid,processid")});
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    QList<std::pair<qint64, qint64>> processos;
    for (const QString &linha : QString(utf16(lista.saida)).split(QLatin1Char('\n'))) {
        const QStringList campos = linha.simplified().split(QLatin1Char(' '));
        if (campos.size() == 3 && campos.at(0).compare(nome, Qt::CaseInsensitive) == 0)
            processos.append({campos.at(2).toLongLong(), campos.at(1).toLongLong()});
    }
    return processos;
}
