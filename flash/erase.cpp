#include "flash/erase.h"

#include "device/bus.h"
#include "flash/flash_cycles.h"
#include "flash/sector_map.h"

#include <chrono>
#include <thread>

uint32_t erase_timeout_ms = 60000;

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point erase_deadline()
{
    return Clock::now() + std::chrono::milliseconds(erase_timeout_ms);
}

uint32_t chip_base(int i)
{
    return i < chip_sector_count ? 0 : second_chip_base;
}

// The nine cycles of a sector erase on the chip at base.
void add_erase_cycles(CycleBatch& batch, uint32_t base, uint32_t sector_address)
{
    add_cycles(batch, erase_setup_cycles, erase_setup_cycle_count, base);
    add_cycle(batch, sector_address, sector_erase_command);
}

bool send_erase_cycles(uint32_t base, uint32_t sector_address)
{
    CycleBatch batch;
    add_erase_cycles(batch, base, sector_address);
    return send_batch(batch);
}

// Toggle polling: while the chip erases, two successive reads differ.
// Two failed reads are not two equal bytes, so a failed read ends the wait
// as a link failure rather than as a finished erase.
EraseResult wait_for_chip(uint32_t address, Clock::time_point deadline)
{
    for (;;) {
        bool ok = false;
        uint8_t first = cmd_read_byte(address, &ok);
        if (!ok)
            return EraseResult::link_failed;
        uint8_t second = cmd_read_byte(address, &ok);
        if (!ok)
            return EraseResult::link_failed;
        if (first == second)
            return EraseResult::done;
        if (Clock::now() >= deadline)
            return EraseResult::timed_out;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Both chips erase at once, so one deadline covers the pair.
EraseResult wait_for_both_chips()
{
    Clock::time_point deadline = erase_deadline();
    EraseResult result = wait_for_chip(0, deadline);
    if (result != EraseResult::done)
        return result;
    return wait_for_chip(second_chip_base, deadline);
}

}  // namespace

EraseResult erase_sector(int i)
{
    build_sector_table();
    if (i < 0 || i >= sector_count)
        return EraseResult::bad_index;
    uint32_t base = chip_base(i);

    if (!send_erase_cycles(base, sector_table[i]))
        return EraseResult::link_failed;
    EraseResult result = wait_for_chip(base, erase_deadline());

    CycleBatch reset;
    add_cycles(reset, reset_cycles, reset_cycle_count, base);
    if (!send_batch(reset) && result == EraseResult::done)
        return EraseResult::link_failed;
    return result;
}

EraseResult erase_sector_pair(int i)
{
    build_sector_table();
    if (i < 0 || i >= chip_sector_count)
        return EraseResult::bad_index;

    if (!send_erase_cycles(0, sector_table[i]))
        return EraseResult::link_failed;
    if (!send_erase_cycles(second_chip_base, sector_table[chip_sector_count + i]))
        return EraseResult::link_failed;
    return wait_for_both_chips();
}

EraseResult erase_sector_pair_at_once(int i)
{
    build_sector_table();
    if (i < 0 || i >= chip_sector_count)
        return EraseResult::bad_index;

    CycleBatch both;
    add_erase_cycles(both, 0, sector_table[i]);
    add_erase_cycles(both, second_chip_base, sector_table[chip_sector_count + i]);
    if (!send_batch(both))
        return EraseResult::link_failed;
    return wait_for_both_chips();
}
