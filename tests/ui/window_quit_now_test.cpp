// Yes to closing the window while the job waits in a call that does not
// come back: the window's event loop goes on, and after a while Quit now is
// offered, which removes the job's temporary file before the process ends.
#include "host/linux/host.h"
#include "support/sim_env.h"
#include "support/test_files.h"
#include "ui/main_window.h"
#include "ui/stop_jobs.h"
#include "ui_test_util.h"
#include "workers/dump_thread.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool holds_temporary_file(const std::string& folder)
{
    for (const std::string& name : list_dir(folder))
        if (name.rfind(".kestrel-", 0) == 0)
            return true;
    return false;
}

QAbstractButton* button_named(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The file being made has a name here, as where the system has no unnamed
// files, so that its removal can be seen.
struct NamedTempFiles {
    NamedTempFiles() { host::test_only_named_temp_files = true; }
    ~NamedTempFiles() { host::test_only_named_temp_files = false; }
};

TEST(WindowQuitNow, AStuckDumpIsOfferedQuitNowWhichRemovesItsFile)
{
    NamedTempFiles named;
    SimEnv sim;
    TempDir dir;
    const std::string out = dir.file("copy.ngp");
    Gui window;
    window.show();
    int progress_seen = 0;
    QObject receiver;
    QObject::connect(window.dump_thread, &DumpThread::set_progress, &receiver, [&] { ++progress_seen; });
    window.dump_thread->file_name = QString::fromStdString(out);
    sim.adapter.faults.latency_us = 1000;
    window.setEnabledButtons(false);
    window.dump_thread->start();
    ASSERT_TRUE(serve_until([&] { return progress_seen > 0; }));
    ASSERT_TRUE(holds_temporary_file(dir.path()));
    // The adapter stops answering: its next read takes seconds.
    sim::Faults stuck;
    stuck.latency_us = 3000000;
    sim.adapter.set_faults(stuck);

    int quits = 0;
    bool loop_ran = false;
    bool file_left = true;
    set_quit_now(200, [&] {
        ++quits;
        file_left = holds_temporary_file(dir.path());
        // Here the process would end; the test lets the job end instead.
        sim.adapter.set_faults(sim::Faults{});
    });
    QString question;
    QStringList answers;
    ModalWatch close_asked;
    ModalWatch quit_offered;
    on_modal<QMessageBox>(
        [&](QMessageBox* box) {
            box->button(QMessageBox::Yes)->click();
            QTimer::singleShot(50, [&] { loop_ran = true; });
            on_modal(
                [](QWidget* w) {
                    auto* box = qobject_cast<QMessageBox*>(w);
                    return box && box->text().startsWith(QStringLiteral("The Dump has not stopped"));
                },
                [&](QWidget* w) {
                    auto* offer = qobject_cast<QMessageBox*>(w);
                    question = offer->text();
                    for (QAbstractButton* button : offer->buttons())
                        answers << button->text();
                    if (QAbstractButton* quit = button_named(offer, QStringLiteral("Quit now")))
                        quit->click();
                },
                &quit_offered);
        },
        &close_asked);
    const bool closed = window.close();
    set_quit_now(5000, nullptr);

    EXPECT_TRUE(close_asked.found);
    ASSERT_TRUE(quit_offered.found);
    EXPECT_EQ(question, QStringLiteral("The Dump has not stopped: the adapter or a file does not answer.\n"
                                       "Quit now? No image file is written."));
    answers.sort();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("Quit now"), QStringLiteral("Wait")}));
    EXPECT_TRUE(loop_ran) << "the window's events were served while it waited";
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(file_left) << "the temporary file is gone before the process would end";
    // Once the job could go on, it stopped and the window closed.
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window.dump_thread->isFinished());
    EXPECT_FALSE(file_exists(out));
    EXPECT_FALSE(holds_temporary_file(dir.path()));
}

}  // namespace
