/*
 * Turns each command into an exit status of 0 or 1. The adapter jobs go as lambdas to run_job,
 * which runs them on a worker thread through run_stoppable while the calling thread ticks the
 * progress display and polls for Ctrl-C. A CliSink joins the two sides: the job sends its output
 * through it and reads the stop flag that the calling thread raises. The info report uses
 * run_stoppable directly, and identifying files stays on the calling thread.
 */
#include "cli/run_command.h"

#include "cli/interrupt.h"
#include "engine/dump_job.h"
#include "engine/flash_job.h"
#include "engine/identify.h"
#include "engine/info_report.h"
#include "engine/job_outcome.h"
#include "engine/save_backup_job.h"
#include "engine/save_restore_job.h"
#include "engine/stopwatch.h"
#include "engine/verify_job.h"
#include "front/window_questions.h"
#include "host/host.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using engine::plain;

namespace {

constexpr auto interrupt_poll = std::chrono::milliseconds(50);

// The job's lines and phases go straight out (the window's bar pairs have
// no place here); Ctrl-C, seen by the main thread, becomes the request to
// stop.
class CliSink : public engine::Sink {
public:
    explicit CliSink(CliOutput& out) : out_(out) {}
    void show(const engine::Line& line) override { out_.log_line(line); }
    void phase_started(engine::Phase phase, engine::Unit unit, long long total) override
    {
        out_.phase_started(phase, unit, total);
    }
    void phase_progress(long long done) override { out_.phase_progress(done); }
    void phase_finished() override { out_.phase_finished(); }
    void progress(int, int) override {}
    void sector_event(int chip, uint32_t start, uint32_t size, engine::SectorEvent event) override
    {
        out_.sector_event(chip, start, size, event);
    }
    // Relaxed order is enough: the flag carries no other data, and a job that sees it a moment
    // late merely stops a moment later.
    bool stop_requested() override { return stop.load(std::memory_order_relaxed); }

    // Raised by the main thread, read by the worker. Nothing lowers it again, so each job gets a
    // sink of its own.
    std::atomic<bool> stop{false};

private:
    CliOutput& out_;
};

int exit_status(engine::JobOutcome outcome)
{
    return outcome == engine::JobOutcome::succeeded ? 0 : 1;
}

// Runs work on a thread of its own, so that the main thread can answer
// Ctrl-C while the work waits for the adapter: the first Ctrl-C asks the
// sink to stop (with stopping on standard error, when there is one to
// say). Returns whether Ctrl-C was pressed.
bool run_stoppable(CliOutput& out, CliSink& sink, const std::function<void()>& work,
                   const engine::Line& stopping)
{
    JobInProgress running;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread worker;
    {
        InterruptsBlockedForNewThreads guard;
        worker = std::thread([&] {
            work();
            // done changes under the lock, so the waiting thread cannot miss the notification
            // between testing done and going to sleep.
            std::lock_guard<std::mutex> hold(lock);
            done = true;
            ended.notify_one();
        });
    }

    bool told = false;
    std::unique_lock<std::mutex> hold(lock);
    // A timeout with the work unfinished gives false and runs the body, so a press is noticed
    // after about 50 ms at most, while the end of the work wakes the wait at once. If the worker
    // finishes while the body runs unlocked, the next wait tests done first and returns without
    // sleeping.
    while (!ended.wait_for(hold, interrupt_poll, [&] { return done; })) {
        // Released during the output, so that a slow terminal does not hold up the worker as it
        // ends.
        hold.unlock();
        out.tick_progress();
        if (!told && interrupt_count() > 0) {
            told = true;
            sink.stop.store(true, std::memory_order_relaxed);
            // run_info passes an empty line and reports the interrupt itself once the report has
            // ended.
            if (!stopping.empty())
                out.error_line(stopping);
        }
        hold.lock();
    }
    hold.unlock();
    // Stopping is only a request, so this waits until the work returns by itself. The join also
    // makes what the work wrote, such as run_job's outcome, visible to the caller, and it is why
    // callers may capture their locals by reference.
    worker.join();
    // Asked afresh, since a press may have come after the last poll, with told still false.
    return interrupt_count() > 0;
}

int run_job(CliOutput& out, const std::function<engine::JobOutcome(engine::Sink&)>& job)
{
    // Pressed before the job started.
    if (interrupt_count() > 0) {
        out.error_line(KESTREL_TR("Cli", "Interrupted."));
        return 1;
    }

    const engine::Stopwatch clock;
    out.clear_map();
    CliSink sink(out);
    engine::JobOutcome outcome = engine::JobOutcome::failed;
    // The returned flag is not used: the job's own outcome decides, so a job that succeeds in
    // spite of a late Ctrl-C still gives 0.
    run_stoppable(
        out, sink, [&] { outcome = job(sink); }, KESTREL_TR("Cli", "Stopping..."));
    out.end_progress();
    out.result(engine::error_value(outcome));
    out.print_map();
    out.job_time(static_cast<double>(clock.elapsed_ms()) / 1000.0);
    return exit_status(outcome);
}

}  // namespace

