// The optional Chinese catalogue, taken from the executable's folder or,
// once installed, from share/kestrel under its prefix.
#pragma once

#include <QString>

class QTranslator;

// dir + "/harrow_chs.qm"
QString catalogue_path(const QString& dir);

// When dir (the executable's folder) or share/kestrel beside it holds the
// catalogue (engine::catalogue_folders, the first that does): loads it into translator (a failed load is
// not reported and leaves the texts in English) and installs the translator.
// Must run before the window is built so its first paint is translated.
// True when the translator was installed.
bool install_catalogue(QTranslator* translator, const QString& dir);
