// The fault sweep's rows for the save jobs: a backup and a restore on an
// official cartridge under each fault of the simulated adapter, injected at
// every step of a clean run in turn (sampled evenly), each run held to the
// sweep's invariants: no false success, no partial or stray file, the game
// never touched, no erase before the before-restore copy exists, and the
// job working again once the fault has gone.
#include "scheduled_host.h"

#include "cart/ngf_file.h"
#include "device/bus.h"
#include "device/discovery.h"
#include "engine/save_backup_job.h"
#include "engine/save_restore_job.h"
#include "flash/erase.h"
#include "sim/block_check.h"
#include "support/recording_sink.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The save sector spans 0x1F8000 to 0x1F9FFF; check() leaves exactly this range out when it
// compares the rest of the cartridge.
constexpr uint32_t save_at = 0x1F8000;
constexpr uint32_t save_size = 0x2000;
// Upper bound on the faulted runs of a row. The sampling divides by max_steps - 1, so this has to
// stay at 2 or more.
constexpr int max_steps = 80;

enum class SaveJob { backup, restore };
// The order here is the order of the table in fault_name(): a new fault goes into both at the same
// place, and into the switch of run_once().
enum class Fault {
    removed,
    short_read,
    fail_write,
    corrupt_batch,
    lost_batch,
    erase_never_ends,
    stop,
    flaky
};

// The enum value is the index: stop is 6 and picks the seventh name. The names become part of the
// test names, so they keep to letters, digits and underscores, as GoogleTest requires.
const char* fault_name(Fault f)
{
    const char* names[] = {"removed",    "short_read",       "fail_write", "corrupt_batch",
                           "lost_batch", "erase_never_ends", "stop",       "flaky"};
    return names[static_cast<int>(f)];
}

// The host of one run, which also watches every command batch: an erase
// setup (the chip's 0x80 cycle) sent while the copy does not exist yet is
// an erase before the copy.
class WatchedHost : public ScheduledHost {
public:
    WatchedHost(sim::SimHost& inner, sim::Adapter& adapter, std::string copy)
        : ScheduledHost(inner, adapter), copy_(std::move(copy))
    {
    }
    // Looks before it forwards, so the copy must already exist when the setup cycle is sent, not
    // merely by the time the erase has run.
    long long write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                             host::WriteFailure* failure) override
    {
        // Looks at the head of each whole 512-byte block; a shorter tail is skipped. file_exists()
        // stands last so that the disk is asked only for a block that is an erase setup.
        for (size_t at = 0; at + 512 <= n; at += 512)
            if (buf[at + 1] == sim::group_bus && buf[at + 2] == sim::op_write_byte && buf[at + 6] == 0x80 &&
                !file_exists(copy_))
                erase_before_copy = true;
        return ScheduledHost::write_in_place(path, buf, n, failure);
    }
    bool erase_before_copy = false;

private:
    std::string copy_;
};

struct SaveRun {
    engine::JobOutcome outcome = engine::JobOutcome::failed;
    std::string log;
    std::vector<std::string> faults;  // what the run did wrong
};

// GoogleTest builds a fresh fixture for each pair of job and fault, so a row has its own folder
// and reference images, which all its steps share.
class SaveSweep : public ::testing::TestWithParam<std::tuple<SaveJob, Fault>> {
protected:
    void SetUp() override
    {
        // The timeout is a global: TearDown() puts it back so that later tests in the process keep
        // the normal bound.
        saved_timeout_ = erase_timeout_ms;
        erase_timeout_ms = 1000;
        sim::Adapter a;
        sim::load_official_demo(a);
        // Taken before any job runs: check() compares against this image and reset() loads it
        // back.
        cart_ = a.memory_copy();
        old_save_ = a.memory_copy(save_at, save_size);
        new_save_ = std::vector<uint8_t>(save_size, 0x00);
        for (size_t i = 0; i < save_size; i += 3)
            new_save_[i] = uint8_t(0xF0 | (i & 0x0F));  // bits the old save lacks: an erase is needed
        file_ = dir_.file("KESTREL DEMO.ngf");
        copy_ = dir_.file("KESTREL DEMO (before restore).ngf");
    }
    void TearDown() override { erase_timeout_ms = saved_timeout_; }

    std::vector<std::string> files() const
    {
        std::vector<std::string> names = list_dir(dir_.path());
        return names;
    }