int run_info(CliOutput& out)
{
    if (interrupt_count() > 0) {
        out.error_line(KESTREL_TR("Cli", "Interrupted."));
        return 1;
    }
    // Stopped, the report ends before its next command, without the
    // separator that closes a whole report.
    CliSink sink(out);
    bool complete = false;
    // Unlike in run_job, a press counts even when the report reached its end: the status is then
    // 1.
    if (run_stoppable(
            out, sink, [&] { complete = engine::info_report({}, sink); }, engine::Line())) {
        out.error_line(KESTREL_TR("Cli", "Interrupted."));
        return 1;
    }
    return complete ? 0 : 1;
}

int run_identify(CliOutput& out, const std::vector<std::string>& files)
{
    // Reads files only: needs no adapter and runs here, a file at a time.
    CliSink sink(out);
    bool all_known = true;
    for (size_t i = 0; i < files.size(); ++i) {
        if (interrupt_count() > 0) {
            out.error_line(KESTREL_TR("Cli", "Interrupted."));
            return 1;
        }
        if (i > 0)
            out.log_line(plain(""));
        // The call stands left of && so that it runs for every file; the other way round, the
        // first file that is not a known good dump would keep the later ones from being looked at.
        all_known = engine::identify_file(files[i], sink) == engine::Identified::known_good_dump && all_known;
    }
    return all_known ? 0 : 1;
}

int run_flash(CliOutput& out, const std::string& file, bool force, bool full)
{
    // Decided before run_job, so a refusal starts no worker and prints no result or job time.
    if (!force && engine::lacks_cart_header(file)) {
        out.error_line(plain("kestrel-cli: ") +
                       KESTREL_TR("Cli",
                                  "%1 has no cartridge header, so the console will not start it; "
                                  "nothing was written. Give --force to flash it anyway.")
                           .arg(engine::path(file)));
        return 1;
    }
    return run_job(out, [&file, full](engine::Sink& sink) { return engine::flash_job({file, full}, sink); });
}

int run_verify(CliOutput& out, const std::string& file)
{
    return run_job(out, [&file](engine::Sink& sink) { return engine::verify_job({file}, sink); });
}

int run_dump(CliOutput& out, const std::string& file, engine::DumpOutcome* outcome, DumpTarget target)
{
    engine::DumpRequest request;
    request.path = file;
    request.in_folder =
        target == DumpTarget::folder || host::current().path_kind(file) == host::PathKind::folder;
    return run_job(
        out, [&request, outcome](engine::Sink& sink) { return engine::dump_job(request, sink, outcome); });
}

int run_backup_save(CliOutput& out, const std::string& file, const std::string& rom)
{
    engine::SaveBackupRequest request;
    request.path = file;
    // A path that does not exist yet leaves in_folder false.
    request.in_folder = host::current().path_kind(file) == host::PathKind::folder;
    request.rom = rom;
    return run_job(out, [&request](engine::Sink& sink) { return engine::save_backup_job(request, sink); });
}

int run_restore_save(CliOutput& out, const std::string& file, const std::string& rom, bool force)
{
    const engine::SaveRestoreRequest request{file, rom, force};
    return run_job(out, [&request](engine::Sink& sink) { return engine::save_restore_job(request, sink); });
}
