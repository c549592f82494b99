// The window's Flash: the cartridge compared with the image, the sectors
// that differ only where they read erased programmed without an erase, the
// others that differ erased (both chips' at once where both differ) and
// programmed without their erased padding, all of them read back. Through
// the real worker on the simulated adapter.
#include "flash_run.h"

#include "device/buffers.h"
#include "device/cart_memory.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>

namespace {

constexpr uint32_t cart_size = 0x400000;

// Sector starts of both chips, as the chips have them.
uint32_t sector_start(int s)
{
    const uint32_t base = s < 35 ? 0 : 0x200000;
    const int i = s % 35;
    static const uint32_t boot[] = {0x1F8000, 0x1FA000, 0x1FC000};
    return base + (i < 32 ? static_cast<uint32_t>(i) * 0x10000 : boot[i - 32]);
}

uint32_t sector_limit(int s)
{
    return s == 34 || s == 69 ? sector_start(s) + 0x4000 : sector_start(s + 1);
}

std::vector<int> range(int from, int to)
{
    std::vector<int> r;
    for (int s = from; s < to; ++s)
        r.push_back(s);
    return r;
}

// What the cartridge must hold after a flash of file over before that
// erased these sectors: the erased ones 0xFF, then the file over it all.
std::vector<uint8_t> expected_memory(const std::vector<uint8_t>& before, const std::vector<uint8_t>& file,
                                     const std::vector<int>& erased)
{
    std::vector<uint8_t> m = before;
    for (int s : erased)
        std::fill(m.begin() + sector_start(s), m.begin() + sector_limit(s), 0xFF);
    std::copy(file.begin(), file.end(), m.begin());
    return m;
}

long first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const auto at = std::mismatch(a.begin(), a.end(), b.begin());
    return at.first == a.end() ? -1 : static_cast<long>(at.first - a.begin());
}

std::vector<uint8_t> with_byte(std::vector<uint8_t> bytes, uint32_t at)
{
    bytes[at] ^= 0x5A;
    return bytes;
}

std::vector<uint8_t> head(const std::vector<uint8_t>& bytes, size_t n)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n));
}

