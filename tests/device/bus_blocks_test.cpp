// The command blocks of the bus operations, byte for byte as they reach the
// command file.
#include "support/adapter_folder.h"

#include "device/bus.h"
#include "support/test_bytes.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// There is no bounds check, so the tests assert the file's size before they ask for a block. The
// pointer leads into the vector's own storage and goes stale once that vector is assigned again,
// as PieceBoundaryAt502Bytes does between its writes.
const uint8_t* block_at(const std::vector<uint8_t>& file, size_t k)
{
    return file.data() + 512 * k;
}

// The range is half open and an empty one passes. That matters for a full piece: its filler would
// run from 8 + 502 = 510 to 510, so there is nothing to compare.
bool all_equal(const uint8_t* from, const uint8_t* to, uint8_t value)
{
    return std::all_of(from, to, [value](uint8_t b) { return b == value; });
}

class BusBlocks : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test sends commands
    // without a found adapter.
    void SetUp() override { ASSERT_TRUE(adapter.found); }
    // The command file is one framed block: head after its 'Z', then zeros
    // up to the CRC.
    void expect_one_block(const std::vector<uint8_t>& head) const
    {
        const std::vector<uint8_t> file = adapter.command_file();
        // The lines below index up to byte 510, so a wrong size has to end the helper here. The
        // ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_EQ(file.size(), 512u);
        expect_framed(file, 0);
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 1, file.begin() + 1 + static_cast<long>(head.size())),
                  head);
        // With a head of 6 bytes, the head fills bytes 1 to 6 and bytes 7 to 509 must be zero.
        // Bytes 510 and 511 hold the CRC and are left out.
        EXPECT_TRUE(all_equal(&file[1 + head.size()], &file[510], 0x00));
    }
    // GoogleTest builds a new fixture object for each test, so each test has an AdapterFolder of
    // its own.
    AdapterFolder adapter;
};

}  // namespace

TEST_F(BusBlocks, WriteByteUnlockCycle)
{
    ASSERT_TRUE(cmd_write_byte(0x5555, 0xAA));
    expect_one_block({0x08, 0x02, 0x55, 0x55, 0x00, 0xAA});
}

TEST_F(BusBlocks, AddressesAreTwentyFourBitsLittleEndian)
{
    // b3 to b5 are the address bytes at those offsets of the block, lowest first: 0x202AAA goes
    // out as AA 2A 20. An address such as 0x5555 could not show the order of its two low bytes, as
    // they are equal.
    struct Case {
        uint32_t address;
        uint8_t b3, b4, b5;
    } cases[] = {
        {0x205555, 0x55, 0x55, 0x20},
        {0x202AAA, 0xAA, 0x2A, 0x20},
        {0x3FFFFF, 0xFF, 0xFF, 0x3F},
        {0x12345678, 0x78, 0x56, 0x34},  // bits above 23 are dropped
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(cmd_write_byte(c.address, 0xF0));
        std::vector<uint8_t> file = adapter.command_file();
        ASSERT_EQ(file.size(), 512u);
        EXPECT_EQ(file[3], c.b3) << std::hex << c.address;
        EXPECT_EQ(file[4], c.b4) << std::hex << c.address;
        EXPECT_EQ(file[5], c.b5) << std::hex << c.address;
        EXPECT_EQ(file[6], 0xF0);
    }
}

TEST_F(BusBlocks, BusOp1AndKeyFetchCarryOnlyTheirOpcodes)
{
    ASSERT_TRUE(cmd_bus_op1());
    expect_one_block({0x08, 0x01});

    std::vector<uint8_t> answer = test_bytes(2048, 3);
    // The answer has to be on the volume before the fetch, which sends its command and then takes
    // the block from the status file.
    ASSERT_TRUE(write_file(adapter.path(status_file_name), status_file_bytes("NGP-TEST V1", answer)));
    std::vector<uint8_t> key(4096, 0xEE);
    EXPECT_EQ(cmd_fetch_key_block(key.data()), 2048);
    EXPECT_TRUE(std::equal(answer.begin(), answer.end(), key.begin()));
    // The buffer is twice as long as the answer and filled with 0xEE, so a fetch that copied more
    // than the 2048 bytes it reports would show here.
    EXPECT_TRUE(all_equal(&key[2048], key.data() + key.size(), 0xEE));
    expect_one_block({0xF0, 0x04});
}

