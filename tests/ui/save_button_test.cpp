// The window's "Save data" button on a simulated official cartridge: its
// menu, the backup's Save dialog (the game's name, the .ngf filter), the
// restore's Open dialog and its question for a file named after another
// game, Stop, and the same lines as kestrel-cli.
#include "cart/ngf_file.h"
#include "support/sim_env.h"
#include "support/test_files.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui_test_util.h"
#include "workers/save_thread.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The 8 KB save area runs from here to 0x1F9FFF (0x1F8000 + 0x2000 - 1): the backup's log names
// its start, and the restore files below hold one block for it.
constexpr uint32_t save_at = 0x1F8000;

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

class SaveButton : public ::testing::Test {
protected:
    // The members are built before this body runs, so the demo is loaded into the adapter while
    // the window already exists. They are destroyed in reverse order, gui before the adapter in
    // sim.
    SaveButton() { sim::load_official_demo(sim.adapter); }

    SimEnv sim;
    TempDir dir;
    Gui gui;

    // Finds a menu entry by its object name, not its visible text; null if there is none, which
    // the menu test rules out for both names used here.
    QAction* action(const char* name)
    {
        return gui.save_button->menu()->findChild<QAction*>(QString::fromLatin1(name));
    }
    bool idle() const { return gui.save_button->isEnabled() && !gui.stop_button->isEnabled(); }
    // The thread can end before the window has handled its last queued signals, so this serves
    // events until the thread is finished and the buttons are back as well. The result is taken
    // before the last wait and event pass, so running into the 60 s limit is still reported as
    // false.
    bool job_done()
    {
        const bool done = serve_until([&] { return gui.save_thread->isFinished() && idle(); }, 60000);
        gui.save_thread->wait(10000);
        QCoreApplication::processEvents();
        return done;
    }
    QString log() const { return gui.console->toPlainText(); }
};

TEST_F(SaveButton, MenuBelowDumpHoldsBackupAndRestore)
{
    ASSERT_NE(gui.save_button->menu(), nullptr);
    EXPECT_EQ(gui.save_button->text(), QStringLiteral("Save data"));
    ASSERT_NE(action("backup_save"), nullptr);
    ASSERT_NE(action("restore_save"), nullptr);
    EXPECT_EQ(action("backup_save")->text(), QStringLiteral("Back up save…"));
    EXPECT_EQ(action("restore_save")->text(), QStringLiteral("Restore save…"));
    const int dump_at = gui.button_column->indexOf(gui.dump_button);
    EXPECT_EQ(gui.button_column->indexOf(gui.save_button), dump_at + 1);
}

TEST_F(SaveButton, BackupOffersTheGamesNameAndLogsAsTheCommandLine)
{
    FileDialogSeen seen;
    // Set up before trigger(), which returns only after the dialog has closed. The name has no
    // extension; the job must write mine.ngf.
    answer_file_dialog(&seen, q(dir.file("mine")));
    action("backup_save")->trigger();
    ASSERT_TRUE(seen.watch.found);
    EXPECT_EQ(QFileInfo(seen.preselected).fileName(), QStringLiteral("KESTREL DEMO.ngf"));
    EXPECT_EQ(seen.filters, QStringList{QStringLiteral("NGP save (*.ngf)")});
    EXPECT_FALSE(idle());
    ASSERT_TRUE(job_done());
    EXPECT_TRUE(log().contains(QStringLiteral("Save sectors: 0x1F8000 (8KB).\nSave file: ") +
                               q(dir.file("mine.ngf"))))
        << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("Save backed up.\n>Success!"))) << log().toStdString();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_file(dir.file("mine.ngf"), &bytes));
    EXPECT_EQ(parse_ngf(bytes.data(), bytes.size()).problem, NgfProblem::none);
    // The backup worked: its dialog opens there next time.
    EXPECT_EQ(QSettings().value("folders/backup_save").toString(),
              QFileInfo(q(dir.path())).absoluteFilePath());
}

