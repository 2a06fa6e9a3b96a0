#pragma once

#include "data/consulta.h"

#include <QDialog>
#include <cstdint>
#include <memory>

class Botao_Rapido;
class Grade_Dados;
class Modelo_Usu_Log;
class Tdm;

// "003 - Usuários Logados": the suite's running clients, as USU_LOG records them, with the
// commands to reload the list (F5) and to end the selected client (F8). Start-up shows it
// modally when someone is logged in.
class Tfrm_Usu_Log : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_Usu_Log(Tdm &dm, QWidget *parent = nullptr);
    ~Tfrm_Usu_Log() override;

    // Components, named as the suite names them.
    QWidget *pnl_Dad;
    Modelo_Usu_Log *dtsrc_Dis;
    Grade_Dados *dbgrd;
    QWidget *pnl_Sair;
    Botao_Rapido *spdbtn_Desconectar;
    Botao_Rapido *spdbtn_Atualizar;
    Consulta fdqry_Usu_Log;

    // Set when the user closes the screen (Esc, Alt+F4 or the window's close command).
    bool Fechou_Tela = false;

    void FormActivate();
    void spdbtn_AtualizarClick();
    void spdbtn_DesconectarClick();

    // The window's message filter (on Windows every message of the window passes here
    // first): true when the message must not reach the standard handling. Alt+F4 goes to
    // the key table; a system command other than a close asked with the mouse is dropped.
    bool Filtra_Mensagem(std::uint32_t mensagem, std::uintptr_t wParam, std::intptr_t lParam,
                         Qt::KeyboardModifiers modificadores);

protected:
    bool event(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray &tipo, void *mensagem, qintptr *resultado) override;
#endif

private:
    void criaComponentes();
    bool FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores);

    Tdm &dm_;
    bool listaVazia_ = false; // the reload is closing the screen, not the user
};

// Start-up's step for the screen: creates it into `tela` (which keeps it until start-up
// has reported) and shows it modally when someone is logged in. A database error while
// the list loads is shown in an error box and leaves the screen hidden.
void Apresenta_Usu_Log(Tdm &dm, std::unique_ptr<QWidget> &tela);
