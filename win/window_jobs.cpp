// What the buttons and a drop start, and leaving while a job runs.
#include "engine/dump_job.h"
#include "engine/flash_job.h"
#include "engine/header_peek.h"
#include "engine/info_report.h"
#include "engine/job_steps.h"
#include "engine/result_line.h"
#include "engine/save_backup_job.h"
#include "engine/save_restore_job.h"
#include "front/save_window.h"
#include "front/window_questions.h"
#include "host/win32/text.h"
#include "win/file_dialogs.h"
#include "win/main_window.h"
#include "win/messages.h"
#include "win/resource_ids.h"
#include "win/texts.h"

#include <memory>
#include <vector>

namespace win {

using engine::WindowText;

namespace {

// Shown by Windows beside the window while the session waits for it.
engine::Line session_wait_reason(JobKind kind)
{
    if (kind == JobKind::dump)
        return KESTREL_TR("Gui", "A Dump is being stopped before the session ends.");
    if (kind == JobKind::save_backup || kind == JobKind::save_restore)
        return KESTREL_TR("Gui", "A save job is being stopped before the session ends.");
    return KESTREL_TR("Gui", "A Flash is being stopped before the session ends.");
}

}  // namespace

bool MainWindow::idle() const
{
    return !runner_->running() && !closing_;
}

bool MainWindow::ask(WindowText title, const engine::Line& question, UINT icon)
{
    return ask_text(engine::window_text(title), question, icon);
}

bool MainWindow::ask_text(const engine::Line& title, const engine::Line& question, UINT icon)
{
    return MessageBoxW(window_, text(question).c_str(), text(title).c_str(),
                       MB_YESNO | MB_DEFBUTTON2 | icon) == IDYES;
}

void MainWindow::start(JobKind kind, JobRunner::Job job)
{
    if (!idle())
        return;
    // The last job's map stays until now.
    map_.clear();
    if (!runner_->start(kind, std::move(job))) {
        print_error(0);
        return;
    }
    set_busy(true, kind != JobKind::info);
}

bool MainWindow::adapter_attached(JobKind kind)
{
    const std::vector<engine::Line> missing =
        engine::no_adapter_lines(kind == JobKind::dump || kind == JobKind::save_backup
                                     ? KESTREL_TR("DumpThread", "Can not open device.")
                                     : KESTREL_TR("FlashThread", "Can not open device."));
    if (missing.empty())
        return true;
    // The job's lines and its failure, as the job would end.
    for (const engine::Line& line : missing)
        log_.append(line);
    print_error(0);
    return false;
}

void MainWindow::info()
{
    // The report ends with its own separator and no result line.
    start(JobKind::info, [](engine::Sink& sink) { return engine::info_report({}, sink) ? 1 : 0; });
}

void MainWindow::dump()
{
    if (!idle() || !adapter_attached(JobKind::dump))
        return;
    const RomName suggestion = engine::inserted_cart_rom_name();
    const std::wstring chosen = choose_dump_file(window_, host::wide_text(suggestion.file_name()));
    if (chosen.empty())
        return;
    const engine::DumpTarget target = engine::dump_target(host::utf8_text(chosen), suggestion);
    if (target.ask_replace &&
        !ask(WindowText::dump_button, engine::replace_question(target.path), MB_ICONQUESTION))
        return;
    engine::DumpRequest request;
    request.path = target.path;
    start(JobKind::dump,
          [request](engine::Sink& sink) { return engine::error_value(engine::dump_job(request, sink)); });
}

void MainWindow::flash()
{
    if (!idle() || !adapter_attached(JobKind::flash))
        return;
    const std::wstring chosen = choose_rom_to_flash(window_);
    if (!chosen.empty())
        flash_file(chosen);
}

void MainWindow::save_menu()
{
    if (!idle())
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

void MainWindow::backup_save()
{
    if (!idle() || !adapter_attached(JobKind::save_backup))
        return;
    const RomName suggestion = engine::inserted_cart_save_name();
    const std::wstring chosen = choose_save_backup_file(window_, host::wide_text(suggestion.file_name()));
    if (chosen.empty())
        return;
    const engine::DumpTarget target = engine::dump_target(host::utf8_text(chosen), suggestion);
    if (target.ask_replace && !ask_text(engine::save_text(engine::SaveText::backup_title),
                                        engine::replace_question(target.path), MB_ICONQUESTION))
        return;
    const std::string path = target.path;
    start(JobKind::save_backup, [path](engine::Sink& sink) {
        return engine::error_value(engine::save_backup_job({path, false, ""}, sink));
    });
}

void MainWindow::restore_save()
{
    if (!idle() || !adapter_attached(JobKind::save_restore))
        return;
    const std::wstring chosen = choose_save_to_restore(window_);
    if (chosen.empty())
        return;
    const std::string path = host::utf8_text(chosen);
    std::string game;
    bool force = false;
    if (engine::restore_needs_force(path, &game)) {
        if (!ask_text(engine::save_text(engine::SaveText::restore_title),
                      engine::restore_force_question(path, game), MB_ICONQUESTION))
            return;
        force = true;
    }
    start(JobKind::save_restore, [path, force](engine::Sink& sink) {
        return engine::error_value(engine::save_restore_job({path, "", force}, sink));
    });
}

void MainWindow::flash_file(const std::wstring& name)
{
    const std::string path = host::utf8_text(name);
    if (engine::lacks_cart_header(path) &&
        !ask(WindowText::flash_button, engine::header_question(), MB_ICONQUESTION))
        return;
    start(JobKind::flash,
          [path](engine::Sink& sink) { return engine::error_value(engine::flash_job({path}, sink)); });
}

void MainWindow::dropped(HDROP drop)
{
    std::wstring name;
    if (idle() && DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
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
    auto posted = std::make_unique<std::wstring>(name);
    if (PostMessageW(window_, dropped_file_message, 0, reinterpret_cast<LPARAM>(posted.get())))
        posted.release();
}

void MainWindow::flash_dropped(const std::wstring& name)
{
    // A job may have started while the drop waited to be served.
    if (!idle() || !adapter_attached(JobKind::flash))
        return;
    if (!ask(WindowText::flash_button, engine::dropped_flash_question(host::utf8_text(name)),
             MB_ICONQUESTION))
        return;
    flash_file(name);
}

void MainWindow::job_ended(int err)
{
    const JobKind kind = runner_->kind();
    runner_->finished();
    if (session_ending_) {
        ShutdownBlockReasonDestroy(window_);  // nothing holds the session up now
        session_ending_ = false;
    }
    if (kind == JobKind::info)
        set_busy(false, false);
    else
        print_error(err);
    if (closing_)
        DestroyWindow(window_);
}

void MainWindow::print_error(int err)
{
    const engine::Line result = engine::job_result_line(err);
    if (!result.empty())
        log_.append(result);
    log_.append(engine::separator());
    progress_.idle();
    set_busy(false, false);
}

bool MainWindow::ask_to_stop()
{
    if (runner_->kind() == JobKind::save_backup || runner_->kind() == JobKind::save_restore)
        return ask_text(engine::save_text(engine::SaveText::button),
                        engine::save_close_question(runner_->kind() == JobKind::save_restore),
                        MB_ICONWARNING);
    const bool dump = runner_->kind() == JobKind::dump;
    return ask(dump ? WindowText::dump_button : WindowText::flash_button,
               engine::close_question(dump ? engine::StoppableJob::dump : engine::StoppableJob::flash),
               MB_ICONWARNING);
}

bool MainWindow::may_close()
{
    if (!runner_->running())
        return true;
    if (closing_)
        return false;  // asked already: the window closes at the job's end
    // The report cannot be stopped and ends by itself.
    if (runner_->kind() == JobKind::info) {
        closing_ = true;
        return false;
    }
    if (!ask_to_stop())
        return false;
    // The job may have ended while the question was open.
    if (!runner_->running())
        return true;
    closing_ = true;
    runner_->request_stop();
    EnableWindow(stop_, FALSE);
    return false;
}

void MainWindow::session_ending()
{
    // Counts as Yes to the close question, asked of nobody: a running Dump
    // or Flash is stopped now and waited for when the session ends; until
    // then Windows shows why the session waits. The report ends by itself.
    if (!runner_->running() || runner_->kind() == JobKind::info)
        return;
    if (!session_ending_)
        ShutdownBlockReasonCreate(window_, text(session_wait_reason(runner_->kind())).c_str());
    session_ending_ = true;
    runner_->request_stop();
    EnableWindow(stop_, FALSE);
}

void MainWindow::session_ended(bool ends)
{
    if (session_ending_)
        ShutdownBlockReasonDestroy(window_);
    session_ending_ = false;
    if (!ends)
        return;  // the session goes on, and so does the window
    closing_ = true;
    runner_->wait(true);
    DestroyWindow(window_);
}

}  // namespace win
