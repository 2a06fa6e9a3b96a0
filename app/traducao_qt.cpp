/*
 * Loads Qt's Portuguese catalogue from the first folder and name that succeed, with the bundled
 * translations folder tried before Qt's own.
 */
#include "app/traducao_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool Instala_Traducao_Qt(QCoreApplication &app)
{
    auto *traducao = new QTranslator(&app);
    // windeployqt merges Qt's catalogues into qt_pt_BR.qm.
    for (const QString &pasta : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)})
        for (const QString &nome : {QStringLiteral("qtbase_pt_BR"), QStringLiteral("qt_pt_BR")})
            if (traducao->load(nome, pasta))
                return QCoreApplication::installTranslator(traducao);
    // When nothing loaded, the translator is freed instead of being left parented to app.
    delete traducao;
    return false;
}
