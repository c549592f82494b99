// The main window: its idle state, layout, slots and the traffic with the workers.
#include "ui/gui.h"
#include "host/fixed_volume_host.h"
#include "support/sim_env.h"
#include "support/test_files.h"
#include "ui/console.h"
#include "ui/stop_jobs.h"
#include "ui_test_util.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"
#include "workers/upfw_thread.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the main window, with a simulated adapter for the jobs, and compares its buttons,
// progress bar and log with expected values. Buttons and Progress are snapshots that compare as a
// whole and print readably. What a worker emits on another thread is queued to the window, so the
// tests serve events before they look. The GuiJob fixture adds a temporary folder and a growing
// expected log; its run_job takes one job from the file dialog through the worker to the result
// and extends that log, so runs within one test build on each other.
struct Buttons {
    bool flash, info, dump, stop;
    bool operator==(const Buttons& o) const
    {
        return flash == o.flash && info == o.info && dump == o.dump && stop == o.stop;
    }
};
// GoogleTest finds this through the argument's namespace and prints a failed comparison in words
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Buttons& b)
{
    return os << "flash " << b.flash << " info " << b.info << " dump " << b.dump << " stop " << b.stop;
}
// Stop is the opposite of the three job buttons in both states. The About button is not part of
// the snapshot.
const Buttons idle{true, true, true, false};
const Buttons running{false, false, false, true};

Buttons buttons(const Gui& gui)
{
    return {gui.flash_button->isEnabled(), gui.info_button->isEnabled(), gui.dump_button->isEnabled(),
            gui.stop_button->isEnabled()};
}

struct Progress {
    int minimum, maximum, value;
    bool operator==(const Progress& o) const
    {
        return minimum == o.minimum && maximum == o.maximum && value == o.value;
    }
};
std::ostream& operator<<(std::ostream& os, const Progress& p)
{
    return os << p.value << " in " << p.minimum << ".." << p.maximum;
}
// The maximum is 1, not 0, because Qt draws a bar whose range is 0 to 0 as a busy indicator.
const Progress idle_progress{0, 1, 0};

Progress progress(const Gui& gui)
{
    return {gui.progress_bar->minimum(), gui.progress_bar->maximum(), gui.progress_bar->value()};
}

// The start-up hints stay at the top of the log, so an expected log is those lines followed by
// what the test caused.
QStringList with_startup(const QStringList& more)
{
    return startup_lines() + more;
}

}  // namespace

TEST(Gui, StartsIdleWithTheFiveHints)
{
    Gui gui;
    EXPECT_EQ(log_html(gui.console), log_of(startup_lines()));
    EXPECT_EQ(progress(gui), idle_progress);
    EXPECT_EQ(buttons(gui), idle);
    EXPECT_EQ(gui.windowTitle(), "Kestrel 1.0 build 160914");
    EXPECT_EQ(gui.stop_button->text(), "Stop");
    EXPECT_EQ(gui.flash_button->text(), "Flash");
    EXPECT_EQ(gui.info_button->text(), "Info");
    EXPECT_EQ(gui.dump_button->text(), "Dump");
    EXPECT_EQ(gui.about_button->text(), "About");
    EXPECT_FALSE(gui.flash_thread->isRunning());
    EXPECT_FALSE(gui.dump_thread->isRunning());
    EXPECT_FALSE(gui.upfw_thread->isRunning());
    // Without a Qt parent the workers are not deleted along with the window's children.
    EXPECT_EQ(gui.flash_thread->parent(), nullptr);
    EXPECT_EQ(gui.dump_thread->parent(), nullptr);
    EXPECT_EQ(gui.upfw_thread->parent(), nullptr);
}

