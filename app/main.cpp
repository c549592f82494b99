// kestrel: the window on Qt. Options first (printed for --help, --version
// and a usage error), then the window and its event loop; a job still
// running when the loop ends is stopped and waited for. The same steps,
// in the same order, as the Win32 window's win/main.cpp.
#include "engine/job_steps.h"
#include "front/window_settings.h"
#include "host/standard_descriptors.h"
#include "ui/catalogue.h"
#include "ui/main_window.h"
#include "ui/options.h"
#include "ui/qt_catalogue.h"
#include "ui/stop_jobs.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

#include <cstdio>

int main(int argc, char** argv)
{
    // Before any file is opened: a closed standard output or error must not
    // be taken by the cartridge file and Qt's messages written into it.
    host::open_closed_standard_descriptors();
    // Qt's "minimal" platform needs no display: for the texts that need
    // none, and where there is none, so that the options are still read.
    const bool without_display = !display_available(argc, argv);
    if (without_display || asks_only_for_text(argc, argv))
        qputenv("QT_QPA_PLATFORM", "minimal");
    QApplication app(argc, argv);

    // First, so that the help and any set-up error are translated too.
    QTranslator translator;
    QTranslator qt_translator;
    if (install_catalogue(&translator, QCoreApplication::applicationDirPath()))
        install_qt_catalogue(&qt_translator, QCoreApplication::applicationDirPath());

    // Our own options, once Qt has taken its own out of argv, and before
    // the names below replace the program's own in --help and --version.
    const int status = read_window_options(argc, argv, stderr);
    if (status >= 0)
        return status;
    if (without_display)
        return no_display(stderr);

    // Unknown to Qt 6, which then keeps its default style.
    QApplication::setStyle(QString::fromLatin1("plastique"));
    QCoreApplication::setOrganizationName(QString::fromLatin1(engine::settings_organization));
    QCoreApplication::setApplicationName(QString::fromLatin1(engine::settings_application));
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(":/kestrel.png")));

    // Without an adapter: what a window's user can do, not an option.
    engine::use_desktop_advice(true);
    Gui gui;
    gui.show();
    const int result = app.exec();
    stop_jobs(gui);
    return result;
}
