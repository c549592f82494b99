/*
 * Runs the save backup and save restore jobs against a simulated cartridge and checks the files,
 * messages and cartridge memory they leave behind. A backup turns the save into an NGF file; a
 * restore puts such a file back, and must have its copy of the old save on disk before it erases.
 * The tests set the cartridge's contents directly in the simulator's memory, run a job with a sink
 * that collects its lines, and then compare. Refusals are checked against a copy of the whole
 * memory, so a stray write in any sector shows. EventSink at the end also collects the sector
 * events.
 */
#include "cart/ngf_file.h"
#include "engine/save_backup_job.h"
#include "engine/save_restore_job.h"
#include "support/recording_sink.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Sums the per-sector counters, so a test for 0 or 1 erases also catches one made in the wrong
// sector.
long erases(const sim::Adapter& a)
{
    long n = 0;
    for (long e : a.counters().sector_erases)
        n += e;
    return n;
}

class SaveJobs : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SaveJobs, OfficialRoundTripKeepsTheGameAndACopyOfTheOldSave)
{
    const uint32_t size = GetParam();
    const uint32_t save_at = size - sim::official_save_offset_from_top;
    SimEnv env;
    sim::load_official_demo(env.adapter, size);
    // Taken before either job runs; the restore at the end must bring the whole memory back to
    // this, game included.
    const std::vector<uint8_t> before = env.adapter.memory_copy();
    TempDir dir;

    RecordingSink backup;
    std::string written;
    // With the flag true the path is a directory and the job picks the file name itself, from the
    // title in the cartridge's header.
    ASSERT_EQ(engine::save_backup_job({dir.path(), true, ""}, backup, &written),
              engine::JobOutcome::succeeded)
        << all_lines(backup);
    EXPECT_EQ(written, dir.file("KESTREL DEMO.ngf"));
    std::vector<uint8_t> file;
    ASSERT_TRUE(read_file(written, &file));
    const NgfParse parsed = parse_ngf(file.data(), file.size());
    ASSERT_EQ(parsed.problem, NgfProblem::none);
    ASSERT_EQ(parsed.blocks.size(), 1u);
    // Blocks in the file carry the console's address, where the cartridge starts at 0x200000. For
    // the 0x80000 size the save is at offset 0x78000, so the block says 0x278000.
    EXPECT_EQ(parsed.blocks[0].address, 0x200000 + save_at);
    EXPECT_EQ(parsed.blocks[0].data, env.adapter.memory_copy(save_at, 0x2000));
    EXPECT_TRUE(backup.phase_faults.empty());

    // Another save in the cartridge now; and writes to the game's sectors
    // are refused by the chip, as on the real thing.
    std::vector<uint8_t> other(0x2000, 0x00);
    // This bypasses the chip's commands and counts no erase, which is why the restore's own erase
    // is the only one counted below.
    env.adapter.load_memory(other.data(), other.size(), save_at);
    RecordingSink restore;
    std::string copy;
    ASSERT_EQ(engine::save_restore_job({written, "", false}, restore, &copy), engine::JobOutcome::succeeded)
        << all_lines(restore);
    EXPECT_TRUE(has_line(restore, "Save restored: 1 sectors.")) << all_lines(restore);
    // Equal over the whole memory: the old save is back and no byte of the game changed.
    EXPECT_EQ(env.adapter.memory_copy(), before);
    EXPECT_EQ(erases(env.adapter), 1);  // 0x00 throughout cannot take the save without an erase
    EXPECT_EQ(copy, dir.file("KESTREL DEMO (before restore).ngf"));
    ASSERT_TRUE(read_file(copy, &file));
    const NgfParse old = parse_ngf(file.data(), file.size());
    ASSERT_EQ(old.blocks.size(), 1u);
    // The copy must hold the save that the restore replaced, not the one it wrote.
    EXPECT_EQ(old.blocks[0].data, other);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaveJobs, ::testing::Values(0x80000u, 0x100000u, 0x200000u));

