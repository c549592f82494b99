#include "engine/flash_steps.h"

#include "device/channel.h"
#include "engine/file_reason.h"
#include "flash/erase.h"

namespace engine {

void show_rom_file(Sink& sink, const std::string& file, int32_t size)
{
    sink.show(KESTREL_TR("FlashThread", "FILE: ") + path(file));
    sink.show(KESTREL_TR("FlashThread", "SIZE: ") + number(size / 1024) + plain("KB"));
}

Line stopped_line(FlashStage stage)
{
    switch (stage) {
    case FlashStage::nothing_written:
        return KESTREL_TR("FlashThread",
                          "Flash stopped before anything was written; the cartridge is unchanged.");
    case FlashStage::written_in_part:
        break;
    case FlashStage::verifying:
        return KESTREL_TR("FlashThread",
                          "Flash stopped before the cartridge was read back; flash it again before use.");
    }
    return KESTREL_TR(
        "FlashThread",
        "Flash stopped: the cartridge is only partly written and must be flashed again before use.");
}

Line seconds_line(Piece label, const Stopwatch& clock)
{
    return label + number(clock.whole_seconds()) + KESTREL_TR("FlashThread", "s");
}

Line failed_stage_line(FlashStage stage)
{
    // Once an erase or a write has gone out, part of it may have taken even
    // when its command failed: only a failure before the first one leaves
    // the cartridge as it was.
    if (stage == FlashStage::nothing_written)
        return KESTREL_TR("FlashThread", "Nothing was written; the cartridge is unchanged.");
    return KESTREL_TR("FlashThread",
                      "The cartridge is only partly written and must be flashed again before use.");
}

Line verify_failed_line(uint32_t address)
{
    return KESTREL_TR("FlashThread", "Verify failed at address 0x%1.").arg(hex(address, 6, true));
}

JobOutcome flash_failed(Sink& sink, const Line& line)
{
    sink.show(line);
    return JobOutcome::failed;
}

JobOutcome flash_link_failed(Sink& sink, FlashStage stage)
{
    // A file that could not keep the batch (a full disk, a read-only
    // file) is the cause, not the adapter.
    const host::WriteFailure& failure = last_send_failure();
    if (!failure.reason.empty())
        sink.show(KESTREL_TR("FlashThread", "Cannot write %1: %2.")
                      .arg(path(failure.file))
                      .arg(file_reason(failure.reason)));
    else
        sink.show(KESTREL_TR("FlashThread", "The adapter did not take a command."));
    return flash_failed(sink, failed_stage_line(stage));
}

JobOutcome flash_erase_failed(Sink& sink, EraseResult erase_result)
{
    if (erase_result != EraseResult::timed_out)
        return flash_link_failed(sink, FlashStage::written_in_part);
    sink.show(KESTREL_TR("FlashThread", "Erase did not finish."));
    return flash_failed(sink, failed_stage_line(FlashStage::written_in_part));
}

JobOutcome flash_stopped(Sink& sink, FlashStage stage, int image_size)
{
    sink.show(stopped_line(stage));
    sink.progress(image_size, image_size);
    return JobOutcome::failed;
}

}  // namespace engine
