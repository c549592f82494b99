#include "engine/dump_second_read.h"

#include "device/buffers.h"

#include <cstring>

namespace engine {

namespace {

static_assert((dump_extra_reads + 1) * dump_window_size <= scratch_rereads_size,
              "the further reads of a window fit their region of scratch_buffer");

// The first address at which the reads of a window do not all agree.
uint32_t first_disagreement(uint8_t* const reads[], int count, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        for (int r = 1; r < count; ++r)
            if (reads[r][i] != reads[0][i])
                return i;
    return 0;
}

// Whether two of the later reads (1 to count - 1) agree with each other.
bool later_reads_agree(uint8_t* const reads[], int count, uint32_t length)
{
    for (int a = 1; a < count; ++a)
        for (int b = a + 1; b < count; ++b)
            if (std::memcmp(reads[a], reads[b], length) == 0)
                return true;
    return false;
}

}  // namespace

DumpResult second_read(int32_t dump_size, Sink& sink)
{
    const uint32_t end = static_cast<uint32_t>(dump_size);
    DumpResult result{DumpStop::done, end};
    // reads[0] is the first read, in rom_buffer; the others go to their own
    // region of scratch_buffer, clear of the header window.
    uint8_t* reads[2 + dump_extra_reads];
    for (int r = 1; r < 2 + dump_extra_reads; ++r)
        reads[r] = scratch_buffer + scratch_rereads_at + (r - 1) * dump_window_size;

    sink.phase_started(Phase::reading_again, Unit::bytes, dump_size);
    for (uint32_t offset = 0; offset < end; offset += dump_window_size) {
        sink.progress(static_cast<int>(offset + 2048), dump_size);
        reads[0] = rom_buffer + offset;
        // Only what goes into the file counts; the last window may reach past it.
        const uint32_t length = end - offset < dump_window_size ? end - offset : dump_window_size;
        ++result.windows;
        int count = 1;
        bool agreed = false;
        while (!agreed && count < 2 + dump_extra_reads) {
            const int got = read_dump_window(reads[count], offset);
            if (got < static_cast<int>(dump_window_size))
                return {DumpStop::short_read, offset + static_cast<uint32_t>(got > 0 ? got : 0)};
            if (sink.stop_requested()) {
                sink.progress(dump_size, dump_size);
                return {DumpStop::canceled, offset};
            }
            // Only the first read counts as the cartridge: every later one
            // may come after it was swapped.
            agreed = std::memcmp(reads[0], reads[count], length) == 0;
            ++count;
            if (!agreed && count == 2 && ++result.windows_reread > dump_max_differing_windows)
                return {DumpStop::cart_changed, offset};
        }
        if (!agreed) {
            if (later_reads_agree(reads, count, length))
                return {DumpStop::cart_changed, offset};
            return {DumpStop::unsettled, offset + first_disagreement(reads, count, length)};
        }
        sink.phase_progress(offset + length);
    }
    sink.phase_finished();
    return result;
}

}  // namespace engine
