// The Dump job's second read. An image that no known good dump vouches for
// may hold a byte that a dirty contact changed on the way, and nothing else
// would tell: the cartridge is read again window by window and compared
// with the first read. A window that differs is read again, up to
// dump_extra_reads more times, and kept as soon as two of its reads agree.
#pragma once

#include "engine/dump_steps.h"

namespace engine {

constexpr int dump_extra_reads = 3;

// Reads cartridge addresses 0 to dump_size - 1 again, the windows as
// dump_windows reads them, and compares them with rom_buffer, which holds
// the first read; a window whose reads came to agree on other bytes gets
// those, as the phase reading_again (bytes), the bar's pairs as in
// dump_windows. Returns done (with windows and windows_reread), canceled,
// short_read or unsettled. The further reads go to their own region of
// scratch_buffer (scratch_rereads_at).
DumpResult second_read(int32_t dump_size, Sink& sink);

}  // namespace engine
