/*
 * Runs sector erases on a simulated cartridge and checks the bus cycles sent, the memory left
 * behind and the result returned. Tests that compare exact cycle lists use a cartridge whose erase
 * ends at once, which fixes the number of status reads; the others let the chip stay busy or make
 * the link fail. Each insert() starts with an empty trace and zeroed counters, so the expected
 * lists and counts begin at the erase's own first command.
 */
#include "sim_cart.h"

#include "device/bus.h"
#include "device/cart_memory.h"
#include "flash/erase.h"
#include "flash/sector_map.h"

#include <vector>

namespace {

// A flash cartridge whose chips finish an erase before the first status read.
sim::CartConfig quick_flash_cart()
{
    sim::CartConfig c = sim::flash_cart();
    // With no busy reads the first two polls already agree, so a poll is exactly two reads per
    // chip.
    c.erase_reads = 0;
    return c;
}

// Nine writes: a reset, the erase setup (0x80), then the confirm byte 0x30 at the sector itself.
// The unlock addresses count from the chip's base: for chip 1 they are 0x205555 and 0x202AAA.
std::vector<BusCycle> erase_cycles(uint32_t base, uint32_t sector)
{
    return {W(base + 0x5555, 0xAA), W(base + 0x2AAA, 0x55), W(base + 0x5555, 0xF0),
            W(base + 0x5555, 0xAA), W(base + 0x2AAA, 0x55), W(base + 0x5555, 0x80),
            W(base + 0x5555, 0xAA), W(base + 0x2AAA, 0x55), W(sector, 0x30)};
}

std::vector<BusCycle> reset_cycles_at(uint32_t base)
{
    return {W(base + 0x5555, 0xAA), W(base + 0x2AAA, 0x55), W(base + 0x5555, 0xF0)};
}

// Takes a by value, so the expected lists can be chained without changing their parts.
std::vector<BusCycle> operator+(std::vector<BusCycle> a, const std::vector<BusCycle>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Erase : public SimCart {};

TEST_F(Erase, LastSectorOfChipZeroPollsChipBaseAndResets)
{
    insert(quick_flash_cart());
    sector_table[34] = 0;  // the erase rebuilds the table before using it
    EXPECT_EQ(erase_sector(34), EraseResult::done);
    // The polls read the chip's base, not the sector at 0x1FC000; two equal reads mean the erase
    // is over.
    std::vector<BusCycle> polls = {R(0), R(0)};
    EXPECT_EQ(bus_cycles(), erase_cycles(0, 0x1FC000) + polls + reset_cycles_at(0));
    EXPECT_EQ(command_writes(), 4);  // nine cycles, two reads, three cycles
}

TEST_F(Erase, FirstSectorOfChipOneUsesItsOwnUnlockAddresses)
{
    insert(quick_flash_cart());
    EXPECT_EQ(erase_sector(35), EraseResult::done);
    std::vector<BusCycle> polls = {R(0x200000), R(0x200000)};
    EXPECT_EQ(bus_cycles(), erase_cycles(0x200000, 0x200000) + polls + reset_cycles_at(0x200000));
    EXPECT_EQ(command_writes(), 4);
}

TEST_F(Erase, PairPollsBothChipsAndSendsNoReset)
{
    insert(quick_flash_cart());
    EXPECT_EQ(erase_sector_pair(0), EraseResult::done);
    std::vector<BusCycle> polls = {R(0), R(0), R(0x200000), R(0x200000)};
    EXPECT_EQ(bus_cycles(), erase_cycles(0, 0) + erase_cycles(0x200000, 0x200000) + polls);
    // Two erase writes and four single reads; a closing reset would show up here as a seventh
    // write.
    EXPECT_EQ(command_writes(), 6);
}

TEST_F(Erase, PairAtOnceSendsBothChipsCyclesInOneWrite)
{
    insert(quick_flash_cart());
    EXPECT_EQ(erase_sector_pair_at_once(34), EraseResult::done);
    std::vector<BusCycle> polls = {R(0), R(0), R(0x200000), R(0x200000)};
    // Index 34 names chip 0's sector; its partner is entry 34 + 35 = 69, at 0x1FC000 + 0x200000 =
    // 0x3FC000.
    EXPECT_EQ(bus_cycles(), erase_cycles(0, 0x1FC000) + erase_cycles(0x200000, 0x3FC000) + polls);
    const sim::Counters c = adapter().counters();
    EXPECT_EQ(c.command_writes, 5);  // eighteen cycles, four reads
    EXPECT_EQ(c.erase_batches, 1);   // one command started both erases
    EXPECT_EQ(c.sector_erases[34], 1);
    EXPECT_EQ(c.sector_erases[69], 1);
}

TEST_F(Erase, ChipStillErasingIsPolledUntilTwoReadsAgree)
{
    insert(sim::flash_cart());  // the chip toggles for a few reads
    EXPECT_EQ(erase_sector(3), EraseResult::done);
    int reads = 0;
    for (const BusCycle& c : bus_cycles()) {
        if (c.read) {
            // Sector 3 starts at 0x30000, yet its status is read at the chip's base.
            EXPECT_EQ(c.address, 0u);
            ++reads;
        }
    }
    // More than two reads prove that the first pair disagreed and the erase kept waiting.
    EXPECT_GT(reads, 2);
    EXPECT_EQ(reads % 2, 0);  // always fresh pairs
}

enum How { single, pair, pair_at_once };

EraseResult erase_as(How how, int index)
{
    switch (how) {
    case single:
        return erase_sector(index);
    case pair:
        return erase_sector_pair(index);
    case pair_at_once:
        // Leaves the switch for the return at the end, so the function returns a value on every
        // path.
        break;
    }
    return erase_sector_pair_at_once(index);
}

const char* name_of(How how)
{
    return how == single ? "sector " : how == pair ? "pair " : "pair at once ";
}

// Sector ranges [first, end) on a cartridge programmed to 0x00 everywhere.
struct SectorRange {
    int index;
    How how;
    uint32_t first, end;  // chip 0's sector (for a pair, chip 1's is 0x200000 higher)
};

// The cases take in 64, 32, 8 and 16 KiB sectors and both sides of the chip boundary, where a
// wrong start or end would spill into a neighbour.
TEST_F(Erase, ErasesExactlyTheSectorAndLeavesNeighboursAlone)
{
    const SectorRange cases[] = {
        {0, single, 0x000000, 0x010000},       {1, single, 0x010000, 0x020000},
        {31, single, 0x1F0000, 0x1F8000},      {32, single, 0x1F8000, 0x1FA000},
        {33, single, 0x1FA000, 0x1FC000},      {34, single, 0x1FC000, 0x200000},
        {35, single, 0x200000, 0x210000},      {69, single, 0x3FC000, 0x400000},
        {0, pair, 0x000000, 0x010000},         {34, pair, 0x1FC000, 0x200000},
        {0, pair_at_once, 0x000000, 0x010000}, {32, pair_at_once, 0x1F8000, 0x1FA000},
    };
    for (const SectorRange& c : cases) {
        SCOPED_TRACE(testing::Message() << name_of(c.how) << c.index);
        insert(sim::flash_cart());
        // Zeros everywhere, so a byte that reads 0xFF can only come from the erase.
        std::vector<uint8_t> zeros(0x400000, 0x00);
        adapter().load_memory(zeros.data(), zeros.size());

        EXPECT_EQ(erase_as(c.how, c.index), EraseResult::done);

        std::vector<std::pair<uint32_t, uint32_t>> erased{{c.first, c.end}};
        if (c.how != single)
            erased.push_back({c.first + 0x200000, c.end + 0x200000});
        const std::vector<uint8_t>& mem = adapter().memory();
        size_t wrong = 0;
        // Walks the whole 4 MiB, so a stray erase far from the sector is caught too.
        for (uint32_t a = 0; a < mem.size(); ++a) {
            bool in = false;
            for (const auto& r : erased)
                in = in || (a >= r.first && a < r.second);
            // The comparison comes first, so wrong counts every bad byte while only the first four
            // are printed; a missed 64 KiB sector would otherwise give 65536 messages.
            if (mem[a] != (in ? 0xFF : 0x00) && wrong++ < 4)
                ADD_FAILURE() << "address 0x" << std::hex << a << " holds 0x" << int(mem[a]);
        }
        EXPECT_EQ(wrong, 0u);

        // Back in read mode: the window shows the erased bytes.
        static uint8_t window[1024];
        // A chip still giving status instead of data would fail here, even though the memory array
        // is right.
        ASSERT_EQ(read_cart_memory(window, 1024, c.first), 1024);
        EXPECT_EQ(window[0], 0xFF);
    }
}

TEST_F(Erase, ChipThatNeverFinishesTimesOut)
{
    for (How how : {single, pair, pair_at_once}) {
        SCOPED_TRACE(name_of(how));
        insert(sim::flash_cart());
        adapter().faults.erase_never_ends = true;
        // Kept short so that the three waits end quickly; TearDown() puts the old value back.
        erase_timeout_ms = 20;
        EXPECT_EQ(erase_as(how, 2), EraseResult::timed_out);
    }
}

TEST_F(Erase, LinkFailureIsNeverTakenForAFinishedErase)
{
    // Which command-file write fails, counted from the erase's first:
    // single erase 0 cycles, 1 and 2 the poll reads, 3 the reset;
    // pair erase 0 chip 0, 1 chip 1, 2..5 the poll reads;
    // pair at once 0 both chips, 1..4 the poll reads.
    struct {
        How how;
        long failing_write;
    } cases[] = {
        {single, 0},       {single, 1},       {single, 2},       {single, 3}, {pair, 0},
        {pair, 1},         {pair, 2},         {pair, 3},         {pair, 4},   {pair, 5},
        {pair_at_once, 0}, {pair_at_once, 1}, {pair_at_once, 4},
    };
    // The write numbers hold only for a cartridge that finishes at once: more busy reads would
    // shift the reset away from write 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << name_of(c.how) << ", write " << c.failing_write);
        insert(quick_flash_cart());
        // For a single erase, write 3 fails after the polls have agreed, and the result must still
        // be link_failed because the closing reset did not get through.
        adapter().faults.fail_command_write_at = c.failing_write;
        EXPECT_EQ(erase_as(c.how, 0), EraseResult::link_failed);
    }
}

TEST_F(Erase, AdapterGoneIsALinkFailure)
{
    insert(sim::flash_cart());
    adapter().faults.fail_all_command_writes = true;
    EXPECT_EQ(erase_sector(0), EraseResult::link_failed);
    EXPECT_EQ(erase_sector_pair(0), EraseResult::link_failed);

    // A new adapter, since the old one still refuses every command write; this one is removed
    // before its first operation.
    insert(sim::flash_cart());
    adapter().faults.remove_after_ops = 0;
    EXPECT_EQ(erase_sector(5), EraseResult::link_failed);
}

// Single erases take 0 to 69, pairs only 0 to 34, because a pair is named by its chip 0 sector. So
// 35 is good for erase_sector() but refused by both pair calls.
TEST_F(Erase, IndexOutsideTheTableSendsNothing)
{
    insert(sim::flash_cart());
    EXPECT_EQ(erase_sector(-1), EraseResult::bad_index);
    EXPECT_EQ(erase_sector(70), EraseResult::bad_index);
    EXPECT_EQ(erase_sector_pair(35), EraseResult::bad_index);
    EXPECT_EQ(erase_sector_pair_at_once(-1), EraseResult::bad_index);
    EXPECT_EQ(erase_sector_pair_at_once(35), EraseResult::bad_index);
    EXPECT_EQ(command_writes(), 0);
}

}  // namespace
