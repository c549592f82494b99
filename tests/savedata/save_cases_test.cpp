// The save jobs on cartridges the demo does not show: several save sectors,
// a smaller chip's mirrored map, weak cells, a flash cartridge's second chip.
#include "cart/ngf_file.h"
#include "device/discovery.h"
#include "engine/save_backup_job.h"
#include "engine/save_restore_job.h"
#include "flash/erase.h"
#include "flash/flash_cycles.h"
#include "support/recording_sink.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(seed + i * 7);
    return v;
}

// An 8-Mbit official cartridge saving in two sectors, one of them erased;
// a weak cell in the other makes the restore write it a second time.
TEST(SaveCases, TwoSaveSectorsOfASmallerChipRoundTripThroughAWeakCell)
{
    sim::CartConfig cart = sim::official_cart(0x100000);
    cart.save_sectors = {0xF8000, 0xFC000};  // 8 KiB and 16 KiB
    SimEnv env(cart);
    std::vector<uint8_t> image = sim::demo_cart_image();
    image.resize(0xF8000, 0xFF);
    env.adapter.load_memory(image.data(), image.size(), 0);
    const std::vector<uint8_t> save = pattern(0x2000, 3);
    env.adapter.load_memory(save.data(), save.size(), 0xF8000);
    TempDir dir;
    RecordingSink backup;
    std::string written;
    ASSERT_EQ(engine::save_backup_job({dir.path(), true, ""}, backup, &written),
              engine::JobOutcome::succeeded)
        << all_lines(backup);
    EXPECT_TRUE(has_line(backup, "Save sectors: 0xF8000 (8KB), 0xFC000 (16KB).")) << all_lines(backup);
    std::vector<uint8_t> file;
    ASSERT_TRUE(read_file(written, &file));
    const NgfParse p = parse_ngf(file.data(), file.size());
    ASSERT_EQ(p.blocks.size(), 2u);
    EXPECT_EQ(p.blocks[0].address, 0x2F8000u);
    EXPECT_EQ(p.blocks[1].address, 0x2FC000u);
    EXPECT_EQ(p.blocks[0].data, save);
    EXPECT_EQ(p.blocks[1].data, std::vector<uint8_t>(0x4000, 0xFF));

    const std::vector<uint8_t> game = env.adapter.memory_copy(0, 0xF8000);
    const std::vector<uint8_t> zeros(0x2000, 0x00), other(0x4000, 0x11);
    env.adapter.load_memory(zeros.data(), zeros.size(), 0xF8000);
    env.adapter.load_memory(other.data(), other.size(), 0xFC000);
    sim::Faults f;
    f.weak.push_back({0xF8001, 0x80, 2});
    env.adapter.set_faults(f);
    RecordingSink restore;
    ASSERT_EQ(engine::save_restore_job({written, "", false}, restore), engine::JobOutcome::succeeded)
        << all_lines(restore);
    EXPECT_TRUE(has_line(restore, "Save restored: 2 sectors.")) << all_lines(restore);
    EXPECT_EQ(env.adapter.memory_copy(0xF8000, 0x2000), save);
    EXPECT_EQ(env.adapter.memory_copy(0xFC000, 0x4000), std::vector<uint8_t>(0x4000, 0xFF));
    EXPECT_EQ(env.adapter.memory_copy(0, 0xF8000), game);

    // Once more: the sectors hold the save, nothing is erased or written.
    env.adapter.reset_counters();
    RecordingSink again;
    ASSERT_EQ(engine::save_restore_job({written, "", false}, again), engine::JobOutcome::succeeded);
    EXPECT_TRUE(has_line(again, "Save restored: 0 sectors.")) << all_lines(again);
    EXPECT_EQ(env.adapter.counters().bytes_programmed, 0);
    EXPECT_EQ(env.adapter.counters().erase_batches, 0);
}

