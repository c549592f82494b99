#include "ui/qt_catalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool install_qt_catalogue(QTranslator* translator, const QString& dir)
{
    const QString name = QStringLiteral("qtbase_zh_CN");
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        !translator->load(name, dir))
        return false;
    return QCoreApplication::installTranslator(translator);
}
