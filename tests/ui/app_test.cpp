// The window program's start: its options, --help and --version without a
// display, set-up errors on standard error and in a message box; its icon.
#include "host/host.h"
#include "support/test_files.h"
#include "ui/options.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Checks how the window program starts: the options it takes, what it prints, the status it ends
// with and whether an error also gets a message box. run_kestrel starts the built executable as a
// child without a display and returns its exit code and both output streams, with -1 for a child
// that hung or crashed. read_options calls read_window_options inside this process instead, where
// a timer can see and close a message box. There a status of -1 means that the window may start,
// and 2 that an option was unusable.
struct Outcome {
    int exit_code = -1;
    QString output;
    QString errors;
};

// Runs the window program with no display at all, unless platform is given.
Outcome run_kestrel(const QStringList& args, const QString& platform = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These four variables are how Qt picks a platform and finds a display; the rest of the
    // environment is kept. Left in place on a desktop, the cases without a display would open a
    // real window and wait there.
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("XDG_SESSION_TYPE");
    if (!platform.isEmpty())
        env.insert("QT_QPA_PLATFORM", platform);
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(KESTREL_GUI_EXE), args);
    // A child that opened a window or a box would wait for a user, so it is killed after 20
    // seconds and then waited for. The default Outcome it yields has exit code -1, which no test
    // expects.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    // exitCode means something only after a normal exit, so a crash is turned into -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// read_window_options on these arguments, as main calls it.
struct OptionsRun {
    int status = 0;
    std::string errors;
    // Stays false when the timer saw no modal message box; the text and icon then keep their
    // defaults.
    bool box_shown = false;
    QString box_text;
    QMessageBox::Icon box_icon = QMessageBox::NoIcon;
};
// The results go out through run because ASSERT_NE returns from the function it is used in, which
// must therefore return void.
void read_options(std::vector<std::string> args, OptionsRun* run)
{
    // The program name goes in before pointers are taken: argv points into these strings, so the
    // vector must not change after the loop below.
    args.insert(args.begin(), "kestrel");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // argv ends with a null pointer that argc does not count: for "--device" alone, argc is 2 and
    // argv has three entries.
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());

    // Polled while the options are read: a box they show runs its own
    // event loop, which serves the timer.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [run] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            run->box_shown = true;
            run->box_text = box->text();
            run->box_icon = box->icon();
            // Ends the box's event loop, which lets read_window_options return.
            box->accept();
        }
    });
    poll.start();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    run->status = read_window_options(argc, argv.data(), err);
    // The temporary file stands in for standard error. A stream that was written must be
    // repositioned before it is read.
    std::rewind(err);
    char line[512];
    while (std::fgets(line, sizeof line, err))
        run->errors += line;
    std::fclose(err);
}

}  // namespace

TEST(App, SetUpErrorsGoToStandardErrorAndAMessageBox)
{
    TempDir dir;
    // The parent folder does not exist, so the cartridge file cannot be created and the system's
    // own reason ends the message.
    const std::string cart_in_no_folder = dir.file("no-such-folder/cart.bin");
    struct Case {
        std::vector<std::string> args;
        // Expected twice: bare in the box, and between "kestrel: " and a newline on the error
        // stream.
        std::string message;
    } cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"-x"}, "Unknown option 'x'."},
        {{"--device"}, "--device needs the folder of the adapter volume: --device DIR"},
        {{"--device=/media/NGP", "--simulate"}, "--device and --simulate cannot be used together"},
        {{"--simulate=" + cart_in_no_folder},
         "Can not create the cartridge file " + cart_in_no_folder + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        OptionsRun run;
        read_options(c.args, &run);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.errors, "kestrel: " + c.message + "\n");
        ASSERT_TRUE(run.box_shown) << c.message;
        EXPECT_EQ(run.box_text.toStdString(), c.message);
        EXPECT_EQ(run.box_icon, QMessageBox::Critical) << c.message;
    }
}

