/*
 * Keeps one state per flash sector and folds the jobs' events into it. The constructor lays out
 * the same cells for both chips, and after that only their states change. An event passes through
 * apply, which finds the cells it overlaps, to fold_event, which translates it with state_of and
 * lets weight decide whether it replaces the old state. States therefore pile up from job to job
 * until clear is called.
 */
#include "front/sector_map_model.h"

#include "flash/sector_layout.h"

namespace engine {

namespace {

SectorState state_of(SectorEvent event)
{
    switch (event) {
    case SectorEvent::read:
        return SectorState::read;
    case SectorEvent::blank:
        return SectorState::blank;
    case SectorEvent::held:
        return SectorState::held;
    case SectorEvent::programmed:
        return SectorState::programmed;
    case SectorEvent::erased_programmed:
        return SectorState::erased_programmed;
    case SectorEvent::written_again:
        return SectorState::written_again;
    case SectorEvent::failed:
        return SectorState::failed;
    case SectorEvent::not_covered:
        return SectorState::not_covered;
    case SectorEvent::protected_sector:
        return SectorState::protected_sector;
    case SectorEvent::save:
        return SectorState::save;
    }
    return SectorState::not_looked_at;
}

// How much a state says; a state is replaced by one that says as much or more.
int weight(SectorState state)
{
    // Equal weights let the later event win, so held and then programmed gives programmed; a read
    // (2) leaves a blank cell (3) blank, and nothing but failed itself reaches 7.
    switch (state) {
    case SectorState::not_looked_at:
        return 0;
    case SectorState::not_covered:
        return 1;
    case SectorState::read:
        return 2;
    case SectorState::blank:
        return 3;
    case SectorState::held:
    case SectorState::programmed:
    case SectorState::erased_programmed:
    case SectorState::save:
        return 4;
    case SectorState::written_again:
        return 5;
    case SectorState::protected_sector:
        return 6;
    case SectorState::failed:
        return 7;
    }
    return 0;
}

}  // namespace

SectorState fold_event(SectorState now, SectorEvent event)
{
    const SectorState next = state_of(event);
    return weight(next) >= weight(now) ? next : now;
}

SectorMapModel::SectorMapModel()
{
    // Cells are added in address order and without holes, which the row of symbols and the indexes
    // from cell_at both rely on.
    for (std::vector<SectorCell>& cells : chips_) {
        for (int i = 0; i < main_sector_entries - 1; ++i)
            cells.push_back({i * main_sector_size, main_sector_size, SectorState::not_looked_at});
        // The 32 KiB sector below the boot block, then the boot sectors.
        const uint32_t top = static_cast<uint32_t>(main_sector_entries - 1) * main_sector_size;
        // Its size is whatever lies between the last full sector and the boot block: from 0x1F0000
        // to 0x1F8000, 32 KiB.
        cells.push_back({top, boot_sector_starts[0] - top, SectorState::not_looked_at});
        for (int k = 0; k < boot_sector_entries; ++k) {
            // A boot sector ends where the next one starts, and the last one at the end of the
            // chip.
            const uint32_t end = k + 1 < boot_sector_entries ? boot_sector_starts[k + 1]
                                                             : main_sector_entries * main_sector_size;
            cells.push_back({boot_sector_starts[k], end - boot_sector_starts[k], SectorState::not_looked_at});
        }
    }
}

void SectorMapModel::clear()
{
    for (std::vector<SectorCell>& cells : chips_)
        for (SectorCell& cell : cells)
            cell.state = SectorState::not_looked_at;
}

bool SectorMapModel::apply(int chip, uint32_t start, uint32_t size, SectorEvent event)
{
    // An empty range has to be turned away here: with its start inside a cell it would pass the
    // overlap test below.
    if (chip < 0 || chip >= sector_map_chips || size == 0)
        return false;
    // 64 bits wide, so that a range near the top of uint32_t does not wrap to a small end.
    const uint64_t end = static_cast<uint64_t>(start) + size;
    bool changed = false;
    for (SectorCell& cell : chips_[chip]) {
        // Both ends are exclusive: 0x4000 bytes from 0x1F8000 touch the two 8 KiB cells, but
        // neither the 32 KiB cell before nor the 16 KiB cell after them.
        if (cell.start >= end || static_cast<uint64_t>(cell.start) + cell.size <= start)
            continue;
        const SectorState next = fold_event(cell.state, event);
        changed = changed || next != cell.state;
        cell.state = next;
    }
    return changed;
}

const std::vector<SectorCell>& SectorMapModel::cells(int chip) const
{
    // Any number but 1 gives chip 0's cells, where apply and cell_at refuse a chip out of range.
    return chips_[chip == 1 ? 1 : 0];
}

int SectorMapModel::cell_at(int chip, uint32_t address) const
{
    if (chip < 0 || chip >= sector_map_chips)
        return -1;
    const std::vector<SectorCell>& cells = chips_[chip];
    for (size_t i = 0; i < cells.size(); ++i)
        if (address >= cells[i].start && address - cells[i].start < cells[i].size)
            return static_cast<int>(i);
    return -1;
}

}  // namespace engine
