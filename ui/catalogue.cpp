/*
 * Joins the folder and the catalogue's file name, and installs the translator application-wide
 * only when a file exists at that path.
 */
#include "ui/catalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

QString catalogue_path(const QString& dir)
{
    return dir + QString::fromLatin1("/harrow_chs.qm");
}

bool install_catalogue(QTranslator* translator, const QString& dir)
{
    const QString path = catalogue_path(dir);
    if (!QFile::exists(path))
        return false;
    (void)translator->load(path);
    QCoreApplication::installTranslator(translator);
    return true;
}
