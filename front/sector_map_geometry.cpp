#include "front/sector_map_geometry.h"

#include "front/sector_map_look.h"
#include "front/sector_map_model.h"

#include <algorithm>

namespace engine {

namespace {

constexpr int main_cells = 31;  // before the boot group

int cell_left(const StripMeasures& m, int cell)
{
    // Whole pixels each, the same for every cell, so that each shows its
    // character alike; what is left over stays at the right end.
    const int x0 = m.label_width + 2 * m.gap;
    const int unit = std::max(2, (m.width - x0 - m.gap) / sector_map_cells_per_chip);
    return x0 + cell * unit + (cell >= main_cells ? m.gap : 0);
}

int row_top(const StripMeasures& m, int chip)
{
    return chip * (m.row_height + m.gap);
}

}  // namespace

Box cell_box(const StripMeasures& m, int chip, int cell)
{
    const int left = cell_left(m, cell);
    int right = cell_left(m, cell + 1);
    if (cell + 1 == main_cells)
        right -= m.gap;  // the gap belongs to no cell
    // One pixel between cells, so that neighbours of one state stay apart.
    return {left, row_top(m, chip), std::max(1, right - left - 1), m.row_height};
}

Box label_box(const StripMeasures& m, int chip)
{
    return {0, row_top(m, chip), m.label_width, m.row_height};
}

bool cell_under(const StripMeasures& m, int x, int y, int* chip, int* cell)
{
    for (int c = 0; c < sector_map_chips; ++c)
        for (int i = 0; i < sector_map_cells_per_chip; ++i)
            if (cell_box(m, c, i).holds(x, y)) {
                *chip = c;
                *cell = i;
                return true;
            }
    return false;
}

std::vector<LegendEntry> legend_layout(const StripMeasures& m,
                                       const std::function<int(int entry)>& text_width)
{
    std::vector<LegendEntry> entries;
    const int swatch = std::max(4, m.row_height - 2);
    int x = 0;
    int y = row_top(m, sector_map_chips) + m.gap;
    for (int i = 0; i < sector_state_count; ++i) {
        const int w = swatch + m.gap + text_width(i);
        if (x > 0 && x + w > m.width) {
            x = 0;
            y += m.row_height;
        }
        LegendEntry e;
        e.swatch = {x, y + (m.row_height - swatch) / 2, swatch, swatch};
        e.text = {x + swatch + m.gap, y, text_width(i), m.row_height};
        entries.push_back(e);
        x += w + 3 * m.gap;
    }
    return entries;
}

int map_height(const StripMeasures& m, const std::vector<LegendEntry>& legend)
{
    if (legend.empty())
        return row_top(m, sector_map_chips);
    return legend.back().text.y + m.row_height;
}

}  // namespace engine
