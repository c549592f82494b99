#include "front/window_flow.h"

#include "device/discovery.h"
#include "engine/header_peek.h"
#include "engine/job_steps.h"
#include "engine/result_line.h"
#include "front/save_window.h"
#include "front/window_questions.h"
#include "front/window_texts.h"
#include "host/fixed_volume_host.h"
#include "host/host.h"
#include "host/temp_file_note.h"

#include <utility>
#include <vector>

namespace engine {

namespace {

Question yes_no(const Line& title, const Line& text, Tone tone = Tone::question)
{
    Question q;
    q.title = title;
    q.text = text;
    q.tone = tone;
    return q;
}

bool is_save_job(JobKind kind)
{
    return kind == JobKind::save_backup || kind == JobKind::save_restore;
}

}  // namespace

Piece not_found_line(JobKind kind)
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

const char* dialog_folder_name(Dialog dialog)
{
    switch (dialog) {
    case Dialog::flash:
        return "flash";
    case Dialog::dump:
        return "dump";
    case Dialog::backup_save:
        return "backup_save";
    case Dialog::restore_save:
        return "restore_save";
    case Dialog::adapter_folder:
        break;
    }
    return "adapter_folder";
}

Line session_wait_reason(JobKind kind)
{
    if (kind == JobKind::dump)
        return KESTREL_TR("Gui", "A Dump is being stopped before the session ends.");
    if (is_save_job(kind))
        return KESTREL_TR("Gui", "A save job is being stopped before the session ends.");
    return KESTREL_TR("Gui", "A Flash is being stopped before the session ends.");
}

WindowFlow::WindowFlow(WindowFace& face) : face_(face) {}

WindowFlow::~WindowFlow()
{
    if (chosen_host_ && &host::current() == chosen_host_.get())
        host::set_current(host_before_);
}

bool WindowFlow::idle() const
{
    return !face_.running() && !closing_;
}

void WindowFlow::run(JobKind kind)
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

void WindowFlow::start(const JobOrder& order, Dialog dialog, const std::string& file)
{
    kind_ = order.kind;
    started_ = true;
    remember_ = order.kind != JobKind::info && !file.empty();
    dialog_ = dialog;
    dialog_file_ = file;
    // A job the user started: its lines are followed from the log's end.
    face_.show_end();
    // Before the start: a job the window runs in place ends inside it.
    face_.set_busy(true, order.kind != JobKind::info);
    if (!face_.start(order)) {
        started_ = false;
        remember_ = false;
        finish(0);
    }
}

void WindowFlow::finish(int err)
{
    const Line result = job_result_line(err);
    if (!result.empty())
        face_.append(result);
    face_.append(separator());
    face_.bar_ended(err == 1);
    face_.set_busy(false, false);
}

bool WindowFlow::adapter_attached(JobKind kind, const std::function<void()>& again)
{
    const std::vector<Line> missing = no_adapter_lines(not_found_line(kind));
    if (missing.empty())
        return true;
    // The job's lines and its failure, as the job would end, and no dialog
    // to fill in for nothing.
    face_.show_end();
    for (const Line& line : missing)
        face_.append(line);
    finish(0);
    offer_adapter_folder(kind, again);
    return false;
}

void WindowFlow::offer_adapter_folder(JobKind kind, const std::function<void()>& again)
{
    // Only in the window program, once, and only when no folder was named
    // and nothing was found where adapters are looked for.
    if (!desktop_advice() || chosen_host_ || device_miss.named ||
        no_adapter_lines(not_found_line(kind)).empty())
        return;
    Question q = yes_no(window_text(WindowText::title), window_text(WindowText::no_adapter_question),
                        Tone::information);
    q.first = window_text(WindowText::choose_adapter_folder);
    q.second = window_text(WindowText::close_answer);
    if (!face_.ask(q))
        return;
    const std::string folder = face_.choose(Dialog::adapter_folder, std::string());
    if (folder.empty())
        return;
    auto chosen = std::make_unique<host::FixedVolumeHost>(host::native(), folder);
    host::Host& before = host::current();
    host::set_current(chosen.get());
    const std::vector<Line> missing = no_adapter_lines(not_found_line(kind));
    if (!missing.empty()) {
        // Not the adapter: forgotten again, with what it lacks.
        host::set_current(&before);
        for (const Line& line : missing)
            face_.append(line);
        face_.append(separator());
        return;
    }
    // The adapter, for the rest of the session; the job again once this
    // question is gone.
    host_before_ = &before;
    chosen_host_ = std::move(chosen);
    face_.later(again);
}

void WindowFlow::info()
{
    if (!idle())
        return;
    // The report looks for the adapter itself, and ends with its own
    // separator and no result line.
    start({JobKind::info, std::string(), false}, Dialog::dump, std::string());
}

void WindowFlow::dump()
{
    if (!idle() || !adapter_attached(JobKind::dump, [this] { dump(); }))
        return;
    const RomName suggestion = inserted_cart_rom_name();
    std::string offered = suggestion.file_name();
    DumpTarget target;
    for (;;) {
        const std::string chosen = face_.choose(Dialog::dump, offered);
        if (chosen.empty())
            return;
        target = dump_target(chosen, suggestion);
        if (!target.ask_replace ||
            face_.ask(yes_no(window_text(WindowText::dump_button), replace_question(target.path))))
            break;
        // No keeps the old file, not the wish for a dump: the dialog again,
        // at the name typed, for another one.
        offered = chosen;
    }
    start({JobKind::dump, target.path, false}, Dialog::dump, target.path);
}

void WindowFlow::flash()
{
    if (!idle() || !adapter_attached(JobKind::flash, [this] { flash(); }))
        return;
    const std::string chosen = face_.choose(Dialog::flash, std::string());
    if (!chosen.empty())
        flash_after_header(chosen, true);
}

void WindowFlow::flash_file(const std::string& path)
{
    if (idle())
        flash_after_header(path, false);
}

void WindowFlow::flash_after_header(const std::string& path, bool from_dialog)
{
    if (lacks_cart_header(path) &&
        !face_.ask(yes_no(window_text(WindowText::flash_button), header_question())))
        return;
    start({JobKind::flash, path, false}, Dialog::flash, from_dialog ? path : std::string());
}

void WindowFlow::dropped(const std::string& path)
{
    // A job may have started while the drop waited to be served.
    if (!idle() || !adapter_attached(JobKind::flash, [this, path] { dropped(path); }))
        return;
    if (!face_.ask(yes_no(window_text(WindowText::flash_button), dropped_flash_question(path))))
        return;
    flash_file(path);
}

void WindowFlow::backup_save()
{
    if (!idle() || !adapter_attached(JobKind::save_backup, [this] { backup_save(); }))
        return;
    const RomName suggestion = inserted_cart_save_name();
    const std::string chosen = face_.choose(Dialog::backup_save, suggestion.file_name());
    if (chosen.empty())
        return;
    // A name typed without an extension gets ".ngf"; a file of that longer
    // name is asked about here, as Dump does.
    const DumpTarget target = dump_target(chosen, suggestion);
    if (target.ask_replace &&
        !face_.ask(yes_no(save_text(SaveText::backup_title), replace_question(target.path))))
        return;
    start({JobKind::save_backup, target.path, false}, Dialog::backup_save, target.path);
}

void WindowFlow::restore_save()
{
    if (!idle() || !adapter_attached(JobKind::save_restore, [this] { restore_save(); }))
        return;
    const std::string chosen = face_.choose(Dialog::restore_save, std::string());
    if (chosen.empty())
        return;
    std::string game;
    bool force = false;
    if (restore_needs_force(chosen, &game)) {
        if (!face_.ask(yes_no(save_text(SaveText::restore_title), restore_force_question(chosen, game))))
            return;
        force = true;
    }
    start({JobKind::save_restore, chosen, force}, Dialog::restore_save, chosen);
}

bool WindowFlow::job_ended(int err)
{
    const bool report = started_ && kind_ == JobKind::info;
    started_ = false;
    // Only a folder a job worked with is offered again (one where the image
    // could not be written, /proc/sys say, is not).
    if (remember_ && err == 1)
        face_.remember_folder(dialog_, dialog_file_);
    remember_ = false;
    session_ending_ = false;
    const bool close = closing_;
    if (!report) {
        finish(err);
    } else {
        // A report that did not run to its end has no separator of its own:
        // the next job's lines would run straight on.
        if (err == 0)
            face_.append(separator());
        face_.bar_idle();
        face_.set_busy(false, false);
        // A report that found no adapter: the folder may be chosen.
        if (err == 0 && !close)
            offer_adapter_folder(JobKind::info, [this] { info(); });
    }
    closing_ = false;
    return close;
}

WindowFlow::Closing WindowFlow::may_close()
{
    if (!face_.running())
        return Closing::now;
    if (closing_)
        return Closing::waiting;
    // The report changes nothing: it stops at its next command, unasked, as
    // Ctrl-C stops it on the command line. The session's end counts as Yes.
    if (kind_ != JobKind::info && !session_ending_) {
        Question q;
        if (is_save_job(kind_)) {
            q = yes_no(save_text(SaveText::button), save_close_question(kind_ == JobKind::save_restore),
                       Tone::warning);
        } else {
            const bool dump = kind_ == JobKind::dump;
            q = yes_no(window_text(dump ? WindowText::dump_button : WindowText::flash_button),
                       close_question(dump ? StoppableJob::dump : StoppableJob::flash), Tone::warning);
        }
        if (!face_.ask(q))
            return Closing::not_now;
    }
    // The job may have ended while the question was open.
    if (!face_.running())
        return Closing::now;
    closing_ = true;
    face_.request_stop();
    return Closing::after_stop;
}

Question WindowFlow::stuck_question() const
{
    Question q;
    q.tone = Tone::warning;
    q.title = window_text(WindowText::title);
    switch (kind_) {
    case JobKind::info:
        q.text = stuck_job_question();
        break;
    case JobKind::dump:
        q.title = window_text(WindowText::dump_button);
        q.text = quit_now_question(StoppableJob::dump);
        break;
    case JobKind::flash:
        q.title = window_text(WindowText::flash_button);
        q.text = quit_now_question(StoppableJob::flash);
        break;
    case JobKind::save_backup:
    case JobKind::save_restore:
        q.text = stuck_save_question();
        break;
    }
    q.first = quit_now_button();
    q.second = wait_button();
    return q;
}

bool WindowFlow::quit_now()
{
    if (!face_.running())
        return false;
    // The job's thread may never come back: the process ends around it, its
    // temporary file taken away first, so no half-written file stays.
    host::remove_noted_temp_files();
    return true;
}

bool WindowFlow::session_ending()
{
    if (!face_.running() || kind_ == JobKind::info)
        return false;
    session_ending_ = true;
    face_.request_stop();
    return true;
}

void WindowFlow::session_ended(bool ends)
{
    session_ending_ = false;
    if (!ends)
        return;  // the session goes on, and so does the window
    closing_ = true;
    if (face_.running())
        face_.request_stop();
}

}  // namespace engine
