#include "app/programa.h"

#include "app/inicio.h"
#include "data/data_module.h"
#include "monitor/frm_usu_log.h"
#include "update/frm_mnt.h"
#include "update/release.h"

#include <QApplication>

int Programa_Manutencao(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return Executa_Programa(
        app, [] { return std::make_unique<Tfrm_Mnt>(Release_Atual(), *dm); },
        [](std::unique_ptr<QWidget> &tela) { Apresenta_Usu_Log(*dm, tela); });
}
