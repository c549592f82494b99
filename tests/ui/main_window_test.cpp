// The main window: its idle state, layout, slots and the traffic with the workers.
#include "ui/main_window.h"
#include "host/fixed_volume_host.h"
#include "support/sim_env.h"
#include "support/test_files.h"
#include "ui/log_view.h"
#include "ui/sector_map_view.h"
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

#include "main_window_state.h"

using namespace gui_state;

// Drives the main window through its slots, button clicks and the signals of its workers, then
// compares the log's HTML, the buttons and the bar with expected states. Signals emitted on
// another thread arrive through the event loop, so those tests serve events before they look.
// Dialogs block the slot that opens them, so a watcher is armed before the slot is called. Windows
// aren't shared between tests, as the log keeps growing with what a window has done.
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
    // Without a parent the workers aren't deleted by Qt along with the window's children, so their
    // lifetime has to be managed explicitly.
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
    // Not owned, and compared by address only.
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
// The default factor 0 is also what Qt gives a widget or layout added without one.
BoxItem item(const QObject* what, int factor = 0)
{
    return {BoxItem::item, factor, what};
}

// Compares by index, so the order of the items is checked as well as their kind. A failed ASSERT
// leaves only this function, and the caller goes on with its next box.
void expect_box(const QBoxLayout* box, const std::vector<BoxItem>& expected)
{
    // The loop indexes expected with the box's positions, so a shorter list would be read past its
    // end if the counts differed.
    ASSERT_EQ(box->count(), static_cast<int>(expected.size()));
    for (int i = 0; i < box->count(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        QLayoutItem* it = box->itemAt(i);
        const BoxItem& e = expected[static_cast<size_t>(i)];
        EXPECT_EQ(it->alignment(), Qt::Alignment());
        switch (e.kind) {
        case BoxItem::spacing:
            // spacerItem() is null for a widget or a layout, so this has to stop the check before
            // the next line dereferences it.
            ASSERT_NE(it->spacerItem(), nullptr);
            // Only the height is compared, which suits the vertical columns; in a horizontal box a
            // fixed spacing would be in the width.
            EXPECT_EQ(it->spacerItem()->sizeHint().height(), e.amount);
            EXPECT_EQ(box->stretch(i), 0);
            break;
        case BoxItem::stretch:
            ASSERT_NE(it->spacerItem(), nullptr);
            // Qt keeps a stretch as a spacer item too. Height 0 with a factor tells it from a
            // fixed spacing, which has a height and factor 0.
            EXPECT_EQ(it->spacerItem()->sizeHint().height(), 0);
            EXPECT_EQ(box->stretch(i), e.amount);
            break;
        case BoxItem::item:
            // widget() is null for a nested layout, and then layout() gives the object. The cast
            // lets both branches be compared as QObject pointers; a spacer gives null and matches
            // no expected item.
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
    // The exact count also catches an extra item in some other cell, which the two position checks
    // wouldn't see.
    ASSERT_EQ(gui.grid_layout->count(), 2);
    EXPECT_EQ(gui.grid_layout->itemAtPosition(0, 0)->layout(), gui.console_column);
    EXPECT_EQ(gui.grid_layout->itemAtPosition(0, 1)->layout(), gui.button_column);

    {
        SCOPED_TRACE("console column");
        // The log is the only item here with a stretch factor, which is what makes it take the
        // column's spare height.
        expect_box(gui.console_column,
                   {spacing(12), item(gui.console, 1), item(gui.progress_row), item(gui.sector_map)});
    }
    {
        SCOPED_TRACE("progress row");
        expect_box(gui.progress_row, {item(gui.progress_bar), item(gui.stop_button)});
    }
    {
        SCOPED_TRACE("button column");
        // No spacing between Flash and About.
        expect_box(gui.button_column, {spacing(12), item(gui.info_button), spacing(12), item(gui.dump_button),
                                       item(gui.save_button), spacing(12), item(gui.flash_button, 32),
                                       item(gui.about_button), stretch(1)});
    }

    const struct {
        const QPushButton* button;
        int minimum_height;
    } heights[] = {
        {gui.info_button, 33}, {gui.dump_button, 50}, {gui.flash_button, 60}, {gui.about_button, 33}};
    for (const auto& h : heights)
        EXPECT_EQ(h.button->minimumHeight(), h.minimum_height) << h.button->text().toStdString();
    EXPECT_EQ(gui.progress_bar->styleSheet(),
              "color: blue;selection-background-color: green;selection-color: white;");
}

// The log takes what the window gains in height and width; the progress
// row and the buttons keep their size, and at 900x700 the log is most of it.
TEST(Gui, ExtraHeightAndWidthGoToTheLog)
{
    Gui gui;
    gui.show();
    // Starting from the size hint gives a known base, from which the growth of 400 by 300 is
    // measured below.
    gui.resize(gui.sizeHint());
    // A shown window may get its new size only after events have run, so the widgets are measured
    // once the size has arrived.
    ASSERT_TRUE(serve_until([&] { return gui.size() == gui.sizeHint(); }));
    const QSize console = gui.console->size();
    const QSize bar = gui.progress_bar->size();
    const QSize stop = gui.stop_button->size();
    const int heights[] = {gui.info_button->height(), gui.dump_button->height(), gui.about_button->height()};
    const int button_width = gui.info_button->width();
    const int map_height = gui.sector_map->height();

    gui.resize(gui.width() + 400, gui.height() + 300);
    ASSERT_TRUE(serve_until([&] { return gui.size() == gui.sizeHint() + QSize(400, 300); }));
    // Wider, the sector map's legend may need fewer lines: the log has those too.
    EXPECT_LE(gui.sector_map->height(), map_height);
    // Height the sector map gives up goes to the log. If the map shrank from 60 to 45, the log
    // would have to grow by 300 + 15 = 315.
    EXPECT_EQ(gui.console->size(), console + QSize(400, 300 + map_height - gui.sector_map->height()));
    EXPECT_EQ(gui.progress_bar->size(), bar + QSize(400, 0));
    EXPECT_EQ(gui.stop_button->size(), stop);
    EXPECT_EQ(gui.info_button->height(), heights[0]);
    EXPECT_EQ(gui.dump_button->height(), heights[1]);
    EXPECT_EQ(gui.about_button->height(), heights[2]);
    EXPECT_EQ(gui.info_button->width(), button_width);
    // The progress row right under the log, at the bottom of the window.
    EXPECT_LT(gui.progress_bar->y() - gui.console->geometry().bottom(), 20);

    gui.resize(900, 700);
    ASSERT_TRUE(serve_until([&] { return gui.size() == QSize(900, 700); }));
    // The log must cover more than 60% of the window: 900 * 700 * 6 / 10 = 378000 pixels.
    // Multiplying before dividing keeps the integer arithmetic exact.
    EXPECT_GT(gui.console->width() * gui.console->height(), 900 * 700 * 6 / 10);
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
    // With no receiver object given, the lambda runs directly inside the emission, so it reads
    // both flags as they stand at that moment and not after the click is over.
    QObject::connect(gui.upfw_thread, &UpFWThread::show, [&](const QString& line) {
        warnings << line;
        flags_at_warning.emplace_back(gui.dump_thread->cancel_flag.load(),
                                      gui.flash_thread->cancel_flag.load());
    });

    gui.stop_button->click();

    ASSERT_EQ(warnings, QStringList{"Do not cancel update, It's dangerous."});
    // A single pair of ones shows that both flags were already set, and that the warning came
    // once.
    EXPECT_EQ(flags_at_warning, (std::vector<std::pair<int, int>>{{1, 1}}));
    // Calls queued by the click would change the window only now, so they must run before the
    // comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(log_html(gui.console), before);  // the window itself changes nothing
    EXPECT_EQ(buttons(gui), running);
}

TEST(Gui, PrintErrorWritesTheResultAndReturnsToIdle)
{
    struct Case {
        // 1 means success and 0 failure; 2 and -1 stand for other values, which write only the
        // closing rule but still reset the window.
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
        // Starts from running buttons and a bar at 3 of 10, so that the return to idle is a
        // visible change.
        gui.setEnabledButtons(false);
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
    gui.setProgress(3, 10);
    EXPECT_EQ(progress(gui), (Progress{0, 10, 3}));
    // A different maximum shows whether the range is replaced: one left over from the first call
    // would still read 0..10.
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
    // Clears the whole log, including the startup lines.
    gui.canceled();
    EXPECT_TRUE(gui.console->toPlainText().isEmpty());
    // An empty QTextDocument still has one block, so 1 is the count of a cleared log.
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
        // 2 of 7 differs from the idle bar, so a slot that reset the progress before the dialog
        // was answered would be noticed.
        gui.setProgress(2, 7);
        const QString before = log_html(gui.console);
        // The spies exist before the slot runs, so a worker started during it is counted.
        QSignalSpy flash_started(gui.flash_thread, &QThread::started);
        QSignalSpy dump_started(gui.dump_thread, &QThread::started);

        ModalWatch watch;
        QString caption, directory;
        QStringList filters;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        // This value and the false below are ones the later checks reject, so they can pass only
        // on what was read from the dialog.
        QFileDialog::FileMode file_mode = QFileDialog::AnyFile;
        bool confirms_overwrite = false;
        QWidget* parent = nullptr;
        // Has to be set up before the slot is called: the slot doesn't return while its dialog is
        // open, and this callback is what rejects it. The properties are copied here because the
        // dialog may be gone afterwards.
        on_modal<QFileDialog>(
            [&](QFileDialog* d) {
                caption = d->windowTitle();
                directory = d->directory().absolutePath();
                filters = d->nameFilters();
                mode = d->acceptMode();
                file_mode = d->fileMode();
                // The Qt option is a negative, so its absence means the dialog asks before
                // overwriting.
                confirms_overwrite = !d->testOption(QFileDialog::DontConfirmOverwrite);
                parent = d->parentWidget();
                d->reject();
            },
            &watch);
        (gui.*c.slot)();

        // Without a dialog the copied values are just the starting ones, and comparing them would
        // say nothing.
        ASSERT_TRUE(watch.found) << c.name;
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(directory, QDir::current().absolutePath()) << c.name;
        EXPECT_EQ(filters, c.filters) << c.name;
        EXPECT_EQ(mode, c.accept_mode) << c.name;
        // Opening must insist on a file that exists, while saving may name a new one and must ask
        // before replacing an old one.
        if (c.accept_mode == QFileDialog::AcceptOpen)
            EXPECT_EQ(file_mode, QFileDialog::ExistingFile);
        else
            EXPECT_TRUE(confirms_overwrite);
        EXPECT_EQ(parent, &gui) << c.name;

        QCoreApplication::processEvents();
        EXPECT_EQ(log_html(gui.console), before) << c.name;
        EXPECT_EQ(progress(gui), (Progress{0, 7, 2})) << c.name;
        EXPECT_EQ(buttons(gui), idle) << c.name;
        EXPECT_EQ(flash_started.count() + dump_started.count(), 0) << c.name;
        EXPECT_TRUE(gui.flash_thread->file_name.isNull()) << c.name;
        EXPECT_TRUE(gui.dump_thread->file_name.isNull()) << c.name;
    }
}

// Without an adapter, Dump and Flash (also of a dropped file) say so at
// once, as their job would, instead of asking for a file first; for a folder
// named with --device, why that folder is none.
// A folder named with --device that is no adapter says so the same way:
// the flow's (WindowFlowFiles).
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
    for (const auto& c : cases) {
        SimEnv sim;
        sim.adapter.label = "USB-STICK";  // the only removable volume is not the adapter
        Gui gui;
        ModalWatch watch;
        // Accepts any modal widget, not only file dialogs, and closes it, so that an unexpected
        // one fails the test instead of blocking it.
        on_modal([](QWidget*) { return true; }, [](QWidget* w) { w->close(); }, &watch, 300);
        c.start(gui);
        // The condition is never true, so this just serves events for 400 ms, longer than the 300
        // given to the watch; the result is ignored on purpose.
        serve_until([] { return false; }, 400);
        EXPECT_FALSE(watch.found) << c.name;
        QStringList lines = {QStringLiteral("Can not open device.")};
        for (const std::string& line : scan_lines)
            lines << QString::fromStdString(line);
        // The same two lines that print_error(0) writes, so the refusal ends in the log like a
        // failed job.
        lines << QStringLiteral(">Failure!") << QStringLiteral("<hr><br>");
        EXPECT_EQ(log_html(gui.console), log_of(with_startup(lines))) << c.name;
        EXPECT_EQ(buttons(gui), idle) << c.name;
        EXPECT_FALSE(gui.flash_thread->isRunning() || gui.dump_thread->isRunning()) << c.name;
    }
}

TEST(Gui, WorkerLinesProgressAndResultReachTheWindow)
{
    struct Case {
        const char* name;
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
            // Wrapping one side in std::string compares the text; two plain char pointers would be
            // compared by address.
            if (c.name == std::string("flash")) {
                emit gui.flash_thread->show("FILE: a.ngp");
                emit gui.flash_thread->set_progress(3, 10);
            } else {
                emit gui.dump_thread->show("FILE: a.ngp");
                emit gui.dump_thread->set_progress(3, 10);
            }
        });
        // The progress is emitted after the line, so waiting for the bar gives the line time to
        // arrive first.
        ASSERT_TRUE(serve_until([&] { return progress(gui).value == 3; })) << c.name;
        EXPECT_EQ(progress(gui), (Progress{0, 10, 3})) << c.name;
        EXPECT_EQ(log_html(gui.console), log_of(with_startup({"FILE: a.ngp"}))) << c.name;
        // No result was sent yet, and neither a line nor a full set of progress may end the
        // running state.
        EXPECT_EQ(buttons(gui), running) << c.name;

        // The bar is sent to 10 of 10 and then the result 1, so the idle bar expected below must
        // come from the result and not from the progress.
        on_other_thread([&] { c.emit_all(gui, "last", 10, 10, 1); });
        // The result is emitted last and is what enables the buttons again, so idle buttons mark
        // the end of the traffic.
        ASSERT_TRUE(serve_until([&] { return buttons(gui) == idle; })) << c.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(log_html(gui.console),
                  log_of(with_startup({"FILE: a.ngp", "last", ">Success!", "<hr><br>"})))
            << c.name;
        EXPECT_EQ(progress(gui), idle_progress) << c.name;
    }
}

