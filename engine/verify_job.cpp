/*
 * Runs the verify job as a chain of steps, each of which ends it as failed: adapter, image file,
 * then the comparison. Only a comparison that reaches the image's end without a difference, a
 * short read or a stop leads to success.
 */
#include "engine/verify_job.h"

#include "device/buffers.h"
#include "engine/flash_steps.h"
#include "engine/job_steps.h"
#include "engine/sector_comparison.h"
#include "flash/chip_id.h"
#include "flash/sector_map.h"

namespace engine {

JobOutcome verify_job(const VerifyRequest& request, Sink& sink)
{
    const FoundAdapter adapter = find_adapter(sink, KESTREL_TR("FlashThread", "Can not open device."));
    if (!adapter)
        return JobOutcome::failed;
    const int32_t image_size = read_rom_file(request.path, sink);
    // Zero and negative sizes end the job here, so the cast to unsigned below cannot turn an error
    // value into a huge size.
    if (image_size <= 0)
        return JobOutcome::failed;
    const uint32_t size = static_cast<uint32_t>(image_size);

    show_rom_file(sink, request.path, image_size);
    // Read mode on both chips, in case an earlier job left one answering
    // its identification: a command, never a write into the chips.
    send_reset_single_writes(0);
    // An image of exactly second_chip_base bytes ends on the first chip's last byte, so the second
    // chip is left alone.
    if (size > second_chip_base)
        send_reset_single_writes(second_chip_base);

    const SectorComparison looked = compare_sectors(size, ReadUntil::first_difference, sink);
    switch (looked.end) {
    case SectorComparison::End::differs:
        sink.show(KESTREL_TR("Cli", "The cartridge differs from the file at address 0x%1.")
                      .arg(hex(looked.address, 6, true)));
        return JobOutcome::failed;
    case SectorComparison::End::unreadable:
        sink.show(KESTREL_TR("Cli", "The cartridge could not be read at address 0x%1.")
                      .arg(hex(looked.address, 6, true)));
        return JobOutcome::failed;
    case SectorComparison::End::stopped:
        sink.show(KESTREL_TR("Cli", "Verification stopped."));
        return JobOutcome::failed;
    // The one ending that leaves the switch; the others have returned failed.
    case SectorComparison::End::compared:
        break;
    }
    sink.show(KESTREL_TR("Cli", "The cartridge holds the file."));
    return JobOutcome::succeeded;
}

}  // namespace engine
