// What the buttons and a drop start, and leaving while a job runs.
#include "device/discovery.h"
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
#include "host/fixed_volume_host.h"
#include "host/temp_file_note.h"
#include "host/win32/text.h"
#include "win/catalogue.h"
#include "win/dialog_folders.h"
#include "win/file_dialogs.h"
#include "win/main_window.h"
#include "win/messages.h"
#include "win/resource_ids.h"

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
    // A job the user started: its lines are followed from the log's end,
    // wherever the reader had scrolled to.
    log_.show_end();
    // The last job's map stays until now.
    map_.clear();
    if (!runner_->start(kind, std::move(job))) {
        print_error(0);
        return;
    }
    set_busy(true, kind != JobKind::info);
}

namespace {

engine::Piece not_found_line(JobKind kind)
{
    switch (kind) {
    case JobKind::dump:
    case JobKind::save_backup:
        return KESTREL_TR("DumpThread", "Can not open device.");
    case JobKind::flash:
    case JobKind::save_restore:
        return KESTREL_TR("FlashThread", "Can not open device.");
    case JobKind::info:
        break;
    }
    return KESTREL_TR("Gui", "Can not found device.");
}

// A task dialog over the window with two answers, the second the default;
// whether the first was pressed.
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

}  // namespace

bool MainWindow::adapter_attached(JobKind kind)
{
    const std::vector<engine::Line> missing = engine::no_adapter_lines(not_found_line(kind));
    if (missing.empty())
        return true;
    // The job's lines and its failure, as the job would end.
    log_.show_end();
    for (const engine::Line& line : missing)
        log_.append(line);
    print_error(0);
    // Nothing was found where adapters are looked for: the folder may be
    // chosen instead, for the session, and the job then tried again.
    if (!device_miss.named && may_choose_adapter_folder_)
        offer_adapter_folder(kind);
    return false;
}

void MainWindow::offer_adapter_folder(JobKind kind)
{
    if (!ask_two(window_, text(WindowText::title), TD_INFORMATION_ICON, text(WindowText::no_adapter_question),
                 text(WindowText::choose_adapter_folder), text(WindowText::close_answer)))
        return;
    const std::wstring folder = choose_folder(window_, text(WindowText::choose_folder_title));
    if (folder.empty())
        return;
    auto chosen = std::make_unique<host::FixedVolumeHost>(host::native(), host::utf8_text(folder));
    host::Host& before = host::current();
    host::set_current(chosen.get());
    const std::vector<engine::Line> missing = engine::no_adapter_lines(not_found_line(kind));
    if (!missing.empty()) {
        // Not the adapter: forgotten again, with what it lacks.
        host::set_current(&before);
        for (const engine::Line& line : missing)
            log_.append(line);
        log_.append(engine::separator());
        return;
    }
    // The adapter, for the rest of the session; the job again.
    chosen_host_ = std::move(chosen);
    may_choose_adapter_folder_ = false;
    PostMessageW(window_, retry_job_message, static_cast<WPARAM>(kind), 0);
}

void MainWindow::retry(JobKind kind)
{
    switch (kind) {
    case JobKind::info:
        info();
        break;
    case JobKind::dump:
        dump();
        break;
    case JobKind::flash:
        flash();
        break;
    case JobKind::save_backup:
        backup_save();
        break;
    case JobKind::save_restore:
        restore_save();
        break;
    }
}

void MainWindow::info()
{
    // The report looks for the adapter on the job's thread: an adapter that
    // no longer answers must not hold the window.
    // The report ends with its own separator and no result line.
    start(JobKind::info, [](engine::Sink& sink) { return engine::info_report({}, sink) ? 1 : 0; });
}