struct FastCase {
    const char* name;
    std::vector<uint8_t> before;  // the cartridge, 4 MiB
    std::vector<uint8_t> file;
    std::vector<int> erased;      // the sectors that must be erased, once each
    std::vector<int> programmed;  // the sectors programmed without an erase
    long erase_batches;           // command writes that started an erase
    bool header_sent;             // with its key fetch
};
void PrintTo(const FastCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<FastCase> fast_cases()
{
    const std::vector<uint8_t> a = test_image(cart_size, 1);
    const std::vector<uint8_t> erased(cart_size, 0xFF);
    std::vector<uint8_t> padded = test_image(cart_size, 2);
    std::fill(padded.begin() + 0x100000, padded.end(), 0xFF);
    const std::vector<uint8_t> one_chip = head(test_image(cart_size, 3), 0x180000);
    const std::vector<uint8_t> two_chips = head(test_image(cart_size, 4), 0x240000);
    // A build that ends inside a block of sector 16, on an otherwise erased
    // cartridge, and the next one, grown into the erased space: that block
    // holds some of the image and reads erased where the rest goes.
    const std::vector<uint8_t> grown = head(test_image(cart_size, 6), 0x200000);
    std::vector<uint8_t> build = erased;
    std::copy(grown.begin(), grown.begin() + 0x100000 + 1234, build.begin());
    // An erased cartridge but for one byte of sector 3 that holds a 0 where
    // the image has a 1.
    std::vector<uint8_t> one_zero = erased;
    std::vector<uint8_t> needs_a_one = head(test_image(cart_size, 7), 0x40000);
    needs_a_one[0x30010] = 0x01;
    one_zero[0x30010] = 0x00;
    return {
        {"new 4 MiB image", a, test_image(cart_size, 5), range(0, 70), {}, 35, true},
        {"1 MiB of data then 3 MiB of 0xFF", a, padded, range(0, 70), {}, 35, true},
        {"one byte changed", a, with_byte(a, 0x123456), {18}, {}, 1, false},
        {"the same image", a, a, {}, {}, 0, false},
        {"one-chip image", a, one_chip, range(0, 24), {}, 24, true},
        // Pairs where the image reaches into chip 1, single sectors after.
        {"two-chip image", a, two_chips, range(0, 39), {}, 35, true},
        {"only the header", a, with_byte(a, 0x10), {0}, {}, 1, true},
        {"only the last small sector of chip 0",
         a,
         with_byte(head(a, 0x200000), 0x1FFFFF),
         {34},
         {},
         1,
         false},
        {"image ending inside a sector", a, with_byte(head(a, 0x18000 + 123), 0x18000), {1}, {}, 1, false},
        {"two-chip image onto an erased cartridge", erased, two_chips, {}, range(0, 39), 0, true},
        {"build grown into erased space", build, grown, {}, range(16, 35), 0, false},
        {"one byte needs a 0 turned to 1", one_zero, needs_a_one, {3}, range(0, 3), 1, true},
    };
}

class FastFlash : public ::testing::TestWithParam<FastCase> {};

TEST_P(FastFlash, ErasesOnlyWhatMustBeErasedAndEndsHoldingTheImage)
{
    const FastCase& c = GetParam();
    SimEnv env(quick_cart());
    env.adapter.trace_enabled = true;
    env.adapter.load_memory(c.before.data(), c.before.size());
    env.adapter.reset_counters();
    TempDir dir;
    const std::string file = dir.file("image.ngc");
    ASSERT_TRUE(write_file(file, c.file));

    FlashThread flash;
    const WorkerLog run = run_worker(flash, file);
    ASSERT_TRUE(run.finished);
    const QStringList lines = run.lines();
    ASSERT_EQ(run.result(), 1) << lines.join('\n').toStdString();

    const std::vector<uint8_t> memory = env.adapter.memory_copy();
    EXPECT_EQ(first_difference(memory, expected_memory(c.before, c.file, c.erased)), -1);
    const sim::Counters counters = env.adapter.counters();
    std::array<long, 70> erases{};
    for (int s : c.erased)
        erases[static_cast<size_t>(s)] = 1;
    EXPECT_EQ(counters.sector_erases, erases);
    EXPECT_EQ(counters.erase_batches, c.erase_batches);
    EXPECT_EQ(key_fetches(env.adapter), c.header_sent ? 1 : 0);

    // Erased padding is not sent, nor what a sector only programmed holds
    // already: at most one piece per sector carries some of either along.
    long data = 0;
    for (int s : c.erased)
        for (uint32_t a = sector_start(s); a < sector_limit(s); ++a)
            data += a < c.file.size() && c.file[a] != 0xFF;
    for (int s : c.programmed)
        for (uint32_t a = sector_start(s); a < sector_limit(s); ++a)
            data += a < c.file.size() && c.file[a] != c.before[a];
    const long written = static_cast<long>(c.erased.size() + c.programmed.size());
    EXPECT_GE(counters.bytes_programmed, data);
    EXPECT_LE(counters.bytes_programmed, data + 502 * written * 2);

    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[3], "Comparing the cartridge with the image...");
    int covered = 0;
    while (covered < 70 && sector_start(covered) < c.file.size())
        ++covered;
    const int rewritten = static_cast<int>(c.erased.size());
    const int programmed = static_cast<int>(c.programmed.size());
    EXPECT_EQ(lines.back(), QString("Sectors already holding the image: %1; programmed without erase: %2; "
                                    "erased and programmed: %3; bytes sent: %4.")
                                .arg(covered - rewritten - programmed)
                                .arg(programmed)
                                .arg(rewritten)
                                .arg(counters.bytes_programmed));
    EXPECT_EQ(lines.filter("Cartridge is not empty").size(), rewritten ? 1 : 0);
    EXPECT_EQ(lines.filter("Erase finish").size(), rewritten ? 1 : 0);
    EXPECT_EQ(lines.filter("Verify finished").size(), written ? 1 : 0);
    EXPECT_EQ(lines.filter("did not take").size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FastFlash, ::testing::ValuesIn(fast_cases()),
                         [](const ::testing::TestParamInfo<FastCase>& info) {
                             return case_test_name(info.param.name);
                         });

TEST(FastWorkerLog, OneByteOnAnErasedCartridgeIsOnlyProgrammed)
{
    OneByteFlash one;
    FlashThread flash;
    flash.canceled();  // a Stop before the job starts does not cancel it
    const WorkerLog run = run_worker(flash, one.file);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result(), 1);
    EXPECT_TRUE(run.result_is_last());
    const std::vector<ProgressPair> expected = {
        {1, 1},                              // comparison
        {0, 502},   {502, 502}, {502, 502},  // programming: one piece
        {0, 1},     {1, 1},                  // read back as far as the image goes
        {100, 100},
    };
    EXPECT_EQ(run.progress(), expected);
    EXPECT_EQ(run.lines().filter("Cartridge is not empty").size(), 0);
    EXPECT_EQ(run.lines().back(),
              "Sectors already holding the image: 0; programmed without erase: 1; "
              "erased and programmed: 0; bytes sent: 502.");
    EXPECT_EQ(sector_erase_commands(one.env.adapter), 0);
    EXPECT_EQ(data_write_blocks(one.env.adapter), 1);
    EXPECT_EQ(key_fetches(one.env.adapter), 1);
    const std::vector<uint8_t> sector = one.env.adapter.memory_copy(0, 0x10000);
    EXPECT_EQ(sector[0], 0x42);
    EXPECT_TRUE(std::all_of(sector.begin() + 1, sector.end(), [](uint8_t b) { return b == 0xFF; }));
}

