#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

// A private X display (Xvfb) for the program under test, stopped with the test program. It
// does not reset when its last client leaves, so the next program always finds it.
class TelaVirtual
{
public:
    static TelaVirtual &Instancia();
    const QString &Display() const { return display_; }
    ~TelaVirtual();

private:
    TelaVirtual();
    QProcess xvfb_;
    QString display_;
};

// The built program started as a user would start it: its own process, the ODBC data
// source XE, QUELVANI_RAIZ, and a real window on the virtual display. Windows are found
// and driven from outside with xdotool; a dialog's text is read the way a user can copy
// it, with Ctrl+C onto the clipboard.
class ProgramaEmTeste
{
public:
    explicit ProgramaEmTeste(const QStringList &ambiente,
                             const QString &executavel = QStringLiteral(MANUTENCAO_EXECUTAVEL));
    // Any program with its arguments and Qt platform plugin (a Windows one under Wine).
    ProgramaEmTeste(const QStringList &ambiente, const QString &executavel,
                    const QStringList &argumentos, const QString &plataformaQt);
    ~ProgramaEmTeste();

    // Id of a visible window of this program whose title matches the pattern, or empty
    // after the timeout (or once the program has ended). The bound is generous: on a busy
    // machine Wine alone may take twenty seconds to start a program.
    QString Espera_Janela(const QString &padraoTitulo, int milissegundos = 120000);
    // Whether this program shows a window whose title matches the pattern. Another
    // program on the display (a second copy) is never taken for this one.
    bool Janela_Visivel(const QString &padraoTitulo) const;
    // The text a user copies from a message dialog (caption, text and buttons).
    QString Copia_Dialogo(const QString &janela);
    // Waits for a dialog, copies its text and closes it with Enter: the text, or what went
    // wrong.
    QString Fecha_Dialogo(const QString &padraoTitulo, int milissegundos = 120000);
    // Presses F5 on the maintenance form and closes the information dialog that follows:
    // its text, or what went wrong.
    QString Executa_Com_F5(int milissegundos = 120000);
    // Types a key (or several, separated by blanks) into the window.
    void Tecla(const QString &janela, const QString &tecla);
    // Exit code once the program ended; -1 when it is still running after the timeout.
    // Watches meanwhile for a window whose title matches `vigia`.
    int Espera_Fim(int milissegundos = 60000, const QString &vigia = {});
    bool Viu_Vigiada() const { return viuVigiada_; }
    void Captura_Tela(const QString &arquivoPng) const;
    // What the window shows on the display now (a null image when it cannot be read).
    QImage Imagem_Janela(const QString &janela) const;
    // What the program wrote on its standard output and error so far.
    QString Saida()
    {
        processo_.waitForReadyRead(0);
        return QString::fromLocal8Bit(processo_.readAll());
    }

private:
    // The visible windows of this program whose title matches, in xdotool's order.
    QStringList janelas(const QString &padraoTitulo) const;
    // The journals of the installation it ran on, copied where MANUTENCAO_DIARIOS_E2E names
    // (scripts/test sets it, and checks every statement they hold).
    void guardaDiarios() const;

    QProcess processo_;
    QString raiz_; // the installation's drive C:
    bool viuVigiada_ = false;
};

// What a user copies from an information box with the given text: caption, text, button.
inline QString Dialogo_Informacao(const QString &texto)
{
    return QStringLiteral("---------------------------\nInformação\n---------------------------\n")
           + texto + QStringLiteral("\n---------------------------\nOK\n---------------------------");
}

// Runs a helper program, returns its standard output (trimmed).
QString Executa(const QString &programa, const QStringList &argumentos, int milissegundos = 10000);
