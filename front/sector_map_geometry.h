// Where the windows draw the sector map, the same in the Qt widget and the
// Win32 control: a row per chip after a label, every cell of one width, the
// top boot block's four small sectors grouped after a gap; under the rows a
// legend whose entries flow into as many lines as the width needs.
#pragma once

#include <functional>
#include <vector>

namespace engine {

struct Box {
    int x, y, w, h;
    bool holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct StripMeasures {
    int width;        // of the whole map
    int label_width;  // "Chip 0" and "Chip 1", left of the rows
    int row_height;   // a row of cells, and a line of the legend
    int gap;          // between rows, before the boot group, around the legend's swatches
};

// Cell cell (0..34) of chip's row.
Box cell_box(const StripMeasures& m, int chip, int cell);
// The label left of chip's row.
Box label_box(const StripMeasures& m, int chip);
// The cell at (x, y): false when the point is on no cell.
bool cell_under(const StripMeasures& m, int x, int y, int* chip, int* cell);

struct LegendEntry {
    Box swatch;
    Box text;
};
// The legend's entries in state_looks' order below the rows, each a swatch
// and its text of text_width(i) pixels.
std::vector<LegendEntry> legend_layout(const StripMeasures& m,
                                       const std::function<int(int entry)>& text_width);
// The whole map's height with that legend.
int map_height(const StripMeasures& m, const std::vector<LegendEntry>& legend);

// The cells' characters are drawn as large as the row allows while the
// widest fits a cell, and left out below this size, too small to read.
constexpr int smallest_symbol_pixels = 7;

}  // namespace engine