// The adapter hands back the previous read's bytes for the first read in the
// second chip. Here those bytes are what the image holds there, while the
// cartridge differs in just that kilobyte: read once, the comparison would
// take chip 1's first sector for equal and the flash would claim a cartridge
// it did not write.
TEST(FastWorkerLog, SecondChipComparisonIsNotFooledByAStaleFirstRead)
{
    std::vector<uint8_t> image = test_image(0x240000, 11);
    std::copy(image.begin() + 0x1FFC00, image.begin() + 0x200000, image.begin() + 0x200000);
    std::vector<uint8_t> before = image;
    before.resize(cart_size, 0xFF);
    for (uint32_t a = 0x200000; a < 0x200400; ++a)
        before[a] = static_cast<uint8_t>(~before[a]);
    TempDir dir;
    const std::string file = dir.file("big.ngp");
    ASSERT_TRUE(write_file(file, image));

    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "read twice" : "read once");
        SimEnv env(quick_cart());
        ASSERT_TRUE(env.adapter.stale_second_chip_read);
        env.adapter.load_memory(before.data(), before.size());
        test_only_skip_second_chip_repeat = !repeat;
        FlashThread flash;
        const WorkerLog run = run_worker(flash, file);
        test_only_skip_second_chip_repeat = false;
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result(), 1) << run.lines().join('\n').toStdString();
        const bool holds = first_difference(env.adapter.memory_copy(0, 0x240000), image) == -1;
        EXPECT_EQ(holds, repeat) << "only the repeated read finds the difference";
        EXPECT_EQ(env.adapter.counters().sector_erases[35], repeat ? 1 : 0);
    }
}

// A cartridge that cannot be read in the comparison: what differed before
// that place may still hold the old game or the image, and the link is
// failing, so nothing is erased.
TEST(FastWorkerLog, ComparisonThatCannotReadTheCartridgeWritesNothing)
{
    SimEnv env(quick_cart());
    env.adapter.trace_enabled = true;
    const std::vector<uint8_t> before = test_image(cart_size, 12);
    env.adapter.load_memory(before.data(), before.size());
    env.adapter.faults.short_read_at = 0x30000;
    TempDir dir;
    const std::string file = dir.file("rom.ngp");
    ASSERT_TRUE(write_file(file, test_image(0x40000, 13)));

    FlashThread flash;
    const WorkerLog run = run_worker(flash, file);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result(), 0);
    EXPECT_EQ(run.lines().back(),
              "The cartridge could not be read at address 0x030000; nothing was written.");
    EXPECT_EQ(erase_setup_commands(env.adapter), 0);
    EXPECT_EQ(data_write_blocks(env.adapter), 0);
    EXPECT_EQ(first_difference(env.adapter.memory_copy(), before), -1);
}

// A worn cell in a sector that is rewritten, in the image's bytes or past
// the image's end where the erase must leave 0xFF: the sector is written
// again twice (programmed again where programming can still turn the bit,
// erased otherwise), then the Flash fails at the cell's address.
TEST(FastWorkerLog, DeadCellFailsAfterEveryTry)
{
    struct Case {
        const char* name;
        uint32_t at;
        uint8_t mask, bits;
        const char* line;
        long erases;  // of sector 1: the first pass, then those of the tries
    } cases[] = {
        {"bit that never programs to 0", 0x10005, 0x01, 0x01, "Verify failed at address 0x010005.", 2},
        {"bit that never erases to 1", 0x1F000, 0x80, 0x00, "Verify failed at address 0x01F000.", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimEnv env(quick_cart());
        const std::vector<uint8_t> before = test_image(cart_size, 7);
        env.adapter.load_memory(before.data(), before.size());
        env.adapter.faults.stuck_at = c.at;
        env.adapter.faults.stuck_mask = c.mask;
        env.adapter.faults.stuck_bits = c.bits;
        TempDir dir;
        const std::string file = dir.file("rom.ngp");
        std::vector<uint8_t> image = test_image(0x18000, 8);
        image[0x10005] = 0x00;
        ASSERT_TRUE(write_file(file, image));

        FlashThread flash;
        const WorkerLog run = run_worker(flash, file);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result(), 0);
        const QStringList lines = run.lines();
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(
            lines.mid(lines.size() - 4),
            QStringList({"Sector at 0x010000 did not take; writing it again (try 2 of 3).",
                         "Sector at 0x010000 did not take; writing it again (try 3 of 3).", c.line,
                         "The cartridge's flash may be worn there: the sector did not take in 3 tries."}));
        EXPECT_EQ(lines.filter("Sectors already holding").size(), 0) << "nothing is told as written";
        EXPECT_EQ(env.adapter.counters().sector_erases[1], c.erases);
    }
}

