// The flash chips' command state machines, erase and programming, the
// header decryption, and retail cartridges.
#include "sim_drive.h"

#include "cipher/scramble.h"
#include "device/bus.h"
#include "support/test_bytes.h"

#include <array>
#include <cstring>
#include <thread>

namespace {

// The three cycles that give a chip a command: two unlock writes, then the command byte. The base,
// 0 or 0x200000, picks the chip.
std::vector<Cycle> unlock(uint32_t base, uint8_t command)
{
    return {{base + 0x5555, 0xAA}, {base + 0x2AAA, 0x55}, {base + 0x5555, command}};
}

}  // namespace

class SimChips : public SimTest {
protected:
    void SetUp() override { start(sim::CartConfig{}); }

    // Puts in a fresh cartridge and fills it with a known pattern. The insert comes first because
    // the length of the pattern follows the cartridge's memory. Afterwards image is what unchanged
    // memory must look like.
    void start(const sim::CartConfig& cart)
    {
        insert(cart);
        image = test_bytes(adapter().memory().size(), 3, true);
        adapter().load_memory(image.data(), image.size());
    }

    void command(uint32_t base, uint8_t byte)
    {
        const auto c = unlock(base, byte);
        cycles({c[0], c[1], c[2]});
    }

    // An erase needs the unlock twice, around 0x80, and then 0x30 written at an address in the
    // sector. That address must lie in the chip that base selects.
    void start_erase(uint32_t base, uint32_t sector)
    {
        cycles({{base + 0x5555, 0xAA},
                {base + 0x2AAA, 0x55},
                {base + 0x5555, 0x80},
                {base + 0x5555, 0xAA},
                {base + 0x2AAA, 0x55},
                {sector, 0x30}});
    }

    // Toggle polling with a bound; the number of reads, -1 when the chip
    // never settled.
    int poll(uint32_t address, int limit = 200)
    {
        // While the chip erases, one status bit flips on each read, so two equal reads in a row
        // mean it has finished. An idle chip gives 2, and the default limit allows 100 pairs.
        for (int reads = 2; reads <= limit; reads += 2)
            if (read_byte(address) == read_byte(address))
                return reads;
        return -1;
    }

    // The id repeats every four bytes, so the offset must be a multiple of four for the pattern to
    // line up.
    bool shows_id(uint32_t offset, const uint8_t id[4])
    {
        const std::vector<uint8_t> w = window(offset, 1024);
        // A short or failed read must count as a mismatch; the loop alone would pass an empty
        // window.
        if (w.size() != 1024)
            return false;
        for (size_t i = 0; i < w.size(); ++i)
            if (w[i] != id[i % 4])
                return false;
        return true;
    }

    // Compares with image, so it holds only for an offset with 1024 bytes of memory behind it that
    // the test has not changed.
    bool shows_data(uint32_t offset)
    {
        const std::vector<uint8_t> w = window(offset, 1024);
        return w == std::vector<uint8_t>(image.begin() + offset, image.begin() + offset + 1024);
    }

    std::vector<uint8_t> image;
    // Manufacturer, device, the sector's protection (0x00 here, 0x01 on a protected retail chip)
    // and a fourth byte that differs between flash cartridges.
    const uint8_t flash_id[4] = {0x98, 0x2F, 0x00, 0x85};
};

TEST_F(SimChips, AutoselectAnswersInGroupsOfFourAcrossTheChip)
{
    command(0, 0x90);
    EXPECT_TRUE(shows_id(0, flash_id));
    EXPECT_TRUE(shows_id(0x1FF000, flash_id));
    // 0x12343 leaves 3 when divided by 4, so it shows the fourth id byte.
    EXPECT_EQ(read_byte(0x12343), 0x85);
    EXPECT_TRUE(shows_data(0x200000));  // chip 1 untouched

    command(0, 0xF0);
    EXPECT_TRUE(shows_data(0));
}