void MainWindow::dump()
{
    if (!idle() || !adapter_attached(JobKind::dump))
        return;
    const RomName suggestion = engine::inserted_cart_rom_name();
    std::wstring offered = host::wide_text(suggestion.file_name());
    engine::DumpTarget target;
    std::wstring chosen;
    for (;;) {
        chosen = choose_dump_file(window_, offered);
        if (chosen.empty())
            return;
        target = engine::dump_target(host::utf8_text(chosen), suggestion);
        if (!target.ask_replace ||
            ask(WindowText::dump_button, engine::replace_question(target.path), MB_ICONQUESTION))
            break;
        // No: back to the dialog, with the name as it was typed.
        offered = chosen;
    }
    pending_dialog_ = L"dump";
    pending_file_ = chosen;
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
    if (chosen.empty())
        return;
    pending_dialog_ = L"flash";
    pending_file_ = chosen;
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
        !ask(WindowText::flash_button, engine::header_question(), MB_ICONQUESTION)) {
        pending_dialog_ = nullptr;
        return;
    }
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
    runner_->wait(false);
    if (session_ending_) {
        ShutdownBlockReasonDestroy(window_);  // nothing holds the session up now
        session_ending_ = false;
    }
    // A folder is offered again only once a job worked with a file there.
    if (pending_dialog_ && kind != JobKind::info && err == 1)
        remember_dialog_folder(pending_dialog_, pending_file_);
    pending_dialog_ = nullptr;
    if (kind == JobKind::info) {
        // A report that did not run to its end has no separator of its own:
        // the next job's lines would run straight on.
        if (err == 0)
            log_.append(engine::separator());
        progress_.idle();
        set_busy(false, false);
        // A report that found no adapter: the folder may be chosen.
        if (err == 0 && !closing_ && may_choose_adapter_folder_ && !device_miss.named &&
            !engine::no_adapter_lines(not_found_line(JobKind::info)).empty())
            offer_adapter_folder(JobKind::info);
    } else {
        print_error(err);
    }
    if (closing_)
        DestroyWindow(window_);
}

void MainWindow::print_error(int err)
{
    const engine::Line result = engine::job_result_line(err);
    if (!result.empty())
        log_.append(result);
    log_.append(engine::separator());
    progress_.ended(err == 1);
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
    // The report changes nothing: it stops at its next command, unasked,
    // as Ctrl-C stops it on the command line.
    if (runner_->kind() != JobKind::info && !ask_to_stop())
        return false;
    // The job may have ended while the question was open.
    if (!runner_->running())
        return true;
    closing_ = true;
    runner_->request_stop();
    EnableWindow(stop_, FALSE);
    // An adapter that no longer answers holds the job in a read or write:
    // after a while, the user may quit without waiting for it.
    SetTimer(window_, stuck_timer, stuck_after_ms, nullptr);
    return false;
}

void MainWindow::still_closing()
{
    KillTimer(window_, stuck_timer);
    if (!closing_ || !runner_->running())
        return;
    // As the Qt window asks it: Quit now, or Wait (the default).
    const JobKind kind = runner_->kind();
    std::wstring title = text(WindowText::title), question;
    switch (kind) {
    case JobKind::info:
        question = text(engine::stuck_job_question());
        break;
    case JobKind::dump:
        title = text(WindowText::dump_button);
        question = text(engine::quit_now_question(engine::StoppableJob::dump));
        break;
    case JobKind::flash:
        title = text(WindowText::flash_button);
        question = text(engine::quit_now_question(engine::StoppableJob::flash));
        break;
    case JobKind::save_backup:
    case JobKind::save_restore:
        question = text(engine::stuck_save_question());
        break;
    }
    if (ask_two(window_, title, TD_WARNING_ICON, question, text(engine::quit_now_button()),
                text(engine::wait_button())) &&
        runner_->running()) {
        // The job's thread may never come back: the process ends around it,
        // its temporary file taken away first, so no half-written file stays.
        host::remove_noted_temp_files();
        ExitProcess(1);
    }
    if (runner_->running())
        SetTimer(window_, stuck_timer, stuck_after_ms, nullptr);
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
