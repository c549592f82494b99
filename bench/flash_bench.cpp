// Flashes a 512 KiB, a 2 MiB and a 4 MiB image with the whole procedure
// (flash --full) on the simulated adapter (no latency) and prints, per
// phase, wall and CPU time per MiB, command-file writes and uncached reads,
// then whether the targets are met.
#include "bench/bench_util.h"
#include "bench/cost_model.h"
#include "device/bus.h"
#include "engine/flash_job.h"
#include "engine/sink.h"
#include "flash/sector_map.h"
#include "host/host.h"
#include "sim/sim_adapter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double mib = 1024.0 * 1024.0;
// USB full speed carries about 1 MB/s; the job may spend a tenth of the time
// that moving one MiB over it takes.
constexpr double cpu_budget_per_mib = 0.1 * mib / 1e6;
// 130 payloads would carry only 65260 bytes, short of 65536; 131 carry 65762.
constexpr int blocks_per_step = 131;  // 64 KiB as 502-byte payloads

// A snapshot of running totals: one alone says little, and a cost is the difference between two.
struct Mark {
    double wall = 0;
    double cpu = 0;
    sim::Counters counters;
};

// The differences mean something only once both marks are taken; a phase that starts but doesn't
// finish keeps a default end, and its times come out negative.
struct Phase {
    Mark begin, end;
    double wall() const { return end.wall - begin.wall; }
    double cpu() const { return end.cpu - begin.cpu; }
    long writes() const { return end.counters.command_writes - begin.counters.command_writes; }
    long reads() const { return end.counters.reads - begin.counters.reads; }
    long status_reads() const { return end.counters.status_reads - begin.counters.status_reads; }
    long window_reads() const { return end.counters.window_reads - begin.counters.window_reads; }
};

// whole_job also counts what the job does outside the three phases, so it can exceed their sum.
struct Outcome {
    int result = -1;
    Phase erase, program, verify;
    sim::Counters whole_job;
};

Mark mark(const sim::Adapter& adapter)
{
    return Mark{wall_seconds(), cpu_seconds(), adapter.counters()};
}

// Takes the phase marks at the moments the job starts and finishes its phases.
class MarkSink : public engine::Sink {
public:
    // Keeps references only, so the adapter and the outcome must outlive the sink; flash_once
    // declares both before it.
    MarkSink(const sim::Adapter& adapter, Outcome& out) : adapter_(adapter), out_(out) {}
    void show(const engine::Line&) override {}
    void phase_started(engine::Phase phase, engine::Unit, long long) override
    {
        // Null for a phase that isn't measured, which then leaves no marks. A phase started twice
        // would keep only its last run.
        running_ = marks_of(phase);
        if (running_)
            running_->begin = mark(adapter_);
    }
    void phase_progress(long long) override {}
    void phase_finished() override
    {
        if (running_)
            running_->end = mark(adapter_);
        // Cleared so that a further finish without a start can't move the end mark of a phase
        // already measured.
        running_ = nullptr;
    }
    void progress(int, int) override {}
    bool stop_requested() override { return false; }

private:
    // Points into the caller's Outcome, so the marks land there directly and nothing has to be
    // copied out after the job.
    Phase* marks_of(engine::Phase phase)
    {
        switch (phase) {
        case engine::Phase::erasing:
            return &out_.erase;
        case engine::Phase::programming:
            return &out_.program;
        case engine::Phase::verifying:
            return &out_.verify;
        default:
            return nullptr;
        }
    }

    const sim::Adapter& adapter_;
    Outcome& out_;
    Phase* running_ = nullptr;
};

// The whole procedure (flash --full), whose phases the targets describe.
Outcome flash_once(const std::string& file)
{
    // A new adapter for each image, so no counts or cartridge contents carry over from the
    // previous size.
    sim::Adapter adapter;
    sim::SimHost sim_host(adapter);
    host::set_current(&sim_host);

    Outcome out;
    MarkSink sink(adapter, out);
    engine::FlashRequest request;
    request.path = file;
    request.full = true;
    out.result = engine::error_value(engine::flash_job(request, sink));
    out.whole_job = adapter.counters();
    // The host lives on this stack frame, so the global pointer to it must be dropped before
    // returning.
    host::set_current(nullptr);
    return out;
}

// A fixed seed gives the same bytes on every run, and a smaller image is a prefix of a larger one.
// Bits 16 to 23 are taken because the low bits of such a generator repeat quickly: the lowest
// merely alternates.
std::vector<uint8_t> image_bytes(size_t n)
{
    std::vector<uint8_t> image(n);
    uint32_t x = 0x1234567u;
    for (uint8_t& b : image) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return image;
}