// A 32-Mbit flash cartridge: a save in the second chip goes in and comes
// back out by its 0x800000 addresses.
TEST(SaveCases, FlashCartridgeSecondChipBlocksRoundTrip)
{
    SimEnv env(sim::flash_cart());
    const std::vector<uint8_t> image = sim::demo_cart_image();
    env.adapter.load_memory(image.data(), image.size());
    TempDir dir;
    const std::string rom = dir.file("game.ngc");
    ASSERT_TRUE(write_file(rom, image));
    const std::vector<uint8_t> low = pattern(0x10000, 1), high = pattern(0x4000, 9);
    const std::string file = dir.file("KESTREL DEMO.ngf");
    ASSERT_TRUE(write_file(file, make_ngf({{1, 0, 0, low}, {1, 0x1FC000, 0, high}})));
    RecordingSink restore;
    ASSERT_EQ(engine::save_restore_job({file, rom, false}, restore), engine::JobOutcome::succeeded)
        << all_lines(restore);
    EXPECT_EQ(env.adapter.memory_copy(0x200000, 0x10000), low);
    EXPECT_EQ(env.adapter.memory_copy(0x3FC000, 0x4000), high);

    RecordingSink backup;
    ASSERT_EQ(engine::save_backup_job({dir.file("back.ngf"), false, rom}, backup),
              engine::JobOutcome::succeeded)
        << all_lines(backup);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_file(dir.file("back.ngf"), &bytes));
    EXPECT_EQ(bytes, make_ngf({{1, 0, 0, low}, {1, 0x1FC000, 0, high}}));
}

// An erase that never ends is said as such, not as a lost command.
TEST(SaveCases, EraseThatNeverEndsIsSaid)
{
    SimEnv env;
    sim::load_official_demo(env.adapter);
    TempDir dir;
    const std::string file = dir.file("KESTREL DEMO.ngf");
    ASSERT_TRUE(write_file(file, make_ngf({{0, 0x1F8000, 0, pattern(0x2000, 5)}})));
    sim::Faults f;
    f.erase_never_ends = true;
    env.adapter.set_faults(f);
    const uint32_t saved = erase_timeout_ms;
    erase_timeout_ms = 50;
    RecordingSink sink;
    EXPECT_EQ(engine::save_restore_job({file, "", false}, sink), engine::JobOutcome::failed);
    erase_timeout_ms = saved;
    EXPECT_TRUE(has_line(sink, "Erase did not finish.")) << all_lines(sink);
    EXPECT_TRUE(has_line(sink, "What these sectors held before the restore is in " +
                                   dir.file("KESTREL DEMO (before restore).ngf") + "."))
        << all_lines(sink);
}

// A reset lost at the end of an earlier job leaves the chip in autoselect
// mode, its codes in place of the header: the save is named after the game
// all the same.
TEST(SaveCases, ChipLeftInAutoselectStillNamesTheGame)
{
    SimEnv env;
    sim::load_official_demo(env.adapter);
    TempDir dir;
    const auto leave_in_autoselect = [&env] {
        ASSERT_TRUE(find_device("NGP"));
        CycleBatch autoselect;
        add_cycles(autoselect, autoselect_cycles, autoselect_cycle_count, 0);
        ASSERT_TRUE(send_batch(autoselect));
        ASSERT_TRUE(env.adapter.chip_in_autoselect(0));
    };
    leave_in_autoselect();
    RecordingSink backup;
    std::string written;
    ASSERT_EQ(engine::save_backup_job({dir.path(), true, ""}, backup, &written),
              engine::JobOutcome::succeeded)
        << all_lines(backup);
    EXPECT_EQ(written, dir.file("KESTREL DEMO.ngf"));

    leave_in_autoselect();
    RecordingSink restore;
    EXPECT_EQ(engine::save_restore_job({written, "", false}, restore), engine::JobOutcome::succeeded)
        << all_lines(restore);
}

}  // namespace
