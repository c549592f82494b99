/*
 * Turns a file name into bytes, copied by length so the result outlives the temporary array.
 */
#include "workers/local_path.h"

#include <QByteArray>
#include <QFile>

std::string local_file_path(const QString& name)
{
#ifdef Q_OS_WIN
    const QByteArray bytes = name.toUtf8();
#else
    const QByteArray bytes = QFile::encodeName(name);
#endif
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
