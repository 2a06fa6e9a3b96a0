#pragma once

class QCoreApplication;

// Qt's own texts (the command line's "Usage:", "Options:" and "Unknown option …", the texts
// of its standard controls) in Portuguese, as the rest of the tool speaks: Qt's translation
// qtbase_pt_BR.qm (or windeployqt's qt_pt_BR.qm), read from the folder "translations" beside
// the program (where the Windows package carries it) or else from Qt's own translations
// folder (where Debian's qt6-translations-l10n puts it). False when neither holds it: Qt
// then speaks English.
bool Instala_Traducao_Qt(QCoreApplication &app);