namespace {

// One item of a box layout, as the window's construction adds it: a fixed
// spacing of that height, a stretch of that factor, or a widget or layout
// with its stretch factor. None is aligned.
struct BoxItem {
    enum Kind { spacing, stretch, item } kind;
    int amount;                     // spacing: height; stretch and item: stretch factor
    const QObject* what = nullptr;  // item: the widget or layout
};
BoxItem spacing(int height)
{
    return {BoxItem::spacing, height};
}
BoxItem stretch(int factor)
{
    return {BoxItem::stretch, factor};
}
BoxItem item(const QObject* what, int factor = 0)
{
    return {BoxItem::item, factor, what};
}

// Compares the box item by item, in order. The count is asserted first because the loop indexes
// expected by the box's own count.
void expect_box(const QBoxLayout* box, const std::vector<BoxItem>& expected)
{
    ASSERT_EQ(box->count(), static_cast<int>(expected.size()));
    for (int i = 0; i < box->count(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        QLayoutItem* it = box->itemAt(i);
        const BoxItem& e = expected[static_cast<size_t>(i)];
        // The empty alignment lets an item fill the cell it is given.
        EXPECT_EQ(it->alignment(), Qt::Alignment());
        switch (e.kind) {
        case BoxItem::spacing:
            ASSERT_NE(it->spacerItem(), nullptr);
            // A spacing and a stretch are both spacer items. A spacing has its height in the size
            // hint and stretch factor 0, a stretch has height 0 and its factor: spacing(12)
            // expects 12 and 0, stretch(1) expects 0 and 1. Just the height is read, which fits
            // spacers in vertical boxes.
            EXPECT_EQ(it->spacerItem()->sizeHint().height(), e.amount);
            EXPECT_EQ(box->stretch(i), 0);
            break;
        case BoxItem::stretch:
            ASSERT_NE(it->spacerItem(), nullptr);
            EXPECT_EQ(it->spacerItem()->sizeHint().height(), 0);
            EXPECT_EQ(box->stretch(i), e.amount);
            break;
        case BoxItem::item:
            // widget() is null for a nested layout, and the layout itself is compared then. The
            // cast gives both arms a common type.
            EXPECT_EQ(it->widget() ? static_cast<const QObject*>(it->widget()) : it->layout(), e.what);
            EXPECT_EQ(box->stretch(i), e.amount);
            break;
        }
    }
}

}  // namespace

TEST(Gui, LayoutPutsTheLogLeftAndTheButtonsRight)
{
    Gui gui;
    ASSERT_EQ(gui.layout(), gui.grid_layout);
    ASSERT_EQ(gui.grid_layout->count(), 2);
    EXPECT_EQ(gui.grid_layout->itemAtPosition(0, 0)->layout(), gui.console_column);
    EXPECT_EQ(gui.grid_layout->itemAtPosition(0, 1)->layout(), gui.button_column);

    {
        SCOPED_TRACE("console column");
        expect_box(gui.console_column, {spacing(12), item(gui.console), stretch(1), item(gui.progress_row)});
    }
    {
        SCOPED_TRACE("progress row");
        expect_box(gui.progress_row, {item(gui.progress_bar), item(gui.stop_button)});
    }
    {
        SCOPED_TRACE("button column");
        // No spacing between Flash and About.
        expect_box(gui.button_column,
                   {spacing(12), item(gui.info_button), spacing(12), item(gui.dump_button), spacing(12),
                    item(gui.flash_button, 32), item(gui.about_button), stretch(1)});
    }

    const struct {
        const QPushButton* button;
        int minimum_height;
    } heights[] = {
        {gui.info_button, 33}, {gui.dump_button, 50}, {gui.flash_button, 60}, {gui.about_button, 33}};
    for (const auto& h : heights)
        EXPECT_EQ(h.button->minimumHeight(), h.minimum_height) << h.button->text().toStdString();
    EXPECT_EQ(gui.progress_bar->styleSheet(), "color: blue;selection-background-color: green;");
}

TEST(Gui, ExtraHeightGoesToTheStretchesNotToTheLogOrTheButtons)
{
    Gui gui;
    gui.show();
    gui.resize(gui.sizeHint());
    // The window system may apply a new size later, so it is awaited before any height is read.
    ASSERT_TRUE(serve_until([&] { return gui.size() == gui.sizeHint(); }));
    const int console_height = gui.console->height();
    // Flash is not in this list: its item has a stretch factor of 32 in the button column, where
    // the items of these three have 0.
    const int heights[] = {gui.info_button->height(), gui.dump_button->height(), gui.about_button->height()};

    gui.resize(gui.width(), gui.height() + 300);
    ASSERT_TRUE(serve_until([&] { return gui.height() == gui.sizeHint().height() + 300; }));
    EXPECT_EQ(gui.console->height(), console_height);
    EXPECT_EQ(gui.info_button->height(), heights[0]);
    EXPECT_EQ(gui.dump_button->height(), heights[1]);
    EXPECT_EQ(gui.about_button->height(), heights[2]);
    // the progress row stays at the bottom of the window
    EXPECT_GT(gui.progress_bar->y(), gui.console->geometry().bottom() + 200);
}

TEST(Gui, StopReachesTheThreeWorkersDumpFlashUpdateInThatOrder)
{
    Gui gui;
    gui.setEnabledButtons(false);  // Stop is clickable only while a job runs
    const QString before = log_html(gui.console);
    // The update worker's warning has no receiver in the window; listening
    // here shows it comes after the other two have taken the request.
    std::vector<std::pair<int, int>> flags_at_warning;
    QStringList warnings;
    // A lambda connected without a receiver object runs directly where the signal is emitted, here
    // inside click(), so it reads the flags as they are at the moment of the warning.
    QObject::connect(gui.upfw_thread, &UpFWThread::show, [&](const QString& line) {
        warnings << line;
        flags_at_warning.emplace_back(gui.dump_thread->cancel_flag.load(),
                                      gui.flash_thread->cancel_flag.load());
    });

    gui.stop_button->click();

    ASSERT_EQ(warnings, QStringList{"Do not cancel update, It's dangerous."});
    // A single entry of {1, 1}: the warning came once, and both cancel flags were already set.
    EXPECT_EQ(flags_at_warning, (std::vector<std::pair<int, int>>{{1, 1}}));
    QCoreApplication::processEvents();
    EXPECT_EQ(log_html(gui.console), before);  // the window itself changes nothing
    // Stop does not bring the idle buttons back; a job's result does, through print_error, and no
    // job runs here to send one.
    EXPECT_EQ(buttons(gui), running);
}

TEST(Gui, PrintErrorWritesTheResultAndReturnsToIdle)
{
    struct Case {
        // 0 is a failure and 1 a success. The other two values tried, 2 and -1, write the
        // separator without a result line.
        int err;
        QStringList lines;
    } cases[] = {
        {0, {">Failure!", "<hr><br>"}},
        {1, {">Success!", "<hr><br>"}},
        {2, {"<hr><br>"}},
        {-1, {"<hr><br>"}},
    };
    for (const Case& c : cases) {
        Gui gui;
        gui.setEnabledButtons(false);
        // The bar and the buttons are moved away from idle first, so that their return can be
        // seen.
        gui.setProgress(3, 10);
        gui.print_error(c.err);
        EXPECT_EQ(log_html(gui.console), log_of(with_startup(c.lines))) << c.err;
        EXPECT_EQ(progress(gui), idle_progress) << c.err;
        EXPECT_EQ(buttons(gui), idle) << c.err;
    }
}

TEST(Gui, SetProgressSetsTheWholeRangeEachTime)
{
    Gui gui;
    // The arguments are the value and then the maximum; the minimum becomes 0. The second call
    // changes both, so a maximum kept from the first would show.
    gui.setProgress(3, 10);
    EXPECT_EQ(progress(gui), (Progress{0, 10, 3}));
    gui.setProgress(5, 20);
    EXPECT_EQ(progress(gui), (Progress{0, 20, 5}));
    EXPECT_EQ(buttons(gui), idle);
}

TEST(Gui, SetEnabledButtonsAndCanceled)
{
    Gui gui;
    gui.setEnabledButtons(false);
    EXPECT_EQ(buttons(gui), running);
    gui.setEnabledButtons(true);
    EXPECT_EQ(buttons(gui), idle);
    gui.canceled();
    EXPECT_TRUE(gui.console->toPlainText().isEmpty());
    // An empty text document still has one block, so 1 means that not even a blank line is left.
    EXPECT_EQ(gui.console->document()->blockCount(), 1);
}

TEST(Gui, CancelledFileDialogsChangeNothing)
{
    struct Case {
        const char* name;
        void (Gui::*slot)();
        QString caption;
        QFileDialog::AcceptMode accept_mode;
        QStringList filters;
    } cases[] = {
        {"flash",
         &Gui::flash,
         "Get ROM File.",
         QFileDialog::AcceptOpen,
         {"NGP Roms (*.ngp *.ngpc *.ngc)", "All files (*)"}},
        {"dump", &Gui::dump, "ROM File.", QFileDialog::AcceptSave, {"NGP Roms (*.ngp *.ngpc *.ngc)"}},
    };
    for (const Case& c : cases) {
        SimEnv sim;  // the dialogs open only with an adapter attached
        Gui gui;
        // 2 of 7 is neither the idle state nor a likely default, so any reset or new range would
        // be noticed.
        gui.setProgress(2, 7);
        const QString before = log_html(gui.console);
        QSignalSpy flash_started(gui.flash_thread, &QThread::started);
        QSignalSpy dump_started(gui.dump_thread, &QThread::started);

        ModalWatch watch;
        QString caption, directory;
        QStringList filters;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode file_mode = QFileDialog::AnyFile;
        bool confirms_overwrite = false;
        QWidget* parent = nullptr;
        // Registered before the slot runs, because the slot does not return until its dialog is
        // closed. The handler copies out what the checks need and rejects the dialog, as a user's
        // Cancel would.
        on_modal<QFileDialog>(
            [&](QFileDialog* d) {
                caption = d->windowTitle();
                directory = d->directory().absolutePath();
                filters = d->nameFilters();
                mode = d->acceptMode();
                file_mode = d->fileMode();
                // The option is a negative one: while it is unset, the dialog asks before an
                // existing file is replaced.
                confirms_overwrite = !d->testOption(QFileDialog::DontConfirmOverwrite);
                parent = d->parentWidget();
                d->reject();
            },
            &watch);
        (gui.*c.slot)();

        // Without a dialog the captured values would be just their initial ones, so the checks
        // below stop here.
        ASSERT_TRUE(watch.found) << c.name;
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(directory, QDir::current().absolutePath()) << c.name;
        EXPECT_EQ(filters, c.filters) << c.name;
        EXPECT_EQ(mode, c.accept_mode) << c.name;
        if (c.accept_mode == QFileDialog::AcceptOpen)
            EXPECT_EQ(file_mode, QFileDialog::ExistingFile);
        else
            EXPECT_TRUE(confirms_overwrite);
        EXPECT_EQ(parent, &gui) << c.name;

        QCoreApplication::processEvents();
        EXPECT_EQ(log_html(gui.console), before) << c.name;
        // Progress lists minimum, maximum and value, so setProgress(2, 7) reads back as {0, 7, 2}.
        EXPECT_EQ(progress(gui), (Progress{0, 7, 2})) << c.name;
        EXPECT_EQ(buttons(gui), idle) << c.name;
        EXPECT_EQ(flash_started.count() + dump_started.count(), 0) << c.name;
        // isNull is stricter than isEmpty: a name that was assigned an empty, non-null string
        // would fail here.
        EXPECT_TRUE(gui.flash_thread->file_name.isNull()) << c.name;
        EXPECT_TRUE(gui.dump_thread->file_name.isNull()) << c.name;
    }
}

// Without an adapter, Dump and Flash (also of a dropped file) say so at
// once, as their job would, instead of asking for a file first; for a folder
// named with --device, why that folder is none.
TEST(Gui, WithoutAnAdapterNoDialogOpens)
{
    const struct {
        const char* name;
        std::function<void(Gui&)> start;
    } cases[] = {
        {"flash", [](Gui& g) { g.flash(); }},
        {"dump", [](Gui& g) { g.dump(); }},
        {"dropped file", [](Gui& g) { g.flash_dropped(QStringLiteral("/tmp/game.ngp")); }},
    };
    const std::vector<std::string> scan_lines = {
        "Plug the adapter in and make sure its volume (the label begins with NGP) is mounted and writable, "
        "or name it with --device."};
    TempDir dir;
    const std::string named = dir.file("other-volume");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(named)));
    // The folder and the file both exist, but two letters are no identification, so the job's
    // message must name that reason and not a missing file.
    ASSERT_TRUE(write_file(dir.file("other-volume/X-BRIDGE.DMP"), {'n', 'o'}));
    const std::vector<std::string> named_lines = {
        "No adapter at " + named + ": its file X-BRIDGE.DMP holds no adapter identification.",
        "Check the folder given with --device: it must be the adapter's volume, mounted and writable."};
    for (const bool by_name : {false, true}) {
        for (const auto& c : cases) {
            const std::string name = std::string(c.name) + (by_name ? " (--device)" : "");
            SimEnv sim;
            sim.adapter.label = "USB-STICK";  // the only removable volume is not the adapter
            // Declared after sim and before gui, so it is destroyed after the window that may use
            // it and before the simulated environment.
            host::FixedVolumeHost fixed(host::native(), named);
            if (by_name)
                host::set_current(&fixed);
            Gui gui;
            ModalWatch watch;
            // The first function accepts any widget, so a message box would be caught as well as a
            // file dialog. One that did appear is closed, so the test fails instead of hanging.
            on_modal([](QWidget*) { return true; }, [](QWidget* w) { w->close(); }, &watch, 300);
            c.start(gui);
            // The condition is never true, so this just serves events for 400 ms, longer than the
            // 300 ms given to the watch, whose time is then up.
            serve_until([] { return false; }, 400);
            // Put back before fixed goes out of scope, or the current host would point to a
            // destroyed object.
            if (by_name)
                host::set_current(&sim.host);
            EXPECT_FALSE(watch.found) << name;
            QStringList lines = {QStringLiteral("Can not open device.")};
            for (const std::string& line : by_name ? named_lines : scan_lines)
                lines << QString::fromStdString(line);
            lines << QStringLiteral(">Failure!") << QStringLiteral("<hr><br>");
            EXPECT_EQ(log_html(gui.console), log_of(with_startup(lines))) << name;
            EXPECT_EQ(buttons(gui), idle) << name;
            EXPECT_FALSE(gui.flash_thread->isRunning() || gui.dump_thread->isRunning()) << name;
        }
    }
}

