// The fronts' map of the cartridge's sectors: one cell per flash sector of
// each chip, each with what the running or the last job found in or did to
// it, folded from the jobs' sector events (engine/sink.h). No Qt, no Win32:
// the Qt window, the Win32 window and the command line draw the same cells.
#pragma once

#include "engine/sink.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class SectorState {
    not_looked_at,
    read,
    blank,
    held,
    programmed,
    erased_programmed,
    written_again,
    failed,
    not_covered,
    protected_sector,
    save,
};

struct SectorCell {
    uint32_t start;  // within its chip
    uint32_t size;
    SectorState state;
};

constexpr int sector_map_chips = 2;
// A 16-Mbit top-boot chip: 31 sectors of 64 KiB, then the top boot block's
// 32, 8, 8 and 16 KiB sectors, each a cell of its own.
constexpr int sector_map_cells_per_chip = 35;

// The state a cell in state now is left in by event. What says more about a
// sector outlasts what says less within one job: a failure stays; written
// again, protected and a save are not undone by a later read or look; blank
// is not turned back into read; among held, programmed, erased and
// programmed and save the later event wins.
SectorState fold_event(SectorState now, SectorEvent event);

class SectorMapModel {
public:
    SectorMapModel();

    // Every cell not looked at: a new job starts.
    void clear();
    // Folds event into every cell of chip that [start, start + size)
    // overlaps (at least one byte). Whether any cell changed; an event
    // outside both chips changes nothing.
    bool apply(int chip, uint32_t start, uint32_t size, SectorEvent event);

    // chip 0 or 1, in address order.
    const std::vector<SectorCell>& cells(int chip) const;
    // The cell of chip that holds address (within the chip), or -1.
    int cell_at(int chip, uint32_t address) const;

private:
    std::vector<SectorCell> chips_[sector_map_chips];
};

}  // namespace engine
