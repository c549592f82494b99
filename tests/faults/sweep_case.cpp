#include "sweep_case.h"

#include "scheduled_host.h"
#include "sweep_bad_input.h"
#include "sweep_rig.h"

#include "device/bus.h"
#include "device/discovery.h"
#include "flash/erase.h"

#include <QCoreApplication>

#include "workers/dump_thread.h"
#include "workers/flash_thread.h"

#include <unistd.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// An erase the chip never ends is given up after this long; far below the
// real bound so that the sweep stays quick, far above what the simulated
// chip needs to finish (three status reads).
constexpr uint32_t sweep_erase_timeout_ms = 1000;

// The weak cell of step point: the programming it takes on, 2, 3 or 4
// (one more than the Flash tries, so never).
int weak_takes_on(long point)
{
    return 2 + static_cast<int>((point / 64) % 3);
}
constexpr int flash_tries = 3;

struct CleanFacts {
    long operations = 0;
    long command_writes = 0;
    long window_reads = 0;
};

// A swap costs a dump a whole run each: the rows sample fewer moments.
constexpr int swap_steps = 40;

std::vector<long> evenly(long count, int max_steps)
{
    std::vector<long> steps;
    if (count <= 0)
        return steps;
    if (count <= max_steps || max_steps < 2) {
        for (long k = 0; k < count; ++k)
            steps.push_back(k);
        return steps;
    }
    for (int i = 0; i < max_steps; ++i)
        steps.push_back(static_cast<long>(static_cast<long long>(i) * (count - 1) / (max_steps - 1)));
    return steps;
}

// The fault's own index for step k: an operation, a command write or a
// DUMP.ROM offset.
std::vector<long> fault_points(SweepJob job, SweepFault fault, const CleanFacts& clean, const Setup& setup,
                               int max_steps)
{
    switch (fault) {
    case SweepFault::removed:
    case SweepFault::erase_never_ends:
    case SweepFault::stop:
        return evenly(clean.operations, max_steps);
    case SweepFault::short_read: {
        std::vector<long> points = evenly(static_cast<long>(setup.read_span / 512), max_steps);
        for (long& p : points)
            p *= 512;
        return points;
    }
    case SweepFault::flaky:
    case SweepFault::weak_cell: {
        // Byte addresses through the span, never on a window's first byte.
        std::vector<long> points = evenly(static_cast<long>(setup.read_span / 64), max_steps);
        for (long& p : points)
            p = p * 64 + 37;
        return points;
    }
    case SweepFault::fail_write: {
        // The last point, one past the clean run's writes, stands for "every write fails".
        std::vector<long> points = evenly(clean.command_writes, max_steps - 1);
        points.push_back(clean.command_writes);
        return points;
    }
    case SweepFault::corrupt_batch:
    case SweepFault::lost_batch:
        return evenly(clean.command_writes, max_steps);
    case SweepFault::bad_input:
        return evenly(bad_input_case_count(job), 1 << 20);
    case SweepFault::swapped:
    case SweepFault::pulled:
        return evenly(clean.window_reads, std::min(max_steps, swap_steps));
    }
    return {};
}

void arm_fault(SweepFault fault, long point, const CleanFacts& clean, const Setup& setup, Rig& rig,
               DumpThread* dump, FlashThread* flash)
{
    sim::Faults f;
    switch (fault) {
    case SweepFault::removed:
        f.remove_after_ops = point;
        break;
    case SweepFault::short_read:
        f.short_read_at = point;
        break;
    case SweepFault::fail_write:
        if (point >= clean.command_writes)
            f.fail_all_command_writes = true;
        else
            f.fail_command_write_at = point;
        break;
    case SweepFault::corrupt_batch:
        f.corrupt_batch_at = point;
        break;
    case SweepFault::flaky: {
        // Every other step the place settles after its first read, which
        // the second read of the dump then outvotes; otherwise it never does.
        const bool settles = (point / 64) % 2 == 0;
        f.flaky.push_back({static_cast<uint32_t>(point), 0, settles ? 1 : -1});
        break;
    }
    case SweepFault::lost_batch:
        f.lose_batch_at = point;
        break;
    case SweepFault::weak_cell: {
        // The bits the image wants at 0 there (none where it is erased).
        const uint8_t wanted = setup.image[static_cast<size_t>(point)];
        f.weak.push_back({static_cast<uint32_t>(point), static_cast<uint8_t>(~wanted), weak_takes_on(point)});
        break;
    }
    case SweepFault::erase_never_ends: {
        sim::Faults later = f;
        later.erase_never_ends = true;
        sim::Adapter* adapter = &rig.adapter;
        rig.sched.schedule(point, [adapter, later] { adapter->set_faults(later); });
        break;
    }
    case SweepFault::stop:
        // Straight on the worker's slot: the same flag the Stop button sets,
        // at a moment that repeats exactly from run to run.
        if (dump)
            rig.sched.schedule(point, [dump] { dump->canceled(); });
        if (flash)
            rig.sched.schedule(point, [flash] { flash->canceled(); });
        break;
    case SweepFault::swapped:
        f.swap_at_window_read = point;
        f.swap_cart = setup.cart;
        f.swap_memory = setup.swap_memory;
        break;
    case SweepFault::pulled:
        f.swap_at_window_read = point;
        break;
    case SweepFault::bad_input:
        break;
    }
    rig.adapter.set_faults(f);
}

