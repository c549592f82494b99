#include "flash/size_probe.h"

#include "device/buffers.h"
#include "device/cart_memory.h"
#include "flash/chip_id.h"
#include "flash/chip_kinds.h"
#include "flash/sector_map.h"

#include <algorithm>
#include <cstring>

namespace {

// Identifications of chip 1 asked again, at most, while it looks absent: a
// present chip whose autoselect was lost shows its data, and when its first
// window happens to be erased it looks just like no chip.
constexpr int extra_identifications = 3;

struct Windows {
    uint8_t* read_mode;
    uint8_t* id;
    uint8_t* again;  // the read-mode window read back after the reset
};

static_assert(2 * 3 * id_window_size <= scratch_probe_size, "both chips' windows fit the probe's region");

Windows windows_for(int chip)
{
    uint8_t* at = scratch_buffer + scratch_probe_at + chip * 3 * id_window_size;
    return {at, at + id_window_size, at + 2 * id_window_size};
}

bool full_read(uint8_t* buf, uint32_t offset)
{
    return read_cart_memory(buf, id_window_size, offset) == id_window_size;
}

ChipCodes codes_of(const IdAttempt& a, const Windows& w)
{
    ChipCodes c;
    c.answered = a.answered;
    if (a.answered) {
        c.manufacturer = w.id[0];
        c.device = w.id[1];
    }
    return c;
}

bool all_erased(const uint8_t* buf)
{
    return std::all_of(buf, buf + id_window_size, [](uint8_t b) { return b == 0xFF; });
}

// Chip 1 shows nothing: the identification attempt saw what read mode
// sees, and that is what an empty chip enable reads.
bool absent(const IdAttempt& a, const Windows& w)
{
    return a.sent && a.read_mode_count == id_window_size && a.id_count == id_window_size &&
           std::memcmp(w.id, w.read_mode, id_window_size) == 0 && all_erased(w.id);
}

}  // namespace

CartSizeProbe probe_cart_size()
{
    CartSizeProbe p;
    const Windows w0 = windows_for(0);
    const IdAttempt a0 = attempt_identification(0, w0.read_mode, w0.id);
    p.chip0 = codes_of(a0, w0);
    p.read_mode = back_in_read_mode(0, a0, w0.read_mode, w0.again);
    if (!p.read_mode || !a0.answered)
        return p;
    const int32_t size0 = chip_size_for(p.chip0.manufacturer, p.chip0.device);
    if (size0 == 0)
        return p;

    p.finding = SizeFinding::not_confirmed;
    if (size0 < static_cast<int32_t>(second_chip_base)) {
        // A smaller chip does not see the upper address lines: it repeats.
        uint8_t* mirror = w0.again;
        if (full_read(mirror, static_cast<uint32_t>(size0)) &&
            std::memcmp(mirror, w0.read_mode, id_window_size) == 0) {
            p.finding = SizeFinding::confirmed;
            p.size = size0;
        }
        return p;
    }
    if (size0 != static_cast<int32_t>(second_chip_base))
        return p;

    const Windows w1 = windows_for(1);
    for (int attempt = 0;; ++attempt) {
        const IdAttempt a1 = attempt_identification(second_chip_base, w1.read_mode, w1.id);
        p.chip1 = codes_of(a1, w1);
        p.read_mode = back_in_read_mode(second_chip_base, a1, w1.read_mode, w1.again);
        if (!p.read_mode)
            return p;
        if (a1.answered) {
            // A chip answers at 0x200000: the cartridge fills the window.
            if (chip_size_for(p.chip1.manufacturer, p.chip1.device) != 0)
                p.finding = SizeFinding::confirmed;
            return p;
        }
        if (!absent(a1, w1))
            return p;
        if (attempt == extra_identifications)
            break;
    }
    p.finding = SizeFinding::confirmed;
    p.size = size0;
    return p;
}
