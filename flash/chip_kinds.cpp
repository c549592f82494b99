#include "flash/chip_kinds.h"

// Two rules meet in the 0x98 0x2F rows, read side by side: the Flash job
// takes every type code but 0x81; the Info report calls the cartridge a
// flash cartridge for a type code above 0x80 and names two of the types.
// clang-format off
const ChipKind chip_kinds[] = {
    // codes     type codes  size      Info's flash cartridge lines, type line                 Flash job
    {0x98, 0x2F, 0x85, 0x85, 0x200000, true,  KESTREL_TR_NOOP("Gui", "Flash type: Juniper."),   true},
    {0x98, 0x2F, 0x83, 0x83, 0x200000, true,  KESTREL_TR_NOOP("Gui", "Flash type: Marlow V1."), true},
    {0x98, 0x2F, 0x81, 0x81, 0x200000, true,  nullptr,                                          false},
    {0x98, 0x2F, 0x81, 0xFF, 0x200000, true,  nullptr,                                          true},
    {0x98, 0x2F, 0x00, 0x80, 0x200000, false, nullptr,                                          true},
    // Read-only chips of retail cartridges; a smaller one mirrors through
    // chip 0's 2 MiB window.
    {0xEC, 0x2F, 0x00, 0xFF, 0x200000, false, nullptr,                                          false},
    {0x04, 0xC7, 0x00, 0xFF, 0x200000, false, nullptr,                                          false},
    {0x98, 0x2C, 0x00, 0xFF, 0x100000, false, nullptr,                                          false},
    {0xEC, 0x2C, 0x00, 0xFF, 0x100000, false, nullptr,                                          false},
    {0x98, 0xAB, 0x00, 0xFF, 0x80000,  false, nullptr,                                          false},
    {0x20, 0x4C, 0x00, 0xFF, 0x80000,  false, nullptr,                                          false},
};
// clang-format on

const int chip_kind_count = sizeof chip_kinds / sizeof chip_kinds[0];

const ChipKind* chip_kind_for(uint8_t manufacturer, uint8_t device, uint8_t type_code)
{
    for (int i = 0; i < chip_kind_count; ++i) {
        const ChipKind& k = chip_kinds[i];
        if (k.manufacturer == manufacturer && k.device == device && type_code >= k.type_low &&
            type_code <= k.type_high)
            return &k;
    }
    return nullptr;
}

int32_t chip_size_for(uint8_t manufacturer, uint8_t device)
{
    for (int i = 0; i < chip_kind_count; ++i)
        if (chip_kinds[i].manufacturer == manufacturer && chip_kinds[i].device == device)
            return chip_kinds[i].size;
    return 0;
}