// A real chip ends an erase on its own within seconds of being left; the
// simulated one only as it is polled. The time that passes before the user
// tries again is played as polls.
void let_erases_end(Rig& rig)
{
    if (!find_device("NGP"))
        return;
    for (int chip = 0; chip < 2; ++chip)
        for (int i = 0; i < 64 && rig.adapter.chip_erasing(chip); ++i)
            cmd_read_byte(chip == 0 ? 0 : 0x200000);
}

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("@sweep ", stdout);
    std::vfprintf(stdout, format, args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    va_end(args);
}

}  // namespace

bool is_dump(SweepJob job)
{
    return job != SweepJob::info && !is_flash(job);
}

const char* job_name(SweepJob job)
{
    switch (job) {
    case SweepJob::info:
        return "info";
    case SweepJob::dump_db:
        return "dump_db";
    case SweepJob::dump_chip:
        return "dump_chip";
    case SweepJob::dump_chip_2m:
        return "dump_chip_2m";
    case SweepJob::dump_1chip_flash:
        return "dump_1chip_flash";
    case SweepJob::dump_2chip_flash:
        return "dump_2chip_flash";
    case SweepJob::flash:
        return "flash";
    case SweepJob::flash_2chip:
        return "flash_2chip";
    case SweepJob::flash_most:
        return "flash_most";
    }
    return "?";
}

const char* fault_name(SweepFault fault)
{
    switch (fault) {
    case SweepFault::removed:
        return "removed";
    case SweepFault::short_read:
        return "short_read";
    case SweepFault::fail_write:
        return "fail_write";
    case SweepFault::corrupt_batch:
        return "corrupt_batch";
    case SweepFault::lost_batch:
        return "lost_batch";
    case SweepFault::erase_never_ends:
        return "erase_never_ends";
    case SweepFault::stop:
        return "stop";
    case SweepFault::flaky:
        return "flaky";
    case SweepFault::weak_cell:
        return "weak_cell";
    case SweepFault::bad_input:
        return "bad_input";
    case SweepFault::swapped:
        return "swapped";
    case SweepFault::pulled:
        return "pulled";
    }
    return "?";
}

namespace {
const SweepJob all_jobs[] = {SweepJob::info,         SweepJob::dump_db,          SweepJob::dump_chip,
                             SweepJob::dump_chip_2m, SweepJob::dump_1chip_flash, SweepJob::dump_2chip_flash,
                             SweepJob::flash,        SweepJob::flash_2chip,      SweepJob::flash_most};
const SweepFault all_faults[] = {
    SweepFault::removed,    SweepFault::short_read,       SweepFault::fail_write, SweepFault::corrupt_batch,
    SweepFault::lost_batch, SweepFault::erase_never_ends, SweepFault::stop,       SweepFault::flaky,
    SweepFault::weak_cell,  SweepFault::bad_input,        SweepFault::swapped,    SweepFault::pulled};

// The large jobs take a good part of a second a run (the two-chip Flash,
// the dumps of 2 and 4 MiB): fewer steps. The small ones already sweep the
// same faults densely; what the large ones add is the second chip.
int steps_bound(SweepJob job)
{
    switch (job) {
    case SweepJob::flash_2chip:
        return 24;
    case SweepJob::flash_most:  // reads two chips' worth first
        return 48;
    case SweepJob::dump_chip_2m:
    case SweepJob::dump_1chip_flash:
    case SweepJob::dump_2chip_flash:
        return 100;
    default:
        return 1 << 20;
    }
}

}  // namespace

bool is_flash(SweepJob job)
{
    return job == SweepJob::flash || job == SweepJob::flash_2chip || job == SweepJob::flash_most;
}

