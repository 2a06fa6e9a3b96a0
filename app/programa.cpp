#include "app/programa.h"

#include "app/inicio.h"
#include "app/linha_comando.h"
#include "app/traducao_qt.h"
#include "data/data_module.h"
#include "monitor/frm_usu_log.h"
#include "shared/console.h"
#include "update/frm_mnt.h"
#include "update/release.h"

#include <QApplication>

int Programa_Manutencao(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // Qt's regular expressions compiled to machine code keep, per thread, a stack that the
    // Windows build frees when the thread ends, and that freeing faulted at the end of a
    // run's phases (their thread ends with the run). Read before the first expression is
    // used; the program's expressions are short and run as fast interpreted.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif
    QCoreApplication::setApplicationVersion(QStringLiteral(MANUTENCAO_VERSAO));
    // Every option is answered on the terminal, before the guard and the database, and
    // without a window (nor a display to open one). Only then does the program take the
    // console of a command window: a run attached to one would end with it, or on Ctrl+C
    // typed there, in the middle of an update.
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        Liga_Console();
        Instala_Traducao_Qt(app);
        // Standard output as it comes (--verifica says what it reads while it reads).
        Saida_Padrao padrao;
        QString textoErro;
        QTextStream saida(&padrao);
        QTextStream erro(&textoErro);
        const int codigo = *Trata_Linha_Comando(app.arguments(), Release_Atual(), saida, erro);
        saida.flush();
        erro.flush();
        Escreve_Erro(textoErro);
        return codigo;
    }
    QApplication app(argc, argv);
    Instala_Traducao_Qt(app);
    return Executa_Programa(
        app, [] { return std::make_unique<Tfrm_Mnt>(Release_Atual(), *dm); },
        [](std::unique_ptr<QWidget> &tela) { Apresenta_Usu_Log(*dm, tela); });
}