TEST(Gui, WorkerLinesProgressAndResultReachTheWindow)
{
    struct Case {
        const char* name;
        // Parameters are the line, the progress value, its maximum and the result. This step sends
        // all three signals at once, and the window must take them in that order.
        std::function<void(Gui&, const QString&, int, int, int)> emit_all;
    } cases[] = {
        {"flash",
         [](Gui& g, const QString& l, int ile, int max, int err) {
             emit g.flash_thread->show(l);
             emit g.flash_thread->set_progress(ile, max);
             emit g.flash_thread->error(err);
         }},
        {"dump",
         [](Gui& g, const QString& l, int ile, int max, int err) {
             emit g.dump_thread->show(l);
             emit g.dump_thread->set_progress(ile, max);
             emit g.dump_thread->error(err);
         }},
    };
    for (const Case& c : cases) {
        Gui gui;
        gui.setEnabledButtons(false);
        // lines and progress only, then the result
        on_other_thread([&] {
            if (c.name == std::string("flash")) {
                emit gui.flash_thread->show("FILE: a.ngp");
                emit gui.flash_thread->set_progress(3, 10);
            } else {
                emit gui.dump_thread->show("FILE: a.ngp");
                emit gui.dump_thread->set_progress(3, 10);
            }
        });
        // Signals queued from one thread to one receiver arrive in the order they were emitted, so
        // once the bar shows 3 the line sent before it is in the log.
        ASSERT_TRUE(serve_until([&] { return progress(gui).value == 3; })) << c.name;
        EXPECT_EQ(progress(gui), (Progress{0, 10, 3})) << c.name;
        EXPECT_EQ(log_html(gui.console), log_of(with_startup({"FILE: a.ngp"}))) << c.name;
        EXPECT_EQ(buttons(gui), running) << c.name;

        on_other_thread([&] { c.emit_all(gui, "last", 10, 10, 1); });
        // The result is emitted last, so idle buttons mean that the line and the progress before
        // it have been handled.
        ASSERT_TRUE(serve_until([&] { return buttons(gui) == idle; })) << c.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(log_html(gui.console),
                  log_of(with_startup({"FILE: a.ngp", "last", ">Success!", "<hr><br>"})))
            << c.name;
        // The 10 of 10 sent just before is gone: the result resets the bar.
        EXPECT_EQ(progress(gui), idle_progress) << c.name;
    }
}

