// The cartridge compared with the image in rom_buffer sector by sector, as
// the fast Flash and the verify job do before anything else.
#pragma once

#include "engine/sink.h"
#include "flash/cart_compare.h"

#include <cstdint>
#include <vector>

namespace engine {

struct SectorComparison {
    enum class End {
        compared,    // every sector the image covers
        differs,     // ReadUntil::first_difference: a sector differs at address
        unreadable,  // a read fell short at address
        stopped,     // Stop, seen after a sector
    };
    End end = End::compared;
    uint32_t address = 0;
    // From sector 0 on, each read up to the image's end, as far as until
    // asked (the last one is where it ended).
    std::vector<SpanLook> sectors;
};

// Shows "Comparing the cartridge with the image...", then looks at each
// sector an image of image_size bytes covers (sectors_covered), up to the
// image's end, reporting progress (sectors done, sectors covered) and
// reading Stop after each. With ReadUntil::first_difference it ends at the
// first sector that differs.
SectorComparison compare_sectors(uint32_t image_size, ReadUntil until, Sink& sink);

}  // namespace engine
