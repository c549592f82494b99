// What one run of the sweep needs: a fresh simulated adapter with the
// cartridge of the job, the real window with its workers, the job's files,
// and the checks of what the job claimed against what it did.
#pragma once

#include "scheduled_host.h"
#include "sweep_case.h"

#include "sim/sim_adapter.h"
#include "support/test_files.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class DumpThread;
class FlashThread;
class Gui;

struct Setup {
    sim::CartConfig cart;
    std::vector<uint8_t> memory;  // the cartridge before every run
    // Flash: the ROM file. Dump: the least a successful dump holds, the
    // whole cartridge; a longer file may follow it with what the window
    // shows beyond (mirrors or 0xFF).
    std::vector<uint8_t> image;
    uint32_t read_span = 0;  // how far into DUMP.ROM the job reads
    // Dump: the cartridge swapped in (Faults::swap_memory), memory with the
    // same header and every byte after it different.
    std::vector<uint8_t> swap_memory;
};

// A fresh adapter per run, installed as the current host.
struct Rig {
    explicit Rig(const Setup& setup);
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    sim::Adapter adapter;
    sim::SimHost host;
    ScheduledHost sched;
};

struct Verdict {
    int result = -1;             // Flash, Dump: the job's result; Info: 1 when the report is the clean one
    bool false_success = false;  // claimed a result that did not happen
    bool partial_file = false;   // a partial or stray output file, or an old one destroyed
    bool hang = false;           // the job did not end within the bound
    bool window = false;         // the window not idle afterwards, or not exactly one result
    bool other = false;          // cartridge or ROM file harmed, a good input refused, no recovery
    bool stuck = false;          // the worker could not be stopped at all
    std::vector<std::string> notes;

    bool any() const { return false_success || partial_file || hang || window || other; }
    // The run after the fault has gone must succeed as a clean one does.
    void absorb_recovery(const Verdict& again);
};

enum class RunMode {
    clean,    // no fault: must succeed; records the yardsticks
    faulted,  // may fail, must not lie
    again,    // the fault has gone: must succeed
};

// The result of a Flash or Dump run as the window saw it.
struct WindowRun {
    bool finished = false;  // within the bound
    bool stuck = false;     // never ended, even with the adapter pulled
    int results = 0;        // error(int) emissions
    int result = -1;
    bool window_ok = false;
    std::string why;   // what was wrong with the window
    std::string log;   // the job's lines, for the notes
    std::string text;  // the whole log
};

class SweepBench {
public:
    SweepBench(SweepJob job, uint32_t seed);
    ~SweepBench();

    SweepJob job() const { return job_; }
    const Setup& setup() const { return setup_; }
    Gui& gui() { return *gui_; }
    DumpThread* dump_worker();    // nullptr unless the job is a Dump
    FlashThread* flash_worker();  // nullptr unless the job is a Flash
    const TempDir& dir() const { return dir_; }
    const std::string& rom_path() const { return rom_; }
    const std::string& out_dir() const { return out_dir_; }
    const std::string& out_path() const { return out_; }

    // The job with its usual files, checked as mode asks.
    Verdict run(Rig& rig, RunMode mode);
    // The fault of the row: what a run may fail to learn depends on it.
    void set_fault(SweepFault fault) { fault_ = fault; }

    // The pieces, for the bad-input cases.
    WindowRun run_flash(Rig& rig, const QString& file);
    WindowRun run_dump(Rig& rig, const QString& file);
    QString run_info();  // the report's plain text
    void empty_out_dir();

private:
    const std::vector<uint8_t>& whole_window();
    const std::vector<uint8_t>& swapped_window();
    Verdict run_info_checked(Rig& rig, RunMode mode);
    Verdict run_dump_checked(Rig& rig, RunMode mode);
    Verdict run_flash_checked(Rig& rig, RunMode mode);

    SweepJob job_;
    Setup setup_;
    TempDir dir_;
    std::string rom_;
    std::string shm_dir_;  // where a large ROM file is kept, when not in dir_
    std::string out_dir_;
    std::string out_;
    std::unique_ptr<Gui> gui_;
    SweepFault fault_ = SweepFault::bad_input;
    QString clean_info_;
    std::vector<uint8_t> whole_window_;
    std::vector<uint8_t> swapped_window_;
    long faulted_runs_ = 0;
};

// Folds a window run into a verdict: hang, stuck, window state.
void take_window_run(const WindowRun& w, Verdict* v);

// Bytes that look like data; never 0xFF when no_ff, so that erased memory
// never passes for them.
std::vector<uint8_t> sweep_bytes(size_t n, uint32_t seed, bool no_ff = false);

// The old content a Dump must leave alone when it fails.
std::vector<uint8_t> old_file_bytes();
