// The window without an adapter, as the window program runs it (with the
// window's advice): the log says what to do in a window, not which option
// to give; the no-adapter question's Close leaves it at that, and its
// "Choose the adapter's folder..." takes a folder that is the adapter's
// for the session and runs the job again there.
#include "support/adapter_folder.h"
#include "engine/job_steps.h"
#include "support/sim_env.h"
#include "support/test_files.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui_test_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Presses the question's button with this text.
void answer_with(const QString& answer, ModalWatch* watch)
{
    on_modal<QMessageBox>(
        [answer](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                if (b->text() == answer)
                    b->click();
        },
        watch);
}

bool wait_for_text(const Console* console, const QString& text)
{
    QElapsedTimer t;
    t.start();
    while (!console->toPlainText().contains(text)) {
        if (t.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

}  // namespace

TEST(GuiWithoutAdapter, SaysWhatToDoInTheWindowAndTakesTheAdaptersFolder)
{
    engine::use_desktop_advice(true);
    SimEnv sim;
    sim.adapter.label = "USB-STICK";  // the only removable volume is not the adapter
    TempDir dir;
    const std::string folder = dir.file("adapter");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
    ASSERT_TRUE(write_file(folder + "/X-BRIDGE.DMP", status_file_bytes("NGP-QT-FOLDER")));
    ASSERT_TRUE(write_file(folder + "/CMD.CMD", std::vector<uint8_t>(512)));
    ASSERT_TRUE(write_file(folder + "/DUMP.ROM", std::vector<uint8_t>(0x10000, 0xFF)));
    Gui gui;

    ModalWatch closed;
    answer_with(QStringLiteral("Close"), &closed);
    gui.status();
    EXPECT_TRUE(closed.found);
    const QString log = gui.console->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Plug the adapter in, wait until its drive appears, and check that its label begins with NGP.")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("--device"))) << log.toStdString();

    ModalWatch asked, chosen;
    answer_with(QStringLiteral("Choose the adapter's folder\u2026"), &asked);
    on_modal<QFileDialog>(
        [&folder](QFileDialog* d) {
            // In the folder, nothing selected: the dialog answers with it.
            d->setDirectory(QString::fromStdString(folder));
            QMetaObject::invokeMethod(d, "accept");
        },
        &chosen);
    gui.status();
    EXPECT_TRUE(asked.found);
    EXPECT_TRUE(chosen.found);
    EXPECT_TRUE(wait_for_text(gui.console, QStringLiteral("Device: NGP-QT-FOLDER")))
        << gui.console->toPlainText().toStdString();
    engine::use_desktop_advice(false);
}