TEST(Gui, NothingTheUpdateWorkerEmitsReachesTheWindow)
{
    Gui gui;
    gui.setEnabledButtons(false);
    gui.setProgress(1, 4);
    const QString before = log_html(gui.console);
    on_other_thread([&] {
        emit gui.upfw_thread->show("not for the log");
        emit gui.upfw_thread->set_progress(100, 100);
        emit gui.upfw_thread->error(1);
    });
    // Repeated from the window's own thread, where a connection would call the window at once
    // instead of queueing, so both ways of delivery are covered.
    emit gui.upfw_thread->show("not for the log");
    emit gui.upfw_thread->error(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(log_html(gui.console), before);
    EXPECT_EQ(progress(gui), (Progress{0, 4, 1}));
    EXPECT_EQ(buttons(gui), running);
}

// A job started from the file dialog, on the simulated adapter so no real
// adapter is ever touched.
class GuiJob : public ::testing::Test {
protected:
    // Declared before gui, so it is set up first and torn down last: the window's jobs run on this
    // simulated adapter.
    SimEnv sim;
    TempDir dir;
    Gui gui;
    QStringList log = startup_lines();  // what the window's log should hold

    // A small image that starts with a cartridge header.
    QString rom(const char* name)
    {
        const std::string path = dir.file(name);
        std::vector<uint8_t> image(1024, 0x5A);
        // The text is exactly 28 characters with its leading space, so the copy leaves out the
        // terminating zero and the byte after it stays 0x5A.
        std::memcpy(image.data(), " LICENSED BY SNK CORPORATION", 28);
        write_file(path, image);
        return QString::fromStdString(path);
    }

    // Runs slot, chooses path in its dialog and waits for the job's result.
    // Whatever the job says must reach the log, followed by its result line
    // and the separator, and the window must be idle again.
    template <class Worker>
    void run_job(void (Gui::*slot)(), Worker* worker, const QString& path)
    {
        QStringList lines;
        QList<int> results;
        // A direct connection calls the lambda on the worker's thread at the moment of emission,
        // so lines holds what the job said, independent of what the window has served. There is no
        // lock, so the lists may be read only after the thread has ended.
        auto on_line = QObject::connect(
            worker, &Worker::show, worker, [&](const QString& l) { lines << l; }, Qt::DirectConnection);
        auto on_result = QObject::connect(
            worker, &Worker::error, worker, [&](int e) { results << e; }, Qt::DirectConnection);
        QSignalSpy started(worker, &QThread::started);
        QSignalSpy finished(worker, &QThread::finished);

        ModalWatch watch;
        on_modal<QFileDialog>(
            [&](QFileDialog* d) {
                d->selectFile(path);
                // accept is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(d, "accept");
            },
            &watch);
        (gui.*slot)();
        ASSERT_TRUE(watch.found);
        EXPECT_EQ(worker->file_name, path);
        EXPECT_EQ(buttons(gui), running);  // until the result is served

        // The spies record on the worker's thread: look at them only once it has ended.
        const bool done = serve_until([&] { return worker->isFinished() && buttons(gui) == idle; }, 60000);
        // Joins the thread, so that what it wrote to the lists and spies can be read here without
        // a race.
        worker->wait(10000);
        QCoreApplication::processEvents();
        // Disconnected before the assertion below can return: the lambdas refer to locals of this
        // call, and the worker lives on for the next run.
        QObject::disconnect(on_line);
        QObject::disconnect(on_result);
        ASSERT_TRUE(done);
        EXPECT_EQ(started.count(), 1);
        EXPECT_EQ(finished.count(), 1);
        ASSERT_EQ(results.size(), 1);  // exactly one result per run
        ASSERT_TRUE(results[0] == 0 || results[0] == 1) << results[0];

        // The expected log is extended and then compared whole, so a second run also proves that
        // the first one's lines are still there.
        log << lines << (results[0] == 1 ? ">Success!" : ">Failure!") << "<hr><br>";
        EXPECT_EQ(log_html(gui.console), log_of(log));
        EXPECT_EQ(progress(gui), idle_progress);
        // "%p%" is Qt's usual percentage text, so the phase name the job put there is gone.
        EXPECT_EQ(gui.progress_bar->format(), "%p%");
    }
};

// While a job runs, the bar's text names the phase with the bar's
// percentage and, once a few steps have run, the time left; the next phase
// starts afresh; idle, the bar shows its usual text again.
TEST_F(GuiJob, TheBarNamesThePhaseAndTheTimeLeft)
{
    // A cartridge with data on it: an erased one is no dump, read only once.
    std::vector<uint8_t> memory(0x400000);
    // i * 13 alone repeats every 256 bytes and would make all blocks alike. Adding i / 1024 sets
    // neighbouring 1 KiB blocks apart: byte 0 is 0 and byte 1024 is 1.
    for (size_t i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<uint8_t>(i * 13 + i / 1024);
    sim.adapter.load_memory(memory.data(), memory.size());
    sim.adapter.faults.latency_us = 300;  // about two seconds for the first read
    QStringList texts;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QString text = gui.progress_bar->text();
        // A text is kept only when it differs from the last one, so positions in the list give the
        // order in which the texts appeared.
        if (texts.isEmpty() || texts.last() != text)
            texts << text;
        // Seen enough: the second read has begun.
        if (text.startsWith("Reading again") && gui.stop_button->isEnabled())
            gui.stop_button->click();
    });
    look.start();
    gui.dump_thread->file_name = QString::fromStdString(dir.file("copy.ngp"));
    // The dump is started without its dialog, so the buttons are switched by hand. This also makes
    // Stop clickable for the timer above.
    gui.setEnabledButtons(false);
    gui.dump_thread->start(QThread::NormalPriority);
    ASSERT_TRUE(serve_until([&] { return gui.dump_thread->isFinished() && buttons(gui) == idle; }, 60000));
    look.stop();

    const auto first = [&](const char* pattern) {
        // The pattern has to match the whole text: "Reading 5% - 0:03 left" does not count as
        // "Reading [0-9]+%", which keeps the two stages apart.
        const QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
        for (int i = 0; i < texts.size(); ++i)
            if (re.match(texts[i]).hasMatch())
                return i;
        return -1;
    };
    const int reading = first("Reading [0-9]+%");
    const int reading_left = first("Reading [0-9]+% - 0:0[0-9] left");
    const int again = first("Reading again [0-9]+%");
    // The three checks form a chain: the first index is at least 0 and each later one must be
    // greater, so a text that did not appear, with its -1, fails as well.
    EXPECT_GE(reading, 0) << texts.join('\n').toStdString();
    EXPECT_GT(reading_left, reading) << texts.join('\n').toStdString();
    EXPECT_GT(again, reading_left) << texts.join('\n').toStdString();
    // The value 0 in the idle range 0 to 1 is 0 percent.
    EXPECT_EQ(gui.progress_bar->text(), "0%");
    EXPECT_EQ(gui.progress_bar->format(), "%p%");
}

