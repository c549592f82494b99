#include "ui/dialog_folders.h"

#include "front/window_settings.h"

#include <QFileInfo>
#include <QSettings>

namespace {

QString key_of(const char* dialog)
{
    return QLatin1String(engine::dialog_folders_group) + QLatin1Char('/') + QLatin1String(dialog);
}

}  // namespace

QString dialog_folder(const char* dialog)
{
    const QString folder = QSettings().value(key_of(dialog)).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral(".");
    return folder;
}

void remember_dialog_folder(const char* dialog, const QString& chosen_file)
{
    QSettings().setValue(key_of(dialog), QFileInfo(chosen_file).absolutePath());
}