TEST_F(SimChips, SecondChipTakesCyclesOnlyAtItsOwnBase)
{
    // Chip 0's addresses and near misses leave chip 1 in read mode.
    cycles({{0x215555, 0xAA}, {0x212AAA, 0x55}, {0x215555, 0x90}});
    // The batch above has the right low 16 bits but lies 0x10000 too high; this one misses the
    // first unlock address by one. The chip has to compare the whole offset.
    cycles({{0x205554, 0xAA}, {0x202AAA, 0x55}, {0x205554, 0x90}});
    EXPECT_TRUE(shows_data(0x200000));
    command(0x200000, 0x90);
    EXPECT_TRUE(shows_id(0x200000, flash_id));
    EXPECT_TRUE(shows_id(0x3FFC00, flash_id));
    EXPECT_TRUE(shows_data(0));
    EXPECT_FALSE(adapter().chip_in_autoselect(0));
    EXPECT_TRUE(adapter().chip_in_autoselect(1));
}

// A run of cycles, the mode the chip is in before it, and the mode it must be in afterwards.
struct Sequence {
    const char* name;
    bool from_autoselect;
    std::vector<Cycle> cycles;
    bool autoselect_after;
};

TEST_F(SimChips, BrokenSequencesReturnToTheModeTheyStartedIn)
{
    // A broken or unknown sequence keeps the mode, so the chip stays in autoselect if it was
    // there. Only 0xF0 leads back to read mode, at any address and even in the middle of a
    // sequence. A command byte without the unlock does nothing.
    const Sequence cases[] = {
        {"wrong second unlock", false, {{0x5555, 0xAA}, {0x2AAA, 0x54}, {0x5555, 0x90}}, false},
        {"wrong command address", false, {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5554, 0x90}}, false},
        {"unknown command", true, {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x77}}, true},
        {"erase setup broken",
         true,
         {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAB, 0x55}},
         true},
        {"bare reset in autoselect", true, {{0x1234, 0xF0}}, false},
        {"bare reset mid-sequence", true, {{0x5555, 0xAA}, {0x1234, 0xF0}}, false},
        {"reset command", true, unlock(0, 0xF0), false},
        {"plain write in read mode", false, {{0x1234, 0x90}}, false},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.name);
        // A new cartridge for each case, so no mode or half-finished sequence carries over.
        start(sim::CartConfig{});
        if (c.from_autoselect)
            command(0, 0x90);
        std::vector<uint32_t> a;
        std::vector<uint8_t> b;
        for (const Cycle& x : c.cycles) {
            a.push_back(x.first);
            b.push_back(x.second);
        }
        ASSERT_TRUE(cmd_write_sequence(a.data(), b.data(), int(a.size())));
        EXPECT_EQ(adapter().chip_in_autoselect(0), c.autoselect_after);
        EXPECT_FALSE(adapter().chip_erasing(0));
        // In autoselect the window shows the id, so the data can be compared only in read mode.
        if (!c.autoselect_after) {
            EXPECT_TRUE(shows_data(0));
        }
        // A complete sequence after the broken one is understood.
        command(0, 0x90);
        EXPECT_TRUE(shows_id(0, flash_id));
    }
}

