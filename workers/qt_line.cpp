/*
 * Renders a line as UTF-8, asking Qt for each fixed text at call time.
 */
#include "workers/qt_line.h"

#include <QCoreApplication>

QString qt_text(const engine::Line& line)
{
    return QString::fromStdString(engine::render(line, [](const char* context, const char* source) {
        return QCoreApplication::translate(context, source).toStdString();
    }));
}
