/*
 * Turns the cells and states of SectorMapModel into what a reader sees: symbols, colours, names,
 * the tooltip and the command line's text. The state_looks table feeds look_of, chip_symbols and
 * the legend in map_text, so a symbol changed there changes in rows and legend together. Names
 * come from state_name's own switch, so a new state needs a row in the table, a case there and a
 * higher sector_state_count.
 */
#include "front/sector_map_look.h"

#include "flash/sector_map.h"

namespace engine {

// The last row doubles as look_of's fallback, so not_looked_at has to stay at the end.
const StateLook state_looks[sector_state_count] = {
    {SectorState::held, '=', {0x00, 0x72, 0xB2}, {0xFF, 0xFF, 0xFF}},               // blue
    {SectorState::programmed, 'p', {0x56, 0xB4, 0xE9}, {0x00, 0x00, 0x00}},         // sky blue
    {SectorState::erased_programmed, 'E', {0xE6, 0x9F, 0x00}, {0x00, 0x00, 0x00}},  // orange
    {SectorState::written_again, 'r', {0xF0, 0xE4, 0x42}, {0x00, 0x00, 0x00}},      // yellow
    {SectorState::failed, 'X', {0xD5, 0x5E, 0x00}, {0xFF, 0xFF, 0xFF}},             // vermillion
    {SectorState::not_covered, '.', {0x5A, 0x5A, 0x5A}, {0xFF, 0xFF, 0xFF}},        // dark grey
    {SectorState::blank, '_', {0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}},              // white
    {SectorState::read, 'R', {0x00, 0x9E, 0x73}, {0xFF, 0xFF, 0xFF}},               // bluish green
    {SectorState::protected_sector, '#', {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}},   // black
    {SectorState::save, 's', {0xCC, 0x79, 0xA7}, {0x00, 0x00, 0x00}},               // reddish purple
    {SectorState::not_looked_at, '?', {0xC8, 0xC8, 0xC8}, {0x40, 0x40, 0x40}},      // light grey
};

const StateLook& look_of(SectorState state)
{
    // Searches by state instead of indexing, because the rows do not follow the enum: held is row
    // 0 here but value 3 in SectorState.
    for (const StateLook& look : state_looks)
        if (look.state == state)
            return look;
    return state_looks[sector_state_count - 1];
}

Piece state_name(SectorState state)
{
    switch (state) {
    case SectorState::not_looked_at:
        return KESTREL_TR("SectorMap", "not looked at");
    case SectorState::read:
        return KESTREL_TR("SectorMap", "read");
    case SectorState::blank:
        return KESTREL_TR("SectorMap", "blank");
    case SectorState::held:
        return KESTREL_TR("SectorMap", "held the image");
    case SectorState::programmed:
        return KESTREL_TR("SectorMap", "programmed without erase");
    case SectorState::erased_programmed:
        return KESTREL_TR("SectorMap", "erased and programmed");
    case SectorState::written_again:
        return KESTREL_TR("SectorMap", "written again");
    case SectorState::failed:
        return KESTREL_TR("SectorMap", "failed");
    case SectorState::not_covered:
        return KESTREL_TR("SectorMap", "not covered");
    case SectorState::protected_sector:
        return KESTREL_TR("SectorMap", "protected");
    case SectorState::save:
        return KESTREL_TR("SectorMap", "save sector");
    }
    // Reached only by a value that is none of the enumerators; it gets the name that goes with
    // look_of's fallback.
    return KESTREL_TR("SectorMap", "not looked at");
}

Line cell_tip(int chip, const SectorCell& cell)
{
    // Cells count from the start of their own chip, so chip 1 needs its base added.
    const uint32_t base = chip == 1 ? second_chip_base : 0;
    // The range ends on the cell's last byte: chip 0's second cell, start 0x10000 and size
    // 0x10000, ends at 0x1FFFF and is 64 KiB.
    return KESTREL_TR("SectorMap", "Chip %1, 0x%2 to 0x%3, %4 KiB: %5")
        .arg(number(chip))
        .arg(hex(base + cell.start, 6, true))
        .arg(hex(base + cell.start + cell.size - 1, 6, true))
        .arg(number(cell.size / 1024))
        .arg(state_name(cell.state));
}

std::string chip_symbols(const SectorMapModel& map, int chip)
{
    std::string row;
    for (const SectorCell& cell : map.cells(chip))
        row += look_of(cell.state).symbol;
    return row;
}

Line map_text(const SectorMapModel& map)
{
    Line text;
    for (int chip = 0; chip < sector_map_chips; ++chip)
        text +=
            KESTREL_TR("SectorMap", "Chip %1: %2\n").arg(number(chip)).arg(plain(chip_symbols(map, chip)));
    for (int i = 0; i < sector_state_count; ++i) {
        // The comma goes before each entry but the first, so none trails the legend.
        if (i > 0)
            text += plain(", ");
        text += plain(std::string(1, state_looks[i].symbol) + " ") + state_name(state_looks[i].state);
    }
    return text;
}

}  // namespace engine
