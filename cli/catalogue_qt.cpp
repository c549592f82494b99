// The catalogue through Qt's own reader, without an application object:
// the only part of the command line that needs Qt.
#include "cli/catalogue.h"

#include <QFile>
#include <QString>
#include <QTranslator>

#include <climits>
#include <memory>
#include <mutex>
#include <string>

#include <unistd.h>

namespace {

// The folder of the running executable, as the window finds its catalogue.
std::string executable_folder()
{
    char target[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
    if (n <= 0)
        return {};
    const std::string exe(target, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

struct Catalogue {
    QTranslator translator;
    std::mutex lock;  // the job's thread and the main thread both translate
};

}  // namespace

engine::Translate catalogue_beside_executable()
{
    const std::string folder = executable_folder();
    if (folder.empty())
        return engine::english;
    const QString path = QFile::decodeName(QByteArray::fromStdString(folder + "/harrow_chs.qm"));
    if (!QFile::exists(path))
        return engine::english;
    auto catalogue = std::make_shared<Catalogue>();
    // A catalogue that cannot be read leaves the texts in English.
    if (!catalogue->translator.load(path))
        return engine::english;
    return [catalogue](const char* context, const char* source) {
        std::lock_guard<std::mutex> hold(catalogue->lock);
        const QString text = catalogue->translator.translate(context, source);
        return text.isNull() ? std::string(source) : text.toStdString();
    };
}
