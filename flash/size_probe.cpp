#include "device/buffers.h"
#include "device/bus.h"
#include "flash/chip_id.h"
#include "flash/chip_sizes.h"
#include "flash/sector_map.h"

int32_t chip_size_for(uint8_t manufacturer, uint8_t device)
{
    for (int i = 0; i < chip_size_count; ++i)
        if (chip_sizes[i].manufacturer == manufacturer && chip_sizes[i].device == device)
            return chip_sizes[i].size;
    return 0;
}

namespace {

// The codes of the chip at base; false when it gave no full window.
bool chip_codes(uint32_t base, uint8_t* manufacturer, uint8_t* device)
{
    if (read_id_window(base, scratch_buffer) != id_window_size)
        return false;
    *manufacturer = scratch_buffer[0];
    *device = scratch_buffer[1];
    return true;
}

}  // namespace

int32_t probe_cart_size(CartSizeProbe* found)
{
    CartSizeProbe probe;
    int32_t size = 0;
    probe.answered = chip_codes(0, &probe.manufacturer, &probe.device);
    if (probe.answered)
        size = chip_size_for(probe.manufacturer, probe.device);

    // A 16-Mbit chip may have a twin at 0x200000 (a 32-Mbit cartridge).
    if (size == static_cast<int32_t>(second_chip_base)
        && chip_codes(second_chip_base, &probe.manufacturer2, &probe.device2)
        && chip_size_for(probe.manufacturer2, probe.device2) != 0) {
        probe.second_chip = true;
        size = 2 * second_chip_base;
    }

    probe.size = size;
    if (found)
        *found = probe;
    return size;
}

int32_t probe_cart_size()
{
    return probe_cart_size(nullptr);
}
