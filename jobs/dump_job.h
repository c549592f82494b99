// The steps of the Dump job below its worker thread: choosing the image
// size, reading cartridge memory into rom_buffer window by window, and
// writing the image file. DumpThread::run() strings them together and turns
// the outcomes into its messages; tests and the benchmark call them directly.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

constexpr uint32_t dump_window_size = 4096;
// The second chip of a two-chip cartridge starts here; the window at this
// address is read twice in a row, the second read being the one kept.
constexpr uint32_t dump_chip_boundary = 0x200000;
// Size taken when neither the database nor the chip tells one.
constexpr int32_t dump_fallback_size = 0x400000;

enum class DumpSizeSource { database, chip, fallback };

struct DumpSize {
    int32_t size;
    DumpSizeSource source;
};

// Size of the cartridge whose first 1024 bytes are header: the database row
// for the header's CRC-32, else what the cartridge's flash chip says
// (probe_cart_size, which uses scratch_buffer), else dump_fallback_size.
DumpSize choose_dump_size(const uint8_t* header);

using DumpProgress = std::function<void(int ile, int max)>;

enum class DumpStop {
    done,        // every window read in full
    canceled,    // cancel_flag was 1 after a window
    short_read,  // a window delivered fewer than dump_window_size bytes
    write_failed,
    // The header window read differently in the loop than before the size
    // was chosen: the cartridge was not in read mode (a chip left in
    // identification mode by a command that did not take) or not seated.
    header_changed,
};

struct DumpResult {
    DumpStop stop;
    // short_read: the cartridge address at which the data stopped.
    uint32_t address;
    // write_failed: why, as the host layer says it.
    std::string reason = {};
};

// Reads cartridge addresses 0 to dump_size - 1 (0 < dump_size <=
// rom_buffer_size) into rom_buffer in whole windows, the last one reaching
// past dump_size when it is not a multiple of the window size. progress gets
// (offset + 2048, dump_size) before each window and (dump_size, dump_size)
// when canceled. Never returns write_failed.
DumpResult dump_windows(int32_t dump_size, const DumpProgress& progress,
                        const std::atomic<int>& cancel_flag);

// dump_windows, then progress (100, 100) and the first dump_size bytes of
// rom_buffer written as the whole file at path (8-bit file name). An
// existing file is replaced only when the write succeeded. The caller
// checks path with check_output_target before the reading starts. With header (the
// 1024 bytes read at address 0 before), nothing is written unless the
// windows begin with the same bytes.
DumpResult dump_image(int32_t dump_size, const std::string& path, const DumpProgress& progress,
                      const std::atomic<int>& cancel_flag, const uint8_t* header = nullptr);
