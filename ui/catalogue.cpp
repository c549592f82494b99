#include "ui/catalogue.h"

#include "text/catalogue_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

QString catalogue_path(const QString& dir)
{
    return dir + QString::fromLatin1("/harrow_chs.qm");
}

bool install_catalogue(QTranslator* translator, const QString& dir)
{
    for (const std::string& folder : engine::catalogue_folders(dir.toStdString())) {
        const QString path = catalogue_path(QString::fromStdString(folder));
        if (!QFile::exists(path))
            continue;
        (void)translator->load(path);
        QCoreApplication::installTranslator(translator);
        return true;
    }
    return false;
}
