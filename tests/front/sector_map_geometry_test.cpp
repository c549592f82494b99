// Where both windows draw the sector map: cells apart, inside the map, of
// one width, found again under the mouse; the legend within the width.
#include "front/sector_map_geometry.h"
#include "front/sector_map_look.h"

#include <gtest/gtest.h>

namespace {

TEST(SectorMapGeometry, CellsAreOfOneWidthApartAndFoundUnderTheMouse)
{
    for (int width : {120, 391, 400, 777, 1600}) {
        const engine::StripMeasures m{width, 40, 18, 3};
        // The first cell's width is the measure for all the others, on each chip.
        const int w = engine::cell_box(m, 0, 0).w;
        for (int chip = 0; chip < engine::sector_map_chips; ++chip) {
            // The first pixel after the previous cell, at first the end of the label. The strict
            // comparison below leaves at least one free pixel before each cell.
            int right = m.label_width;
            for (int i = 0; i < engine::sector_map_cells_per_chip; ++i) {
                const engine::Box b = engine::cell_box(m, chip, i);
                EXPECT_EQ(b.w, w) << width << " " << i;
                EXPECT_GT(b.x, right) << width << " " << i;
                right = b.x + b.w;
                // At 120 and 391 pixels the row may run past the right edge; the other checks hold
                // there too.
                if (width >= 400) {
                    EXPECT_LE(right, width) << width << " " << i;
                }
                // Set to values no cell has, so a cell_under() that returned true without filling
                // them in would fail.
                int c = -1;
                int cell = -1;
                // Probes the middle of the cell's last pixel row; y + h would already be below it.
                ASSERT_TRUE(engine::cell_under(m, b.x + b.w / 2, b.y + b.h - 1, &c, &cell));
                EXPECT_EQ(c, chip);
                EXPECT_EQ(cell, i);
                EXPECT_FALSE(engine::cell_under(m, b.x + b.w, b.y, &c, &cell)) << "the pixel between cells";
            }
            // The top boot block's sectors stand apart after a gap.
            EXPECT_GE(engine::cell_box(m, chip, 31).x - engine::cell_box(m, chip, 30).x, w + 1 + m.gap);
        }
        int c = 0;
        int cell = 0;
        EXPECT_FALSE(engine::cell_under(m, 5, 5, &c, &cell)) << "the label";
    }
}

TEST(SectorMapGeometry, LegendFlowsIntoAsManyLinesAsTheWidthNeeds)
{
    // Texts of different widths: 60, 70, 80 and so on, in pixels.
    const auto text_width = [](int entry) { return 60 + 10 * entry; };
    const engine::StripMeasures wide{2000, 40, 18, 3};
    const std::vector<engine::LegendEntry> one_line = engine::legend_layout(wide, text_width);
    ASSERT_EQ(one_line.size(), static_cast<size_t>(engine::sector_state_count));
    for (const engine::LegendEntry& e : one_line)
        EXPECT_EQ(e.text.y, one_line[0].text.y);

    // The first four texts alone take 60 + 70 + 80 + 90 = 300 pixels, so the legend has to break
    // into lines.
    const engine::StripMeasures narrow{300, 40, 18, 3};
    const std::vector<engine::LegendEntry> lines = engine::legend_layout(narrow, text_width);
    ASSERT_EQ(lines.size(), static_cast<size_t>(engine::sector_state_count));
    for (const engine::LegendEntry& e : lines) {
        EXPECT_LE(e.text.x + e.text.w, narrow.width);
        // The legend starts below the row of chip 1, the lower of the two.
        EXPECT_GE(e.swatch.y, engine::cell_box(narrow, 1, 0).y + narrow.row_height);
    }
    EXPECT_GT(lines.back().text.y, lines.front().text.y);
    // The height ends one row below the top of the last legend line, so it depends on how the
    // legend broke.
    EXPECT_EQ(engine::map_height(narrow, lines), lines.back().text.y + narrow.row_height);
}

}  // namespace
