// The Win32 side of the window flow's steps: the Save data menu, a drop
// taken from the shell, a job's end, closing with Quit now after a while,
// and the desktop session's end with the reason Windows shows for the wait.
#include "front/save_window.h"
#include "front/window_questions.h"
#include "host/win32/text.h"
#include "win/catalogue.h"
#include "win/main_window.h"
#include "win/messages.h"
#include "win/resource_ids.h"

#include <memory>

namespace win {

void MainWindow::save_menu()
{
    if (!flow_.idle())
        return;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, IDM_BACKUP_SAVE,
                text(engine::save_text(engine::SaveText::backup_item)).c_str());
    AppendMenuW(menu, MF_STRING, IDM_RESTORE_SAVE,
                text(engine::save_text(engine::SaveText::restore_item)).c_str());
    RECT r;
    GetWindowRect(save_, &r);
    // The choice comes back as WM_COMMAND, as the buttons' clicks do.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, r.left, r.bottom, 0, window_,
                   nullptr);
    DestroyMenu(menu);
}

void MainWindow::dropped(HDROP drop)
{
    std::wstring name;
    if (flow_.idle() && DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        const UINT n = DragQueryFileW(drop, 0, nullptr, 0);
        name.resize(n + 1);
        name.resize(DragQueryFileW(drop, 0, &name[0], n + 1));
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !engine::has_rom_file_extension(host::utf8_text(name)))
            name.clear();
    }
    DragFinish(drop);
    if (name.empty())
        return;
    // The program the file came from waits until the drop is over: ask after.
    later([this, path = host::utf8_text(name)] { flow_.dropped(path); });
}

void MainWindow::job_ended(int err)
{
    // The job's thread has ended: this only joins it, and the job no
    // longer runs for the flow.
    runner_->wait(false);
    if (blocking_session_) {
        ShutdownBlockReasonDestroy(window_);  // nothing holds the session up now
        blocking_session_ = false;
    }
    if (flow_.job_ended(err))
        DestroyWindow(window_);
}

bool MainWindow::may_close()
{
    switch (flow_.may_close()) {
    case engine::WindowFlow::Closing::now:
        return true;
    case engine::WindowFlow::Closing::after_stop:
        // An adapter that no longer answers holds the job in a read or
        // write: after a while, the user may quit without waiting for it.
        SetTimer(window_, stuck_timer, stuck_after_ms, nullptr);
        return false;
    case engine::WindowFlow::Closing::not_now:
    case engine::WindowFlow::Closing::waiting:
        break;  // the window closes at the job's end, if at all
    }
    return false;
}

void MainWindow::still_closing()
{
    KillTimer(window_, stuck_timer);
    if (!runner_->running())
        return;
    // Quit now, or Wait (the default).
    if (ask(flow_.stuck_question()) && flow_.quit_now())
        ExitProcess(1);
    if (runner_->running())
        SetTimer(window_, stuck_timer, stuck_after_ms, nullptr);
}

void MainWindow::session_ending()
{
    // Counts as Yes to the close question, asked of nobody: a running Dump
    // or Flash is stopped now and waited for when the session ends; until
    // then Windows shows why the session waits. The report ends by itself.
    if (!flow_.session_ending() || blocking_session_)
        return;
    ShutdownBlockReasonCreate(window_, text(engine::session_wait_reason(flow_.kind())).c_str());
    blocking_session_ = true;
}

void MainWindow::session_ended(bool ends)
{
    if (blocking_session_)
        ShutdownBlockReasonDestroy(window_);
    blocking_session_ = false;
    flow_.session_ended(ends);
    if (!ends)
        return;  // the session goes on, and so does the window
    runner_->wait(true);
    DestroyWindow(window_);
}

}  // namespace win
