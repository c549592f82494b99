// Runs the Flash job's whole procedure through the engine and records what it
// sent, in order, as run_worker records the window's Flash; the Flash tests'
// cartridges, images and trace counts.
#pragma once

#include "sim/sim_adapter.h"
#include "support/sim_env.h"
#include "support/test_files.h"
#include "support/worker_log.h"
#include "workers/flash_thread.h"

#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Where a run of the engine's job asks to stop: right after it reports this
// progress pair (the first time), or after the first line that starts with
// at_line.
struct StopWhen {
    ProgressPair at_progress{-1, -1};
    QString at_line;
};

// The whole procedure (kestrel-cli flash --full) through the engine on this
// thread, recorded as the window would receive it.
WorkerLog run_full_flash(const std::string& file, const StopWhen& stop = {});

// Presses Stop from the worker thread right after the job emits the given
// progress pair (the first time), so the job's next check sees it.
void stop_at_progress(FlashThread& flash, ProgressPair when);
// The same right after the job shows a line that starts with prefix.
void stop_at_line(FlashThread& flash, const QString& prefix);

// Command blocks the adapter executed, by kind, from its trace (which the
// test turns on before the job).
int sector_erase_commands(const sim::Adapter& adapter);  // (sector, 0x30) cycles
int erase_setup_commands(const sim::Adapter& adapter);   // (0x5555, 0x80) cycles
int data_write_blocks(const sim::Adapter& adapter);
int key_fetches(const sim::Adapter& adapter);

// An image of n bytes with no byte 0xFF, so erased cartridge memory never
// passes for it.
std::vector<uint8_t> test_image(size_t n, uint32_t seed = 1);

// A table row's name as a test's name: its letters and digits.
std::string case_test_name(const char* name);

// A one-byte ROM file for an erased quick_cart() with its trace on, and
// rom_buffer holding an earlier job's leftovers (zeros), which must not
// reach the cartridge.
struct OneByteFlash {
    OneByteFlash();
    SimEnv env;
    TempDir dir;
    std::string file;
};
