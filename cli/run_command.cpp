#include "cli/run_command.h"

#include "cli/interrupt.h"
#include "engine/dump_job.h"
#include "engine/dump_name.h"
#include "engine/flash_job.h"
#include "engine/info_report.h"
#include "engine/verify_job.h"
#include "engine/window_questions.h"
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

// The job's lines and progress go straight out; Ctrl-C, seen by the main
// thread, becomes the request to stop (for the jobs that run on a thread
// of their own).
class CliSink : public engine::Sink {
public:
    explicit CliSink(CliOutput& out) : out_(out) {}
    void show(const engine::Line& line) override { out_.log_line(line); }
    void progress(int ile, int max) override { out_.progress(ile, max); }
    bool stop_requested() override { return stop.load(std::memory_order_relaxed); }

    std::atomic<bool> stop{false};

private:
    CliOutput& out_;
};

// Runs the job on a thread of its own, so that the main thread can answer
// Ctrl-C while the job waits for the adapter.
int run_job(CliOutput& out, const std::function<int(engine::Sink&)>& job)
{
    // Pressed before the job started.
    if (interrupt_count() > 0) {
        out.error_line(KESTREL_TR("Cli", "Interrupted."));
        return 1;
    }

    JobInProgress running;
    CliSink sink(out);
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    int result = 0;
    std::thread worker;
    {
        InterruptsBlockedForNewThreads guard;
        worker = std::thread([&] {
            const int r = job(sink);
            std::lock_guard<std::mutex> hold(lock);
            result = r;
            done = true;
            ended.notify_one();
        });
    }

    bool told = false;
    std::unique_lock<std::mutex> hold(lock);
    while (!ended.wait_for(hold, interrupt_poll, [&] { return done; })) {
        if (told || interrupt_count() == 0)
            continue;
        told = true;
        sink.stop.store(true, std::memory_order_relaxed);
        hold.unlock();
        out.error_line(KESTREL_TR("Cli", "Stopping..."));
        hold.lock();
    }
    hold.unlock();
    worker.join();

    out.end_progress();
    out.result(result);
    return result == 1 ? 0 : 1;
}

}  // namespace

int run_info(CliOutput& out)
{
    // The report runs here and cannot be stopped between its steps; Ctrl-C
    // is only recorded while it runs.
    JobInProgress running;
    CliSink sink(out);  // the report neither reports progress nor reads Stop
    const bool complete = engine::info_report({}, sink);
    if (interrupt_count() > 0) {
        out.error_line(KESTREL_TR("Cli", "Interrupted."));
        return 1;
    }
    return complete ? 0 : 1;
}

int run_flash(CliOutput& out, const std::string& file, bool force, bool full)
{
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

int run_dump(CliOutput& out, const std::string& file)
{
    engine::DumpRequest request;
    request.path = file;
    if (host::current().path_kind(file) == host::PathKind::folder) {
        request.path = engine::dump_path_in_folder(file);
        if (request.path.empty()) {
            out.error_line(
                plain("kestrel-cli: ") +
                KESTREL_TR("Cli", "%1 has no free name for this cartridge's dump.").arg(engine::path(file)));
            return 1;
        }
        out.log_line(KESTREL_TR("Cli", "Dump file: %1").arg(engine::path(request.path)));
    }
    return run_job(out, [&request](engine::Sink& sink) { return engine::dump_job(request, sink); });
}
