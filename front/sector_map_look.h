// How the sector map shows each state, the same in every front: its
// character on the command line, its colours in the windows, its name in
// the legend and the tooltip. The colours are told apart also with the
// common colour-vision deficiencies (the Okabe-Ito set, with white, black
// and two greys told by lightness; sector_map_colours_test holds them to
// it), and the windows draw the character on each cell besides.
#pragma once

#include "front/sector_map_model.h"
#include "text/log_line.h"

#include <string>

namespace engine {

struct Rgb {
    uint8_t r, g, b;
};

struct StateLook {
    SectorState state;
    char symbol;  // the command line's character, drawn on the windows' cells too
    Rgb fill;
    Rgb ink;  // the character's colour on fill
};

// Every state once, in the legend's order.
constexpr int sector_state_count = 11;
extern const StateLook state_looks[sector_state_count];

const StateLook& look_of(SectorState state);
// The state's name as the legend and the tooltip say it.
Piece state_name(SectorState state);

// A cell's tooltip: its chip, its address on the cartridge, its size and its
// state.
Line cell_tip(int chip, const SectorCell& cell);

// One chip's row of characters, a character per cell.
std::string chip_symbols(const SectorMapModel& map, int chip);
// The command line's map: a line per chip, then the legend line.
Line map_text(const SectorMapModel& map);

}  // namespace engine