    // One run of the job, with the fault armed at point (-1: none).
    SaveRun run_once(sim::Adapter& adapter, WatchedHost& host, Fault fault, long point)
    {
        SaveRun r;
        RecordingSink sink;
        sim::Faults f;
        // With point -1 the fault set stays empty, which serves both the clean run and the retry
        // after a fault.
        if (point >= 0) {
            switch (fault) {
            case Fault::removed:
                f.remove_after_ops = adapter.counters().operations + point;
                break;
            case Fault::short_read:
                f.short_read_at = point;
                break;
            case Fault::fail_write:
                f.fail_command_write_at = adapter.counters().command_writes + point;
                break;
            case Fault::corrupt_batch:
                f.corrupt_batch_at = adapter.counters().command_writes + point;
                break;
            case Fault::lost_batch:
                f.lose_batch_at = point;
                break;
            case Fault::flaky:
                // The place settles after its first read or never does, by its 64-byte window:
                // address 58 gives 58 / 64 = 0, even, so 1; address 116 gives 1, odd, so -1.
                f.flaky.push_back({static_cast<uint32_t>(point), 0, (point / 64) % 2 == 0 ? 1 : -1});
                break;
            // The job starts with f empty and the action swaps in the other set later. That set is
            // captured by value because it must outlive this block.
            case Fault::erase_never_ends: {
                sim::Faults later;
                later.erase_never_ends = true;
                host.schedule(adapter.counters().operations + point,
                              [&adapter, later] { adapter.set_faults(later); });
                break;
            }
            case Fault::stop:
                host.schedule(adapter.counters().operations + point, [&sink] { sink.stop = true; });
                break;
            }
        }
        adapter.set_faults(f);
        adapter.reset_counters();
        if (std::get<0>(GetParam()) == SaveJob::backup)
            r.outcome = engine::save_backup_job({dir_.path(), true, ""}, sink);
        else
            r.outcome = engine::save_restore_job({file_, "", false}, sink);
        // A job that ended early leaves its action waiting, and the stop action refers to the
        // local sink; dropping it here keeps a later tick() from using a sink that is gone.
        host.clear();
        r.log = all_lines(sink);
        return r;
    }

    // Judges what the run left behind, so it has to come before clear(), which deletes the files.
    // Findings go into v; r is only read.
    void check(SaveJob job, sim::Adapter& adapter, WatchedHost& host, const SaveRun& r, SaveRun* v)
    {
        const std::vector<uint8_t> now = adapter.memory_copy();
        // Blanks the save range in both images, so that any difference left lies outside it.
        std::vector<uint8_t> game = now, game_before = cart_;
        std::fill(game.begin() + save_at, game.begin() + save_at + save_size, 0);
        std::fill(game_before.begin() + save_at, game_before.begin() + save_at + save_size, 0);
        if (game != game_before)
            v->faults.push_back("a protected sector changed");
        const bool ok = r.outcome == engine::JobOutcome::succeeded;
        if (job == SaveJob::backup) {
            const std::string out = dir_.file("KESTREL DEMO.ngf");
            std::vector<uint8_t> bytes;
            if (ok) {
                const bool read = read_file(out, &bytes);
                const NgfParse p = parse_ngf(bytes.data(), bytes.size());
                // The order matters: a failed read or parse is caught first, and the block count
                // is tested before blocks[0] is touched.
                if (!read || p.problem != NgfProblem::none || p.blocks.size() != 1 ||
                    p.blocks[0].data != old_save_)
                    v->faults.push_back("success, but the file does not hold the save");
            }
            // A backup that failed or was stopped must leave the folder empty, with no
            // half-written file either.
            const size_t expected_files = ok ? 1 : 0;
            if (files().size() != expected_files)
                v->faults.push_back("a stray or missing file in the folder");
            if (now != cart_)
                v->faults.push_back("a backup changed the cartridge");
        } else {
            if (host.erase_before_copy)
                v->faults.push_back("an erase was sent before the copy existed");
            if (ok && adapter.memory_copy(save_at, save_size) != new_save_)
                v->faults.push_back("success, but the cartridge does not hold the save");
            // An untouched cartridge needs no copy, since a run may fail before it gets that far.
            // Once any byte differs, the copy must hold the old save, whatever the outcome.
            if (now != cart_) {
                std::vector<uint8_t> bytes;
                const bool read = read_file(copy_, &bytes);
                const NgfParse p = parse_ngf(bytes.data(), bytes.size());
                if (!read || p.problem != NgfProblem::none || p.blocks.size() != 1 ||
                    p.blocks[0].data != old_save_)
                    v->faults.push_back("the cartridge changed, but no copy holds its old save");
                // Matched word for word against the job's log, so rewording that message makes
                // this check fail.
                if (!ok &&
                    r.log.find("What these sectors held before the restore is in") == std::string::npos)
                    v->faults.push_back("failed with the save sector changed, but never named the copy");
            }
            std::vector<uint8_t> file;
            if (!read_file(file_, &file) || file != make_ngf({{0, save_at, 0, new_save_}}))
                v->faults.push_back("the save file changed");
        }
    }

