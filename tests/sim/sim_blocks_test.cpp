// How the adapter checks and carries out command batches.
#include "sim_drive.h"

#include "device/bus.h"
#include "sim/block_check.h"

#include <cstring>

// The nine digits are the usual check input for CRC-16/XMODEM. The second sum runs over 510 bytes
// because the last two of a 512-byte block hold the CRC itself.
TEST(SimBlockCheck, CrcIsXmodem)
{
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(sim::xmodem_crc(check, sizeof check), 0x31C3);
    uint8_t block[510] = {'Z'};
    EXPECT_EQ(sim::xmodem_crc(block, sizeof block), 0x0ACA);
}

class SimBlocks : public SimTest {
protected:
    void SetUp() override { insert(); }

    // A data write of n bytes of value at address, framed by hand.
    static std::vector<uint8_t> data_block(uint32_t address, uint16_t n, uint8_t value)
    {
        // The length goes in low byte first: 503 is 0x01F7, so 0xF7 then 0x01. The block is not
        // sealed yet; the caller does that once it is complete.
        std::vector<uint8_t> b = raw_block(0x08, 0x04, address);
        b[6] = uint8_t(n);
        b[7] = uint8_t(n >> 8);
        std::memset(b.data() + 8, 0xFF, 502);
        // The payload is bytes 8 to 509. A length above 502 still goes into the header, but the
        // fill stops there so as not to run over the CRC and past the end of the block.
        std::memset(b.data() + 8, value, std::min<size_t>(n, 502));
        return b;
    }
};

TEST_F(SimBlocks, DeviceLinkBlocksAreAccepted)
{
    const uint8_t data[600] = {};
    ASSERT_TRUE(cmd_write_byte(0x5555, 0xF0));
    ASSERT_TRUE(cmd_write_data(0x1000, data, sizeof data));
    ASSERT_TRUE(cmd_bus_op1());
    const sim::Counters c = adapter().counters();
    // One block for the single byte, two for 600 bytes (502 + 98) and one for the bus operation.
    EXPECT_EQ(c.blocks_received, 4);
    EXPECT_EQ(c.blocks_refused, 0);
    EXPECT_EQ(adapter().memory()[0x1000], 0x00);
    EXPECT_EQ(adapter().memory()[0x1000 + 599], 0x00);
    EXPECT_EQ(adapter().memory()[0x1000 + 600], 0xFF);
}

// Without resealing, a spoilt field would be refused for its CRC already, and the test would say
// nothing about the field's own check.
struct BadBlock {
    const char* name;
    void (*spoil)(std::vector<uint8_t>& block);  // applied after sealing
    bool reseal;                                 // CRC made to match the spoilt block
};

const BadBlock bad_blocks[] = {
    {"wrong CRC", [](std::vector<uint8_t>& b) { b[511] ^= 0x01; }, false},
    {"payload changed after sealing", [](std::vector<uint8_t>& b) { b[300] ^= 0x80; }, false},
    {"signature not Z", [](std::vector<uint8_t>& b) { b[0] = 'Y'; }, true},
    {"length 0",
     [](std::vector<uint8_t>& b) {
         b[6] = 0;
         b[7] = 0;
     },
     true},
    {"length 503",
     [](std::vector<uint8_t>& b) {
         b[6] = 0xF7;
         b[7] = 0x01;
     },
     true},
    {"unknown opcode", [](std::vector<uint8_t>& b) { b[2] = 0x05; }, true},
    {"unknown group", [](std::vector<uint8_t>& b) { b[1] = 0x09; }, true},
};

