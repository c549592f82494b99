/*
 * Keeps one folder per dialog under a settings key built from the dialog's name.
 */
#include "ui/dialog_folders.h"

#include <QFileInfo>
#include <QSettings>

#include <cstring>

namespace {

QString key_of(const char* dialog)
{
    return QStringLiteral("folders/") + QLatin1String(dialog);
}

}  // namespace

QString dialog_folder(const char* dialog)
{
    QString folder = QSettings().value(key_of(dialog)).toString();
    // The image just dumped is often the one flashed next.
    if (folder.isEmpty() && std::strcmp(dialog, "flash") == 0)
        folder = QSettings().value(key_of("dump")).toString();
    // The stored folder may have been deleted since, so it is checked again on each read.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral(".");
    return folder;
}

void remember_dialog_folder(const char* dialog, const QString& chosen_file)
{
    // Choosing /roms/a.ngp stores /roms.
    QSettings().setValue(key_of(dialog), QFileInfo(chosen_file).absolutePath());
}
