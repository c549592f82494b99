// kestrel-cli: Info, Dump and Flash from a shell or a build script.
#include "cli/command_line.h"
#include "cli/interrupt.h"
#include "cli/run_command.h"
#include "cli/standard_output.h"
#include "device/discovery.h"
#include "device_choice/device_options.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <cstdio>
#include <string>

namespace {

void print_error_line(const QString& text)
{
    std::fprintf(stderr, "kestrel-cli: %s\n", text.toLocal8Bit().constData());
}

// The optional Chinese catalogue, taken from beside the executable as the
// window takes it.
void install_catalogue(QTranslator* translator)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/harrow_chs.qm");
    if (!QFile::exists(path))
        return;
    (void)translator->load(path);
    QCoreApplication::installTranslator(translator);
}

}  // namespace

int main(int argc, char** argv)
{
    // First, so that Ctrl-C never kills the process from here on.
    install_interrupt_handler();

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTREL_VERSION));
    QTranslator translator;
    install_catalogue(&translator);

    CliRequest request;
    QString usage_error;
    if (!parse_command_line(argc, argv, &request, &usage_error)) {
        print_error_line(usage_error);
        std::fprintf(stderr, "%s\n",
                     cli_tr("Try 'kestrel-cli --help'.").toLocal8Bit().constData());
        return 2;
    }

    switch (request.command) {
    case CliCommand::help: {
        const QByteArray text = usage_text().toLocal8Bit();
        write_stdout(text.constData(), static_cast<size_t>(text.size()));
        return finish_stdout(0);
    }
    case CliCommand::version: {
        const std::string text = std::string("kestrel-cli ") + KESTREL_VERSION + "\n";
        write_stdout(text.data(), text.size());
        return finish_stdout(0);
    }
    default:
        break;
    }

    std::string device_error;
    if (!apply_device_options(request.device, &device_error)) {
        print_error_line(QString::fromLocal8Bit(device_error.c_str()));
        return 1;
    }
    // Standard output carries the log, and scripts read standard error for
    // what went wrong: the adapter scan's debug line has no place in either.
    firmware_line_stream = nullptr;

    switch (request.command) {
    case CliCommand::info:
        return finish_stdout(run_info());
    case CliCommand::dump:
        return finish_stdout(run_dump(request.file, request.file_path));
    case CliCommand::flash:
        return finish_stdout(run_flash(request.file, request.file_path));
    default:
        return 2;
    }
}
