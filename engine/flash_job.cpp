/*
 * Writes a ROM image file into a flash cartridge, by one of two procedures. The job finds the
 * adapter, has the chip accepted and loads the image before anything is erased, so a failure up to
 * there leaves the cartridge as it was. The image then stays in rom_buffer, which erasing,
 * programming and reading back share instead of passing data along. The whole procedure runs those
 * three strictly in that order, and a failure or a stop in one ends the job without the next; the
 * default one is handed to fast_flash().
 */
#include "engine/flash_job.h"

#include "device/buffers.h"
#include "device/bus.h"
#include "engine/fast_flash.h"
#include "engine/flash_steps.h"
#include "engine/job_steps.h"
#include "engine/read_back.h"
#include "engine/scrambled_header.h"
#include "engine/sector_events.h"
#include "engine/stopwatch.h"
#include "flash/chip_id.h"
#include "flash/erase.h"
#include "flash/sector_map.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr uint32_t program_step = 0x10000;
constexpr uint32_t verify_window = 4096;

// The image read back in windows of verify_window bytes, sector by sector,
// each sector as far as the image reaches into it.
std::vector<ReadBackSpan> read_back_windows(uint32_t size)
{
    std::vector<ReadBackSpan> spans;
    const int covered = sectors_covered(size);
    for (int s = 0; s < covered; ++s) {
        const uint32_t end = std::min(sector_end(s), size);
        // The last window is cut at the end of the sector or image: in a sector starting at
        // 0x10000, an image of 0x12345 bytes gives windows at 0x10000, 0x11000 and 0x12000, the
        // last 0x345 bytes long. Each window also carries its sector and where that sector's data
        // ends.
        for (uint32_t at = sector_table[s]; at < end; at += verify_window)
            spans.push_back({at, std::min(at + verify_window, end), s, end});
    }
    return spans;
}

// Erases every sector the image needs as erase_count says, programs every
// 64 KiB step and reads the whole image back.
JobOutcome full_flash(int32_t image_size, Sink& sink)
{
    const uint32_t size = static_cast<uint32_t>(image_size);
    // The last step sends a whole 64 KiB, and a sector written again its
    // whole last block; past the image they carry the erased value, not what
    // an earlier job left in the buffer.
    std::memset(rom_buffer + size, 0xFF, rom_buffer_size - size);

    const int steps = erase_count(image_size);
    const int covered = sectors_covered(size);
    sectors_not_covered(sink, covered);
    sink.show(KESTREL_TR("FlashThread", "Cartridge is not empty,please wait erase..."));

    Stopwatch clock;
    // Only when every sector goes are the chips erased in pairs: call i then takes sectors i and i
    // + chip_sector_count, so half the calls do and each counts as two.
    const bool both_chips = steps == sector_count;
    const int erase_calls = both_chips ? sector_count / 2 : steps;
    const int sectors_per_call = both_chips ? 2 : 1;
    sink.phase_started(Phase::erasing, Unit::sectors, steps);
    for (int i = 0; i < erase_calls; ++i) {
        const EraseResult result = both_chips ? erase_sector_pair(i) : erase_sector(i);
        if (result != EraseResult::done) {
            sector_event(sink, i, SectorEvent::failed);
            if (both_chips)
                sector_event(sink, i + chip_sector_count, SectorEvent::failed);
            return flash_erase_failed(sink, result);
        }
        // The bar gets the count before this call, the phase the count after it: in pairs, i = 2
        // gives 4 and 6.
        sink.progress(sectors_per_call * i, steps);
        sink.phase_progress(sectors_per_call * (i + 1));
        // Asked only between calls, so a stop never cuts an erase short; by now at least one
        // sector is gone, hence written_in_part.
        if (sink.stop_requested())
            return flash_stopped(sink, FlashStage::written_in_part, image_size);
    }
    sink.progress(100, 100);
    sink.phase_finished();
    sink.show(seconds_line(KESTREL_TR("FlashThread", "Erase finish. Time: "), clock));

    ScrambledHeader header(rom_buffer);
    if (!header.scramble())
        return flash_link_failed(sink, FlashStage::written_in_part);

    sink.phase_started(Phase::programming, Unit::bytes, image_size);
    sink.progress(0, image_size);
    clock.restart();
    int sector = 0;  // the next sector whose writing the map is told
    for (uint32_t offset = 0; offset < size;) {
        if (!cmd_write_data(offset, rom_buffer + offset, static_cast<int>(program_step)))
            return flash_link_failed(sink, FlashStage::written_in_part);
        offset += program_step;
        // A sector is reported once the bytes sent reach its end, so one step may report several
        // sectors or none.
        for (; sector < covered && sector_end(sector) <= offset; ++sector)
            sector_event(sink, sector, SectorEvent::erased_programmed);
        sink.progress(static_cast<int>(offset), image_size);
        // Steps are whole, so offset can pass the image: 0x12000 bytes take two steps and end at
        // 0x20000, which is capped here.
        sink.phase_progress(std::min(offset, size));
        if (sink.stop_requested())
            return flash_stopped(sink, FlashStage::written_in_part, image_size);
    }
    sink.progress(image_size, image_size);
    sink.phase_finished();
    sink.show(seconds_line(KESTREL_TR("FlashThread", "Flash finished. Time: "), clock));

    // The windows add up to the image, so image_size is also the amount to verify. No tally is
    // shown here, so no record of extra tries is asked for.
    if (!read_back(read_back_windows(size), image_size, header, image_size, nullptr, sink))
        return JobOutcome::failed;

    sink.progress(100, 100);
    return JobOutcome::succeeded;
}

}  // namespace

JobOutcome flash_job(const FlashRequest& request, Sink& sink)
{
    const FoundAdapter adapter = find_adapter(sink, KESTREL_TR("FlashThread", "Can not open device."));
    if (!adapter)
        return JobOutcome::failed;
    bool official = false;
    if (!flash_id_probe(&official)) {
        if (official)
            sink.show(
                KESTREL_TR("FlashThread",
                           "This is an official cartridge: its game is protected and cannot be flashed."));
        else
            sink.show(KESTREL_TR("FlashThread", "Can not found flash cart."));
        return JobOutcome::failed;
    }

    const int32_t image_size = read_rom_file(request.path, sink);
    if (image_size <= 0)
        return JobOutcome::failed;

    sink.show(KESTREL_TR("FlashThread", "Flashing cartridge,please wait ..."));
    show_rom_file(sink, request.path, image_size);
    if (request.full)
        return full_flash(image_size, sink);
    return fast_flash(static_cast<uint32_t>(image_size), sink);
}

}  // namespace engine
