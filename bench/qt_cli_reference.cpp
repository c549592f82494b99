// The command line as it was built on Qt before the job engine, kept small
// for the start-up and memory comparison of kestrel-bench-cli: an
// application object, the catalogue installed through it, the Dump worker
// on its QThread and an event loop receiving its queued signals. It knows
// only what the comparison runs:
//
//   kestrel-bench-qt-cli --version
//   kestrel-bench-qt-cli --simulate=CART dump FILE
#include "device/discovery.h"
#include "device_choice/device_options.h"
#include "engine/result_line.h"
#include "workers/dump_thread.h"
#include "workers/qt_line.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void print_line(const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrel-cli"));
    QTranslator translator;
    const QString catalogue = QCoreApplication::applicationDirPath() + QStringLiteral("/harrow_chs.qm");
    if (QFile::exists(catalogue) && translator.load(catalogue))
        QCoreApplication::installTranslator(&translator);

    DeviceOptions options;
    std::string message;
    if (!take_device_options(argc, argv, &options, &message))
        return 2;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kestrel-cli reference\n");
        return 0;
    }
    if (argc != 3 || std::strcmp(argv[1], "dump") != 0 || !apply_device_options(options, &message))
        return 2;
    firmware_line_stream = nullptr;

    DumpThread worker;
    worker.file_name = QFile::decodeName(argv[2]);
    QEventLoop loop;
    int result = -1;
    QObject::connect(&worker, &DumpThread::show, &loop, print_line);
    QObject::connect(&worker, &DumpThread::set_progress, &loop, [](int, int) {});
    QObject::connect(&worker, &DumpThread::error, &loop, [&](int err) {
        result = err;
        print_line(qt_text(engine::job_result_line(err)));
        loop.quit();
    });
    worker.start(QThread::NormalPriority);
    loop.exec();
    worker.wait();
    return result == 1 ? 0 : 1;
}
