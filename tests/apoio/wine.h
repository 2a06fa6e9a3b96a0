#pragma once

#include "apoio/programa.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The Windows program as a technician installs it, run under Wine: a private Wine prefix,
// made once per test program, whose drive_c is the installation's C:, with the package
// (the zip of the cross-build in MANUTENCAO_WINDOWS) unzipped into a folder of C: and the
// test releases' programs put beside manutencao.exe. A library missing from the package
// therefore fails the test. The programs start through ProgramaEmTeste on the virtual
// display, so windows, keys and dialogs are driven as in the Linux end-to-end tests, and
// reach the stand-in through Wine's ODBC, which hands every call to the host's unixODBC.
//
// A new Wine case: PrefixoWine::Instancia().Inicia(QStringLiteral("manutencao_<release>"))
// in a test program linked with apoio_wine (tests/CMakeLists.txt).
class PrefixoWine
{
public:
    static PrefixoWine &Instancia();
    ~PrefixoWine();

    // The POSIX path of C:, and of a path of C: given as Windows writes it.
    QString DriveC() const { return driveC_; }
    QString Caminho(const QString &caminhoWindows) const;
    // The installation folder (POSIX path) and one of its programs (its name without .exe).
    QString Pasta() const { return pasta_; }
    QString Programa(const QString &nome = QStringLiteral("manutencao")) const;
    // The environment of a program of the prefix; ODBC leads to the test database unless
    // `pastaOdbc` names another configuration.
    QStringList Ambiente(const QString &pastaOdbc = {}) const;
    // Starts one of the installation's programs on the virtual display.
    std::unique_ptr<ProgramaEmTeste> Inicia(const QString &nome, const QStringList &argumentos = {},
                                            const QString &pastaOdbc = {}) const;

    struct Resultado {
        int codigo = -1; // -1: did not end in time
        QByteArray saida;
        QByteArray erro;
    };
    // Runs a command of the prefix (a program of the installation or one of Wine's: cmd,
    // wmic, reg) to its end, without a display.
    Resultado Executa(const QStringList &comando, int milissegundos = 60000) const;
    // Starts a command of the prefix in the background (for example a process tree the
    // program is to end); the caller owns it.
    std::unique_ptr<QProcess> Inicia_Comando(const QStringList &comando) const;
    // Windows process ids of the prefix's processes named `nome` (e.g. "ping.exe"), with
    // the id of their parent: {pid, parent}.
    QList<std::pair<qint64, qint64>> Processos(const QString &nome) const;
    // The computer name Wine reports (the host's name in upper case).
    const QString &Computador() const { return computador_; }

private:
    PrefixoWine();
    QProcessEnvironment ambienteBase() const;

    QTemporaryDir prefixo_;
    QString driveC_, pasta_, computador_;
};
