#include "app/programa.h"

#include "app/inicio.h"
#include "app/linha_comando.h"
#include "data/data_module.h"
#include "monitor/frm_usu_log.h"
#include "update/frm_mnt.h"
#include "update/release.h"

#include <QApplication>

#include <cstdio>

int Programa_Manutencao(int argc, char *argv[])
{
    QCoreApplication::setApplicationVersion(QStringLiteral(MANUTENCAO_VERSAO));
    // Every option is answered on the terminal, before the guard and the database, and
    // without a window (nor a display to open one).
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        QTextStream saida(stdout);
        QTextStream erro(stderr);
        return *Trata_Linha_Comando(app.arguments(), Release_Atual(), saida, erro);
    }
    QApplication app(argc, argv);
    return Executa_Programa(
        app, [] { return std::make_unique<Tfrm_Mnt>(Release_Atual(), *dm); },
        [](std::unique_ptr<QWidget> &tela) { Apresenta_Usu_Log(*dm, tela); });
}