bool parse_job(const std::string& name, SweepJob* job)
{
    for (SweepJob j : all_jobs)
        if (name == job_name(j)) {
            *job = j;
            return true;
        }
    return false;
}

bool parse_fault(const std::string& name, SweepFault* fault)
{
    for (SweepFault f : all_faults)
        if (name == fault_name(f)) {
            *fault = f;
            return true;
        }
    return false;
}

std::vector<SweepRow> sweep_rows()
{
    std::vector<SweepRow> rows;
    for (SweepJob j : all_jobs)
        for (SweepFault f : all_faults) {
            if ((f == SweepFault::erase_never_ends || f == SweepFault::weak_cell) && !is_flash(j))
                continue;  // only Flash erases and programs
            if (f == SweepFault::stop && j == SweepJob::info)
                continue;  // the report runs to its end on the window's thread
            if ((f == SweepFault::flaky || f == SweepFault::swapped || f == SweepFault::pulled) &&
                !is_dump(j))
                continue;  // only Dump reads the cartridge twice to outvote a bad read
            if (f == SweepFault::bad_input && bad_input_case_count(j) == 0)
                continue;
            rows.push_back({j, f});
        }
    return rows;
}

int run_sweep_case(SweepJob job, SweepFault fault, const SweepOptions& options)
{
    erase_timeout_ms = sweep_erase_timeout_ms;
    SweepBench bench(job, options.seed);
    bench.set_fault(fault);

    // The clean run: the yardstick for every faulted one.
    CleanFacts clean;
    {
        Rig rig(bench.setup());
        const Verdict v = bench.run(rig, RunMode::clean);
        if (v.result != 1 || v.any()) {
            std::string why = "the clean run failed:";
            for (const std::string& n : v.notes)
                why += " " + n;
            say("error %s", why.c_str());
            return 2;
        }
        const sim::Counters c = rig.adapter.counters();
        clean.operations = c.operations;
        clean.command_writes = c.command_writes;
        clean.window_reads = c.window_reads;
    }

    const int max_steps = std::min(options.max_steps, steps_bound(job));
    const std::vector<long> points = fault_points(job, fault, clean, bench.setup(), max_steps);
    long runs = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (static_cast<long>(i) >= options.first_step)
            ++runs;
    say("steps %ld ops=%ld writes=%ld", runs, clean.operations, clean.command_writes);

    for (size_t i = 0; i < points.size(); ++i) {
        const long step = static_cast<long>(i);
        if (step < options.first_step)
            continue;
        const long point = points[i];
        say("begin %ld %ld", step, point);
        Verdict v;
        if (fault == SweepFault::bad_input) {
            v = run_bad_input_case(bench, static_cast<int>(point));
        } else {
            Rig rig(bench.setup());
            arm_fault(fault, point, clean, bench.setup(), rig, bench.dump_worker(), bench.flash_worker());
            v = bench.run(rig, RunMode::faulted);
            // A cell that takes within the Flash's tries costs it nothing.
            if (fault == SweepFault::weak_cell && weak_takes_on(point) <= flash_tries && v.result != 1 &&
                !v.stuck) {
                v.other = true;
                v.notes.push_back("a weak cell that takes on programming " +
                                  std::to_string(weak_takes_on(point)) + " failed the flash");
            }
            // The fault gone, the same job must work again (an erase that
            // never ended leaves a chip the simulation does not finish).
            if (!v.stuck && fault != SweepFault::erase_never_ends) {
                rig.sched.clear();
                rig.adapter.set_faults(sim::Faults{});
                rig.adapter.set_present(true);
                if (fault == SweepFault::swapped || fault == SweepFault::pulled) {
                    // The user puts the first cartridge back.
                    rig.adapter.set_cart(bench.setup().cart);
                    rig.adapter.load_memory(bench.setup().memory.data(), bench.setup().memory.size());
                }
                let_erases_end(rig);
                // The fault may have left the cartridge in a state that costs
                // one honest failure (a chip still in identification mode);
                // the try after that must work.
                Verdict again = bench.run(rig, RunMode::faulted);
                if (again.result != 1 && !again.any() && !again.stuck)
                    again = bench.run(rig, RunMode::again);
                v.absorb_recovery(again);
            }
        }
        say("end %ld r=%d false=%d partial=%d hang=%d window=%d other=%d", step, v.result, v.false_success,
            v.partial_file, v.hang, v.window, v.other);
        for (const std::string& note : v.notes)
            say("note %ld %s", step, note.c_str());
        if (v.stuck) {
            // A worker that could not be stopped: this process cannot go on.
            std::fflush(stdout);
            ::_exit(3);
        }
    }
    say("done");
    return 0;
}
