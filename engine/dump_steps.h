// The Dump job's steps, which dump_job() strings together (dump_job.cpp
// holds them with the job; dump_second_read.cpp the second read): the size
// to read, the cartridge read window by window into rom_buffer, and what
// each step ends with. Tests and the benchmark call the steps directly.
#pragma once

#include "cart/image_check.h"
#include "engine/sink.h"

#include <cstdint>

namespace engine {

constexpr uint32_t dump_window_size = 4096;

enum class DumpSizeSource {
    database,
    chip,           // the chips' codes, confirmed by the cartridge's data
    fallback,       // the chip is not recognised: the largest size
    unconfirmed,    // the data did not bear the codes out: the largest size
    not_read_mode,  // a chip would not return to read mode: nothing can be read
};

struct DumpSize {
    int32_t size;
    DumpSizeSource source;
};

// Size of the cartridge whose first 1024 bytes are header: the database row
// for the header's CRC-32, else what probe_cart_size finds, the largest
// size whenever that is in doubt. header is left as it is.
DumpSize choose_dump_size(const uint8_t* header);

enum class DumpStop {
    done,        // every window read in full
    canceled,    // a stop was requested after a window
    short_read,  // a window delivered fewer than dump_window_size bytes
    // The header window read differently in the loop than before the size
    // was chosen: the cartridge was not in read mode (a chip left in
    // identification mode by a command that did not take) or not seated.
    header_changed,
    // A window of the second read never read the same twice.
    unsettled,
    // The cartridge is not the one the first read saw: the second read
    // differed in more than dump_max_differing_windows windows, a window's
    // later reads agreed with each other but never with its first, or the
    // header window read at the end differs from the one read at the start.
    // The cartridge was pulled or swapped, or its contacts are bad.
    cart_changed,
    // Every byte of the image read as the same value: no data came from the
    // cartridge (none inserted, an erased one, or one not seated).
    blank,
};

struct DumpResult {
    DumpStop stop;
    // short_read: the cartridge address at which the data stopped;
    // unsettled: the first address whose reads did not all agree.
    uint32_t address;
    // done: what vouches for the image.
    ImageCheck check = {};
    bool read_twice = false;  // the second read was made (the image was no known good dump)
    int windows = 0;          // windows the second read compared
    int windows_reread = 0;   // of them, those read again until a read agreed with the first
    uint8_t fill = 0;         // blank: the value every byte read as
};

// The window of the image at offset into buf (dump_window_size bytes),
// through read_cart_memory: the first window read in the second chip is
// read twice, the second read kept. Returns the bytes delivered.
int read_dump_window(uint8_t* buf, uint32_t offset);

// Reads cartridge addresses 0 to dump_size - 1 (0 < dump_size <=
// rom_buffer_size) into rom_buffer in whole windows, the last one reaching
// past dump_size when it is not a multiple of the window size, as the phase
// reading (bytes). The bar's pair is (offset + 2048, dump_size) before each
// window and (dump_size, dump_size) when stopped.
DumpResult dump_windows(int32_t dump_size, Sink& sink);

// dump_windows, then progress (100, 100); when the image is no known good
// dump, the second read (second_read, with its lines), then progress (100,
// 100) again. With header (the 1024 bytes read at address 0 before), the
// image must begin with the same bytes (else header_changed), and the
// header window read once more at the end must still hold them (else
// cart_changed); an image of one value throughout is blank. The image is
// left in rom_buffer.
DumpResult read_image(int32_t dump_size, Sink& sink, const uint8_t* header = nullptr,
                      const KnownDumps& known = KnownDumps{});

}  // namespace engine
