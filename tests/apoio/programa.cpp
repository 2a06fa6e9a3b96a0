#include "apoio/programa.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

QString Executa(const QString &programa, const QStringList &argumentos, int milissegundos)
{
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("DISPLAY"), TelaVirtual::Instancia().Display());
    processo.setProcessEnvironment(ambiente);
    processo.start(programa, argumentos);
    processo.waitForFinished(milissegundos);
    return QString::fromUtf8(processo.readAllStandardOutput()).trimmed();
}

TelaVirtual &TelaVirtual::Instancia()
{
    static TelaVirtual tela;
    return tela;
}

TelaVirtual::TelaVirtual()
{
    // Xvfb picks a free display and writes its number on the given descriptor (stdout).
    xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                         QStringLiteral("-screen"), QStringLiteral("0"),
                                         QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
    // A busy machine may take a while to start it.
    if (!xvfb_.waitForStarted(60000))
        throw std::runtime_error("Xvfb did not start");
    QElapsedTimer relogio;
    relogio.start();
    while (!xvfb_.canReadLine() && relogio.elapsed() < 60000)
        xvfb_.waitForReadyRead(500);
    const QString numero = QString::fromLatin1(xvfb_.readLine()).trimmed();
    if (numero.isEmpty())
        throw std::runtime_error("Xvfb gave no display number");
    display_ = QLatin1Char(':') + numero;
}

TelaVirtual::~TelaVirtual()
{
    xvfb_.terminate();
    xvfb_.waitForFinished(5000);
}

ProgramaEmTeste::ProgramaEmTeste(const QStringList &ambiente, const QString &executavel)
    : ProgramaEmTeste(ambiente, executavel, {}, QStringLiteral("xcb"))
{
}

ProgramaEmTeste::ProgramaEmTeste(const QStringList &ambiente, const QString &executavel,
                                 const QStringList &argumentos, const QString &plataformaQt)
{
    for (const QString &variavel : ambiente) {
        if (variavel.startsWith(QStringLiteral("QUELVANI_RAIZ=")))
            raiz_ = variavel.section(QLatin1Char('='), 1);
        else if (variavel.startsWith(QStringLiteral("WINEPREFIX=")))
            raiz_ = variavel.section(QLatin1Char('='), 1) + QStringLiteral("/drive_c");
    }
    QStringList completo = ambiente;
    completo << QStringLiteral("DISPLAY=") + TelaVirtual::Instancia().Display()
             << QStringLiteral("QT_QPA_PLATFORM=") + plataformaQt;
    processo_.setEnvironment(completo);
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    processo_.start(executavel, argumentos);
    if (!processo_.waitForStarted(10000))
        throw std::runtime_error("manutencao did not start");
}

ProgramaEmTeste::~ProgramaEmTeste()
{
    if (processo_.state() != QProcess::NotRunning) {
        processo_.kill();
        processo_.waitForFinished(5000);
    }
    guardaDiarios();
}

void ProgramaEmTeste::guardaDiarios() const
{
    const QString destino = qEnvironmentVariable("MANUTENCAO_DIARIOS_E2E");
    if (destino.isEmpty() || raiz_.isEmpty())
        return;
    // Copies under names of their own: two runs in different folders, of one test program
    // or of two, may start in the same second.
    static int programas = 0;
    const QDir pasta(raiz_ + QStringLiteral("/Quelvani/Dados/Manutencao"));
    QDir().mkpath(destino);
    const QString prefixo = QStringLiteral("%1/%2-%3-")
                                .arg(destino)
                                .arg(QCoreApplication::applicationPid())
                                .arg(++programas);
    for (const QString &nome : pasta.entryList({QStringLiteral("Diario *.txt")}, QDir::Files)) {
        QFile::remove(prefixo + nome);
        QFile::copy(pasta.filePath(nome), prefixo + nome);
    }
}

QStringList ProgramaEmTeste::janelas(const QString &padraoTitulo) const
{
    // Only this program's windows: another program on the display (the first copy's
    // dialog while a second copy starts, say) may show a window of the same title.
    const qint64 pid = processo_.processId();
    if (pid <= 0)
        return {};
    const QString ids = Executa(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"),
                                 QString::number(pid), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 padraoTitulo});
    return ids.isEmpty() ? QStringList() : ids.split(QLatin1Char('\n'));
}

bool ProgramaEmTeste::Janela_Visivel(const QString &padraoTitulo) const
{
    return !janelas(padraoTitulo).isEmpty();
}

