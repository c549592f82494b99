#include "engine/flash_job.h"

#include "cipher/adapter_key.h"
#include "device/buffers.h"
#include "device/bus.h"
#include "engine/fast_flash.h"
#include "engine/flash_steps.h"
#include "engine/job_steps.h"
#include "engine/stopwatch.h"
#include "flash/cart_compare.h"
#include "flash/chip_id.h"
#include "flash/erase.h"
#include "flash/sector_map.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr uint32_t program_step = 0x10000;
constexpr uint32_t verify_window = 4096;
constexpr size_t header_size = 256;

// Erases every sector the image needs as erase_count says, programs every
// 64 KiB step and reads the whole image back.
JobOutcome full_flash(int32_t image_size, Sink& sink)
{
    const uint32_t size = static_cast<uint32_t>(image_size);
    // The last step sends a whole 64 KiB; past the image it carries the
    // erased value, not what an earlier job left in the buffer.
    const uint32_t programmed = (size + program_step - 1) / program_step * program_step;
    std::memset(rom_buffer + size, 0xFF, programmed - size);

    const int steps = erase_count(image_size);
    sink.show(KESTREL_TR("FlashThread", "Cartridge is not empty,please wait erase..."));

    Stopwatch clock;
    const bool both_chips = steps == sector_count;
    const int erase_calls = both_chips ? sector_count / 2 : steps;
    const int sectors_per_call = both_chips ? 2 : 1;
    sink.phase_started(Phase::erasing, Unit::sectors, steps);
    for (int i = 0; i < erase_calls; ++i) {
        const int result = both_chips ? erase_sector_pair(i) : erase_sector(i);
        if (result != erase_done)
            return flash_failed(sink, erase_failed_line(result));
        sink.progress(sectors_per_call * i, steps);
        sink.phase_progress(sectors_per_call * (i + 1));
        if (sink.stop_requested())
            return flash_stopped(sink, FlashStage::written_in_part, image_size);
    }
    sink.progress(100, 100);
    sink.phase_finished();
    sink.show(seconds_line(KESTREL_TR("FlashThread", "Erase finish. Time: "), clock));

    // The adapter stores the header decrypted, so the cartridge must end up
    // holding the plain image; keep it for the comparison.
    uint8_t plain_header[header_size];
    std::memcpy(plain_header, rom_buffer, header_size);
    if (!scramble_with_adapter_key(rom_buffer))
        return flash_failed(sink, link_failed_line());

    sink.phase_started(Phase::programming, Unit::bytes, image_size);
    sink.progress(0, image_size);
    clock.restart();
    for (uint32_t offset = 0; offset < size;) {
        if (!cmd_write_data(offset, rom_buffer + offset, static_cast<int>(program_step)))
            return flash_failed(sink, link_failed_line());
        offset += program_step;
        sink.progress(static_cast<int>(offset), image_size);
        sink.phase_progress(std::min(offset, size));
        if (sink.stop_requested())
            return flash_stopped(sink, FlashStage::written_in_part, image_size);
    }
    sink.progress(image_size, image_size);
    sink.phase_finished();
    sink.show(seconds_line(KESTREL_TR("FlashThread", "Flash finished. Time: "), clock));

    std::memcpy(rom_buffer, plain_header, header_size);
    sink.phase_started(Phase::verifying, Unit::bytes, image_size);
    sink.progress(0, image_size);
    clock.restart();
    for (uint32_t offset = 0; offset < size;) {
        const uint32_t end = std::min(offset + verify_window, size);
        const Comparison c = compare_cartridge(rom_buffer, offset, end);
        if (c.match != Match::same)
            return flash_failed(sink, verify_failed_line(c.first_difference));
        offset = end;
        sink.progress(static_cast<int>(offset), image_size);
        sink.phase_progress(offset);
        if (sink.stop_requested())
            return flash_stopped(sink, FlashStage::verifying, image_size);
    }
    sink.phase_finished();
    sink.show(seconds_line(KESTREL_TR("FlashThread", "Verify finished. Time: "), clock));

    sink.progress(100, 100);
    return JobOutcome::succeeded;
}

}  // namespace

JobOutcome flash_job(const FlashRequest& request, Sink& sink)
{
    const FoundAdapter adapter = find_adapter(sink, KESTREL_TR("FlashThread", "Can not open device."));
    if (!adapter)
        return JobOutcome::failed;
    if (!flash_id_probe()) {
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