TEST(Gui, NothingTheUpdateWorkerEmitsReachesTheWindow)
{
    Gui gui;
    gui.setEnabledButtons(false);
    // Running buttons and 1 of 4 are unlike both the idle state and the 100 of 100 emitted below,
    // so any signal that got through would show.
    gui.setProgress(1, 4);
    const QString before = log_html(gui.console);
    on_other_thread([&] {
        emit gui.upfw_thread->show("not for the log");
        emit gui.upfw_thread->set_progress(100, 100);
        emit gui.upfw_thread->error(1);
    });
    // Emitted again on the window's own thread, where an automatic connection would call its slot
    // at once instead of queuing it. Both ways of delivery are thus covered.
    emit gui.upfw_thread->show("not for the log");
    emit gui.upfw_thread->error(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(log_html(gui.console), before);
    EXPECT_EQ(progress(gui), (Progress{0, 4, 1}));
    EXPECT_EQ(buttons(gui), running);
}

// A job started from the file dialog, on the simulated adapter so no real
TEST(Gui, AnIdleWindowClosesAtOnce)
{
    Gui window;
    window.show();
    ModalWatch watch;
    // If the window did ask, the box would be rejected here, so that close() could return and the
    // test fail instead of hanging.
    on_modal<QMessageBox>([](QMessageBox* box) { box->reject(); }, &watch, 300);
    // close() returns true only if the window accepted the close event.
    EXPECT_TRUE(window.close());
    // Serves events for the full 400 ms, so that a question asked only after close() returned is
    // still noticed.
    serve_until([] { return false; }, 400);
    EXPECT_FALSE(watch.found);
}

// Another holder of the virtual cartridge's lock: an open file of its own