TEST_F(BusBlocks, ReadByteSendsItsAddressAndReturnsTheAnswer)
{
    ASSERT_TRUE(write_file(adapter.path(status_file_name), status_file_bytes("NGP-TEST V1", {0xC3, 0x01})));
    // ok starts at the opposite of the expected result, here and before the short read below, so a
    // call that left it alone would fail the test.
    bool ok = false;
    EXPECT_EQ(cmd_read_byte(0x1F0000, &ok), 0xC3);
    EXPECT_TRUE(ok);
    // The address 0x1F0000 goes out as 00 00 1F. Only the first byte of the answer, 0xC3, is the
    // value read; the 0x01 after it is not part of the result.
    expect_one_block({0x08, 0x03, 0x00, 0x00, 0x1F, 0x00});

    // A status read that falls short is not a valid answer.
    ASSERT_TRUE(write_file(adapter.path(status_file_name), std::vector<uint8_t>(600, 0x77)));
    ok = true;
    cmd_read_byte(0, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(BusBlocks, SixtyFourKiBWriteIs131Blocks)
{
    std::vector<uint8_t> data = test_bytes(65536, 1);
    ASSERT_TRUE(cmd_write_data(0x10000, data.data(), 65536));
    std::vector<uint8_t> file = adapter.command_file();
    // A block carries at most 502 data bytes: 130 full ones take 65260, and the remaining 276 need
    // a 131st.
    ASSERT_EQ(file.size(), 131u * 512);

    for (size_t k = 0; k < 131; ++k) {
        expect_framed(file, k);
        const uint8_t* b = block_at(file, k);
        // Each block names its own start address, which advances by the data length and not by the
        // block size of 512.
        uint32_t address = 0x10000 + 502 * static_cast<uint32_t>(k);
        size_t length = k < 130 ? 502 : 276;
        ASSERT_EQ(b[1], 0x08);
        ASSERT_EQ(b[2], 0x04);
        ASSERT_EQ(b[3] | b[4] << 8 | b[5] << 16, static_cast<int>(address)) << k;
        ASSERT_EQ(static_cast<size_t>(b[6] | b[7] << 8), length) << k;
        ASSERT_TRUE(std::equal(b + 8, b + 8 + length, data.begin() + 502 * k)) << k;
    }
    // Address and length of the first and the last block, byte by byte.
    const uint8_t* first = block_at(file, 0);
    EXPECT_EQ(std::vector<uint8_t>(first + 3, first + 8),
              (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xF6, 0x01}));
    // The last block starts at 0x10000 + 130 * 502 = 0x1FEEC, sent as EC FE 01, and its length 276
    // = 0x114 is sent as 14 01.
    const uint8_t* last = block_at(file, 130);
    EXPECT_EQ(std::vector<uint8_t>(last + 3, last + 8), (std::vector<uint8_t>{0xEC, 0xFE, 0x01, 0x14, 0x01}));
    // Data ends at 8 + 276 = 284. The filler of a data block is 0xFF, while the byte write blocks
    // are filled with 0x00.
    EXPECT_TRUE(all_equal(last + 284, last + 510, 0xFF));
}

TEST_F(BusBlocks, PieceBoundaryAt502Bytes)
{
    std::vector<uint8_t> data = test_bytes(503, 9);
    ASSERT_TRUE(cmd_write_data(0, data.data(), 502));
    std::vector<uint8_t> file = adapter.command_file();
    ASSERT_EQ(file.size(), 512u);
    expect_framed(file, 0);
    // A piece of 502 bytes ends at 8 + 502 = 510, right where the CRC begins, so this block has no
    // filler at all.
    EXPECT_TRUE(std::equal(&file[8], &file[510], data.begin()));

    // A larger write before must leave nothing behind in the filler.
    std::vector<uint8_t> zeros(65536, 0x00);
    // Zeros are used because a leftover 0x00 stands out against the expected 0xFF filler.
    ASSERT_TRUE(cmd_write_data(0, zeros.data(), 65536));
    ASSERT_TRUE(cmd_write_data(0x200000, data.data(), 503));
    file = adapter.command_file();
    ASSERT_EQ(file.size(), 1024u);
    expect_framed(file, 0);
    expect_framed(file, 1);
    const uint8_t* second = block_at(file, 1);
    // 503 bytes split into 502 and 1, so the second block starts at 0x200000 + 502 = 0x2001F6 and
    // has a length of 1.
    EXPECT_EQ(second[3] | second[4] << 8 | second[5] << 16, 0x200000 + 502);
    EXPECT_EQ(second[6], 1);
    EXPECT_EQ(second[7], 0);
    EXPECT_EQ(second[8], data[502]);
    EXPECT_TRUE(all_equal(second + 9, second + 510, 0xFF));
}

TEST_F(BusBlocks, WriteDataLimits)
{
    // One byte more than the limit is allocated, so that even the refused call below is given a
    // buffer as long as it claims.
    std::vector<uint8_t> data = test_bytes(max_write_data_length + 1, 5);
    // Writing nothing is a success, yet it still replaces the command file with an empty one.
    ASSERT_TRUE(cmd_write_data(0, data.data(), 0));
    EXPECT_TRUE(adapter.command_file_exists());
    EXPECT_TRUE(adapter.command_file().empty());

    // A negative length counts as nothing to write and succeeds, unlike in send_command_blocks,
    // which refuses a negative size.
    ASSERT_TRUE(cmd_write_data(0, data.data(), -5));
    EXPECT_TRUE(adapter.command_file().empty());

    ASSERT_TRUE(cmd_write_data(0, data.data(), max_write_data_length));
    std::vector<uint8_t> file = adapter.command_file();
    ASSERT_EQ(file.size(), write_buffer_size);
    expect_framed(file, 6143);
    const uint8_t* last = block_at(file, 6143);
    EXPECT_EQ(last[6] | last[7] << 8, 502);
    // Blocks count from 0, so 6143 * 502 = 3083786 data bytes come before this one.
    EXPECT_TRUE(std::equal(last + 8, last + 510, data.begin() + 6143 * 502));

    // One byte more does not fit the buffer: refused, the file stays.
    EXPECT_FALSE(cmd_write_data(0, data.data(), max_write_data_length + 1));
    EXPECT_EQ(adapter.command_file().size(), write_buffer_size);
}

TEST_F(BusBlocks, WriteSequenceIsOneFileOfNBlocks)
{
    const uint32_t addresses[11] = {0x5555,   0x2AAA,   0x5555,   0x5555, 0x2AAA, 0x1F0000,
                                    0x205555, 0x202AAA, 0x205555, 0x0,    0x1};
    const uint8_t bytes[11] = {0xAA, 0x55, 0x80, 0xAA, 0x55, 0x30, 0xAA, 0x55, 0x90, 0xF0, 0xF0};
    // Each pair becomes a whole block of its own, so 9 pairs make 9 * 512 = 4608 bytes. The order
    // of the blocks must be that of the pairs.
    ASSERT_TRUE(cmd_write_sequence(addresses, bytes, 9));
    std::vector<uint8_t> file = adapter.command_file();
    ASSERT_EQ(file.size(), 4608u);
    for (size_t i = 0; i < 9; ++i) {
        expect_framed(file, i);
        const uint8_t* b = block_at(file, i);
        EXPECT_EQ(b[1], 0x08);
        EXPECT_EQ(b[2], 0x02);
        EXPECT_EQ(static_cast<uint32_t>(b[3] | b[4] << 8 | b[5] << 16), addresses[i]) << i;
        EXPECT_EQ(b[6], bytes[i]) << i;
        EXPECT_TRUE(all_equal(b + 7, b + 510, 0x00)) << i;
    }

    ASSERT_TRUE(cmd_write_sequence(addresses, bytes, 10));
    EXPECT_EQ(adapter.command_file().size(), 5120u);

    // More pairs than the block buffer holds: refused, nothing sent.
    EXPECT_FALSE(cmd_write_sequence(addresses, bytes, 11));
    EXPECT_EQ(adapter.command_file().size(), 5120u);

    // An empty sequence succeeds and truncates the file, while the refused one above left its 5120
    // bytes in place.
    ASSERT_TRUE(cmd_write_sequence(addresses, bytes, 0));
    EXPECT_TRUE(adapter.command_file_exists());
    EXPECT_TRUE(adapter.command_file().empty());
}

TEST_F(BusBlocks, ResultFilesAreReadFromTheAdapterVolume)
{
    std::vector<uint8_t> window = test_bytes(16384, 2);
    ASSERT_TRUE(write_file(adapter.path(window_file_name), window));
    std::vector<uint8_t> buf(4096 + 8, 0xEE);
    // The arguments are destination, length and offset in the window file. The read covers bytes
    // 8192 to 12287 of 16384, so the end of the file does not cut it short.
    EXPECT_EQ(read_cart_window(buf.data() + 4, 4096, 8192), 4096);
    EXPECT_TRUE(std::equal(buf.begin() + 4, buf.begin() + 4 + 4096, window.begin() + 8192));

    std::vector<uint8_t> status(1024);
    EXPECT_EQ(read_status_file(status.data(), 1024), 1024);
}

TEST_F(BusBlocks, BothChipsEraseCyclesFitOneWrite)
{
    // The arrays hold 21 entries; a max_cycle_batch above 21 would make the full batch below read
    // past their end.
    std::vector<uint32_t> addresses(21);
    std::vector<uint8_t> bytes(21);
    for (size_t i = 0; i < addresses.size(); ++i) {
        // i / 9 moves every ninth entry on to the next 0x200000: entry 8 gets 0x000008 and entry 9
        // gets 0x200009. No two entries are alike, so swapped blocks would be noticed.
        addresses[i] = 0x200000 * (i / 9) + static_cast<uint32_t>(i);
        bytes[i] = static_cast<uint8_t>(0xA0 + i);
    }
    // 18 cycles are more than cmd_write_sequence takes, whose limit is 10 pairs.
    ASSERT_TRUE(cmd_write_cycles(addresses.data(), bytes.data(), 18));
    std::vector<uint8_t> file = adapter.command_file();
    ASSERT_EQ(file.size(), 18u * 512);
    for (size_t i = 0; i < 18; ++i) {
        expect_framed(file, i);
        const uint8_t* b = block_at(file, i);
        EXPECT_EQ(b[2], 0x02);
        EXPECT_EQ(static_cast<uint32_t>(b[3] | b[4] << 8 | b[5] << 16), addresses[i]) << i;
        EXPECT_EQ(b[6], bytes[i]) << i;
    }

    ASSERT_TRUE(cmd_write_cycles(addresses.data(), bytes.data(), max_cycle_batch));
    EXPECT_EQ(adapter.command_file().size(), 512u * max_cycle_batch);
    EXPECT_FALSE(cmd_write_cycles(addresses.data(), bytes.data(), max_cycle_batch + 1));
    EXPECT_EQ(adapter.command_file().size(), 512u * max_cycle_batch);
}

TEST_F(BusBlocks, PiecesCarryTheirOwnAddressesInOneWrite)
{
    const std::vector<uint8_t> data = test_bytes(2048, 4);
    // The source pointers are as unrelated as the addresses, so a block that simply carried on
    // from the previous piece would hold the wrong data.
    const DataPiece pieces[] = {
        {0x000000, data.data(), 502},
        {0x010000, data.data() + 600, 1},     // far from the first
        {0x3FFF00, data.data() + 1000, 256},  // in the second chip
    };
    ASSERT_TRUE(cmd_write_pieces(pieces, 3));
    std::vector<uint8_t> file = adapter.command_file();
    ASSERT_EQ(file.size(), 3u * 512);
    for (size_t k = 0; k < 3; ++k) {
        expect_framed(file, k);
        const uint8_t* b = block_at(file, k);
        const size_t length = static_cast<size_t>(pieces[k].length);
        EXPECT_EQ(b[1], 0x08);
        EXPECT_EQ(b[2], 0x04);
        EXPECT_EQ(static_cast<uint32_t>(b[3] | b[4] << 8 | b[5] << 16), pieces[k].address) << k;
        EXPECT_EQ(static_cast<size_t>(b[6] | b[7] << 8), length) << k;
        EXPECT_TRUE(std::equal(b + 8, b + 8 + length, pieces[k].data)) << k;
        EXPECT_TRUE(all_equal(b + 8 + length, b + 510, 0xFF)) << k;
    }

    // A piece no block can carry: refused, the file stays.
    const DataPiece empty[] = {{0, data.data(), 502}, {600, data.data(), 0}};
    const DataPiece too_long[] = {{0, data.data(), 503}};
    // The first piece is valid by itself, but one bad piece refuses the whole batch. A piece of
    // 503 bytes is not split either, as cmd_write_data would do.
    EXPECT_FALSE(cmd_write_pieces(empty, 2));
    EXPECT_FALSE(cmd_write_pieces(too_long, 1));
    EXPECT_EQ(adapter.command_file().size(), 3u * 512);
}