TEST(SaveBackup, ErasedSaveSectorHoldsNoSaveAndWritesNoFile)
{
    // The demo is not loaded, so the save sector is still erased and there is nothing to back up.
    SimEnv env(sim::official_cart(0x200000));
    TempDir dir;
    RecordingSink sink;
    EXPECT_EQ(engine::save_backup_job({dir.path(), true, ""}, sink), engine::JobOutcome::failed);
    EXPECT_TRUE(has_line(sink, "This cartridge holds no save.")) << all_lines(sink);
    // A failed backup must not leave an empty or partial file behind.
    EXPECT_TRUE(list_dir(dir.path()).empty());
}

// A flash cartridge has no protected sectors to set the game apart from the save. The same backup
// is therefore tried three ways: without an image, with an image equal to the cartridge, and with
// one sector that differs from the image.
TEST(SaveBackup, FlashCartridgeNeedsItsImageAndTellsTheSaveFromIt)
{
    SimEnv env(sim::flash_cart());
    std::vector<uint8_t> image = sim::demo_cart_image();
    env.adapter.load_memory(image.data(), image.size());
    TempDir dir;
    const std::string rom = dir.file("game.ngc");
    ASSERT_TRUE(write_file(rom, image));

    RecordingSink without;
    EXPECT_EQ(engine::save_backup_job({dir.file("a.ngf"), false, ""}, without), engine::JobOutcome::failed);
    EXPECT_NE(all_lines(without).find("every sector is writable"), std::string::npos) << all_lines(without);

    RecordingSink same;
    EXPECT_EQ(engine::save_backup_job({dir.file("a.ngf"), false, rom}, same), engine::JobOutcome::failed);
    EXPECT_TRUE(has_line(same, "The cartridge holds exactly the image " + rom + ": no save."))
        << all_lines(same);

    // The fill differs from the image in this one sector only, so the comparison must find exactly
    // one save sector.
    const std::vector<uint8_t> save(0x2000, 0x42);
    env.adapter.load_memory(save.data(), save.size(), 0x3FA000);  // chip 1's second 8 KiB sector
    RecordingSink with;
    ASSERT_EQ(engine::save_backup_job({dir.file("a.ngf"), false, rom}, with), engine::JobOutcome::succeeded)
        << all_lines(with);
    EXPECT_TRUE(has_line(with, "Save sectors (those that differ from " + rom + "): 0x3FA000 (8KB)."))
        << all_lines(with);
    std::vector<uint8_t> file;
    ASSERT_TRUE(read_file(dir.file("a.ngf"), &file));
    const NgfParse p = parse_ngf(file.data(), file.size());
    ASSERT_EQ(p.blocks.size(), 1u);
    // Chip 1 appears at 0x800000 in the file's addresses: offset 0x3FA000 is 0x1FA000 into chip 1,
    // and 0x800000 + 0x1FA000 = 0x9FA000.
    EXPECT_EQ(p.blocks[0].address, 0x9FA000u);

    // Restoring onto the image's sectors is refused with --rom.
    std::vector<NgfBlock> onto_game{{0, 0, 0, std::vector<uint8_t>(0x10000, 0)}};
    // The name starts with the game's title, so that the refusal comes from the sectors the block
    // covers and not from the name.
    ASSERT_TRUE(write_file(dir.file("KESTREL DEMO x.ngf"), make_ngf(onto_game)));
    RecordingSink refused;
    const std::vector<uint8_t> cart = env.adapter.memory_copy();
    EXPECT_EQ(engine::save_restore_job({dir.file("KESTREL DEMO x.ngf"), rom, false}, refused),
              engine::JobOutcome::failed);
    EXPECT_NE(all_lines(refused).find("which holds the image"), std::string::npos) << all_lines(refused);
    EXPECT_EQ(env.adapter.memory_copy(), cart);
}

