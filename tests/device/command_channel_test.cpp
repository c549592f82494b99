// The block checksum and the command file as it lands on the volume.
#include "support/adapter_folder.h"

#include "device/bus.h"
#include "device/channel.h"
#include "device/discovery.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

TEST(Crc16, CheckValueOverTheFirstLengthMinusTwoBytes)
{
    // 0x31C3 is the known check value of CRC-16/XMODEM for the text "123456789". The length passed
    // counts the two CRC bytes at the end, so 11 covers the 9 digits and the 0xEE bytes must have
    // no influence.
    const uint8_t data[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0xEE, 0xEE};
    EXPECT_EQ(crc16_block(data, 11), 0x31C3);
    EXPECT_EQ(crc16_block(data, 2), 0);
    // Length 0 leaves minus two bytes to cover, which must count as none and not wrap to a huge
    // number.
    EXPECT_EQ(crc16_block(data, 0), 0);
}

TEST(Crc16, TableMatchesTheBitwiseDefinition)
{
    // The seed is fixed and the standard defines the output of mt19937, so each run checks the
    // same bytes.
    std::mt19937 gen(7);
    std::vector<uint8_t> data(4096);
    for (auto& b : data)
        b = static_cast<uint8_t>(gen());
    // 3 is the shortest length that covers a byte, and 512 is that of a command block, covering
    // 510.
    for (int length : {3, 4, 100, 512, 4096})
        EXPECT_EQ(crc16_block(data.data(), length), reference_crc16(data.data(), length - 2)) << length;
}

TEST(CommandChannel, ZeroBlockIsFramedInPlaceAndWritten)
{
    AdapterFolder adapter;
    ASSERT_TRUE(adapter.found);
    uint8_t block[512] = {};
    ASSERT_TRUE(send_command_blocks(block, 512));
    EXPECT_EQ(block[0], 0x5A);
    EXPECT_EQ(block[510], 0x0A);
    // The CRC starts from 0, and zeros alone would keep it 0. That it is not 0 here shows that the
    // 'Z' is put in before the CRC is computed.
    EXPECT_EQ(block[511], 0xCA);
    std::vector<uint8_t> file = adapter.command_file();
    ASSERT_EQ(file.size(), 512u);
    EXPECT_EQ(0, std::memcmp(file.data(), block, 512));
}

TEST(CommandChannel, EachBatchReplacesTheWholeFile)
{
    AdapterFolder adapter;
    ASSERT_TRUE(adapter.found);
    std::vector<uint8_t> three(1536, 0x11);
    ASSERT_TRUE(send_command_blocks(three.data(), 1536));
    std::vector<uint8_t> file = adapter.command_file();
    ASSERT_EQ(file.size(), 1536u);
    for (size_t i = 0; i < 3; ++i)
        expect_framed(file, i);
    EXPECT_EQ(file[1], 0x11);

    // This batch is shorter than the one before, so writing over the old file without truncating
    // it would leave 1536 bytes.
    std::vector<uint8_t> one(512, 0x22);
    ASSERT_TRUE(send_command_blocks(one.data(), 512));
    file = adapter.command_file();
    ASSERT_EQ(file.size(), 512u);
    EXPECT_EQ(file[1], 0x22);

    // The empty batch still truncates the file.
    ASSERT_TRUE(send_command_blocks(one.data(), 0));
    EXPECT_TRUE(adapter.command_file_exists());
    EXPECT_TRUE(adapter.command_file().empty());
}

TEST(CommandChannel, PartialRecordIsRefusedAndNothingWritten)
{
    AdapterFolder adapter;
    ASSERT_TRUE(adapter.found);
    std::vector<uint8_t> buf(1024, 0x33);
    ASSERT_TRUE(send_command_blocks(buf.data(), 512));
    std::vector<uint8_t> before = adapter.command_file();

    std::vector<uint8_t> guarded(1024, 0x44);
    // Framing happens in the caller's buffer, so the size has to be checked before the first block
    // is framed, although 700 bytes do contain one whole block. -512 is a multiple of 512 and
    // needs the check of its sign.
    EXPECT_FALSE(send_command_blocks(guarded.data(), 700));
    EXPECT_FALSE(send_command_blocks(guarded.data(), -512));
    EXPECT_EQ(adapter.command_file(), before);
    // Nothing beyond the batch was touched either.
    EXPECT_EQ(guarded, std::vector<uint8_t>(1024, 0x44));
}

TEST(CommandChannel, FailureIsReportedWhenTheVolumeHasGone)
{
    AdapterFolder adapter;
    ASSERT_TRUE(adapter.found);
    std::string root = device_root;
    // Nothing creates this folder, so opening files under it fails. The calls report that in their
    // own ways: false, ok set to false, or a count of 0.
    device_root = adapter.dir.file("unplugged");
    uint8_t block[512] = {};
    EXPECT_FALSE(send_command_blocks(block, 512));
    EXPECT_FALSE(cmd_write_byte(0x5555, 0xAA));
    bool ok = true;
    cmd_read_byte(0, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(cmd_fetch_key_block(block), 0);
    // device_root is a global that other tests in the same process use too, so it is put back.
    device_root = root;
}

TEST(CommandChannel, NothingIsWrittenBeforeAnAdapterWasFound)
{
    std::string saved = device_root;
    device_root.clear();
    uint8_t block[512] = {};
    EXPECT_FALSE(send_command_blocks(block, 512));
    device_root = saved;
}
