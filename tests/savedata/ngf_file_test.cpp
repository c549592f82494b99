/*
 * Checks the save file parser from two sides. Damaged files are assembled byte by byte, without
 * the writer under test, so that header fields can contradict the contents; the parser must name
 * the problem and the block it lies in. Sound files go through make_ngf and back through
 * parse_ngf, which must return the same data along with the chip and the offset in it behind each
 * address.
 */
#include "cart/ngf_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Low byte first: 0x3F8000 goes out as 00 80 3F 00.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

struct RawBlock {
    uint32_t address;
    uint32_t length;   // as the block header says
    uint32_t payload;  // bytes that follow it
};

// A file as written by hand: its header fields as given, not as computed.
std::vector<uint8_t> raw_file(uint16_t magic, uint16_t count, const std::vector<RawBlock>& blocks,
                              long length = -1, size_t extra = 0)
{
    // The total length at offset 4 is a placeholder until the blocks and extra bytes are in.
    std::vector<uint8_t> out = {uint8_t(magic), uint8_t(magic >> 8), uint8_t(count), uint8_t(count >> 8)};
    put32(out, 0);
    for (const RawBlock& b : blocks) {
        put32(out, b.address);
        put32(out, b.length);
        out.insert(out.end(), b.payload, 0x5A);
    }
    // Added before the size is taken, so the default length counts them too; the parser then finds
    // the lengths equal and must notice the leftover bytes themselves.
    out.insert(out.end(), extra, 0);
    const uint32_t n = length < 0 ? uint32_t(out.size()) : uint32_t(length);
    for (int i = 0; i < 4; ++i)
        out[4 + size_t(i)] = uint8_t(n >> (8 * i));
    return out;
}

struct Malformed {
    const char* name;
    std::vector<uint8_t> bytes;
    NgfProblem problem;
    // Counted from 1; 0 when the fault belongs to the file as a whole.
    int block;
};

TEST(NgfFile, MalformedFilesAreRefusedWithWhatIsWrong)
{
    const RawBlock save{0x3F8000, 0x2000, 0x2000};
    // The wrapping case has its payload at offset 16: 16 + 0xFFFFFFFF is 15 in 32 bits, which
    // would seem to fit the file. In the overlapping case the first block spans 0x3F0000 to
    // 0x3FFFFF and so covers the save at 0x3F8000; the later block is the one reported.
    const Malformed cases[] = {
        {"empty", {}, NgfProblem::too_short, 0},
        {"header cut", {0x53, 0x00, 0x01}, NgfProblem::too_short, 0},
        {"other magic", raw_file(0x0054, 1, {save}), NgfProblem::not_ngf, 0},
        {"length too small", raw_file(0x53, 1, {save}, 100), NgfProblem::length_mismatch, 0},
        {"length too large", raw_file(0x53, 1, {save}, 0x3000), NgfProblem::length_mismatch, 0},
        {"no blocks", raw_file(0x53, 0, {}), NgfProblem::no_blocks, 0},
        {"count above the blocks", raw_file(0x53, 2, {save}), NgfProblem::block_cut, 2},
        {"count below the blocks", raw_file(0x53, 1, {save, {0x3FA000, 0x2000, 0x2000}}),
         NgfProblem::trailing_bytes, 0},
        {"block longer than the file", raw_file(0x53, 1, {{0x3F8000, 0x4000, 0x2000}}), NgfProblem::block_cut,
         1},
        {"length wrapping past 4 GiB", raw_file(0x53, 1, {{0x3F8000, 0xFFFFFFFF, 0x2000}}),
         NgfProblem::block_cut, 1},
        {"bytes after the last block", raw_file(0x53, 1, {save}, -1, 3), NgfProblem::trailing_bytes, 0},
        {"below the cartridge", raw_file(0x53, 1, {{0x1FE000, 0x2000, 0x2000}}), NgfProblem::outside_chips,
         1},
        {"between the chips", raw_file(0x53, 1, {{0x400000, 0x2000, 0x2000}}), NgfProblem::outside_chips, 1},
        {"across a chip's end", raw_file(0x53, 1, {{0x3FE000, 0x4000, 0x4000}}), NgfProblem::outside_chips,
         1},
        {"past chip 1", raw_file(0x53, 1, {{0xA00000, 0x2000, 0x2000}}), NgfProblem::outside_chips, 1},
        {"empty block", raw_file(0x53, 1, {{0x3F8000, 0, 0}}), NgfProblem::not_whole_sectors, 1},
        {"off a sector start", raw_file(0x53, 1, {{0x3F8100, 0x2000, 0x2000}}), NgfProblem::not_whole_sectors,
         1},
        {"part of a sector", raw_file(0x53, 1, {{0x3F8000, 0x1000, 0x1000}}), NgfProblem::not_whole_sectors,
         1},
        {"overlapping", raw_file(0x53, 2, {{0x3F0000, 0x10000, 0x10000}, save}), NgfProblem::overlapping, 2},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        const NgfParse p = parse_ngf(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(p.problem, c.problem);
        EXPECT_EQ(p.block, c.block);
        // No partial result: even a good block ahead of the faulty one is withheld.
        EXPECT_TRUE(p.blocks.empty());
    }
}

TEST(NgfFile, WrittenFilesReadBackWithBothChipsAddresses)
{
    std::vector<NgfBlock> blocks;
    // The address field stays 0 because the writer works it out from chip and offset: 0x200000 +
    // 0x1F8000 gives the 0x3F8000 expected below, and chip 1 starts at 0x800000.
    blocks.push_back({0, 0x1F8000, 0, std::vector<uint8_t>(0x2000, 0x11)});
    blocks.push_back({1, 0x10000, 0, std::vector<uint8_t>(0x10000, 0x22)});
    const std::vector<uint8_t> file = make_ngf(blocks);
    // An 8-byte file header, then 8 bytes of address and length ahead of each block's data.
    ASSERT_EQ(file.size(), 8u + 8 + 0x2000 + 8 + 0x10000);
    EXPECT_EQ(file[0], 0x53);
    EXPECT_EQ(file[2], 2);
    const NgfParse p = parse_ngf(file.data(), file.size());
    ASSERT_EQ(p.problem, NgfProblem::none);
    ASSERT_EQ(p.blocks.size(), 2u);
    EXPECT_EQ(p.blocks[0].address, 0x3F8000u);
    EXPECT_EQ(p.blocks[1].address, 0x810000u);
    EXPECT_EQ(p.blocks[1].chip, 1);
    EXPECT_EQ(p.blocks[1].start, 0x10000u);
    EXPECT_EQ(p.blocks[0].data, blocks[0].data);
    EXPECT_EQ(p.blocks[1].data, blocks[1].data);
}

}  // namespace
