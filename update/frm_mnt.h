#pragma once

#include "update/release.h"

#include <QWidget>
#include <memory>

class Atualizador;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TGauge;
class Tdm;

// The maintenance form, the program's main window: company, versions, gauges, the blinking
// warning and the button that runs the update. It shows what the engine reports.
class Tfrm_Mnt : public QWidget
{
    Q_OBJECT

public:
    Tfrm_Mnt(const Release &release, Tdm &dm, QWidget *parent = nullptr);
    ~Tfrm_Mnt() override;

    // Components, named as the suite names them.
    QWidget *pnl_Dad;
    QLabel *lbl_Emp;
    QLabel *lbl_Tot;
    TGauge *gg_Tot;
    QLabel *lbl_Par;
    TGauge *gg_Par;
    QGroupBox *grpbx_Ver;
    QLabel *lbl_Bse_Atu;
    QLineEdit *jvclcedt_Dad_Atu;
    QLabel *lbl_Bse_Fut;
    QLineEdit *jvclcedt_Dad_Fut;
    QPushButton *btbtn_Executar;
    // In the place of Executar while the engine offers to cancel a statement that waits.
    QPushButton *btbtn_Cancelar;
    QCheckBox *chckbx_Tes_Usu_Log;
    QCheckBox *chckbx_Val_Atu_Ver;
    QWidget *pnl_Avi;
    QTimer *tmr_Avi;
    QLabel *lbl_Avi;
    QWidget *pnl_Atu;
    QLabel *lbl_Atu;

    // Set when the user closes the form with Esc or Alt+F4 (outside a run: during one the
    // form takes no input and refuses to close).
    bool Fechou_Tela = false;

    Atualizador &Motor() { return *motor_; }

    void FormActivate();
    void btbtn_ExecutarClick();
    void tmr_AviTimer();
    void chckbx_Val_Atu_VerClick();

protected:
    bool event(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray &tipo, void *mensagem, qintptr *resultado) override;
#endif

private:
    void FormCreate();
    void criaComponentes();
    void mostraMotor();
    bool FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores);

    const Release release_;
    Tdm &dm_;
    std::unique_ptr<Atualizador> motor_;
};