TEST_F(GuiJob, ASecondFlashReusesTheWorkerWithTheNewName)
{
    FlashThread* worker = gui.flash_thread;
    run_job(&Gui::flash, worker, rom("first.ngp"));
    run_job(&Gui::flash, worker, rom("second.ngc"));
    // The window goes on with the same worker object, so a connection made to it for one job still
    // holds for the next.
    EXPECT_EQ(gui.flash_thread, worker);
    EXPECT_EQ(gui.flash_thread->file_name, QString::fromStdString(dir.file("second.ngc")));
}

TEST_F(GuiJob, DumpThenFlashOnTheirOwnWorkers)
{
    run_job(&Gui::dump, gui.dump_thread, QString::fromStdString(dir.file("copy.ngp")));
    // The expected log still holds the dump's lines, so this run also checks that a flash adds to
    // the log and does not clear it.
    run_job(&Gui::flash, gui.flash_thread, rom("game.ngpc"));
    EXPECT_EQ(gui.dump_thread->file_name, QString::fromStdString(dir.file("copy.ngp")));
}

TEST_F(GuiJob, LeavingStopsTheRunningJobAndWaitsForIt)
{
    sim.adapter.faults.latency_us = 200;  // long enough to be caught running
    const std::string path = dir.file("big.ngp");
    write_file(path, std::vector<uint8_t>(0x100000, 0x33));
    QSignalSpy results(gui.flash_thread, &FlashThread::error);
    gui.flash_thread->file_name = QString::fromStdString(path);
    gui.flash_thread->start(QThread::NormalPriority);

    // Called straight after the start, with no events served in between. It must not return before
    // the thread has ended, which is why the checks below need no waiting.
    stop_jobs(gui);

    EXPECT_TRUE(gui.flash_thread->isFinished());
    EXPECT_FALSE(gui.dump_thread->isRunning());
    // The spy records directly on the worker's thread, so the result counts without the event
    // loop. A stopped job still gives exactly one.
    EXPECT_EQ(results.count(), 1);
    stop_jobs(gui);  // nothing running: returns at once
}

