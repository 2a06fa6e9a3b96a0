#include "app/traducao_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool Instala_Traducao_Qt(QCoreApplication &app)
{
    auto *traducao = new QTranslator(&app);
    for (const QString &pasta : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (traducao->load(QStringLiteral("qtbase_pt_BR"), pasta))
            return QCoreApplication::installTranslator(traducao);
    }
    delete traducao;
    return false;
}
