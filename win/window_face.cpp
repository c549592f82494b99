// The window flow's face on the Win32 API: what the flow shows, asks and
// starts, in the window's own controls, message boxes, task dialogs and
// file dialogs, and the job on the runner's thread.
#include "engine/dump_job.h"
#include "engine/flash_job.h"
#include "engine/info_report.h"
#include "engine/result_line.h"
#include "engine/save_backup_job.h"
#include "engine/save_restore_job.h"
#include "host/win32/text.h"
#include "win/catalogue.h"
#include "win/dialog_folders.h"
#include "win/file_dialogs.h"
#include "win/main_window.h"
#include "win/messages.h"

#include <memory>
#include <utility>

namespace win {

namespace {

// A task dialog over the window with two answers, the second the default
// (Escape and closing it give it too); whether the first was pressed.
bool ask_two(HWND owner, const std::wstring& title, PCWSTR icon, const std::wstring& question,
             const std::wstring& first, const std::wstring& second)
{
    const TASKDIALOG_BUTTON buttons[] = {{IDYES, first.c_str()}, {IDNO, second.c_str()}};
    TASKDIALOGCONFIG config = {};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = icon;
    config.pszContent = question.c_str();
    config.cButtons = 2;
    config.pButtons = buttons;
    config.nDefaultButton = IDNO;
    int pressed = 0;
    return SUCCEEDED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)) && pressed == IDYES;
}

// The job the order names, as the runner's thread runs it.
JobRunner::Job job_of(const engine::JobOrder& order)
{
    const std::string path = order.path;
    switch (order.kind) {
    case engine::JobKind::info:
        // The report looks for the adapter on the job's thread: an adapter
        // that no longer answers must not hold the window.
        return [](engine::Sink& sink) { return engine::info_report({}, sink) ? 1 : 0; };
    case engine::JobKind::dump:
        return [path](engine::Sink& sink) {
            engine::DumpRequest request;
            request.path = path;
            return engine::error_value(engine::dump_job(request, sink));
        };
    case engine::JobKind::flash:
        return [path](engine::Sink& sink) { return engine::error_value(engine::flash_job({path}, sink)); };
    case engine::JobKind::save_backup:
        return [path](engine::Sink& sink) {
            return engine::error_value(engine::save_backup_job({path, false, ""}, sink));
        };
    case engine::JobKind::save_restore:
        break;
    }
    const bool force = order.force;
    return [path, force](engine::Sink& sink) {
        return engine::error_value(engine::save_restore_job({path, "", force}, sink));
    };
}

}  // namespace

void MainWindow::append(const engine::Line& line)
{
    log_.append(line);
}

void MainWindow::show_end()
{
    log_.show_end();
}

bool MainWindow::ask(const engine::Question& question)
{
    // Yes and No in a message box, as Windows words them; answers of the
    // question's own in a task dialog. No (the second) is the default.
    if (question.first.empty()) {
        const UINT icon = question.tone == engine::Tone::warning       ? MB_ICONWARNING
                          : question.tone == engine::Tone::information ? MB_ICONINFORMATION
                                                                       : MB_ICONQUESTION;
        return MessageBoxW(window_, text(question.text).c_str(), text(question.title).c_str(),
                           MB_YESNO | MB_DEFBUTTON2 | icon) == IDYES;
    }
    // A task dialog has no question mark.
    const PCWSTR icon = question.tone == engine::Tone::warning ? TD_WARNING_ICON : TD_INFORMATION_ICON;
    return ask_two(window_, text(question.title), icon, text(question.text), text(question.first),
                   text(question.second));
}

std::string MainWindow::choose(engine::Dialog dialog, const std::string& offered)
{
    return host::utf8_text(choose_file(window_, dialog, host::wide_text(offered)));
}

void MainWindow::remember_folder(engine::Dialog dialog, const std::string& chosen_file)
{
    remember_dialog_folder(dialog, host::wide_text(chosen_file));
}

void MainWindow::set_busy(bool busy, bool stoppable)
{
    for (HWND button : {flash_, info_, dump_, save_})
        EnableWindow(button, !busy);
    EnableWindow(stop_, busy && stoppable);
    // A file dropped on a busy window is not taken.
    DragAcceptFiles(window_, !busy);
    // The focus leaves a button turned off for Stop, or the log, and comes
    // back to it when the job is over.
    HWND focus = GetFocus();
    if (busy && focus && !IsWindowEnabled(focus)) {
        focus_before_busy_ = focus;
        SetFocus(IsWindowEnabled(stop_) ? stop_ : log_.handle());
    } else if (!busy && focus_before_busy_) {
        if (focus == stop_ || focus == log_.handle() || !focus || !IsWindowEnabled(focus))
            SetFocus(focus_before_busy_);
        focus_before_busy_ = nullptr;
    }
}

void MainWindow::bar_ended(bool ok)
{
    progress_.ended(ok);
}

void MainWindow::bar_idle()
{
    progress_.idle();
}

bool MainWindow::start(const engine::JobOrder& order)
{
    // The last job's map stays until now.
    map_.clear();
    return runner_->start(job_of(order));
}

bool MainWindow::running() const
{
    // Until the job's end message has been served (job_ended).
    return runner_->running();
}

void MainWindow::request_stop()
{
    // Asked by the flow for the window's close or the session's end: Stop
    // has nothing more to do.
    runner_->request_stop();
    EnableWindow(stop_, FALSE);
}

void MainWindow::later(std::function<void()> what)
{
    auto posted = std::make_unique<std::function<void()>>(std::move(what));
    if (PostMessageW(window_, run_later_message, 0, reinterpret_cast<LPARAM>(posted.get())))
        posted.release();
}

}  // namespace win