// Each refusal leaves the cartridge as it was, with nothing erased.
TEST(SaveRestore, RefusalsEraseNothing)
{
    SimEnv env;
    sim::load_official_demo(env.adapter, 0x200000);
    TempDir dir;
    const std::vector<uint8_t> cart = env.adapter.memory_copy();
    const std::string protected_file = dir.file("KESTREL DEMO game.ngf");
    // The block covers a 64 KiB sector of the game, which is protected on an official cartridge.
    ASSERT_TRUE(write_file(protected_file, make_ngf({{0, 0x10000, 0, std::vector<uint8_t>(0x10000, 0)}})));
    const std::string other_game = dir.file("Another Game.ngf");
    // The block itself fits the save sector; only the file's name speaks against it.
    ASSERT_TRUE(write_file(other_game, make_ngf({{0, 0x1F8000, 0, std::vector<uint8_t>(0x2000, 0)}})));
    const std::string broken = dir.file("KESTREL DEMO broken.ngf");
    std::vector<uint8_t> bytes = make_ngf({{0, 0x1F8000, 0, std::vector<uint8_t>(0x2000, 0)}});
    // One byte less than the length that the file states for itself, as a cut-off copy would be.
    bytes.pop_back();
    ASSERT_TRUE(write_file(broken, bytes));

    struct Case {
        std::string file;
        std::string line;
    };
    // The three cases share one cartridge, so the memory and erase checks of a later case would
    // also show damage done by an earlier one.
    for (const Case& c : {Case{protected_file, "covers the protected sector at 0x10000"},
                          Case{other_game, "was not made from KESTREL DEMO; give --force"},
                          Case{broken, "gives its length as"}}) {
        SCOPED_TRACE(c.file);
        RecordingSink sink;
        EXPECT_EQ(engine::save_restore_job({c.file, "", false}, sink), engine::JobOutcome::failed);
        EXPECT_NE(all_lines(sink).find(c.line), std::string::npos) << all_lines(sink);
        EXPECT_EQ(env.adapter.memory_copy(), cart);
        EXPECT_EQ(erases(env.adapter), 0);
    }
    // The same file goes through once forced, which shows that its name was the only ground for
    // the refusal.
    RecordingSink forced;
    EXPECT_EQ(engine::save_restore_job({other_game, "", true}, forced), engine::JobOutcome::succeeded)
        << all_lines(forced);
    EXPECT_EQ(env.adapter.memory_copy(0x1F8000, 0x2000), std::vector<uint8_t>(0x2000, 0));
}

TEST(SaveRestore, NoEraseWithoutTheCopy)
{
    SimEnv env;
    sim::load_official_demo(env.adapter, 0x200000);
    TempDir dir;
    const std::string file = dir.file("KESTREL DEMO.ngf");
    ASSERT_TRUE(write_file(file, make_ngf({{0, 0x1F8000, 0, std::vector<uint8_t>(0x2000, 0x33)}})));
    // Every name the copy could take is taken.
    ASSERT_TRUE(write_file(dir.file("KESTREL DEMO (before restore).ngf"), {1}));
    // With the plain name above, this takes 999 names: the plain one and the numbers 2 to 999. The
    // job gives up there instead of overwriting one of them.
    for (int n = 2; n <= 999; ++n)
        ASSERT_TRUE(
            write_file(dir.file("KESTREL DEMO (before restore) (" + std::to_string(n) + ").ngf"), {1}));
    const std::vector<uint8_t> cart = env.adapter.memory_copy();
    RecordingSink sink;
    EXPECT_EQ(engine::save_restore_job({file, "", false}, sink), engine::JobOutcome::failed);
    EXPECT_NE(all_lines(sink).find("could not be written, so nothing was erased"), std::string::npos)
        << all_lines(sink);
    EXPECT_EQ(env.adapter.memory_copy(), cart);
    // Programming is checked apart from erasing, since a write that only clears bits needs no
    // erase.
    EXPECT_EQ(env.adapter.counters().bytes_programmed, 0);
    EXPECT_EQ(erases(env.adapter), 0);
}

