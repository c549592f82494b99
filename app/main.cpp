// The window program: options, style, names, the optional Chinese catalogue,
// the main window and the event loop.
#include "device_choice/device_options.h"
#include "ui/catalogue.h"
#include "ui/gui.h"
#include "ui/stop_jobs.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    // Our own options, once Qt has taken its own out of argv.
    DeviceOptions options;
    std::string message;
    if (!take_device_options(argc, argv, &options, &message) || !apply_device_options(options, &message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }

    // Unknown to Qt 6, which then keeps its default style.
    QApplication::setStyle(QString::fromLatin1("plastique"));
    QCoreApplication::setOrganizationName(QString::fromLatin1("Dummy Project"));
    QCoreApplication::setApplicationName(QString::fromLatin1("Dummy name"));
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(":/kestrel.png")));

    QTranslator translator;
    install_catalogue(&translator, QCoreApplication::applicationDirPath());

    Gui gui;
    gui.show();
    const int result = app.exec();
    stop_jobs(gui);
    return result;
}