TEST_F(SimChips, SectorEraseTogglesIgnoresCommandsAndEndsErased)
{
    start_erase(0, 0x10000);
    ASSERT_TRUE(adapter().chip_erasing(0));

    const uint8_t first = read_byte(0), second = read_byte(0);
    EXPECT_EQ(first ^ second, 0x40);  // only DQ6 differs
    // The window shows the status byte, not data.
    const std::vector<uint8_t> w = window(0x10000, 1024);
    // Bit 6 is masked out because it may have flipped between the reads.
    EXPECT_EQ(w[0] & ~0x40, first & ~0x40);

    // Every command is ignored, reset included, and programming is refused.
    cycles({{0x5555, 0xF0}});
    command(0, 0xF0);
    command(0, 0x90);
    const uint8_t zeros[16] = {};
    // The call succeeds because the adapter has sent the bytes; only the memory shows that the
    // chip refused them.
    ASSERT_TRUE(cmd_write_data(0x30000, zeros, sizeof zeros));
    EXPECT_TRUE(adapter().chip_erasing(0));
    EXPECT_EQ(adapter().memory()[0x30000], image[0x30000]);

    // Chip 1 goes on working meanwhile.
    ASSERT_TRUE(cmd_write_data(0x230000, zeros, sizeof zeros));
    EXPECT_EQ(adapter().memory()[0x230000], 0x00);

    // Polled at address 0, outside the sector being erased: the status shows anywhere in the busy
    // chip.
    EXPECT_GT(poll(0), 0);
    EXPECT_FALSE(adapter().chip_erasing(0));
    // The 0x90 sent during the erase was dropped, not kept for later.
    EXPECT_FALSE(adapter().chip_in_autoselect(0));
    const std::vector<uint8_t>& m = adapter().memory();
    for (uint32_t a = 0x10000; a < 0x20000; ++a)
        ASSERT_EQ(m[a], 0xFF) << std::hex << a;
    // The bytes just below and just above the sector must have survived.
    EXPECT_EQ(m[0xFFFF], image[0xFFFF]);
    EXPECT_EQ(m[0x20000], image[0x20000]);
    EXPECT_TRUE(shows_data(0));
    EXPECT_EQ(read_byte(0x10000), 0xFF);
}

TEST_F(SimChips, EraseTakesTheSectorHoldingTheAddress)
{
    struct Case {
        uint32_t address;  // anywhere in the sector
        uint32_t start;
        uint32_t size;
        int index;  // in the counters' sector_erases
    };
    // Each chip has 35 sectors, so chip 1 starts at index 35. 0x3F1000 is in the 32 KiB sector at
    // 0x1F0000 of chip 1, number 31 there: 35 + 31 = 66.
    const Case cases[] = {
        {0x000000, 0x000000, 0x10000, 0},  {0x1E8000, 0x1E0000, 0x10000, 30},
        {0x1F7FFF, 0x1F0000, 0x8000, 31},  {0x1F8000, 0x1F8000, 0x2000, 32},
        {0x1FB123, 0x1FA000, 0x2000, 33},  {0x1FC000, 0x1FC000, 0x4000, 34},
        {0x200000, 0x200000, 0x10000, 35}, {0x3F1000, 0x3F0000, 0x8000, 66},
        {0x3FFFFF, 0x3FC000, 0x4000, 69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.address));
        start(sim::CartConfig{});
        // Bit 21 of the address tells the chips apart.
        const uint32_t base = c.address & 0x200000;
        start_erase(base, c.address);
        ASSERT_GT(poll(base), 0);
        const std::vector<uint8_t>& m = adapter().memory();
        for (uint32_t a = c.start; a < c.start + c.size; ++a)
            ASSERT_EQ(m[a], 0xFF) << std::hex << a;
        // The first sector has no byte before it and the last has none after it, so both neighbour
        // checks need a guard.
        if (c.start > 0) {
            EXPECT_EQ(m[c.start - 1], image[c.start - 1]);
        }
        if (c.start + c.size < m.size()) {
            EXPECT_EQ(m[c.start + c.size], image[c.start + c.size]);
        }
        // Comparing the whole array also catches an erase of another sector. It relies on start()
        // giving each case counters that begin at zero.
        std::array<long, 70> erases{};
        erases[size_t(c.index)] = 1;
        EXPECT_EQ(adapter().counters().sector_erases, erases);
    }
}