TEST(SaveRestore, SectorThatNeverTakesSaysWhatItHoldsAndNamesTheCopy)
{
    SimEnv env;
    sim::load_official_demo(env.adapter, 0x200000);
    sim::Faults f;
    f.stuck_at = 0x1F8010;  // a cell stuck at 1: the save's 0x00 never takes
    f.stuck_mask = 0x01;
    f.stuck_bits = 0x01;
    env.adapter.set_faults(f);
    TempDir dir;
    const std::string file = dir.file("KESTREL DEMO.ngf");
    ASSERT_TRUE(write_file(file, make_ngf({{0, 0x1F8000, 0, std::vector<uint8_t>(0x2000, 0x00)}})));
    RecordingSink sink;
    EXPECT_EQ(engine::save_restore_job({file, "", false}, sink), engine::JobOutcome::failed);
    // Bit 0 stays set at 0x1F8010, so the byte reads back 0x01 where the file has 0x00, whatever
    // number of tries is made.
    EXPECT_TRUE(has_line(sink, "The sector at 0x1F8000 did not take the save in 3 tries."))
        << all_lines(sink);
    EXPECT_TRUE(
        has_line(sink, "The sector at 0x1F8000 now holds neither the file's save nor what it held before."))
        << all_lines(sink);
    // The old save is gone from the cartridge by now, so the message has to give the full path of
    // the copy that still holds it.
    EXPECT_TRUE(has_line(sink, "What these sectors held before the restore is in " +
                                   dir.file("KESTREL DEMO (before restore).ngf") + "."))
        << all_lines(sink);
}

}  // namespace

namespace {

// The sector events a job reports, for the fronts' sector map.
class EventSink : public RecordingSink {
public:
    // One call of sector_event, with its arguments as they came.
    struct Event {
        int chip;
        uint32_t start, size;
        engine::SectorEvent event;
    };
    // Appends in call order, so events.back() is the last sector the job reported.
    void sector_event(int chip, uint32_t start, uint32_t size, engine::SectorEvent event) override
    {
        events.push_back({chip, start, size, event});
    }
    long count(engine::SectorEvent e) const
    {
        return std::count_if(events.begin(), events.end(), [e](const Event& x) { return x.event == e; });
    }
    std::vector<Event> events;
};

TEST(SaveEvents, BackupMarksTheGameAndTheSaveRestoreWhatItDid)
{
    SimEnv env;
    sim::load_official_demo(env.adapter, 0x200000);
    TempDir dir;
    EventSink backup;
    ASSERT_EQ(engine::save_backup_job({dir.file("KESTREL DEMO.ngf"), false, ""}, backup),
              engine::JobOutcome::succeeded);
    // A 0x200000 chip has 35 sectors, and all but the save's are protected: 35 - 1 = 34.
    EXPECT_EQ(backup.count(engine::SectorEvent::protected_sector), 34);
    ASSERT_EQ(backup.count(engine::SectorEvent::save), 1);
    // The save is reported after the protected sectors, although two of those, at 0x1FA000 and
    // 0x1FC000, lie above it.
    EXPECT_EQ(backup.events.back().start, 0x1F8000u);
    EXPECT_EQ(backup.events.back().size, 0x2000u);

    const std::vector<uint8_t> zeros(0x2000, 0x00);
    // On the first pass the cartridge still holds the save just backed up, so the sector is
    // reported as held. The load at the end of that pass replaces it with zeros, and the second
    // pass must erase and program.
    for (engine::SectorEvent expected : {engine::SectorEvent::held, engine::SectorEvent::erased_programmed}) {
        EventSink restore;
        ASSERT_EQ(engine::save_restore_job({dir.file("KESTREL DEMO.ngf"), "", false}, restore),
                  engine::JobOutcome::succeeded);
        ASSERT_EQ(restore.events.size(), 1u);
        EXPECT_EQ(restore.events[0].event, expected);
        env.adapter.load_memory(zeros.data(), zeros.size(), 0x1F8000);  // needs an erase next time
    }
}

}  // namespace
