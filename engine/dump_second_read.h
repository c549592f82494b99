// The Dump job's second read. An image that no known good dump vouches for
// may hold a byte that a dirty contact changed on the way, and nothing else
// would tell: the cartridge is read again window by window and compared
// with the first read. A window that differs is read again, up to
// dump_extra_reads more times, and kept as soon as a later read agrees with
// its first: two later reads that agree with each other may both come after
// the cartridge was pulled or another one put in, and would make an image of
// two cartridges. More than a few windows that differ say the same.
#pragma once

#include "engine/dump_steps.h"

namespace engine {

constexpr int dump_extra_reads = 3;
// More windows than this whose second read differs from the first: the
// cartridge moved or its contacts are bad, whatever further reads say.
constexpr int dump_max_differing_windows = 4;

// Reads cartridge addresses 0 to dump_size - 1 again, the windows as
// dump_windows reads them, and compares them with rom_buffer, which holds
// the first read and is left as it is, as the phase reading_again (bytes),
// the bar's pairs as in dump_windows. Returns done (with windows and
// windows_reread), canceled, short_read, unsettled (no two reads of a
// window agreed) or cart_changed. The further reads go to their own region of
// scratch_buffer (scratch_rereads_at).
DumpResult second_read(int32_t dump_size, Sink& sink);

}  // namespace engine