TEST_F(SimChips, OnlyStatusReadsMoveTheEraseOn)
{
    sim::CartConfig cart;
    // The number of status reads that still toggle before the erase is done.
    cart.erase_reads = 6;
    start(cart);
    start_erase(0, 0);
    // Window reads show the status too, but must not bring the erase nearer its end.
    for (int i = 0; i < 20; ++i)
        window(0, 4096);
    EXPECT_TRUE(adapter().chip_erasing(0));
    // Reads of the other chip do not count either.
    for (int i = 0; i < 20; ++i)
        read_byte(0x200000);
    EXPECT_TRUE(adapter().chip_erasing(0));
    EXPECT_EQ(poll(0), 8);  // six toggling reads, then two equal ones
}

TEST_F(SimChips, EraseThatNeverEnds)
{
    adapter().faults.erase_never_ends = true;
    start_erase(0x200000, 0x200000);
    uint8_t last = read_byte(0x200000);
    for (int i = 0; i < 200; ++i) {
        const uint8_t now = read_byte(0x200000);
        // Each read must differ from the one before in bit 6 and in nothing else.
        ASSERT_EQ(now ^ last, 0x40) << i;
        last = now;
    }
    EXPECT_TRUE(adapter().chip_erasing(1));
}

TEST_F(SimChips, EraseWithAMinimumTime)
{
    sim::CartConfig cart;
    // With no reads to wait for, the time alone decides when the erase ends.
    cart.erase_reads = 0;
    cart.erase_ms = 300;
    start(cart);
    start_erase(0, 0);
    // Must run within the 300 ms, while the chip still toggles.
    EXPECT_NE(read_byte(0), read_byte(0));
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    // Already the first pair is equal: the time passed without any read to drive it.
    EXPECT_EQ(poll(0), 2);
}

TEST_F(SimChips, ProgrammingOnlyClearsBitsAndOnlyInReadMode)
{
    adapter().load_memory(std::vector<uint8_t>{0xF0, 0xFF}.data(), 2, 0x4000);
    const uint8_t data[2] = {0x3C, 0x3C};
    ASSERT_TRUE(cmd_write_data(0x4000, data, 2));
    // Programming can only turn ones into zeros, so the result is old AND new: 0xF0 & 0x3C = 0x30.
    // The erased byte beside it takes 0x3C whole.
    EXPECT_EQ(adapter().memory()[0x4000], 0x30);
    EXPECT_EQ(adapter().memory()[0x4001], 0x3C);

    // In autoselect the chip takes no data, so the zero below must leave 0x3C in place.
    command(0, 0x90);
    const uint8_t zero = 0x00;
    ASSERT_TRUE(cmd_write_data(0x4001, &zero, 1));
    EXPECT_EQ(adapter().memory()[0x4001], 0x3C);
}

TEST_F(SimChips, WornCellKeepsItsStuckBits)
{
    // Bit 0 stuck at 1 at 0x1234, bit 7 stuck at 0 at 0x210000.
    struct Case {
        uint32_t at;
        uint8_t mask, bits;
        uint8_t after_erase, after_programming_0x00;
    } cases[] = {
        {0x1234, 0x01, 0x01, 0xFF, 0x01},
        {0x210000, 0x80, 0x00, 0x7F, 0x00},
    };
    // The bits in the mask read as given whatever is done to them: the first cell cannot go below
    // 0x01, the second cannot rise above 0x7F. The cell next to each must behave normally.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at));
        start(sim::CartConfig{});
        adapter().faults.stuck_at = c.at;
        adapter().faults.stuck_mask = c.mask;
        adapter().faults.stuck_bits = c.bits;
        const uint32_t base = c.at & 0x200000;
        start_erase(base, c.at);
        ASSERT_GT(poll(base), 0);
        EXPECT_EQ(adapter().memory()[c.at], c.after_erase);
        EXPECT_EQ(adapter().memory()[c.at + 1], 0xFF);
        const uint8_t zeros[2] = {0x00, 0x00};
        ASSERT_TRUE(cmd_write_data(c.at, zeros, 2));
        EXPECT_EQ(adapter().memory()[c.at], c.after_programming_0x00);
        EXPECT_EQ(adapter().memory()[c.at + 1], 0x00);
    }
}

