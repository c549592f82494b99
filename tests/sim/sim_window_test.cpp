// The window's first read in the second chip, as a real adapter may serve
// it: the previous read's bytes, with no sign that they are stale.
#include "sim_drive.h"

#include "host/host.h"
#include "support/test_bytes.h"

#include <memory>

namespace {

class SimWindow : public SimTest {
protected:
    void SetUp() override
    {
        insert();
        adapter().stale_second_chip_read = true;
        memory = test_bytes(0x400000, 9);
        adapter().load_memory(memory.data(), memory.size());
    }

    // One read call on DUMP.ROM, as the host layer makes it.
    std::vector<uint8_t> read_call(uint64_t offset, size_t n)
    {
        std::unique_ptr<host::File> f = host::current().open_uncached(path("DUMP.ROM"), offset, nullptr);
        EXPECT_TRUE(f);
        std::vector<uint8_t> buf(n, 0xEE);
        buf.resize(f ? f->read(buf.data(), n) : 0);
        return buf;
    }

    std::vector<uint8_t> cart(uint32_t at, size_t n) const
    {
        return std::vector<uint8_t>(memory.begin() + at, memory.begin() + at + n);
    }

    std::vector<uint8_t> memory;
};

TEST_F(SimWindow, OnByDefault)
{
    EXPECT_TRUE(sim::Adapter().stale_second_chip_read);
}

TEST_F(SimWindow, FirstReadInTheSecondChipRepeatsThePreviousRead)
{
    const std::vector<uint8_t> before = read_call(0x1000, 512);
    EXPECT_EQ(before, cart(0x1000, 512));
    // Longer than the previous read: its bytes again and again.
    std::vector<uint8_t> stale;
    for (int i = 0; i < 4; ++i)
        stale.insert(stale.end(), before.begin(), before.end());
    EXPECT_EQ(read_call(0x200000, 2048), stale);
    // The window is there now.
    EXPECT_EQ(read_call(0x200000, 2048), cart(0x200000, 2048));
    EXPECT_EQ(read_call(0x3FF000, 1024), cart(0x3FF000, 1024));
    // Back below and up again: stale again.
    const std::vector<uint8_t> low = read_call(0, 1024);
    EXPECT_EQ(read_call(0x300000, 1024), low);
}

TEST_F(SimWindow, ReadThatStraddlesTheBoundaryIsStaleAboveIt)
{
    const std::vector<uint8_t> before = read_call(0x8000, 1024);
    const std::vector<uint8_t> got = read_call(0x1FFE00, 1024);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 512), cart(0x1FFE00, 512));
    EXPECT_EQ(std::vector<uint8_t>(got.begin() + 512, got.end()),
              std::vector<uint8_t>(before.begin(), before.begin() + 512));
    EXPECT_EQ(read_call(0x200000, 1024), cart(0x200000, 1024));
}

TEST_F(SimWindow, BeforeAnyReadTheWindowIsInChip0)
{
    EXPECT_EQ(read_call(0x200000, 1024), std::vector<uint8_t>(1024, 0x00));
    EXPECT_EQ(read_call(0x200000, 1024), cart(0x200000, 1024));
}

TEST_F(SimWindow, OnlyReadsThatDeliverMoveTheWindow)
{
    read_call(0x200000, 1024);
    // Status reads and command batches leave the window where it is.
    status(1024);
    cycles({{0x5555, 0xF0}});
    read_byte(0x10);
    EXPECT_EQ(read_call(0x200400, 1024), cart(0x200400, 1024));
    // A read that delivers nothing does not move it either.
    adapter().faults.short_read_at = 0x100000;
    EXPECT_TRUE(read_call(0x100000, 1024).empty());
    adapter().faults.short_read_at = -1;
    EXPECT_EQ(read_call(0x200000, 1024), cart(0x200000, 1024));
}

TEST_F(SimWindow, OffForThePlainCase)
{
    adapter().stale_second_chip_read = false;
    read_call(0, 1024);
    EXPECT_EQ(read_call(0x200000, 1024), cart(0x200000, 1024));
}

}  // namespace
