// The window's file handling on the simulated adapter: the name Dump's Save
// dialog suggests, the extension added to a typed name, the folders the
// dialogs remember, the question before flashing a file without a header,
// and a ROM file dropped on the window.
#include "device_choice/device_options.h"
#include "support/cart_blocks.h"
#include "support/sim_env.h"
#include "support/test_files.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui_test_util.h"
#include "workers/dump_thread.h"
#include "workers/flash_thread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint8_t color = 0x10;
constexpr uint16_t unlisted = 0x0100;  // no catalog row carries it

const QString no_header_question = QStringLiteral(
    "This file has no cartridge header; the console will not start it. "
    "Erase the cartridge and write it anyway?");

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A ROM image of n bytes; with a header it starts with one.
std::vector<uint8_t> image(size_t n, bool with_header, uint32_t seed = 3)
{
    std::vector<uint8_t> bytes = noise_bytes(n, seed);
    if (with_header) {
        // The header overwrites the front of the noise in place, so n must be at least the
        // header's size; the rest of the image stays noise.
        const std::vector<uint8_t> h = header_block(unlisted, color, "NEW GAME", seed);
        std::copy(h.begin(), h.end(), bytes.begin());
    }
    return bytes;
}

// The buttons stand for the window's state: Flash and Dump can be pressed and Stop cannot. Tests
// use this both for a finished job and for one that never started.
bool idle(const Gui& gui)
{
    return gui.flash_button->isEnabled() && gui.dump_button->isEnabled() && !gui.stop_button->isEnabled();
}

// Waits until the worker has run and the window is idle again.
bool job_done(Gui& gui, QThread* worker)
{
    // Both conditions are needed. The thread can be finished while its last signals are still
    // queued for the window, and the buttons alone say nothing about the thread.
    const bool done = serve_until([&] { return worker->isFinished() && idle(gui); }, 60000);
    worker->wait(10000);
    // Delivers what is still queued, so the log a test reads next holds the job's last line.
    QCoreApplication::processEvents();
    return done;
}

bool log_ends_with(const Gui& gui, const QString& line)
{
    // Trimming drops the line breaks and blanks after the last text, so line is compared with the
    // last visible words.
    return gui.console->toPlainText().trimmed().endsWith(line);
}

}  // namespace

class WindowFiles : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the simulated adapter exists
    // before the window and outlives it.
    SimEnv sim;
    TempDir dir;
    Gui gui;

    // Replaces the memory contents only and leaves the kind of cartridge as it is; insert_cart
    // also chooses the kind.
    void insert(const std::vector<uint8_t>& memory) { sim.adapter.load_memory(memory.data(), memory.size()); }
    // A flash cartridge holding memory from address 0; empty: no cartridge.
    void insert_cart(const std::vector<uint8_t>& memory)
    {
        if (memory.empty()) {
            sim.adapter.set_cart(sim::no_cart());
        } else {
            sim.adapter.set_cart(sim::flash_cart());
            insert(memory);
        }
    }
    // Counts up until reset_counters. A test that expects 0 either resets first or has not yet run
    // a job that writes commands.
    long commands_sent() const { return sim.adapter.counters().command_writes; }
};

// The name for each cartridge is the flow's (WindowFlowFiles): here the
// dialog shows it, in the current folder, after a look at the header only.
TEST_F(WindowFiles, DumpSuggestsTheCartridgesName)
{
    insert_cart(header_block(37, color, "BASEBALL"));
    FileDialogSeen seen;
    answer_file_dialog(&seen, QString());
    gui.dump();
    ASSERT_TRUE(seen.watch.found);
    EXPECT_EQ(QFileInfo(seen.preselected).fileName(),
              QString::fromUtf8("Pocket Sport Series - Baseball Stars Color (World).ngc"));
    EXPECT_EQ(seen.directory, QDir::current().absolutePath());
    EXPECT_EQ(commands_sent(), 0);  // a look at the header only
}