TEST_F(SaveButton, RestoreOfAnotherGamesFileAsksFirst)
{
    const std::vector<uint8_t> save(0x2000, 0x00);
    const std::string file = dir.file("Other Game.ngf");
    ASSERT_TRUE(write_file(file, make_ngf({{0, save_at, 0, save}})));
    const std::vector<uint8_t> before = sim.adapter.memory_copy();

    // No comes first, as it must leave the cartridge untouched for the comparison with before; Yes
    // comes last, as its job may still be running when the loop ends and is awaited below.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        FileDialogSeen seen;
        answer_file_dialog(&seen, q(file));
        QuestionSeen question;
        // Both watches are pending at once and each matches its own dialog type, so the question
        // is answered even though it appears within the same trigger() as the file dialog.
        answer_question(&question, answer);
        action("restore_save")->trigger();
        ASSERT_TRUE(seen.watch.found);
        EXPECT_EQ(seen.filters, QStringList{QStringLiteral("NGP save (*.ngf)")});
        ASSERT_TRUE(question.watch.found);
        EXPECT_EQ(question.text,
                  q(file) + QStringLiteral(" was not made from KESTREL DEMO. Restore it anyway?"));
        if (answer == QMessageBox::No) {
            EXPECT_TRUE(idle());
            EXPECT_EQ(sim.adapter.memory_copy(), before);
        }
    }
    ASSERT_TRUE(job_done());
    EXPECT_TRUE(log().contains(QStringLiteral("Save restored: 1 sectors.\n>Success!")))
        << log().toStdString();
    EXPECT_EQ(sim.adapter.memory_copy(save_at, 0x2000), save);
    EXPECT_TRUE(file_exists(dir.file("Other Game (before restore).ngf")));
}

TEST_F(SaveButton, StopEndsABackupWithoutAFile)
{
    sim::Faults slow;
    // 3000 us of latency stretches the backup so that Stop can meet it under way; the click waits
    // until more than 10 window reads are counted.
    slow.latency_us = 3000;
    sim.adapter.set_faults(slow);
    FileDialogSeen seen;
    answer_file_dialog(&seen, q(dir.file("stopped.ngf")));
    action("backup_save")->trigger();
    ASSERT_TRUE(seen.watch.found);
    ASSERT_TRUE(gui.stop_button->isEnabled());
    ASSERT_TRUE(serve_until([&] { return sim.adapter.counters().window_reads > 10; }));
    gui.stop_button->click();
    ASSERT_TRUE(job_done());
    EXPECT_TRUE(log().contains(QStringLiteral(">Failure!"))) << log().toStdString();
    EXPECT_FALSE(file_exists(dir.file("stopped.ngf")));
    // Only a folder a job worked with is offered again.
    EXPECT_FALSE(QSettings().contains("folders/backup_save"));
}

TEST_F(SaveButton, ClosingWhileASaveJobRunsAsksWhatStoppingMeans)
{
    struct Case {
        bool restore;
        QMessageBox::StandardButton answer;
        QString question;
    } cases[] = {
        {false, QMessageBox::No,
         QStringLiteral("A save backup is running. Stop it and quit?\nThe save file is then not written.")},
        {true, QMessageBox::Yes,
         QStringLiteral(
             "A save restore is running. Stop it and quit?\nThe save sectors may then be only partly "
             "written; the copy made before the restore holds what they held.")},
    };
    const std::string file = dir.file("KESTREL DEMO.ngf");
    ASSERT_TRUE(write_file(file, make_ngf({{0, save_at, 0, std::vector<uint8_t>(0x2000, 0x00)}})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restore ? "restore" : "backup");
        Gui window;
        window.show();
        sim::Faults slow;
        slow.latency_us = 3000;
        sim.adapter.set_faults(slow);
        // The worker is set up and started directly, without the menu's dialogs, so the question
        // the watch below answers is the one close() asks.
        window.save_thread->file_name = q(c.restore ? file : dir.file("backup.ngf"));
        window.save_thread->restore = c.restore;
        window.setEnabledButtons(false);
        window.save_thread->start();
        ASSERT_TRUE(serve_until([&] { return sim.adapter.counters().window_reads > 3; }));
        QuestionSeen seen;
        answer_question(&seen, c.answer);
        // close() runs the question and returns whether the window closed: false for the backup
        // answered No, true for the restore answered Yes.
        const bool closed = window.close();
        ASSERT_TRUE(seen.watch.found);
        EXPECT_EQ(seen.text, c.question);
        EXPECT_EQ(closed, c.answer == QMessageBox::Yes);
        if (closed) {
            EXPECT_TRUE(window.save_thread->isFinished())
                << "stopped and waited for before the window closed";
        }
        // After No the backup may still be running; without the latency it ends sooner, and it
        // must have ended before window is destroyed, since destroying a running QThread aborts
        // the program.
        sim.adapter.set_faults(sim::Faults{});
        window.save_thread->wait(60000);
        QCoreApplication::processEvents();
    }
}
