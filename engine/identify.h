// What a ROM file on disk is, without an adapter: its size and sums, the
// known good dump it is or the game database's game its CRC-32 matches,
// what its header says, and the overdump or short image the data shows.
#pragma once

#include "cart/image_check.h"
#include "engine/sink.h"

#include <cstdint>
#include <string>

namespace engine {

enum class Identified {
    known_good_dump,  // read whole, and one of the known good dumps
    other,            // read whole, and none of them
    unreadable,       // missing, not a file, too large, or not read whole
};

// The largest cartridge holds 4 MiB.
constexpr uint64_t largest_cart_size = 0x400000;
// The largest file looked at: four times the largest cartridge, so that an
// overdump of any game is still read. Anything larger is no cartridge image.
constexpr uint64_t identify_max_size = 4 * largest_cart_size;

// Reads the file at path whole (in memory of its own: a job may be running)
// and shows its block of lines, context "Identify": the file, its size, its
// CRC-32 and SHA-1, the one check it passes, the overdump or short image
// where the data shows one, and the header's title and system.
Identified identify_file(const std::string& path, Sink& sink, const KnownDumps& known = KnownDumps{});

}  // namespace engine
