/*
 * Turns log lines, messages and job progress into console text, with one mutex over the progress
 * bar, the sector map and the flags for lost output. Public methods that touch this state take the
 * lock themselves; the helpers ending in _locked expect it held, as std::mutex cannot be taken
 * twice by one thread. Log lines and errors clear the bar before they are written. finish comes
 * last, since it turns what happened to standard output into the exit status.
 */
#include "cli/cli_output.h"

#include "cli/console_output.h"
#include "cli/plain_text.h"
#include "engine/result_line.h"
#include "engine/stopwatch.h"
#include "front/log_markup.h"
#include "front/sector_map_look.h"
#include "text/catalogue_refusal.h"

#include <cerrno>
#include <system_error>
#include <utility>

// bar_ is given the member translate_, not the parameter, which has been moved from by then; this
// relies on translate_ being declared before bar_.
CliOutput::CliOutput(engine::Translate translate, bool progress_bar)
    : translate_(std::move(translate)), bar_(progress_bar, translate_)
{
}

std::string CliOutput::text(const engine::Line& line) const
{
    return engine::render(line, translate_);
}

void CliOutput::say_catalogue_notice_locked()
{
    if (!engine::catalogue_notice_due())
        return;
    bar_.clear();
    write_stderr("kestrel-cli: " + text(engine::catalogue_notice()) + "\n");
}

void CliOutput::print_locked(const std::string& text)
{
    say_catalogue_notice_locked();
    // Checked after the notice, which goes to standard error and is still worth saying when
    // standard output is lost.
    if (stdout_lost_)
        return;
    int error = 0;
    if (write_stdout(text, &error))
        return;
    // Set for either kind of loss, so that later calls return early and the message below appears
    // once.
    stdout_lost_ = true;
    // A reader that has gone away (kestrel-cli ... | head) chose to read no
    // more: as the standard tools, say nothing of it.
    if (error == EPIPE) {
        reader_gone_ = true;
        return;
    }
    bar_.clear();
    write_stderr("kestrel-cli: " +
                 this->text(KESTREL_TR("Cli", "cannot write standard output: %1")
                                .arg(engine::plain(std::generic_category().message(error)))) +
                 "\n");
}

void CliOutput::print(const std::string& text)
{
    std::lock_guard<std::mutex> hold(lock_);
    print_locked(text);
}

void CliOutput::log_line(const engine::Line& line)
{
    std::string out;
    // Rendered before the lock is taken, and joined into one string so that the other thread
    // cannot write between the lines of one message.
    for (const std::string& text : plain_lines(text(line), engine::is_markup(line)))
        out += text + "\n";
    std::lock_guard<std::mutex> hold(lock_);
    bar_.clear();
    print_locked(out);
}

int CliOutput::finish(int status)
{
    std::lock_guard<std::mutex> hold(lock_);
    say_catalogue_notice_locked();
    // A job that ended with 0 leaves with 1 after a full disk, but still with 0 after a closed
    // pipe.
    return stdout_lost_ && !reader_gone_ ? 1 : status;
}

void CliOutput::result(int err)
{
    const engine::Line line = engine::job_result_line(err);
    // An err without a result line still gets its separator. The lock is not held here because
    // log_line takes it.
    if (!line.empty())
        log_line(line);
    log_line(engine::separator());
}

void CliOutput::error_line(const engine::Line& line)
{
    const std::string out = text(line) + "\n";
    std::lock_guard<std::mutex> hold(lock_);
    bar_.clear();
    say_catalogue_notice_locked();
    write_stderr(out);
}

void CliOutput::phase_started(engine::Phase phase, engine::Unit unit, long long total)
{
    std::lock_guard<std::mutex> hold(lock_);
    bar_.phase_started(phase, unit, total, engine::steady_seconds());
}

void CliOutput::phase_progress(long long done)
{
    std::lock_guard<std::mutex> hold(lock_);
    bar_.phase_progress(done, engine::steady_seconds());
}

void CliOutput::phase_finished()
{
    std::lock_guard<std::mutex> hold(lock_);
    bar_.phase_finished(engine::steady_seconds());
}

void CliOutput::tick_progress()
{
    std::lock_guard<std::mutex> hold(lock_);
    bar_.tick(engine::steady_seconds());
}

void CliOutput::end_progress()
{
    std::lock_guard<std::mutex> hold(lock_);
    bar_.clear();
}

void CliOutput::job_time(double seconds)
{
    std::lock_guard<std::mutex> hold(lock_);
    bar_.job_ended(seconds);
}

void CliOutput::keep_map()
{
    std::lock_guard<std::mutex> hold(lock_);
    keep_map_ = true;
}

void CliOutput::sector_event(int chip, uint32_t start, uint32_t size, engine::SectorEvent event)
{
    std::lock_guard<std::mutex> hold(lock_);
    // Events that arrive before keep_map are dropped, not stored for later.
    if (keep_map_)
        map_.apply(chip, start, size, event);
}

void CliOutput::clear_map()
{
    std::lock_guard<std::mutex> hold(lock_);
    map_.clear();
}

void CliOutput::print_map()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (keep_map_)
        print_locked(text(engine::map_text(map_)) + "\n");
}