TEST(App, UsableOptionsStartTheWindowWithoutABox)
{
    TempDir dir;
    // The second case puts "--bogus" after "--", which makes it a plain argument instead of an
    // unknown option. Plain arguments are ignored, as the third case shows.
    for (std::vector<std::string> args : {std::vector<std::string>{"--simulate=" + dir.file("cart.bin")},
                                          {"--simulate", "--", "--bogus"},
                                          {"file-is-ignored.ngc"}}) {
        OptionsRun run;
        read_options(args, &run);
        EXPECT_EQ(run.status, -1) << args[0];
        EXPECT_EQ(run.errors, "") << args[0];
        EXPECT_FALSE(run.box_shown) << args[0];
    }
    // The cartridge file is there although no window was opened: reading the option creates it.
    EXPECT_TRUE(file_exists(dir.file("cart.bin")));
    // The current host is shared by the whole process, so it is cleared to keep anything these
    // options selected out of later tests.
    host::set_current(nullptr);
}

TEST(App, HelpAndVersionNeedNoDisplay)
{
    for (const char* option : {"--help", "-h"}) {
        const Outcome help = run_kestrel({option});
        EXPECT_EQ(help.exit_code, 0) << option << help.errors.toStdString();
        for (const char* word :
             {"Usage: ", "--device <DIR>", "--simulate", "--simulate=CART", "--help-all", "--version"})
            EXPECT_TRUE(help.output.contains(word)) << option << " " << word;
    }
    const Outcome all = run_kestrel({"--help-all"});
    EXPECT_EQ(all.exit_code, 0);
    EXPECT_TRUE(all.output.contains("--platform")) << "Qt's own options";

    for (const char* option : {"--version", "-v"}) {
        // --simulate comes first to show that the version is still printed, and nothing besides
        // it.
        const Outcome version = run_kestrel({"--simulate", option});
        EXPECT_EQ(version.exit_code, 0) << option;
        EXPECT_EQ(version.output, "kestrel " KESTREL_VERSION "\n") << option;
    }
}

TEST(App, AnUnusableOptionEndsWithStatusTwo)
{
    // No box on Qt's platform that shows nothing, nor where there is no
    // display at all; the reason on standard error.
    const struct {
        QStringList args;
        // Empty means that no platform is set. On "minimal" a box would be invisible and wait for
        // an answer until run_kestrel's limit, giving -1 instead of 2.
        QString platform;
        QString error;
    } cases[] = {
        {{"--device"}, "minimal", "kestrel: --device needs the folder"},
        {{"--device"}, "", "kestrel: --device needs the folder"},
        {{"--no-such-option"}, "", "kestrel: Unknown option 'no-such-option'."},
        {{"--help", "--bogus"}, "", "kestrel: Unknown option 'bogus'."},
    };
    for (const auto& c : cases) {
        const Outcome o = run_kestrel(c.args, c.platform);
        EXPECT_EQ(o.exit_code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(o.errors.contains(c.error)) << o.errors.toStdString();
        // For "--help" with "--bogus" this shows that the error wins and no help is printed.
        EXPECT_EQ(o.output, "");
    }
}

// With nothing to show it on, the window program says so and ends, instead
// of aborting in Qt's display plugin.
TEST(App, WithoutADisplayTheWindowSaysSo)
{
    for (const QStringList& args : {QStringList{}, QStringList{"--simulate"}}) {
        const Outcome o = run_kestrel(args);
        // 1 sets a missing display apart from the 2 of an unusable option.
        EXPECT_EQ(o.exit_code, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(o.errors.contains(
            "kestrel: There is no display to show the window on; kestrel-cli works without one.\n"))
            << o.errors.toStdString();
        EXPECT_EQ(o.output, "");
    }
}

TEST(App, TheIconIsCompiledIn)
{
    const QIcon icon(":/kestrel.png");
    ASSERT_FALSE(icon.isNull());
    // QIcon scales an image down but not up, so this size shows that the resource holds one of at
    // least 256 by 256.
    EXPECT_EQ(icon.pixmap(256, 256).size(), QSize(256, 256));
}
