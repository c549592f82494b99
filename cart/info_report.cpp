/*
 * Sends one translated line saying no device was found, and returns false.
 */
#include "cart/info_report.h"

#include <QCoreApplication>

bool info_report(const std::function<void(const QString&)>& append_line)
{
    append_line(QCoreApplication::translate("Gui", "Can not found device."));
    return false;
}