QString ProgramaEmTeste::Espera_Janela(const QString &padraoTitulo, int milissegundos)
{
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < milissegundos) {
        const QStringList ids = janelas(padraoTitulo);
        if (!ids.isEmpty())
            return ids.constLast();
        // Also notices a program that has ended meanwhile.
        if (processo_.waitForFinished(100) || processo_.state() == QProcess::NotRunning)
            return {};
    }
    return {};
}

QString ProgramaEmTeste::Copia_Dialogo(const QString &janela)
{
    const QStringList clipboard{QStringLiteral("-o"), QStringLiteral("-selection"),
                                QStringLiteral("clipboard")};
    // Empty the clipboard first, so that only this copy fills it: under Wine the clipboard
    // outlives the program that filled it, and the program still holds the previous copy.
    // xclip takes the clipboard from a background process of its own, which may reach the
    // server late: until the clipboard reads empty, it could still hand out the previous
    // text, or take this copy's place once it is made.
    QElapsedTimer relogio;
    relogio.start();
    Executa(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                      QStringLiteral("-i"), QStringLiteral("/dev/null")});
    while (!Executa(QStringLiteral("xclip"), clipboard, 3000).isEmpty() && relogio.elapsed() < 30000)
        QThread::msleep(100);
    relogio.start();
    Tecla(janela, QStringLiteral("ctrl+c"));
    QString texto;
    // The program answers the copy on its own time, and under Wine the clipboard's owner may
    // leave a request unanswered: ask again (3 s for each request), and press again every 5 s.
    qint64 ultimaTecla = 0;
    while ((texto = Executa(QStringLiteral("xclip"), clipboard, 3000)).isEmpty()
           && relogio.elapsed() < 60000) {
        QThread::msleep(100);
        if (relogio.elapsed() - ultimaTecla > 5000) {
            Tecla(janela, QStringLiteral("ctrl+c"));
            ultimaTecla = relogio.elapsed();
        }
    }
    return texto;
}

void ProgramaEmTeste::Tecla(const QString &janela, const QString &tecla)
{
    // Wait until the window really has the keyboard before typing into it: a window just
    // mapped on a busy machine may take seconds to accept the focus.
    QElapsedTimer relogio;
    relogio.start();
    do {
        Executa(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), janela});
        if (Executa(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}) == janela)
            break;
        QThread::msleep(100);
    } while (relogio.elapsed() < 30000);
    // Several keys, separated by blanks, go out at once, as fast as a user can type them.
    Executa(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                                   QStringLiteral("--delay"), QStringLiteral("0")}
                                           + tecla.split(QLatin1Char(' ')));
}

int ProgramaEmTeste::Espera_Fim(int milissegundos, const QString &vigia)
{
    QElapsedTimer relogio;
    relogio.start();
    while (processo_.state() != QProcess::NotRunning && relogio.elapsed() < milissegundos) {
        if (!vigia.isEmpty() && Janela_Visivel(vigia))
            viuVigiada_ = true;
        processo_.waitForFinished(100);
    }
    if (processo_.state() != QProcess::NotRunning)
        return -1;
    if (processo_.exitStatus() != QProcess::NormalExit) {
        // Say how, or the failure shows nothing but -2.
        qWarning("the program ended on signal %d; its output: %s", processo_.exitCode(), qPrintable(Saida()));
        return -2;
    }
    return processo_.exitCode();
}

void ProgramaEmTeste::Captura_Tela(const QString &arquivoPng) const
{
    Executa(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), arquivoPng});
}

QImage ProgramaEmTeste::Imagem_Janela(const QString &janela) const
{
    const QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("janela.png"));
    Executa(QStringLiteral("import"), {QStringLiteral("-window"), janela, arquivo});
    return QImage(arquivo).convertToFormat(QImage::Format_RGB32);
}

QString ProgramaEmTeste::Fecha_Dialogo(const QString &padraoTitulo, int milissegundos)
{
    const QString caixa = Espera_Janela(padraoTitulo, milissegundos);
    if (caixa.isEmpty())
        return QStringLiteral("no dialog: ") + Saida();
    const QString texto = Copia_Dialogo(caixa);
    Tecla(caixa, QStringLiteral("Return"));
    return texto;
}

QString ProgramaEmTeste::Executa_Com_F5(int milissegundos)
{
    const QString janela = Espera_Janela(QStringLiteral("^Atualiza a Base de Dados$"));
    if (janela.isEmpty())
        return QStringLiteral("no main window: ") + Saida();
    Tecla(janela, QStringLiteral("F5"));
    return Fecha_Dialogo(QStringLiteral("^Informação$"), milissegundos);
}
