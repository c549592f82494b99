#include "flash/sector_protection.h"

#include "device/cart_memory.h"
#include "flash/chip_id.h"
#include "flash/chip_kinds.h"
#include "flash/chip_sectors.h"
#include "flash/flash_cycles.h"

#include <cstddef>
#include <vector>

bool CartProtection::official() const
{
    for (const CartSector& s : sectors)
        if (s.is_protected)
            return true;
    return false;
}

bool status_answer(const uint8_t* window, uint8_t manufacturer, uint8_t device, uint8_t type_code,
                   bool* is_protected)
{
    for (int i = 4; i < id_answer_span; ++i)
        if (window[i] != window[i % 4])
            return false;
    if (window[0] != manufacturer || window[1] != device || window[3] != type_code)
        return false;
    if (window[2] != sector_protected && window[2] != sector_unprotected)
        return false;
    *is_protected = window[2] == sector_protected;
    return true;
}

namespace {

// The other sectors' windows, in one autoselect session; a window that is
// no answer (the autoselect lost on the way) gets the command once more.
bool read_statuses(CartProtection& p, const std::function<bool(uint32_t)>& wanted)
{
    std::vector<uint8_t> window(id_window_size);
    for (int attempt = 0; attempt < 2; ++attempt) {
        CycleBatch autoselect;
        add_cycles(autoselect, autoselect_cycles, autoselect_cycle_count, 0);
        bool all = send_batch(autoselect);
        for (size_t k = 1; all && k < p.sectors.size(); ++k) {
            if (wanted && !wanted(p.sectors[k].start))
                continue;
            bool is_protected = false;
            all = read_cart_memory(window.data(), id_window_size, p.sectors[k].start) == id_window_size &&
                  status_answer(window.data(), p.manufacturer, p.device, p.type_code, &is_protected);
            p.sectors[k].is_protected = is_protected;
        }
        send_reset_single_writes(0);
        if (all)
            return true;
    }
    return false;
}

}  // namespace

CartProtection read_cart_protection(const std::function<bool(uint32_t start)>& wanted)
{
    CartProtection p;
    std::vector<uint8_t> read_mode(id_window_size), id(id_window_size), again(id_window_size);
    const IdAttempt a = attempt_identification(0, read_mode.data(), id.data());
    if (!a.answered) {
        p.finding = back_in_read_mode(0, a, read_mode.data(), again.data())
                        ? ProtectionFinding::no_answer
                        : ProtectionFinding::not_read_mode;
        return p;
    }
    p.manufacturer = id[0];
    p.device = id[1];
    p.type_code = id[3];
    p.chip_size = static_cast<uint32_t>(chip_size_for(p.manufacturer, p.device));
    bool first_protected = false;
    if (!is_mapped_chip_size(p.chip_size) ||
        !status_answer(id.data(), p.manufacturer, p.device, p.type_code, &first_protected)) {
        p.finding =
            is_mapped_chip_size(p.chip_size) ? ProtectionFinding::no_answer : ProtectionFinding::unknown_size;
        if (!back_in_read_mode(0, a, read_mode.data(), again.data()))
            p.finding = ProtectionFinding::not_read_mode;
        return p;
    }
    for (const ChipSector& s : chip_sectors(p.chip_size))
        p.sectors.push_back({0, s.start, s.size, first_protected});
    p.sectors[0].is_protected = first_protected;

    const bool statuses = read_statuses(p, wanted);
    if (!back_in_read_mode(0, a, read_mode.data(), again.data())) {
        p.finding = ProtectionFinding::not_read_mode;
        return p;
    }
    if (!statuses) {
        p.finding = ProtectionFinding::no_answer;
        return p;
    }
    // A flash cartridge's second chip, when it has one, is as writable as
    // its first: its sectors count too, unprotected.
    if (!p.official() && p.chip_size == 0x200000)
        for (const ChipSector& s : chip_sectors(0x200000))
            p.sectors.push_back({1, s.start, s.size, false});
    p.finding = ProtectionFinding::read;
    return p;
}