// Closing the window while a job runs: a question with No as its default
// and what stopping means; No keeps the job running to its end, Yes (or
// the desktop session ending, with no question) stops it and waits for it.
TEST_F(GuiJob, ClosingWhileAJobRunsAsksFirst)
{
    enum class Leave { no, yes, session_ends };
    struct Case {
        const char* name;
        bool flash;
        Leave leave;
    } cases[] = {
        {"Flash, No", true, Leave::no},
        {"Flash, Yes", true, Leave::yes},
        {"Flash, the session ends", true, Leave::session_ends},
        {"Dump, No", false, Leave::no},
        {"Dump, Yes", false, Leave::yes},
    };
    const QString flash_question = QStringLiteral(
        "A Flash is running. Stop it and quit?\nUnless it is still comparing, the cartridge is then only "
        "partly written and must be flashed again before use.");
    const QString dump_question =
        QStringLiteral("A Dump is running. Stop it and quit?\nThe image file is then not written.");
    std::vector<uint8_t> image(0x100000);
    // i / 4096 sets neighbouring 4 KiB blocks apart, as i * 7 alone repeats every 256 bytes. The
    // pattern also differs from the one loaded into the cartridge, so a partly written image can
    // be told from a whole one.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    std::memcpy(image.data(), " LICENSED BY SNK CORPORATION", 28);
    const std::string rom_path = dir.file("big.ngp");
    write_file(rom_path, image);
    const std::string out = dir.file("copy.ngp");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.adapter.faults.latency_us = 0;
        std::vector<uint8_t> memory(0x400000);
        for (size_t i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<uint8_t>(i * 13 + i / 1024);
        // Every case starts from the same full 4 MiB. An image flashed to its end by an earlier
        // case would otherwise already be there.
        sim.adapter.load_memory(memory.data(), memory.size());
        // "Dump, No" leaves this file behind, and "Dump, Yes" later checks that there is none.
        std::remove(out.c_str());
        Gui window;
        window.show();
        QThread* worker = c.flash ? static_cast<QThread*>(window.flash_thread) : window.dump_thread;
        int progress_seen = 0;
        QList<int> results;
        QObject receiver;  // on this thread: what it collects is read race-free
        if (c.flash) {
            QObject::connect(window.flash_thread, &FlashThread::set_progress, &receiver,
                             [&] { ++progress_seen; });
            QObject::connect(window.flash_thread, &FlashThread::error, &receiver,
                             [&](int e) { results << e; });
            window.flash_thread->file_name = QString::fromStdString(rom_path);
        } else {
            QObject::connect(window.dump_thread, &DumpThread::set_progress, &receiver,
                             [&] { ++progress_seen; });
            QObject::connect(window.dump_thread, &DumpThread::error, &receiver, [&](int e) { results << e; });
            window.dump_thread->file_name = QString::fromStdString(out);
        }
        sim.adapter.faults.latency_us = 300;  // a job long enough to be caught running
        // The worker is started without the window's slot, so the window is put into its running
        // state by hand.
        window.setEnabledButtons(false);
        worker->start();
        // The first progress shows that the job is under way and not merely started, so closing
        // now meets real work.
        ASSERT_TRUE(serve_until([&] { return progress_seen > 0; }));

        ModalWatch watch;
        QString text;
        QMessageBox::StandardButton default_button = QMessageBox::NoButton;
        // Set up before close(), which stays in the question until it is answered. When the
        // session ends no box is expected, so the watch gets 300 ms instead of 5 seconds.
        on_modal<QMessageBox>(
            [&](QMessageBox* box) {
                text = box->text();
                default_button = box->standardButton(box->defaultButton());
                box->button(c.leave == Leave::no ? QMessageBox::No : QMessageBox::Yes)->click();
            },
            &watch, c.leave == Leave::session_ends ? 300 : 5000);
        if (c.leave == Leave::session_ends)
            window.session_ending();
        // close() tells whether the window accepted being closed. On Yes it also covers the
        // stopping, so the worker can be checked right after it.
        const bool closed = window.close();
        QCoreApplication::processEvents();

        if (c.leave == Leave::session_ends) {
            EXPECT_FALSE(watch.found) << "no question while the session ends";
        } else {
            ASSERT_TRUE(watch.found);
            EXPECT_EQ(text, c.flash ? flash_question : dump_question);
            EXPECT_EQ(default_button, QMessageBox::No);
        }
        if (c.leave == Leave::no) {
            EXPECT_FALSE(closed);
            EXPECT_TRUE(window.isVisible());
            // The job goes on to its end (no longer slowed down).
            sim.adapter.set_faults(sim::Faults{});
            ASSERT_TRUE(serve_until([&] { return !results.isEmpty(); }, 120000));
            worker->wait();
            EXPECT_EQ(results, QList<int>{1});
            if (c.flash) {
                // The first 1 MiB of the cartridge is now the image, so the question did not
                // disturb the job.
                EXPECT_EQ(sim.adapter.memory_copy(0, static_cast<uint32_t>(image.size())), image);
            } else {
                std::vector<uint8_t> dumped;
                ASSERT_TRUE(read_file(out, &dumped));
                EXPECT_TRUE(dumped == memory);
            }
        } else {
            EXPECT_TRUE(closed);
            EXPECT_TRUE(worker->isFinished()) << "stopped and waited for before the window closed";
            // The worker has ended, but its result was queued to receiver on this thread and still
            // has to be served.
            serve_until([&] { return !results.isEmpty(); }, 1000);
            EXPECT_EQ(results, QList<int>{0});
            if (c.flash) {
                // The job was stopped on its way, so the cartridge does not hold the whole image,
                // as the question warned.
                EXPECT_NE(sim.adapter.memory_copy(0, static_cast<uint32_t>(image.size())), image);
            } else {
                EXPECT_FALSE(file_exists(out));
                // Just the ROM image is left in the folder, so a stopped dump leaves no partial or
                // temporary file under another name either.
                EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"big.ngp"});
            }
        }
    }
    sim.adapter.faults.latency_us = 0;
}