TEST_F(WindowFiles, ATypedNameWithoutExtensionGetsTheSuggestedOne)
{
    const std::vector<uint8_t> memory = image(0x8000, true);
    insert(memory);
    // The other names typed are the flow's (WindowFlowFiles).
    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {
        {"copy", "copy.ngc"},
    };
    for (const Case& c : cases) {
        FileDialogSeen seen;
        answer_file_dialog(&seen, q(dir.file(c.typed)));
        gui.dump();
        ASSERT_TRUE(seen.watch.found) << c.typed;
        EXPECT_EQ(gui.dump_thread->file_name, q(dir.file(c.written))) << c.typed;
        ASSERT_TRUE(job_done(gui, gui.dump_thread)) << c.typed;
        EXPECT_TRUE(log_ends_with(gui, ">Success!")) << c.typed;
        std::vector<uint8_t> written;
        ASSERT_TRUE(read_file(dir.file(c.written), &written)) << c.typed;
        ASSERT_GE(written.size(), memory.size()) << c.typed;
        EXPECT_TRUE(std::equal(memory.begin(), memory.end(), written.begin())) << c.typed;
        EXPECT_FALSE(file_exists(dir.file(c.typed)) && std::string(c.typed) != c.written) << c.typed;
    }
}

TEST_F(WindowFiles, AnExtendedNameThatExistsIsReplacedOnlyWhenTheUserSaysSo)
{
    insert(image(0x8000, true));
    const std::string target = dir.file("copy.ngc");
    const std::vector<uint8_t> old_bytes = {'o', 'l', 'd'};
    write_file(target, old_bytes);

    // No: the dialog again, at the name typed; cancelled, nothing is done.
    FileDialogSeen seen, reopened;
    QuestionSeen asked;
    answer_file_dialog(&seen, q(dir.file("copy")));
    on_modal<QMessageBox>(
        [&](QMessageBox* box) {
            asked.text = box->text();
            answer_file_dialog(&reopened, QString());
            box->button(QMessageBox::No)->click();
        },
        &asked.watch);
    gui.dump();
    ASSERT_TRUE(asked.watch.found);
    EXPECT_EQ(asked.text, q(target) + " already exists.\nDo you want to replace it?");
    ASSERT_TRUE(reopened.watch.found);
    EXPECT_EQ(reopened.preselected, q(dir.file("copy")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(gui.dump_thread->isRunning());
    EXPECT_TRUE(idle(gui));
    std::vector<uint8_t> kept;
    ASSERT_TRUE(read_file(target, &kept));
    EXPECT_EQ(kept, old_bytes);
    EXPECT_EQ(commands_sent(), 0);

    // No, then another name in the dialog again: the flow's (WindowFlowFiles).
    FileDialogSeen again;
    QuestionSeen yes;
    answer_file_dialog(&again, q(dir.file("copy")));
    answer_question(&yes, QMessageBox::Yes);
    gui.dump();
    ASSERT_TRUE(yes.watch.found);
    ASSERT_TRUE(job_done(gui, gui.dump_thread));
    EXPECT_TRUE(log_ends_with(gui, ">Success!"));
    ASSERT_TRUE(read_file(target, &kept));
    EXPECT_GT(kept.size(), old_bytes.size());
}

TEST_F(WindowFiles, EachDialogOpensWhereAFileWasLastChosenWithIt)
{
    TempDir dumps, roms;
    const std::string rom = roms.file("game.ngc");
    write_file(rom, image(0x4000, true));
    insert(image(0x4000, true));

    FileDialogSeen first_dump, first_flash;
    answer_file_dialog(&first_dump, q(dumps.file("copy.ngc")));
    gui.dump();
    ASSERT_TRUE(job_done(gui, gui.dump_thread));
    answer_file_dialog(&first_flash, q(rom));
    gui.flash();
    ASSERT_TRUE(job_done(gui, gui.flash_thread));
    EXPECT_EQ(first_dump.directory, QDir::current().absolutePath());
    // No folder of its own yet: where the image was just dumped.
    EXPECT_EQ(first_flash.directory, QFileInfo(q(dumps.path())).absoluteFilePath());

    // Kept under the program's names, for the next start of the window.
    QSettings settings(QStringLiteral("Dummy Project"), QStringLiteral("Dummy name"));
    EXPECT_EQ(settings.value("folders/dump").toString(), QFileInfo(q(dumps.path())).absoluteFilePath());
    EXPECT_EQ(settings.value("folders/flash").toString(), QFileInfo(q(roms.path())).absoluteFilePath());

    Gui next;
    FileDialogSeen dump_seen, flash_seen;
    answer_file_dialog(&dump_seen, QString());
    next.dump();
    answer_file_dialog(&flash_seen, QString());
    next.flash();
    ASSERT_TRUE(dump_seen.watch.found && flash_seen.watch.found);
    EXPECT_EQ(dump_seen.directory, QFileInfo(q(dumps.path())).absoluteFilePath());
    EXPECT_EQ(QFileInfo(dump_seen.preselected).absolutePath(), QFileInfo(q(dumps.path())).absoluteFilePath());
    EXPECT_EQ(flash_seen.directory, QFileInfo(q(roms.path())).absoluteFilePath());
    EXPECT_TRUE(idle(next));
}

TEST_F(WindowFiles, AFolderThatIsGoneOpensTheCurrentFolder)
{
    std::string gone;
    {
        // The inner scope ends the TempDir before its path is used, so the setting names a folder
        // that no longer exists.
        TempDir removed;
        gone = removed.path();
    }
    QSettings().setValue("folders/flash", q(gone));
    FileDialogSeen seen;
    answer_file_dialog(&seen, QString());
    gui.flash();
    ASSERT_TRUE(seen.watch.found);
    EXPECT_EQ(seen.directory, QDir::current().absolutePath());
}

TEST_F(WindowFiles, AFileWithoutHeaderIsFlashedOnlyAfterYes)
{
    const std::string rom = dir.file("raw.ngp");
    const std::vector<uint8_t> raw = image(0x4000, false);
    write_file(rom, raw);
    // Taken before any dialog, to show that answering No leaves the cartridge's contents
    // untouched.
    const std::vector<uint8_t> before = sim.adapter.memory_copy(0, 0x4000);

    FileDialogSeen seen;
    QuestionSeen asked;
    answer_file_dialog(&seen, q(rom));
    answer_question(&asked, QMessageBox::No);
    // Reset after the setup, so the count below covers only this one flash() call.
    sim.adapter.reset_counters();
    gui.flash();
    ASSERT_TRUE(asked.watch.found);
    EXPECT_EQ(asked.text, no_header_question);
    QCoreApplication::processEvents();
    EXPECT_FALSE(gui.flash_thread->isRunning());
    EXPECT_TRUE(idle(gui));
    // Only the look for the adapter before the dialog: no command.
    EXPECT_EQ(sim.adapter.counters().command_writes, 0);
    EXPECT_EQ(sim.adapter.memory_copy(0, 0x4000), before);

    FileDialogSeen again;
    QuestionSeen yes;
    answer_file_dialog(&again, q(rom));
    answer_question(&yes, QMessageBox::Yes);
    gui.flash();
    ASSERT_TRUE(yes.watch.found);
    ASSERT_TRUE(job_done(gui, gui.flash_thread));
    EXPECT_TRUE(log_ends_with(gui, ">Success!"));
    // The bytes are written from address 0 exactly as they are in the file, with no header added.
    EXPECT_EQ(sim.adapter.memory_copy(0, 0x4000), raw);
}

// Which files are asked about before a Flash: the flow's (WindowFlowFiles).

class WindowDrop : public WindowFiles {
protected:
    // A drag of these files over the log, as a file manager sends it.
    bool drag_accepted(const QStringList& files)
    {
        // The events only point to this data, so it must outlive both sendEvent calls.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        // A scroll area receives its drag events on the viewport, so they are sent there and not
        // to the console itself.
        QWidget* target = gui.console->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused drag never becomes a drop, so none is sent here either. The result tells only
        // whether the events were accepted; the question may come up later, which is why callers
        // wait for it.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
};

TEST_F(WindowDrop, ARomFileIsFlashedAfterAQuestionNamingItAndTheGame)
{
    insert(header_block(unlisted, color, "OLD GAME"));
    const std::string rom = dir.file("new.ngc");
    const std::vector<uint8_t> bytes = image(0x4000, true);
    write_file(rom, bytes);

    QuestionSeen no;
    answer_question(&no, QMessageBox::No);
    sim.adapter.reset_counters();
    ASSERT_TRUE(drag_accepted({q(rom)}));
    ASSERT_TRUE(serve_until([&] { return no.watch.found; }));
    EXPECT_EQ(no.text, "Flash the file " + q(rom) +
                           "?\nThe cartridge now holds the game \"OLD GAME\". It will be erased.");
    QCoreApplication::processEvents();
    EXPECT_FALSE(gui.flash_thread->isRunning());
    EXPECT_EQ(commands_sent(), 0);

    QuestionSeen yes;
    answer_question(&yes, QMessageBox::Yes);
    ASSERT_TRUE(drag_accepted({q(rom)}));
    // found turns true just before the button is clicked, but this wait can look at it only after
    // the question's own event loop has ended. By then the answer has been acted on and file_name
    // can be read.
    ASSERT_TRUE(serve_until([&] { return yes.watch.found; }));
    EXPECT_EQ(gui.flash_thread->file_name, q(rom));
    ASSERT_TRUE(job_done(gui, gui.flash_thread));
    EXPECT_TRUE(log_ends_with(gui, ">Success!"));
    EXPECT_EQ(sim.adapter.memory_copy(0, 0x4000), bytes);
}

// What the drop's question says the cartridge holds: the flow's
// (WindowFlowFiles).

TEST_F(WindowDrop, OnlyOneRomFileOnAnIdleWindowIsTaken)
{
    const std::string rom = dir.file("game.ngpc");
    write_file(rom, image(0x4000, true));
    write_file(dir.file("notes.txt"), {'x'});
    EXPECT_FALSE(drag_accepted({q(dir.file("notes.txt"))}));
    // Two files are refused even when both are the same ROM.
    EXPECT_FALSE(drag_accepted({q(rom), q(rom)}));
    EXPECT_FALSE(drag_accepted({q(dir.path())}));
    gui.setEnabledButtons(false);  // as while a job runs
    EXPECT_FALSE(drag_accepted({q(rom)}));
    // Runs whatever a drop may have queued, since a question can come after the drop event has
    // returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(gui.flash_thread->isRunning());
}

// A folder is offered again only once a job worked with it: one where the
// image could not be written is not, and the dialog opens where it did
// before.
TEST_F(WindowFiles, OnlyAFolderThatWorkedIsRemembered)
{
    insert(image(0x4000, true));
    TempDir good;
    FileDialogSeen worked;
    answer_file_dialog(&worked, q(good.file("copy.ngc")));
    gui.dump();
    ASSERT_TRUE(job_done(gui, gui.dump_thread));
    ASSERT_TRUE(log_ends_with(gui, ">Success!"));

    FileDialogSeen failed;
    answer_file_dialog(&failed, "/proc/sys/copy.ngc");
    gui.dump();
    ASSERT_TRUE(failed.watch.found);
    ASSERT_TRUE(job_done(gui, gui.dump_thread));
    ASSERT_TRUE(log_ends_with(gui, ">Failure!"));

    FileDialogSeen next;
    answer_file_dialog(&next, QString());
    gui.dump();
    ASSERT_TRUE(next.watch.found);
    EXPECT_EQ(next.directory, QFileInfo(q(good.path())).absoluteFilePath());
    EXPECT_EQ(QSettings().value("folders/dump").toString(), QFileInfo(q(good.path())).absoluteFilePath());

    // A Flash that fails (no cartridge to take it) leaves the Flash dialog
    // where it was too.
    const std::string rom = dir.file("game.ngc");
    write_file(rom, image(0x4000, true));
    insert_cart({});
    FileDialogSeen flash_failed, flash_next;
    answer_file_dialog(&flash_failed, q(rom));
    gui.flash();
    ASSERT_TRUE(job_done(gui, gui.flash_thread));
    ASSERT_TRUE(log_ends_with(gui, ">Failure!"));
    answer_file_dialog(&flash_next, QString());
    gui.flash();
    EXPECT_EQ(flash_next.directory, QFileInfo(q(good.path())).absoluteFilePath());
    EXPECT_FALSE(QSettings().contains("folders/flash"));
}

// A job the user starts shows the log's end, where it writes, also after
// the user scrolled up to read an older report.
TEST_F(WindowFiles, AJobStartedByAClickShowsTheLogsEnd)
{
    insert(image(0x4000, true));
    gui.show();
    for (int i = 0; i < 200; ++i)
        gui.console->append_text(QString("older line %1").arg(i));
    QScrollBar* bar = gui.console->verticalScrollBar();
    const auto at_end = [bar] { return bar->maximum() > 0 && bar->value() == bar->maximum(); };

    bar->setValue(0);
    gui.info_button->click();
    EXPECT_TRUE(at_end());

    bar->setValue(0);
    FileDialogSeen seen;
    answer_file_dialog(&seen, q(dir.file("copy.ngc")));
    gui.dump_button->click();
    ASSERT_TRUE(seen.watch.found);
    EXPECT_TRUE(at_end());
    ASSERT_TRUE(job_done(gui, gui.dump_thread));
    EXPECT_TRUE(at_end());

    const std::string rom = dir.file("game.ngc");
    write_file(rom, image(0x4000, true));
    bar->setValue(0);
    FileDialogSeen flash_seen;
    answer_file_dialog(&flash_seen, q(rom));
    gui.flash_button->click();
    ASSERT_TRUE(flash_seen.watch.found);
    EXPECT_TRUE(at_end());
    ASSERT_TRUE(job_done(gui, gui.flash_thread));
    EXPECT_TRUE(at_end());
}

// The window program on a cartridge file the simulator did not make: the
// log says before any job that the file is only read, and a Flash leaves
// it as it was.
TEST(WindowCartFile, AFileTheSimulatorDidNotMakeIsToldAndKept)
{
    TempDir dir;
    const std::string notes = dir.file("notes.txt");
    const std::vector<uint8_t> bytes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'};
    write_file(notes, bytes);
    DeviceOptions options;
    options.simulate = true;
    options.simulate_cart = notes;
    std::string error;
    ASSERT_TRUE(apply_device_options(options, &error)) << error;
    {
        Gui gui;
        EXPECT_TRUE(gui.console->toPlainText().endsWith(
            q(notes) +
            " was not made by the simulator, or by an earlier version without its marker: it is only "
            "read, and what is written to the cartridge stays in memory until the program ends."))
            << gui.console->toPlainText().toStdString();
        const std::string rom = dir.file("game.ngc");
        write_file(rom, image(0x4000, true));
        gui.flash_file(q(rom));
        ASSERT_TRUE(job_done(gui, gui.flash_thread));
        EXPECT_TRUE(log_ends_with(gui, ">Success!"));
    }
    std::vector<uint8_t> after;
    ASSERT_TRUE(read_file(notes, &after));
    EXPECT_EQ(after, bytes);
    ASSERT_TRUE(apply_device_options(DeviceOptions(), &error)) << error;
}

// The window on Windows shows the same lines for the same jobs: both
// windows' tests hold their whole logs against one list,
// tests/support/window_lines.txt ("{RULE}" for a separator's rule, "{FILE}"
// for the dump's file).
TEST_F(WindowFiles, InfoThenDumpShowTheLinesBothWindowsShow)
{
    insert_cart(rom_image(512 * 1024, 5, "WIN GAME"));
    gui.status();
    FileDialogSeen seen;
    answer_file_dialog(&seen, q(dir.file("same.ngc")));
    gui.dump();
    ASSERT_TRUE(job_done(gui, gui.dump_thread));

    QStringList shown;
    for (QTextBlock b = gui.console->document()->begin(); b.isValid(); b = b.next()) {
        // The plain text of a log does not show its rules, so the document is walked block by
        // block and a block with this property becomes {RULE}.
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            shown << "{RULE}";
        else
            shown << b.text().split(QChar::LineSeparator);
    }
    // The temporary path differs between runs, so it is replaced by the list's placeholder before
    // comparing.
    shown.replaceInStrings(q(dir.file("same.ngc")), "{FILE}");
    std::vector<uint8_t> list;
    ASSERT_TRUE(read_file(KESTREL_WINDOW_LINES, &list));
    // The split is on the newline alone, so a carriage return would stay in its line, and a final
    // newline in the list stands for one more, empty line at the end of the log.
    const QStringList expected =
        QString::fromUtf8(reinterpret_cast<const char*>(list.data()), static_cast<qsizetype>(list.size()))
            .split('\n');
    EXPECT_EQ(shown.join('\n'), expected.join('\n'));
}