    // The fault gone, an erase it left running ended, the folder as before
    // a run; the cartridge holds what the last run left.
    void clear(sim::Adapter& adapter)
    {
        // The faults go first: find_device() and the polling below need an adapter that is present
        // and answers.
        adapter.set_faults(sim::Faults{});
        adapter.set_present(true);
        // The simulated erase moves on only as it is polled, which each read does; 64 polls bound
        // the loop.
        if (find_device("NGP"))
            for (int i = 0; i < 64 && adapter.chip_erasing(0); ++i)
                cmd_read_byte(0);
        // Also removes the before-restore copy, so that an old one cannot pass for the copy of the
        // next run.
        for (const std::string& name : files())
            std::remove(dir_.file(name).c_str());
        if (std::get<0>(GetParam()) == SaveJob::restore) {
            ASSERT_TRUE(write_file(file_, make_ngf({{0, save_at, 0, new_save_}})));
        }
    }

    // Puts everything back as before a run: the cartridge, the folder.
    void reset(sim::Adapter& adapter)
    {
        clear(adapter);
        adapter.load_memory(cart_.data(), cart_.size());
    }

    TempDir dir_;
    std::vector<uint8_t> cart_, old_save_, new_save_;
    std::string file_, copy_;
    uint32_t saved_timeout_ = 0;
};

// Measures a clean run, spreads the fault points over it, then takes each step through reset,
// faulted run, check and retry.
TEST_P(SaveSweep, NoFalseSuccessNoEraseBeforeTheCopy)
{
    const SaveJob job = std::get<0>(GetParam());
    const Fault fault = std::get<1>(GetParam());
    sim::Adapter adapter;
    sim::load_official_demo(adapter);
    sim::SimHost sim_host(adapter);
    WatchedHost host(sim_host, adapter, copy_);
    // run_once() hands the jobs no host; they reach this one through the current-host setting.
    host::set_current(&host);

    reset(adapter);
    const SaveRun clean = run_once(adapter, host, fault, -1);
    ASSERT_EQ(clean.outcome, engine::JobOutcome::succeeded) << clean.log;
    const sim::Counters counted = adapter.counters();
    long count = counted.operations;
    if (fault == Fault::fail_write || fault == Fault::corrupt_batch || fault == Fault::lost_batch)
        count = counted.command_writes;
    // These two are placed by address, not by count: 2 MiB in 512-byte sectors gives 4096 places.
    if (fault == Fault::short_read || fault == Fault::flaky)
        count = 0x200000 / 512;

    int bad = 0;
    // Three bad steps end the row, which keeps a broken job from filling the report.
    for (int i = 0; i < max_steps && bad < 3; ++i) {
        // Spreads the points from 0 to count - 1: with 4096 places, i = 1 gives 4095 / 79 = 51 and
        // i = 79 gives 4095. A count below 80 repeats some points. The product is 64-bit so that
        // it cannot overflow a 32-bit long.
        long point = static_cast<long>(static_cast<long long>(i) * (count - 1) / (max_steps - 1));
        if (fault == Fault::short_read)
            point = point * 512;
        // Replaces the even sampling: i = 1 gives 0x1F80AD, i = 2 gives 58.
        if (fault == Fault::flaky)  // through the header and the save sector
            point = i % 2 ? static_cast<long>(save_at) + i * 173 : i * 29;
        reset(adapter);
        // The flag stays up once raised, so it is lowered here or an earlier step would be blamed
        // on this one.
        host.erase_before_copy = false;
        const SaveRun r = run_once(adapter, host, fault, point);
        SaveRun v;
        check(job, adapter, host, r, &v);
        // The fault gone, the same job succeeds on what the run left.
        adapter.set_faults(sim::Faults{});
        adapter.set_present(true);
        if (job == SaveJob::backup || r.outcome != engine::JobOutcome::succeeded) {
            // clear() and not reset(): the cartridge keeps what the faulted run left, such as a
            // half-written save, and the retry has to cope with it.
            clear(adapter);
            const SaveRun again = run_once(adapter, host, fault, -1);
            if (again.outcome != engine::JobOutcome::succeeded)
                v.faults.push_back("the same job without the fault then failed: " + again.log);
        }
        if (!v.faults.empty()) {
            ++bad;
            std::string all;
            for (const std::string& f : v.faults)
                all += f + "; ";
            // Does not end the test, so the remaining steps still run.
            ADD_FAILURE() << fault_name(fault) << " at " << point << ": " << all << "\nlog:\n" << r.log;
        }
    }
    host::set_current(nullptr);
}

// Two jobs by eight faults make 16 rows, named like restore_stop.
INSTANTIATE_TEST_SUITE_P(Rows, SaveSweep,
                         ::testing::Combine(::testing::Values(SaveJob::backup, SaveJob::restore),
                                            ::testing::Values(Fault::removed, Fault::short_read,
                                                              Fault::fail_write, Fault::corrupt_batch,
                                                              Fault::lost_batch, Fault::erase_never_ends,
                                                              Fault::stop, Fault::flaky)),
                         [](const ::testing::TestParamInfo<std::tuple<SaveJob, Fault>>& info) {
                             return std::string(std::get<0>(info.param) == SaveJob::backup ? "backup_"
                                                                                           : "restore_") +
                                    fault_name(std::get<1>(info.param));
                         });

}  // namespace
