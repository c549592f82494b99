// Qt's own texts in Chinese beside ours: the file dialogs ("Look in",
// "File name", the column names, Save, Cancel) and the buttons of every
// question come from Qt, translated by its catalogue qtbase_zh_CN.qm.
#pragma once

#include <QString>

class QTranslator;

// Loads qtbase_zh_CN.qm from Qt's translations folder (on Debian the package
// qt6-translations-l10n) or, failing that, from dir, and installs it. True
// when installed; without it Qt's texts stay in English.
bool install_qt_catalogue(QTranslator* translator, const QString& dir);