TEST(Gui, AnIdleWindowClosesAtOnce)
{
    Gui window;
    window.show();
    ModalWatch watch;
    // Rejects a question if one does come, so that a change in behaviour fails the check below
    // instead of blocking close().
    on_modal<QMessageBox>([](QMessageBox* box) { box->reject(); }, &watch, 300);
    EXPECT_TRUE(window.close());
    serve_until([] { return false; }, 400);
    EXPECT_FALSE(watch.found);
}

// Another holder of the virtual cartridge's lock: an open file of its own
// with an flock on it, as a second process's claim would be.
class ForeignLock {
public:
    explicit ForeignLock(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        // An flock belongs to the open file, not to the process, so this one conflicts with the
        // adapter's own even within one process. LOCK_NB makes a lock already taken show as held_
        // false instead of waiting for it.
        held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~ForeignLock() { release(); }
    bool held() const { return held_; }
    // Closing the descriptor drops the lock. fd_ then becomes -1, so the destructor's second call
    // does nothing after an explicit release.
    void release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool held_ = false;
};

TEST_F(GuiJob, AJobRefusedForAnotherHolderEndsAsAFailureAndSendsNothing)
{
    std::string error;
    // A cartridge with a game on it: an erased one is no dump.
    std::vector<uint8_t> game(1024, 0x5A);
    std::memcpy(game.data(), " LICENSED BY SNK CORPORATION", 28);
    ASSERT_TRUE(write_file(dir.file("cart.bin"), game));
    ASSERT_TRUE(sim.adapter.attach_cart_file(dir.file("cart.bin"), &error)) << error;
    ForeignLock other(dir.file("cart.bin"));
    // The file was attached before this, so a held lock here also shows that attaching alone does
    // not claim the cartridge; a job does.
    ASSERT_TRUE(other.held());
    // The lock is this process's, through a file of its own: /proc/locks names it.
    const QString in_use =
        QStringLiteral("The adapter is in use by another Kestrel job (process %1).").arg(getpid());

    gui.status();
    log << in_use << QStringLiteral("<hr><br>");  // the report stopped short, ended by the window
    EXPECT_EQ(log_html(gui.console), log_of(log));
    EXPECT_EQ(buttons(gui), idle);

    run_job(&Gui::dump, gui.dump_thread, QString::fromStdString(dir.file("copy.ngp")));
    run_job(&Gui::flash, gui.flash_thread, rom("game.ngp"));
    const QStringList refused = {in_use, ">Failure!", "<hr><br>"};
    // Each refused run adds three lines, so the last six are the two refusals, with the same words
    // for Dump and Flash.
    EXPECT_EQ(log.mid(log.size() - 6), refused + refused);
    // Both jobs and the status report were turned away before a single command was written to the
    // adapter.
    EXPECT_EQ(sim.adapter.counters().command_writes, 0);
    EXPECT_FALSE(file_exists(dir.file("copy.ngp")));

    // Once the other has let go, the next job runs.
    other.release();
    run_job(&Gui::dump, gui.dump_thread, QString::fromStdString(dir.file("copy.ngp")));
    // The separator is the last line of the log, so the result is the one before it.
    EXPECT_EQ(log[log.size() - 2], ">Success!");
    EXPECT_TRUE(file_exists(dir.file("copy.ngp")));
}