// A weak cell keeps its bits at 1 through the programmings before the one
// it takes on, whether the same data is programmed again or the sector is
// erased in between; programmings that ask nothing of its bits do not count.
TEST_F(SimChips, WeakCellTakesItsBitsOnALaterProgramming)
{
    adapter().set_cart(sim::CartConfig{});  // erased
    constexpr uint32_t at = 0x210003;
    sim::Faults f;
    // Bits 7 and 0 (0x81) of this cell stay at 1 until the third programming that wants them
    // cleared.
    f.weak = {{at, 0x81, 3}};
    adapter().set_faults(f);
    // Written from at - 3, the four bytes end on the weak cell, so the first three show that its
    // neighbours take at once.
    const uint8_t zeros[4] = {0x00, 0x00, 0x00, 0x00};
    const uint8_t erased[4] = {0xFF, 0xFF, 0xFF, 0xFF};

    ASSERT_TRUE(cmd_write_data(at - 3, erased, 4));  // asks nothing of the cell
    ASSERT_TRUE(cmd_write_data(at - 3, zeros, 4));
    EXPECT_EQ(adapter().memory()[at], 0x81) << "the other bits take";
    EXPECT_EQ(adapter().memory()[at - 1], 0x00);
    ASSERT_TRUE(cmd_write_data(at - 3, zeros, 4));
    EXPECT_EQ(adapter().memory()[at], 0x81);
    // Two attempts counted: the write of 0xFF is left out, and the repeat counts although it
    // changed nothing.
    EXPECT_EQ(adapter().weak_cell_programmings(), std::vector<int>{2});

    // The erase brings the cell back to 0xFF but must not restart its count.
    start_erase(0x200000, 0x210000);
    ASSERT_GT(poll(0x200000), 0);
    EXPECT_EQ(adapter().memory()[at], 0xFF);
    ASSERT_TRUE(cmd_write_data(at - 3, zeros, 4));
    EXPECT_EQ(adapter().memory()[at], 0x00) << "the third programming takes, erase or not";
    EXPECT_EQ(adapter().weak_cell_programmings(), std::vector<int>{3});

    // set_faults counts afresh.
    adapter().set_faults(f);
    EXPECT_EQ(adapter().weak_cell_programmings(), std::vector<int>{0});
}

TEST_F(SimChips, HeaderIsDecryptedBlockByBlockWhenCoveredWhole)
{
    adapter().set_cart(sim::CartConfig{});  // erased
    std::vector<uint8_t> plain = test_bytes(1024, 9, true);
    std::vector<uint8_t> sent = plain;
    // Scrambled with the adapter's own key, so programming it through the chip must give back the
    // plain bytes.
    scramble_header(adapter().key, sent.data());
    ASSERT_TRUE(cmd_write_data(0, sent.data(), 1024));
    EXPECT_EQ(adapter().memory_copy(0, 1024), plain);

    // Bytes 4..23: block 0 is only partly covered and goes in as sent;
    // blocks 1 and 2 are decrypted.
    adapter().set_cart(sim::CartConfig{});
    // The blocks are 8 bytes long, so bytes 4 to 23 take in half of block 0 (0 to 7) and the whole
    // of blocks 1 (8 to 15) and 2 (16 to 23).
    ASSERT_TRUE(cmd_write_data(4, sent.data() + 4, 20));
    const std::vector<uint8_t> m = adapter().memory_copy(0, 32);
    EXPECT_EQ(std::vector<uint8_t>(m.begin(), m.begin() + 4), std::vector<uint8_t>(4, 0xFF));
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + 4, m.begin() + 8),
              std::vector<uint8_t>(sent.begin() + 4, sent.begin() + 8));
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + 8, m.begin() + 24),
              std::vector<uint8_t>(plain.begin() + 8, plain.begin() + 24));

    // Past byte 255 nothing is decrypted.
    adapter().set_cart(sim::CartConfig{});
    // Scrambled bytes sent just above the header must stay scrambled.
    ASSERT_TRUE(cmd_write_data(256, sent.data(), 16));
    EXPECT_EQ(adapter().memory_copy(256, 16), std::vector<uint8_t>(sent.begin(), sent.begin() + 16));
}

