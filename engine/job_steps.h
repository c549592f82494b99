// The steps the jobs share: finding and claiming the adapter, reading a ROM
// file into rom_buffer, checking and writing an image file. Each shows what
// went wrong (the job adds its own result line where it has one) and
// returns whether to go on.
#pragma once

#include "engine/log_line.h"
#include "engine/sink.h"
#include "host/host.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// The adapter a job drives, claimed from finding it to the job's end (the
// claim goes with this object).
struct FoundAdapter {
    std::unique_ptr<host::Claim> claim;
    explicit operator bool() const { return claim != nullptr; }
};

// Finds the adapter (find_device with "NGP") and claims it for the job.
// When there is none, shows not_found, the job's own line for it; when
// another process holds it, the line that says so. Nothing is sent then.
FoundAdapter find_adapter(Sink& sink, const Piece& not_found);

// Reads the ROM file at path into rom_buffer, all of it (read_whole_file).
// Returns its size, or 0 after showing why (the Flash job's lines, context
// "FlashThread"): the file cannot be read whole, is empty, or is larger
// than a cartridge.
int32_t read_rom_file(const std::string& path, Sink& sink);

// Whether the image file can be written at path, found out before the
// cartridge is read; when not, shows the Dump job's lines for a failed
// write (context "DumpThread").
bool check_output(const std::string& path, Sink& sink);

// Writes the first size bytes of data as the whole file at path; an
// existing file is replaced only when the write succeeded. When it failed,
// shows the Dump job's lines for that and returns false.
bool write_output(const std::string& path, const uint8_t* data, int32_t size, Sink& sink);

}  // namespace engine
