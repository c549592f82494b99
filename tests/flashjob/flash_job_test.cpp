// The Flash job's whole procedure (kestrel-cli flash --full) on the
// simulated adapter: what it shows, the progress it reports and what ends up
// in the cartridge; then, through the window's Flash, a cartridge that
// dumps back as the file and a second chip whose read-back a stale first
// read does not fool.
#include "flash_run.h"

#include "device/buffers.h"
#include "device/cart_memory.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <ostream>

namespace {

bool memory_equals(const sim::Adapter& adapter, uint32_t at, const std::vector<uint8_t>& bytes)
{
    auto& memory = const_cast<sim::Adapter&>(adapter).memory();
    return memory.size() >= at + bytes.size() && std::equal(bytes.begin(), bytes.end(), memory.begin() + at);
}

// First address in [from, to) that is not erased, or -1.
long first_unerased(sim::Adapter& adapter, uint32_t from, uint32_t to)
{
    const auto& memory = adapter.memory();
    for (uint32_t a = from; a < to; ++a)
        if (memory[a] != 0xFF)
            return static_cast<long>(a);
    return -1;
}

bool matches(const QString& line, const char* pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)))
        .match(line)
        .hasMatch();
}

}  // namespace

TEST(FlashJob, OneByteImageIsErasedProgrammedAndVerified)
{
    OneByteFlash one;
    const WorkerLog run = run_full_flash(one.file);

    ASSERT_TRUE(run.finished);
    const QStringList lines = run.lines();
    ASSERT_EQ(lines.size(), 7) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "Flashing cartridge,please wait ...");
    EXPECT_EQ(lines[1], "FILE: " + QString::fromStdString(one.file));
    EXPECT_EQ(lines[2], "SIZE: 0KB");
    EXPECT_EQ(lines[3], "Cartridge is not empty,please wait erase...");
    EXPECT_TRUE(matches(lines[4], "Erase finish\\. Time: \\d+s")) << lines[4].toStdString();
    EXPECT_TRUE(matches(lines[5], "Flash finished\\. Time: \\d+s")) << lines[5].toStdString();
    EXPECT_TRUE(matches(lines[6], "Verify finished\\. Time: \\d+s")) << lines[6].toStdString();

    const std::vector<ProgressPair> expected = {
        {0, 2},     {1, 2},     {100, 100},  // erase
        {0, 1},     {65536, 1}, {1, 1},      // programming
        {0, 1},     {1, 1},                  // verification
        {100, 100},
    };
    EXPECT_EQ(run.progress(), expected);
    EXPECT_EQ(run.results(), 1);
    EXPECT_EQ(run.result(), 1);
    EXPECT_TRUE(run.result_is_last());

    EXPECT_EQ(sector_erase_commands(one.env.adapter), 2);
    EXPECT_EQ(key_fetches(one.env.adapter), 1);
    EXPECT_EQ(data_write_blocks(one.env.adapter), 131);
    EXPECT_EQ(one.env.adapter.memory()[0], 0x42);
    EXPECT_EQ(first_unerased(one.env.adapter, 1, 0x10000), -1);
}

