// The sector map's cells and how the jobs' sector events fold into them:
// a table of event sequences against the states they leave.
#include "front/sector_map_model.h"
#include "front/sector_map_look.h"

#include <gtest/gtest.h>

#include <vector>

using engine::SectorEvent;
using engine::SectorMapModel;
using engine::SectorState;

namespace {

TEST(SectorMapModel, HasEveryTopBootSectorAsACellOfItsOwn)
{
    const SectorMapModel map;
    for (int chip = 0; chip < engine::sector_map_chips; ++chip) {
        const std::vector<engine::SectorCell>& cells = map.cells(chip);
        ASSERT_EQ(cells.size(), 35u);
        // Where the next cell must start: the sizes are added up, so a hole or an overlap shows at
        // the first cell after it.
        uint32_t at = 0;
        for (const engine::SectorCell& cell : cells) {
            EXPECT_EQ(cell.start, at);
            EXPECT_EQ(cell.state, SectorState::not_looked_at);
            at += cell.size;
        }
        // 31 cells of 0x10000 make 0x1F0000; the last four add 0x8000 + 0x2000 + 0x2000 + 0x4000 =
        // 0x10000, which gives 0x200000.
        EXPECT_EQ(at, 0x200000u);
        EXPECT_EQ(cells[30].size, 0x10000u);
        EXPECT_EQ(cells[31].size, 0x8000u);
        EXPECT_EQ(cells[32].size, 0x2000u);
        EXPECT_EQ(cells[33].size, 0x2000u);
        EXPECT_EQ(cells[34].size, 0x4000u);
    }
    EXPECT_EQ(map.cell_at(0, 0x012345), 1);
    // Cell 31 ends at 0x1F8000 and cell 32 at 0x1FA000, so 0x1FB000 falls in cell 33, which runs
    // to 0x1FBFFF.
    EXPECT_EQ(map.cell_at(1, 0x1FB000), 33);
    // The first address past the chip, then a chip that does not exist: both give -1.
    EXPECT_EQ(map.cell_at(0, 0x200000), -1);
    EXPECT_EQ(map.cell_at(2, 0), -1);
}

// Events applied in order to one cell of a fresh map, and the state the last of them must leave.
struct FoldCase {
    const char* what;
    std::vector<SectorEvent> events;
    SectorState left;
};

TEST(SectorMapModel, FoldsEventSequencesIntoStates)
{
    using E = SectorEvent;
    using S = SectorState;
    // The last event does not simply win. A read does not undo blank, held does not undo
    // written_again, and failed outlasts what follows it. Protected gives way to failed but not to
    // a read or a save. Between save and erased_programmed the later one counts, so their order in
    // a row matters.
    const FoldCase cases[] = {
        {"nothing", {}, S::not_looked_at},
        {"dump read", {E::read}, S::read},
        {"dump blank", {E::blank}, S::blank},
        {"blank stays blank on another read", {E::blank, E::read}, S::blank},
        {"read, then found blank", {E::read, E::blank}, S::blank},
        {"compared the same", {E::held}, S::held},
        {"compared, then programmed", {E::read, E::programmed}, S::programmed},
        {"compared, then erased and programmed", {E::read, E::erased_programmed}, S::erased_programmed},
        {"programmed, then erased by an extra try",
         {E::programmed, E::erased_programmed},
         S::erased_programmed},
        {"weak cell: written again", {E::programmed, E::written_again}, S::written_again},
        {"written again, then read back whole",
         {E::erased_programmed, E::written_again, E::held},
         S::written_again},
        {"written again twice, then failed",
         {E::programmed, E::written_again, E::written_again, E::failed},
         S::failed},
        {"failed stays failed", {E::failed, E::erased_programmed, E::held, E::read}, S::failed},
        {"beyond the image", {E::not_covered}, S::not_covered},
        {"not covered, then read after all", {E::not_covered, E::read}, S::read},
        {"not covered says less than held", {E::held, E::not_covered}, S::held},
        {"protected", {E::protected_sector}, S::protected_sector},
        {"protected, read again", {E::protected_sector, E::read, E::blank, E::held}, S::protected_sector},
        {"protected, then failed to write", {E::protected_sector, E::failed}, S::failed},
        {"save sector", {E::save}, S::save},
        {"save sector, backed up", {E::save, E::read}, S::save},
        {"read, then found the save", {E::read, E::save}, S::save},
        {"blank save sector", {E::blank, E::save}, S::save},
        {"save restored by programming", {E::save, E::erased_programmed}, S::erased_programmed},
        {"save sector written, then named", {E::erased_programmed, E::save}, S::save},
        {"save sector protected", {E::save, E::protected_sector, E::save}, S::protected_sector},
    };
    for (const FoldCase& c : cases) {
        // A new map for each row, as states would otherwise carry over from the row before.
        SectorMapModel map;
        // Start and size match cell 1 exactly, so a change in cell 0 or 2 means the range was
        // taken too wide.
        for (SectorEvent e : c.events)
            map.apply(0, 0x10000, 0x10000, e);
        EXPECT_EQ(map.cells(0)[1].state, c.left) << c.what;
        // The neighbours and the other chip saw nothing.
        EXPECT_EQ(map.cells(0)[0].state, SectorState::not_looked_at) << c.what;
        EXPECT_EQ(map.cells(0)[2].state, SectorState::not_looked_at) << c.what;
        EXPECT_EQ(map.cells(1)[1].state, SectorState::not_looked_at) << c.what;
    }
}

TEST(SectorMapModel, AnEventCoversEveryCellItOverlaps)
{
    SectorMapModel map;
    // A 64 KiB read of chip 1's top: the boot block's four cells.
    EXPECT_TRUE(map.apply(1, 0x1F0000, 0x10000, SectorEvent::read));
    // Cells 31 to 34 share the top 64 KiB, so one read marks four cells.
    EXPECT_EQ(engine::chip_symbols(map, 1), std::string(31, '?') + "RRRR");
    // A piece inside one boot sector, and one that straddles two main ones.
    EXPECT_TRUE(map.apply(0, 0x1FA100, 0x10, SectorEvent::blank));
    // Two bytes from 0x2FFFF: the last one of cell 2 and the first one of cell 3. The piece before
    // lies within cell 33, which starts at 0x1FA000.
    EXPECT_TRUE(map.apply(0, 0x2FFFF, 2, SectorEvent::held));
    // 2 + 2 + 29 + 2 symbols make the 35 cells, with the blank one at index 33.
    EXPECT_EQ(engine::chip_symbols(map, 0), std::string(2, '?') + "==" + std::string(29, '?') + "_?");
    // Nothing changes, nothing outside the chips, nothing of no size.
    EXPECT_FALSE(map.apply(0, 0x20000, 0x10000, SectorEvent::held));
    // apply() returns whether a cell changed, so a range or chip outside the map gives false
    // rather than an error.
    EXPECT_FALSE(map.apply(0, 0x200000, 0x10000, SectorEvent::read));
    EXPECT_FALSE(map.apply(2, 0, 0x10000, SectorEvent::read));
    EXPECT_FALSE(map.apply(-1, 0, 0x10000, SectorEvent::read));
    EXPECT_FALSE(map.apply(0, 0, 0, SectorEvent::read));
    // Start plus size wraps to 0xF0 in 32 bits; the range must not be taken for one at the chip's
    // beginning.
    EXPECT_FALSE(map.apply(0, 0xFFFFFFF0u, 0x100, SectorEvent::read));

    // Both chips had marks by now, so both are checked after the clear.
    map.clear();
    EXPECT_EQ(engine::chip_symbols(map, 0), std::string(35, '?'));
    EXPECT_EQ(engine::chip_symbols(map, 1), std::string(35, '?'));
}

TEST(SectorMapLook, EveryStateHasItsOwnSymbolAndColour)
{
    // Compares each pair once, as j starts after i.
    for (int i = 0; i < engine::sector_state_count; ++i)
        for (int j = i + 1; j < engine::sector_state_count; ++j) {
            const engine::StateLook& a = engine::state_looks[i];
            const engine::StateLook& b = engine::state_looks[j];
            EXPECT_NE(a.state, b.state);
            EXPECT_NE(a.symbol, b.symbol);
            // One differing colour channel is enough here.
            EXPECT_FALSE(a.fill.r == b.fill.r && a.fill.g == b.fill.g && a.fill.b == b.fill.b);
        }
    // Tips count addresses across the chips: cell 32 starts at 0x1F8000 in its chip, chip 1 adds
    // 0x200000, and the end shown is the last byte, 0x3F8000 + 0x2000 - 1.
    EXPECT_EQ(engine::render(engine::cell_tip(1, SectorMapModel().cells(1)[32])),
              "Chip 1, 0x3F8000 to 0x3F9FFF, 8 KiB: not looked at");
}

}  // namespace