struct RetailCase {
    uint32_t size;
    uint8_t manufacturer;
    uint8_t device;
};

TEST_F(SimChips, RetailChipsMirrorAnswerAutoselectAndIgnoreWrites)
{
    const RetailCase cases[] = {{0x80000, 0x98, 0xAB}, {0x100000, 0x98, 0x2C}, {0x200000, 0xEC, 0x2F}};
    for (const RetailCase& c : cases) {
        SCOPED_TRACE(c.size);
        start(sim::retail_cart(c.size, c.manufacturer, c.device));
        ASSERT_EQ(adapter().memory().size(), c.size);
        const std::vector<uint8_t> head(image.begin(), image.begin() + 1024);
        // A chip smaller than 2 MiB repeats through that range: 0x80000 shows four times, 0x100000
        // twice, 0x200000 once.
        for (uint32_t at = 0; at < 0x200000; at += c.size)
            EXPECT_EQ(window(at, 1024), head) << at;
        EXPECT_EQ(window(0x200000, 1024), std::vector<uint8_t>(1024, 0xFF));
        EXPECT_EQ(window(0x3FFC00, 1024), std::vector<uint8_t>(1024, 0xFF));

        command(0, 0x90);
        // Every sector of a retail chip without save sectors is protected.
        const uint8_t id[4] = {c.manufacturer, c.device, 0x01, 0x00};
        EXPECT_TRUE(shows_id(0, id));
        // A reset at the second chip's base must not reach the first, which stays in autoselect.
        command(0x200000, 0xF0);  // nothing answers there
        EXPECT_TRUE(shows_id(0, id));
        command(0, 0xF0);
        EXPECT_EQ(window(0, 1024), head);

        start_erase(0, 0);
        // The first two reads are equal, so no erase ever began.
        EXPECT_EQ(poll(0), 2);
        const uint8_t zeros[64] = {};
        ASSERT_TRUE(cmd_write_data(0x400, zeros, sizeof zeros));
        // Neither the erase nor the programming changed a byte, although the adapter accepted
        // both.
        EXPECT_EQ(adapter().memory(), image);
    }
}

TEST_F(SimChips, OneChipFlashCartridgeHasNothingAboveItsChip)
{
    start(sim::one_chip_flash_cart(0x83));
    ASSERT_EQ(adapter().memory().size(), 0x200000u);
    EXPECT_EQ(window(0x200000, 1024), std::vector<uint8_t>(1024, 0xFF));
    command(0x200000, 0x90);  // nothing answers there
    EXPECT_EQ(window(0x200000, 1024), std::vector<uint8_t>(1024, 0xFF));
    start_erase(0x200000, 0x200000);
    EXPECT_FALSE(adapter().chip_erasing(1));
    const uint8_t zeros[64] = {};
    ASSERT_TRUE(cmd_write_data(0x200000, zeros, sizeof zeros));
    // Writes above the chip must be lost and not wrap round into chip 0.
    EXPECT_EQ(adapter().memory(), image);

    // Chip 0 is a flash chip like any other.
    command(0, 0x90);
    const uint8_t id[4] = {0x98, 0x2F, 0x00, 0x83};
    EXPECT_TRUE(shows_id(0, id));
    command(0, 0xF0);
    start_erase(0, 0x10000);
    // More than 2 means that at least one pair toggled, so an erase really ran, unlike on the
    // retail chips.
    EXPECT_GT(poll(0x10000), 2);
    EXPECT_EQ(adapter().memory()[0x10000], 0xFF);
}