struct SizeCase {
    const char* name;
    uint32_t size;
    int erase_steps;
    int program_steps;
};
static void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlashJobSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FlashJobSizes, ErasesProgramsAndStoresThePlainImage)
{
    const SizeCase c = GetParam();
    SimEnv env(quick_cart());
    env.adapter.trace_enabled = true;
    TempDir dir;
    const std::string file = dir.file("image.ngc");
    const std::vector<uint8_t> image = test_image(c.size, c.size);
    ASSERT_TRUE(write_file(file, image));
    std::memset(rom_buffer, 0x5A, rom_buffer_size);

    const WorkerLog run = run_full_flash(file);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result(), 1) << run.lines().join('\n').toStdString();
    EXPECT_EQ(run.lines().value(2), QString("SIZE: %1KB").arg(c.size / 1024));

    const int size = static_cast<int>(c.size);
    std::vector<ProgressPair> expected;
    const bool pairs = c.erase_steps == 70;
    for (int i = 0; i < (pairs ? 35 : c.erase_steps); ++i)
        expected.emplace_back(pairs ? 2 * i : i, c.erase_steps);
    expected.emplace_back(100, 100);
    expected.emplace_back(0, size);
    for (int k = 1; k <= c.program_steps; ++k)
        expected.emplace_back(k * 0x10000, size);
    expected.emplace_back(size, size);
    expected.emplace_back(0, size);
    for (int v = 4096; v < size; v += 4096)
        expected.emplace_back(v, size);
    expected.emplace_back(size, size);
    expected.emplace_back(100, 100);
    EXPECT_EQ(run.progress(), expected);

    EXPECT_EQ(sector_erase_commands(env.adapter), c.erase_steps);
    EXPECT_EQ(data_write_blocks(env.adapter), 131 * c.program_steps);
    // The adapter decrypts the header, so the cartridge reads back as the file.
    EXPECT_TRUE(memory_equals(env.adapter, 0, image));
    EXPECT_EQ(first_unerased(env.adapter, c.size, c.program_steps * 0x10000u), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Images, FlashJobSizes,
    ::testing::Values(SizeCase{"TwoSectors", 0x20000, 2, 2}, SizeCase{"OneByteMore", 0x20001, 4, 3},
                      SizeCase{"OddSize", 1500, 2, 1}, SizeCase{"OneChip", 0x200000, 35, 32},
                      SizeCase{"BothChips", 0x200001, 70, 33}, SizeCase{"FullCartridge", 0x400000, 70, 64}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(FlashJob, CartridgeDumpsBackAsTheFile)
{
    SimEnv env(quick_cart());
    TempDir dir;
    const std::string file = dir.file("game.ngpc");
    const std::vector<uint8_t> image = test_image(0x30000 + 123);
    ASSERT_TRUE(write_file(file, image));
    FlashThread flash;
    ASSERT_EQ(run_worker(flash, file).result(), 1);

    DumpThread dump;
    const std::string copy = dir.file("copy.ngpc");
    const WorkerLog dumped = run_worker(dump, copy);
    ASSERT_EQ(dumped.result(), 1) << dumped.lines().join('\n').toStdString();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_file(copy, &bytes));
    ASSERT_GE(bytes.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin()));
    EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<long>(image.size()), bytes.end(),
                            [](uint8_t b) { return b == 0xFF; }));
}

// The adapter hands back the previous read's bytes for the read-back's first
// read in the second chip. Here those bytes are what the image holds there,
// and a dead cell keeps chip 1's first kilobyte from taking the image: read
// twice there, the flash finds the cell and fails; with the repeat taken
// out, it would claim a cartridge that does not hold the image.
TEST(FlashJob, SecondChipReadBackIsNotFooledByAStaleFirstRead)
{
    TempDir dir;
    const std::string file = dir.file("big.ngp");
    std::vector<uint8_t> image = test_image(0x240000, 4);
    image[0x1FFC10] = 0x00;
    std::copy(image.begin() + 0x1FFC00, image.begin() + 0x200000, image.begin() + 0x200000);
    ASSERT_TRUE(write_file(file, image));
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "read twice" : "read once");
        SimEnv env(quick_cart());
        ASSERT_TRUE(env.adapter.stale_second_chip_read);
        env.adapter.faults.stuck_at = 0x200010;
        env.adapter.faults.stuck_mask = 0x01;
        env.adapter.faults.stuck_bits = 0x01;
        test_only_skip_second_chip_repeat = !repeat;
        FlashThread flash;
        const WorkerLog run = run_worker(flash, file);
        test_only_skip_second_chip_repeat = false;
        ASSERT_TRUE(run.finished);
        EXPECT_FALSE(memory_equals(env.adapter, 0, image));
        if (repeat) {
            EXPECT_EQ(run.result(), 0);
            ASSERT_GE(run.lines().size(), 2);
            EXPECT_EQ(run.lines()[run.lines().size() - 2], "Verify failed at address 0x200010.");
        } else {
            EXPECT_EQ(run.result(), 1) << "what the repeated read guards against";
        }
    }
}
