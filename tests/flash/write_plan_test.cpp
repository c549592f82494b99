// What a flash that writes only what differs erases and sends: the erase
// units, the data-write pieces with the erased padding left out, and the
// header carried scrambled in one piece so that it lands plain.
#include "sim_cart.h"

#include "cipher/adapter_key.h"
#include "device/buffers.h"
#include "flash/cart_compare.h"
#include "flash/erase.h"
#include "flash/sector_map.h"
#include "flash/write_plan.h"
#include "support/test_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

static bool operator==(const EraseUnit& a, const EraseUnit& b)
{
    return a.sector == b.sector && a.pair == b.pair;
}

static std::ostream& operator<<(std::ostream& os, const EraseUnit& u)
{
    return os << (u.pair ? "pair " : "sector ") << u.sector;
}

namespace {

std::vector<bool> differing(uint32_t image_size, std::initializer_list<int> sectors)
{
    std::vector<bool> d(static_cast<size_t>(sectors_covered(image_size)), false);
    for (int s : sectors)
        d[static_cast<size_t>(s)] = true;
    return d;
}

TEST(WritePlan, PairsOnlyWhereBothChipsDifferAndTheImageNeedsBoth)
{
    struct Case {
        const char* name;
        uint32_t size;
        std::initializer_list<int> differ;
        std::vector<EraseUnit> units;
    } cases[] = {
        {"nothing differs", 0x400000, {}, {}},
        {"one chip", 0x100000, {3, 7}, {{3, false}, {7, false}}},
        {"one chip, last sector", 0x200000, {34}, {{34, false}}},
        {"both chips, same sector", 0x400000, {0, 35}, {{0, true}}},
        {"both chips, different sectors", 0x400000, {5, 41}, {{5, false}, {41, false}}},
        {"chip 1 only", 0x400000, {69}, {{69, false}}},
        {"mixed", 0x400000, {0, 1, 35, 37, 69, 34}, {{0, true}, {1, false}, {37, false}, {34, true}}},
        {"image ends in chip 1's first sector", 0x200001, {0, 35}, {{0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(erase_units(differing(c.size, c.differ), c.size), c.units);
    }

    // Every sector of both chips: 35 pairs.
    std::vector<bool> all(70, true);
    const std::vector<EraseUnit> units = erase_units(all, 0x400000);
    ASSERT_EQ(units.size(), 35u);
    EXPECT_TRUE(units.back().pair);
    EXPECT_EQ(erased_sectors(units).size(), 70u);
    // A one-chip image never pairs, whatever it is told about chip 1.
    EXPECT_EQ(erase_units(all, 0x200000).size(), 35u);
    EXPECT_EQ(erased_sectors({{34, true}, {2, false}, {36, false}}), (std::vector<int>{2, 34, 36, 69}));
}

TEST(WritePlan, PiecesLeaveOutErasedPaddingAndEndWithTheSector)
{
    std::vector<uint8_t> image(0x20000, 0xFF);
    image[1000] = 0x00;           // in piece 1 (502..1003)
    image[1004] = 0x12;           // in piece 2
    image[0xFFFF] = 0x34;         // the last byte of sector 0: its short last piece
    image[0x10000 + 501] = 0x56;  // sector 1's first piece
    std::vector<DataPiece> pieces;
    add_data_pieces(&pieces, image.data(), 0, 0x10000);
    add_data_pieces(&pieces, image.data(), 0x10000, 0x20000);

    ASSERT_EQ(pieces.size(), 4u);
    const struct {
        uint32_t address;
        int length;
    } expected[] = {{502, 502}, {1004, 502}, {130 * 502, 276}, {0x10000, 502}};
    for (size_t k = 0; k < pieces.size(); ++k) {
        EXPECT_EQ(pieces[k].address, expected[k].address) << k;
        EXPECT_EQ(pieces[k].length, expected[k].length) << k;
        EXPECT_EQ(pieces[k].data, image.data() + expected[k].address) << k;
    }
    EXPECT_FALSE(pieces_hold_header(pieces));

    image[255] = 0x00;  // the header's last byte
    pieces.clear();
    add_data_pieces(&pieces, image.data(), 0, 0x10000);
    ASSERT_TRUE(pieces_hold_header(pieces));
    EXPECT_EQ(pieces[0].address, 0u);
    EXPECT_GE(pieces[0].length, 256);
}

class FastWrite : public SimCart {};

// Erase, program with the pieces and compare, as the fast flash does, for a
// sector of each chip: the header goes scrambled and lands plain.
TEST_F(FastWrite, PiecesProgramThePlainImageIntoErasedSectors)
{
    insert(sim::flash_cart());
    std::vector<uint8_t> old_data = test_bytes(0x400000, 8);
    adapter().load_memory(old_data.data(), old_data.size());

    std::vector<uint8_t> image = test_bytes(0x400000, 9, true);
    std::memset(image.data() + 0x4000, 0xFF, 0x3000);  // padding inside sector 0
    std::memcpy(rom_buffer, image.data(), image.size());

    ASSERT_EQ(erase_sector_pair_at_once(0), EraseResult::done);
    std::vector<DataPiece> pieces;
    add_data_pieces(&pieces, rom_buffer, 0, sector_end(0));
    add_data_pieces(&pieces, rom_buffer, 0x200000, sector_end(35));
    EXPECT_LT(pieces.size(), 2u * 131);
    ASSERT_TRUE(pieces_hold_header(pieces));
    ASSERT_TRUE(scramble_with_adapter_key(rom_buffer));
    for (size_t k = 0; k < pieces.size(); k += pieces_per_write) {
        const int n = static_cast<int>(std::min<size_t>(pieces_per_write, pieces.size() - k));
        ASSERT_TRUE(cmd_write_pieces(&pieces[k], n));
    }

    const std::vector<uint8_t>& memory = adapter().memory();
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0x10000, memory.begin()));
    EXPECT_TRUE(std::equal(image.begin() + 0x200000, image.begin() + 0x210000, memory.begin() + 0x200000));
    // Sectors not erased keep what they held.
    EXPECT_TRUE(
        std::equal(old_data.begin() + 0x10000, old_data.begin() + 0x200000, memory.begin() + 0x10000));
    const sim::Counters c = adapter().counters();
    EXPECT_EQ(c.erase_batches, 1);
    EXPECT_LT(c.bytes_programmed, 2 * 0x10000 - 0x3000 + 502);

    std::memcpy(rom_buffer, image.data(), 256);
    EXPECT_EQ(compare_cartridge(rom_buffer, 0, 0x10000).match, Match::same);
}

TEST_F(FastWrite, NoKeyWithoutItsBlock)
{
    insert(sim::flash_cart());
    adapter().faults.fail_command_write_at = 1;  // the key fetch
    std::vector<uint8_t> header = test_bytes(256, 2);
    std::memcpy(rom_buffer, header.data(), header.size());
    EXPECT_FALSE(scramble_with_adapter_key(rom_buffer));
    EXPECT_TRUE(std::equal(header.begin(), header.end(), rom_buffer));
}

}  // namespace
