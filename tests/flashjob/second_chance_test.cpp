// A sector that does not read back as the image gets two more tries: weak
// cells that take on the second or the third, through the window's Flash
// (over an erased cartridge, where nothing is erased but for the last try,
// and over an earlier game) and the whole procedure of flash --full; a Stop
// between tries.
#include "flash_run.h"

#include "support/sim_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace {

constexpr uint32_t cart_size = 0x400000;
constexpr uint32_t image_size = 0x18000;  // sectors 0 and 1
constexpr uint32_t weak_at = 0x10005;

const QString try_2 = "Sector at 0x010000 did not take; writing it again (try 2 of 3).";
const QString try_3 = "Sector at 0x010000 did not take; writing it again (try 3 of 3).";

enum class Procedure { window, full };

struct WeakCase {
    const char* name;
    Procedure procedure;
    bool erased_before;  // else an earlier game, so the window's Flash erases
    int takes_on;
    QStringList tries;     // the lines of the extra tries
    long sector_1_erases;  // of the sector with the weak cell
    const char* tally;     // the window's last line (%1: bytes sent)
};
void PrintTo(const WeakCase& c, std::ostream* os)
{
    *os << c.name;
}

const char* const program_2 =
    "Sectors already holding the image: 0; programmed without erase: 2; "
    "erased and programmed: 0; bytes sent: %1.";
const char* const program_1 =
    "Sectors already holding the image: 0; programmed without erase: 1; "
    "erased and programmed: 1; bytes sent: %1.";
const char* const erase_2 =
    "Sectors already holding the image: 0; programmed without erase: 0; "
    "erased and programmed: 2; bytes sent: %1.";

std::vector<WeakCase> weak_cases()
{
    return {
        {"window, erased, second try", Procedure::window, true, 2, {try_2}, 0, program_2},
        {"window, erased, third try", Procedure::window, true, 3, {try_2, try_3}, 1, program_1},
        {"window, earlier game, second try", Procedure::window, false, 2, {try_2}, 1, erase_2},
        {"window, earlier game, third try", Procedure::window, false, 3, {try_2, try_3}, 2, erase_2},
        {"full, second try", Procedure::full, false, 2, {try_2}, 1, nullptr},
        {"full, third try", Procedure::full, false, 3, {try_2, try_3}, 2, nullptr},
    };
}

// The cartridge, the image and its weak cell, ready for a Flash.
struct WeakFlash {
    WeakFlash(bool erased_before, int takes_on) : env(quick_cart()), file(dir.file("rom.ngp"))
    {
        if (!erased_before) {
            const std::vector<uint8_t> before = test_image(cart_size, 3);
            env.adapter.load_memory(before.data(), before.size());
        }
        image = test_image(image_size, 4);
        image[weak_at] = 0x00;
        EXPECT_TRUE(write_file(file, image));
        env.adapter.faults.weak = {{weak_at, 0x81, takes_on}};
    }
    WorkerLog run(Procedure procedure, const StopWhen& stop = {})
    {
        if (procedure == Procedure::full)
            return run_full_flash(file, stop);
        FlashThread flash;
        if (!stop.at_line.isEmpty())
            stop_at_line(flash, stop.at_line);
        return run_worker(flash, file);
    }
    SimEnv env;
    TempDir dir;
    std::string file;
    std::vector<uint8_t> image;
};

class SecondChance : public ::testing::TestWithParam<WeakCase> {};

TEST_P(SecondChance, WeakCellTakesOnALaterTry)
{
    const WeakCase& c = GetParam();
    WeakFlash weak(c.erased_before, c.takes_on);
    const WorkerLog run = weak.run(c.procedure);
    ASSERT_TRUE(run.finished);
    const QStringList lines = run.lines();
    ASSERT_EQ(run.result(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(weak.env.adapter.memory_copy(0, image_size), weak.image);
    EXPECT_EQ(lines.filter("did not take"), c.tries);
    EXPECT_EQ(weak.env.adapter.weak_cell_programmings(), std::vector<int>{c.takes_on});
    const sim::Counters counters = weak.env.adapter.counters();
    EXPECT_EQ(counters.sector_erases[1], c.sector_1_erases);
    // The tries come after the first pass and before the end of the read-back.
    const auto at = [&lines](const char* start) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(QLatin1String(start)))
                return i;
        return -1;
    };
    const int first_try = static_cast<int>(lines.indexOf(c.tries.first()));
    EXPECT_GT(first_try, at("Flash finished"));
    EXPECT_LT(first_try, at("Verify finished"));
    if (c.tally) {
        EXPECT_EQ(lines.back(), QString::fromLatin1(c.tally).arg(counters.bytes_programmed));
    }
    EXPECT_EQ(run.progress().back(), ProgressPair(100, 100));
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondChance, ::testing::ValuesIn(weak_cases()),
                         [](const ::testing::TestParamInfo<WeakCase>& info) {
                             return case_test_name(info.param.name);
                         });

// The adapter takes the header scrambled: every try that sends the first
// block sends it so, with the key fetched once, also when the first pass
// did not need it.
TEST(SecondChanceHeader, GoesScrambledWhenATrySendsIt)
{
    struct Case {
        const char* name;
        uint32_t weak_at;
        uint32_t held;  // bytes of the image the erased cartridge holds already
    } cases[] = {
        {"weak cell in the header", 0x80, 0},
        // The first block holds the image: only the erase of the third try
        // sends the header.
        {"weak cell after a header that is already there", 0x1000, 502},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimEnv env(quick_cart());
        env.adapter.trace_enabled = true;
        std::vector<uint8_t> image = test_image(0x8000, 5);
        image[c.weak_at] = 0x00;
        env.adapter.load_memory(image.data(), c.held);
        env.adapter.faults.weak = {{c.weak_at, 0xFF, 3}};
        TempDir dir;
        ASSERT_TRUE(write_file(dir.file("rom.ngp"), image));
        FlashThread flash;
        const WorkerLog run = run_worker(flash, dir.file("rom.ngp"));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result(), 1) << run.lines().join('\n').toStdString();
        EXPECT_EQ(run.lines().filter("did not take").size(), 2);
        EXPECT_EQ(env.adapter.memory_copy(0, 0x8000), image);
        EXPECT_EQ(key_fetches(env.adapter), 1);
    }
}

// Stop pressed while the second try is under way: the job ends before the
// third, saying the cartridge is only partly written.
TEST(SecondChanceStop, BetweenTriesEndsAsAStopInTheMiddle)
{
    for (Procedure procedure : {Procedure::window, Procedure::full}) {
        SCOPED_TRACE(procedure == Procedure::window ? "window" : "full");
        WeakFlash weak(false, 3);
        StopWhen stop;
        stop.at_line = try_2;
        const WorkerLog run = weak.run(procedure, stop);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result(), 0);
        EXPECT_TRUE(run.result_is_last());
        const QStringList lines = run.lines();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[lines.size() - 2], try_2);
        EXPECT_EQ(
            lines.back(),
            "Flash stopped: the cartridge is only partly written and must be flashed again before use.");
        EXPECT_EQ(run.progress().back(), ProgressPair(image_size, image_size));
        EXPECT_EQ(weak.env.adapter.weak_cell_programmings(), std::vector<int>{2});
    }
}

}  // namespace
