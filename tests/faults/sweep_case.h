// One row of the fault sweep: a job under one kind of fault, injected at
// every step of a clean run in turn (sampled evenly when there are many),
// each run checked against what the job may claim and leave behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SweepJob {
    info,     // the Info report, through the window's status()
    dump_db,  // Dump of a cartridge whose size the game database knows
    // Dumps of cartridges the database does not know (size from their chips):
    dump_chip,         // a 512 KiB retail chip
    dump_chip_2m,      // a 2 MiB retail chip
    dump_1chip_flash,  // a flash cartridge with one 16-Mbit chip
    dump_2chip_flash,  // a flash cartridge with two
    flash,             // Flash of a small image (one chip)
    flash_2chip,       // Flash of an image larger than one chip (pair erase)
    flash_most,        // Flash over a cartridge that holds most of the image already
};

// The Flash rows, and the Dump rows.
bool is_flash(SweepJob job);
bool is_dump(SweepJob job);

enum class SweepFault {
    removed,           // the adapter goes away after operation k
    short_read,        // DUMP.ROM delivers nothing from offset k on
    fail_write,        // command write k fails (and, last, every command write)
    corrupt_batch,     // command write k arrives with a bad CRC
    lost_batch,        // command write k is taken and lost on the way
    erase_never_ends,  // from operation k on, an erase never ends
    stop,              // Stop pressed just before operation k
    flaky,  // the byte at address k reads differently each time: settling after one bad read, or never
    // Flash: the cell at address k takes the image's bits on the second
    // programming, the third, or none the Flash tries
    weak_cell,
    bad_input,  // named cases: missing or odd files, no adapter, wrong cartridge
    // Dump: just before read call k on DUMP.ROM another cartridge is put in
    // (one with the same header, every other byte different), or the
    // cartridge is pulled (the slot then reads 0xFF)
    swapped,
    pulled,
};

const char* job_name(SweepJob job);
const char* fault_name(SweepFault fault);
bool parse_job(const std::string& name, SweepJob* job);
bool parse_fault(const std::string& name, SweepFault* fault);

// The rows the sweep runs: every job under every fault that can reach it
// (only Flash erases and programs; Info cannot be stopped).
struct SweepRow {
    SweepJob job;
    SweepFault fault;
};
std::vector<SweepRow> sweep_rows();

struct SweepOptions {
    uint32_t seed = 1;
    int max_steps = 200;  // more steps than this are sampled evenly
    long first_step = 0;  // where a restarted case goes on
};

// Runs one row in this process and reports on standard output, one line
// each ("@sweep ..."), so that a supervising process can tell a crash or a
// hang from a finished run:
//   @sweep steps N          runs to come (after the clean run)
//   @sweep begin K          run K starts
//   @sweep end K r=R false=F partial=P hang=H window=W harmed=X unrecovered=U
//   @sweep note K TEXT      what a run did wrong
//   @sweep error TEXT       the case could not be set up (the clean run failed)
//   @sweep done
// Needs a QApplication. Returns the process exit code: 0, or 2 on error.
int run_sweep_case(SweepJob job, SweepFault fault, const SweepOptions& options);
