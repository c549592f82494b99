// Reading back what a Flash wrote, with a second chance for a sector that
// did not take: worn flash has weak cells, bits that take on a later
// programming, so a sector that differs is programmed again where it
// differs and, if that does not do, erased and written again.
#pragma once

#include "engine/scrambled_header.h"
#include "engine/sink.h"

#include <cstdint>
#include <vector>

namespace engine {

// The first write and up to two extra tries.
constexpr int tries_per_sector = 3;

// A part of one sector, read back in one go.
struct ReadBackSpan {
    uint32_t from, to;
    int sector;
    // A sector written again is compared from its start up to here.
    uint32_t sector_to;
};

// What the extra tries did.
struct ExtraTries {
    long long sent = 0;       // payload bytes of their data writes
    std::vector<int> erased;  // sectors they erased, in the order they did
};

// Reads the spans back against rom_buffer (which holds the plain image,
// 0xFF past its end) in order, reporting progress (bytes read back, total)
// after each and reading Stop there; then shows "Verify finished. Time: ".
// A sector that differs gets its extra tries, each told in the log, with
// Stop read before each; header scrambles rom_buffer's header while a
// piece carries it. False after showing why when the cartridge does not
// hold the image or the job was stopped (image_size for the stop's
// progress).
bool read_back(const std::vector<ReadBackSpan>& spans, int total, ScrambledHeader& header, int image_size,
               ExtraTries* extra, Sink& sink);

}  // namespace engine
