#include "engine/flash_steps.h"

namespace engine {

Line stopped_line(FlashStage stage)
{
    switch (stage) {
    case FlashStage::nothing_written:
        return KESTREL_TR("FlashThread", "Flash stopped before anything was written; the cartridge is unchanged.");
    case FlashStage::written_in_part:
        break;
    case FlashStage::verifying:
        return KESTREL_TR("FlashThread",
                          "Flash stopped before the cartridge was read back; flash it again before use.");
    }
    return KESTREL_TR("FlashThread",
                      "Flash stopped: the cartridge is only partly written and must be flashed again before use.");
}

Line seconds_line(Piece label, const Stopwatch& clock)
{
    return label + number(clock.whole_seconds()) + KESTREL_TR("FlashThread", "s");
}

Line link_failed_line()
{
    return KESTREL_TR("FlashThread", "The adapter did not take a command; the cartridge was not written completely.");
}

Line verify_failed_line(uint32_t address)
{
    return KESTREL_TR("FlashThread", "Verify failed at address 0x%1.").arg(hex(address, 6, true));
}

}  // namespace engine