const char* verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    // Shows how much of the block buffer the link touches: a refill of all of
    // it for every step would leave no zero byte behind.
    std::memset(write_buffer, 0, write_buffer_size);

    bool all_met = true;
    const int sizes[] = {0x80000, 0x200000, 0x400000};
    std::printf("Flash job on the simulated adapter (no latency)\n");
    for (int size : sizes) {
        const std::string file = dir.filePath(QStringLiteral("image-%1k.ngc").arg(size / 1024)).toStdString();
        {
            const std::vector<uint8_t> image = image_bytes(static_cast<size_t>(size));
            // The temporary stream closes at the end of this statement, so the file is flushed
            // before the job opens it.
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), size);
        }
        const Outcome o = flash_once(file);
        const double mibs = size / mib;
        std::printf("\nimage %d KiB: result %d\n", size / 1024, o.result);
        std::printf("  on a real adapter (cost model): %s\n", price_text(price(o.whole_job)).c_str());
        std::printf("  %-13s %12s %12s %12s %15s\n", "phase", "wall s/MiB", "CPU s/MiB", "cmd writes",
                    "uncached reads");
        const std::pair<const char*, const Phase*> phases[] = {
            {"erase", &o.erase}, {"programming", &o.program}, {"verification", &o.verify}};
        for (const auto& [name, p] : phases)
            std::printf("  %-13s %12.5f %12.5f %12ld %15ld\n", name, p->wall() / mibs, p->cpu() / mibs,
                        p->writes(), p->reads());

        const int steps_shown = erase_count(size);
        // An image that needs all the sectors is expected to take only chip_sector_count calls; a
        // smaller one takes a call for each step.
        const int calls = steps_shown == sector_count ? chip_sector_count : steps_shown;
        const long polls = o.erase.status_reads();
        // Each status read is counted as one poll with a command write of its own. With 100 writes
        // and 30 status reads, 70 writes remain as sequences, which must be exactly two per call.
        const long sequences = o.erase.writes() - polls;
        const bool erase_met = sequences == 2L * calls;
        std::printf(
            "  erase: %d steps, %ld command sequences in %ld writes (target %d: each sequence in one "
            "write), plus %ld poll writes: %s\n",
            steps_shown, sequences, sequences, 2 * calls, polls, verdict(erase_met));

        // Rounded up to whole steps: 8 for 512 KiB, 32 for 2 MiB and 64 for 4 MiB.
        const long steps = (size + 0xFFFF) / 0x10000;
        const bool program_met = o.program.writes() == steps && o.program.reads() == 0;
        std::printf(
            "  programming: %ld writes, %ld reads for %ld steps of 64 KiB (target one write per step, "
            "no reads): %s\n",
            o.program.writes(), o.program.reads(), steps, verdict(program_met));

        // For 4 MiB this is 1024 windows, and with the repeated one 1025 * 4 = 4100 reads; 2 MiB
        // stays within the first chip and needs 512 * 4 = 2048.
        const long windows = (size + 4095) / 4096;
        // The first window in the second chip is read twice (read_cart_memory).
        const long reads = (windows + (size > 0x200000 ? 1 : 0)) * 4;
        const bool verify_met = o.verify.window_reads() == reads && o.verify.writes() == 0;
        std::printf(
            "  verification: %ld uncached reads of the cartridge window for %ld windows of 4 KiB "
            "(target %ld, 1 KiB each, the first in the second chip twice, no writes): %s\n",
            o.verify.window_reads(), windows, reads, verdict(verify_met));

        const double program_cpu = o.program.cpu() / mibs;
        const double verify_cpu = o.verify.cpu() / mibs;
        // Only CPU time is judged, against about 0.105 s per MiB; wall time is just printed, and
        // so is the CPU time of the erase.
        const bool cpu_met = program_cpu < cpu_budget_per_mib && verify_cpu < cpu_budget_per_mib;
        std::printf(
            "  CPU per MiB: programming %.4f s, verification %.4f s (target under %.3f s, a tenth of "
            "what USB full speed needs): %s\n",
            program_cpu, verify_cpu, cpu_budget_per_mib, verdict(cpu_met));

        // A job that fails counts as a missed target, even if its counters happen to match.
        all_met = all_met && o.result == 1 && erase_met && program_met && verify_met && cpu_met;
    }

    // Searches backwards for the last nonzero byte, so touched is its index plus one, or 0 if
    // there is none. The buffer was cleared once before the loop, so this covers all three images
    // together.
    long touched = 0;
    for (long i = write_buffer_size; i > 0; --i)
        if (write_buffer[i - 1] != 0) {
            touched = i;
            break;
        }
    // Each payload takes a 512-byte block in the buffer, so a step may reach 131 * 512 = 67072
    // bytes, more than the 64 KiB it carries.
    const long one_step = blocks_per_step * 512L;
    const bool refill_met = touched <= one_step;
    std::printf("\nblock buffer touched: %ld of %u bytes (one 64 KiB step is %ld; target no more): %s\n",
                touched, write_buffer_size, one_step, verdict(refill_met));
    // The peak of the whole process over all the sizes, with the simulated adapter's memory
    // included.
    std::printf("peak memory: %ld KiB resident\n", peak_rss_kib());
    all_met = all_met && refill_met;
    std::printf("targets: %s\n", all_met ? "all met" : "NOT all met");
    // Missed targets don't change the exit status; only the printed text tells.
    return 0;
}