TEST_F(SimBlocks, BadBlocksAreRefusedAndCountedNeverExecuted)
{
    for (const BadBlock& c : bad_blocks) {
        SCOPED_TRACE(c.name);
        // A fresh cartridge each round: the counts are compared as exact numbers and both
        // addresses must start out erased.
        insert();
        adapter().trace_enabled = true;
        std::vector<uint8_t> bad = data_block(0x100, 16, 0x00);
        seal(bad);
        c.spoil(bad);
        if (c.reseal) {
            const uint16_t crc = sim::xmodem_crc(bad.data(), 510);
            // High byte first, the other way round from the length field.
            bad[510] = uint8_t(crc >> 8);
            bad[511] = uint8_t(crc);
        }
        // A good block after the bad one still runs.
        std::vector<uint8_t> good = data_block(0x200, 16, 0x00);
        seal(good);
        std::vector<uint8_t> batch;
        append(batch, bad);
        append(batch, good);
        // The write as a whole is taken, all 1024 bytes; the refusal shows just in the counters
        // and the trace.
        EXPECT_EQ(send_raw(batch), 1024);

        const sim::Counters n = adapter().counters();
        EXPECT_EQ(n.blocks_received, 2);
        EXPECT_EQ(n.blocks_refused, 1);
        ASSERT_EQ(adapter().trace().size(), 2u);
        EXPECT_TRUE(adapter().trace()[0].refused);
        EXPECT_FALSE(adapter().trace()[1].refused);
        EXPECT_EQ(adapter().memory()[0x100], 0xFF);
        EXPECT_EQ(adapter().memory()[0x200], 0x00);
    }
}

TEST_F(SimBlocks, IncompleteBatchIsRefusedWhole)
{
    std::vector<uint8_t> batch = data_block(0x100, 16, 0x00);
    seal(batch);
    // 612 bytes are one whole block and 100 bytes of a second. Both count as refused, although the
    // first is sealed and would run by itself.
    batch.resize(512 + 100, 0);
    send_raw(batch);
    const sim::Counters n = adapter().counters();
    EXPECT_EQ(n.blocks_received, 2);
    EXPECT_EQ(n.blocks_refused, 2);
    EXPECT_EQ(adapter().memory()[0x100], 0xFF);
}

TEST_F(SimBlocks, BlocksRunInTheOrderTheyArrive)
{
    std::vector<uint8_t> batch;
    append(batch, raw_block(0x08, 0x03, 0x300));  // before programming: erased
    append(batch, data_block(0x300, 1, 0x0F));
    append(batch, raw_block(0x08, 0x03, 0x300));  // after: the new byte
    seal(batch);
    send_raw(batch);
    // The status answers for the last read in the batch. Had both reads run before the
    // programming, this would be 0xFF.
    EXPECT_EQ(status(1024)[0], 0x0F);
}

TEST_F(SimBlocks, StatusAnswers)
{
    adapter().load_memory(std::vector<uint8_t>{0xA5}.data(), 1, 0x1234);
    uint8_t key_block[2048];
    // Filled with non-zero bytes, so the zeros expected after the 8 key bytes must come from the
    // adapter.
    std::memset(key_block, 0xEE, sizeof key_block);
    ASSERT_EQ(cmd_fetch_key_block(key_block), 2048);
    EXPECT_EQ(0, std::memcmp(key_block, adapter().key, 8));
    for (int i = 8; i < 2048; ++i)
        ASSERT_EQ(key_block[i], 0) << i;

    EXPECT_EQ(read_byte(0x1234), 0xA5);
    const std::vector<uint8_t> s = status(1024);
    ASSERT_EQ(s.size(), 1024u);
    for (int i = 1; i < 1024; ++i)
        ASSERT_EQ(s[i], 0) << i;

    // Bus op 1 is taken and changes nothing.
    ASSERT_TRUE(cmd_bus_op1());
    EXPECT_EQ(status(1024), s);
    EXPECT_EQ(adapter().counters().blocks_refused, 0);
}

TEST_F(SimBlocks, EmptyBatchIsAWriteWithoutBlocks)
{
    EXPECT_EQ(send_raw({}), 0);
    EXPECT_EQ(adapter().counters().command_writes, 1);
    EXPECT_EQ(adapter().counters().blocks_received, 0);
}