// A command that does not reach the adapter in the window's Flash of one
// byte onto an erased cartridge (no erase): when the key fetch fails nothing
// has been sent to the cartridge and it is as it was; once a data write has
// gone out, the program cannot tell how much of it took, so the cartridge
// counts as written in part. Either way the line says so.
TEST(FastWorkerLog, LinkFailureSaysWhatItLeavesOnTheCartridge)
{
    long key_batch = -1;
    long data_batch = -1;
    {
        OneByteFlash clean;
        FlashThread flash;
        ASSERT_EQ(run_worker(flash, clean.file).result(), 1);
        for (const sim::TraceEntry& e : clean.env.adapter.trace()) {
            if (e.group == 0xF0 && e.opcode == 0x04 && key_batch < 0)
                key_batch = e.batch;
            if (e.group == 0x08 && e.opcode == 0x04 && data_batch < 0)
                data_batch = e.batch;
        }
        ASSERT_GE(key_batch, 0);
        ASSERT_GT(data_batch, key_batch);
    }
    struct Case {
        const char* name;
        long batch;
        const char* line;
        bool unchanged;
    } cases[] = {
        {"key fetch", key_batch, "Nothing was written; the cartridge is unchanged.", true},
        {"data write", data_batch,
         "The cartridge is only partly written and must be flashed again before use.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneByteFlash one;
        const std::vector<uint8_t> before = one.env.adapter.memory_copy();
        one.env.adapter.faults.fail_command_write_at = c.batch;
        FlashThread flash;
        const WorkerLog run = run_worker(flash, one.file);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result(), 0);
        EXPECT_TRUE(run.result_is_last());
        const QStringList lines = run.lines();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"The adapter did not take a command.", c.line}));
        EXPECT_EQ(data_write_blocks(one.env.adapter), 0);
        if (c.unchanged) {
            EXPECT_EQ(first_difference(one.env.adapter.memory_copy(), before), -1);
        }
    }
}

struct StopCase {
    const char* name;
    ProgressPair at;
    QString line;
    bool cartridge_unchanged;
};
void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class FastFlashStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(FastFlashStop, SaysWhatItMeansForTheCartridge)
{
    const StopCase& c = GetParam();
    SimEnv env(quick_cart());
    env.adapter.trace_enabled = true;
    const std::vector<uint8_t> before = test_image(cart_size, 9);
    env.adapter.load_memory(before.data(), before.size());
    TempDir dir;
    const std::string file = dir.file("rom.ngp");
    const std::vector<uint8_t> image = test_image(0x40000, 10);
    ASSERT_TRUE(write_file(file, image));

    FlashThread flash;
    stop_at_progress(flash, c.at);
    const WorkerLog run = run_worker(flash, file);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result(), 0);
    EXPECT_TRUE(run.result_is_last());
    EXPECT_EQ(run.lines().back(), c.line);
    EXPECT_EQ(run.lines().filter("Flash stopped").size(), 1);
    EXPECT_EQ(run.progress().back(), ProgressPair(0x40000, 0x40000));
    const std::vector<uint8_t> memory = env.adapter.memory_copy();
    if (c.cartridge_unchanged) {
        EXPECT_EQ(first_difference(memory, before), -1);
        EXPECT_EQ(erase_setup_commands(env.adapter), 0);
        EXPECT_EQ(data_write_blocks(env.adapter), 0);
    } else {
        // The first write programmed sector 0; the others are left erased.
        EXPECT_EQ(first_difference(head(memory, 0x10000), head(image, 0x10000)), -1);
        EXPECT_EQ(data_write_blocks(env.adapter), 131);
        EXPECT_TRUE(std::all_of(memory.begin() + 0x10000, memory.begin() + 0x40000,
                                [](uint8_t b) { return b == 0xFF; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FastFlashStop,
    ::testing::Values(
        StopCase{"DuringTheComparison",
                 {2, 4},
                 "Flash stopped before anything was written; the cartridge is unchanged.",
                 true},
        StopCase{"DuringProgramming",
                 {0x10000, 0x40000},
                 "Flash stopped: the cartridge is only partly written and must be flashed again before use.",
                 false}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
