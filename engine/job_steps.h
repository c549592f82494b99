// The steps the jobs share: finding and claiming the adapter, reading a ROM
// file into rom_buffer, checking and writing an image file. Each shows what
// went wrong (the job adds its own result line where it has one) and
// returns whether to go on.
#pragma once

#include "engine/sink.h"
#include "host/host.h"
#include "text/log_line.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The adapter a job drives, claimed from finding it to the job's end (the
// claim goes with this object).
struct FoundAdapter {
    std::unique_ptr<host::Claim> claim;
    explicit operator bool() const { return claim != nullptr; }
};

// Finds the adapter (find_device with "NGP") and claims it for the job.
// When there is none, shows no_adapter_lines; when another process holds
// it, the line that says so. Nothing is sent then.
FoundAdapter find_adapter(Sink& sink, const Piece& not_found);

// Whether an adapter is attached: none when empty, else the lines a job
// shows when it finds none: not_found (the job's own line), then what to do
// (context "Gui"), for a folder the user named (--device) first why that
// folder is no adapter. The desktop programs look before a job's dialog with
// it, so that nobody picks a file for a job that would end at once.
std::vector<Line> no_adapter_lines(const Piece& not_found);
// A desktop program started from a menu takes no option: its advice says
// what to do there (plug in, wait for the drive, the label) instead. For
// the whole process.
void use_desktop_advice(bool desktop);
bool desktop_advice();

// Reads the ROM file at path into rom_buffer, all of it (read_whole_file).
// Returns its size, or 0 after showing why (the Flash job's lines, context
// "FlashThread"): the file cannot be read whole, is empty, or is larger
// than a cartridge.
int32_t read_rom_file(const std::string& path, Sink& sink);

// The output file of a dump (host::create_output), made before the
// cartridge is read: a place that cannot take the file, or one on the
// volume of the adapter the job found, fails now, not after minutes of
// reading. When it cannot be made, shows the Dump job's lines for a failed
// write (context "DumpThread") and returns nullptr.
std::unique_ptr<host::OutputFile> open_output(const std::string& path, bool in_folder, Sink& sink);

// Why the last read of the cartridge window fell short, when the system
// gave a reason (the file cannot be opened or read): "Cannot read FILE:
// REASON." in context "DumpThread". Nothing when the file merely ended.
void show_window_failure(Sink& sink);

// The Dump job's lines for a write to path that failed with reason.
void show_write_failed(const std::string& path, const std::string& reason, Sink& sink);

}  // namespace engine
