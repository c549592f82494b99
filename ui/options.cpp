/*
 * Reads the program's command line in two passes: the device options are taken out of argv first,
 * then Qt's parser handles the rest. Problems on the way go through one function that reports them
 * and gives the exit status. Two checks work on the raw arguments and the environment without
 * changing them, so they can be made before Qt is started.
 */
#include "ui/options.h"

#include "device/discovery.h"
#include "device_choice/device_options.h"
#include "front/window_settings.h"
#include "front/window_texts.h"
#include "workers/qt_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool is_text_option(const char* arg)
{
    return engine::is_help_word(arg) || engine::is_version_word(arg);
}

// Writes to err first, so the reason is out before the box blocks waiting for a click. Returns the
// status so that callers can report and leave in one statement.
int set_up_error(std::FILE* err, const QString& message)
{
    std::fprintf(err, "kestrel: %s\n", message.toLocal8Bit().constData());
    std::fflush(err);
    // A box nobody can see would wait for ever.
    if (QGuiApplication::platformName() != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("Kestrel"), message);
    return 2;
}

// KESTREL_VERBOSE set to anything but empty or "0".
bool verbose_asked_by_environment()
{
    // "1" and "yes" switch it on; unset, empty and "0" do not. "00" does, as the text is compared
    // and not its number.
    const QByteArray value = qgetenv("KESTREL_VERBOSE");
    return !value.isEmpty() && value != "0";
}

QString local_text(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int read_window_options(int& argc, char** argv, std::FILE* err)
{
    // --simulate takes an optional value, which Qt's parser cannot read:
    // the device options leave argv first, and the parser sees the rest.
    DeviceOptions device;
    std::string message;
    // Shortens argc and argv in place, which is why argc is a reference.
    if (!take_device_options(argc, argv, &device, &message))
        return set_up_error(err, local_text(message));

    QCoreApplication::setApplicationVersion(QStringLiteral(KESTREL_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(qt_text(engine::window_text(engine::WindowText::description)));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("device")},
                                        qt_text(engine::window_text(engine::WindowText::device_option)),
                                        QStringLiteral("DIR")));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("simulate")},
                                        qt_text(engine::window_text(engine::WindowText::simulate_option))));
    // -v is Qt's --version.
    const QCommandLineOption verbose(
        QStringList{QStringLiteral("verbose")},
        qt_text(KESTREL_TR("Gui",
                           "Print the adapter's firmware line (\"FW:...\") on standard output "
                           "each time the adapter is looked for; so does KESTREL_VERBOSE=1.")));
    parser.addOption(verbose);

    QStringList arguments;
    // The program's name at index 0 is kept, because the parser skips the first entry.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // parse() only reports an error, where process() would print it and exit; this way it also
    // reaches the message box.
    if (!parser.parse(arguments))
        return set_up_error(err, parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")) || parser.isSet(version))
        parser.process(arguments);  // prints and ends the process

    // Applied only after the whole line has parsed, so a mistyped option or --help leaves the
    // adapter choice untouched.
    if (!apply_device_options(device, &message))
        return set_up_error(err, local_text(message));
    if (parser.isSet(verbose) || verbose_asked_by_environment())
        firmware_line_stream = stdout;
    // No exit status: the window may start.
    return -1;
}

bool asks_only_for_text(int argc, char** argv)
{
    // As read_window_options will see them: a folder named "--help" after
    // --device is no request for help.
    std::vector<char*> copy(argv, argv + argc);
    // Ends the copy with a null pointer as argv itself does. The pointers are removed from the
    // copy and from count, so the caller's arguments stay whole for the real reading.
    copy.push_back(nullptr);
    int count = argc;
    DeviceOptions device;
    std::string message;
    // Not a request for text; read_window_options meets the same error and reports it.
    if (!take_device_options(count, copy.data(), &device, &message))
        return false;
    for (int i = 1; i < count; ++i) {
        // After "--" the rest are plain arguments, so "-- --help" asks for nothing.
        if (std::strcmp(copy[i], "--") == 0)
            return false;
        if (is_text_option(copy[i]))
            return true;
    }
    return false;
}

bool display_available(int argc, char** argv)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#else
    // Qt reads its options with one dash or two, the value after a blank.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Skips two dashes, one or none: "--platform" and "-platform" both become "platform". A
        // bare "platform" does not move the pointer and is turned down by the next test.
        arg += arg[0] == '-' ? (arg[1] == '-' ? 2 : 1) : 0;
        if (arg != argv[i] && (std::strcmp(arg, "platform") == 0 || std::strcmp(arg, "display") == 0))
            return true;
    }
    // A variable set to an empty string counts as not set.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    // Reached when none of the three is set; a session type such as "tty" gives false.
    return qgetenv("XDG_SESSION_TYPE") == "wayland";
#endif
}

// Uses err alone, as a message box would need the display too.
int no_display(std::FILE* err)
{
    const QString message = QCoreApplication::translate(
        "Gui", "There is no display to show the window on; kestrel-cli works without one.");
    std::fprintf(err, "kestrel: %s\n", message.toLocal8Bit().constData());
    std::fflush(err);
    return 1;
}
