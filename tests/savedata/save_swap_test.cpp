// The save jobs while the cartridge is swapped for another official one of
// the same chip and sector map, at each window read of a clean run in turn:
// nothing tells the program but the header it named the save by.
#include "cart/ngf_file.h"
#include "engine/save_backup_job.h"
#include "engine/save_restore_job.h"
#include "support/recording_sink.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The demo's save sector on the default 0x200000 cartridge: 0x8000 below the top, 8 KiB long.
constexpr uint32_t save_at = 0x1F8000;
constexpr uint32_t save_size = 0x2000;

// Another game on the same kind of cartridge, with a save of its own.
std::vector<uint8_t> other_game()
{
    // Built in an adapter of its own, so the cartridge under test is not touched.
    sim::Adapter a;
    sim::load_official_demo(a);
    std::vector<uint8_t> memory = a.memory_copy();
    // The title field is 12 bytes at 0x24, padded with spaces; the copy leaves out the string's
    // terminating zero.
    std::memcpy(memory.data() + 0x24, "OTHER GAME  ", 12);
    // A fill that differs from the demo's save and from the zeros the restore test writes, so the
    // owner of a save can be told from its bytes.
    std::memset(memory.data() + save_at, 0x5A, save_size);
    return memory;
}

// Makes the simulator exchange configuration and memory together at the given window read. The new
// cartridge has the same size and sector map, so only its contents can give the swap away.
void arm_swap(sim::Adapter& adapter, long at)
{
    sim::Faults f;
    f.swap_at_window_read = at;
    f.swap_cart = sim::official_cart(0x200000);
    f.swap_memory = other_game();
    adapter.set_faults(f);
}

TEST(SaveSwap, BackupNeverFilesAnotherCartridgesSaveUnderTheGamesName)
{
    SimEnv env;
    sim::load_official_demo(env.adapter);
    const std::vector<uint8_t> save = env.adapter.memory_copy(save_at, save_size);
    const std::vector<uint8_t> other = other_game();
    const std::vector<uint8_t> other_save(other.begin() + save_at, other.begin() + save_at + save_size);
    TempDir dir;
    // Counting starts here, so window_reads below is the number of reads in the clean run alone.
    env.adapter.reset_counters();
    RecordingSink clean;
    ASSERT_EQ(engine::save_backup_job({dir.path(), true, ""}, clean), engine::JobOutcome::succeeded);
    const long reads = env.adapter.counters().window_reads;
    // The bound is inclusive, so a swap at the very end of the run is tried as well.
    for (long at = 0; at <= reads; ++at) {
        SCOPED_TRACE("swapped before window read " + std::to_string(at));
        sim::load_official_demo(env.adapter);
        // Files of the previous run must go: the game's name has to be free again, and the check
        // for an empty directory after a failure would otherwise see them.
        for (const std::string& name : list_dir(dir.path()))
            std::remove(dir.file(name).c_str());
        arm_swap(env.adapter, at);
        RecordingSink sink;
        std::string written;
        // Failing is a correct answer to a swap, as long as no file is left.
        if (engine::save_backup_job({dir.path(), true, ""}, sink, &written) !=
            engine::JobOutcome::succeeded) {
            EXPECT_TRUE(list_dir(dir.path()).empty()) << all_lines(sink);
            continue;
        }
        std::vector<uint8_t> file;
        ASSERT_TRUE(read_file(written, &file));
        const NgfParse p = parse_ngf(file.data(), file.size());
        ASSERT_EQ(p.blocks.size(), 1u);
        // The name tells which cartridge the job took the save to be from. A swap before the
        // header is read may rightly give the other game's name, but then the data must be the
        // other game's too.
        if (written == dir.file("KESTREL DEMO.ngf"))
            EXPECT_EQ(p.blocks[0].data, save) << all_lines(sink);
        else
            EXPECT_EQ(p.blocks[0].data, other_save) << written << "\n" << all_lines(sink);
    }
}

TEST(SaveSwap, RestoreWritesOnlyIntoTheCartridgeItWasNamedFor)
{
    SimEnv env;
    sim::load_official_demo(env.adapter);
    TempDir dir;
    const std::string file = dir.file("KESTREL DEMO.ngf");
    // Zeros can be programmed over any contents without an erase, so even a stray programming of
    // the other game's save would change it.
    const std::vector<uint8_t> want(save_size, 0x00);
    ASSERT_TRUE(write_file(file, make_ngf({{0, save_at, 0, want}})));
    const std::string copy = dir.file("KESTREL DEMO (before restore).ngf");
    env.adapter.reset_counters();
    RecordingSink clean;
    ASSERT_EQ(engine::save_restore_job({file, "", false}, clean), engine::JobOutcome::succeeded)
        << all_lines(clean);
    const long reads = env.adapter.counters().window_reads;
    const std::vector<uint8_t> other = other_game();
    for (long at = 0; at <= reads; ++at) {
        SCOPED_TRACE("swapped before window read " + std::to_string(at));
        sim::load_official_demo(env.adapter);
        // Frees the copy's first name for each run, so copies do not pile up under numbered names.
        // It does not matter if there is no copy to remove.
        std::remove(copy.c_str());
        arm_swap(env.adapter, at);
        RecordingSink sink;
        const engine::JobOutcome outcome = engine::save_restore_job({file, "", false}, sink);
        const std::vector<uint8_t> now = env.adapter.memory_copy();
        // The first letter of the title in memory: 'O' for the other game, 'K' for the demo.
        const bool swapped = now[0x24] == 'O';
        // The swap point was not reached. The job may have failed, but if it reports success the
        // save must be in the cartridge.
        if (!swapped) {
            EXPECT_FALSE(outcome == engine::JobOutcome::succeeded &&
                         env.adapter.memory_copy(save_at, save_size) != want)
                << all_lines(sink);
            continue;
        }
        // The other game's save is never overwritten by this one's, and
        // no success is reported for a cartridge the file was not made from.
        EXPECT_NE(outcome, engine::JobOutcome::succeeded) << all_lines(sink);
        EXPECT_EQ(env.adapter.memory_copy(save_at, save_size),
                  std::vector<uint8_t>(other.begin() + save_at, other.begin() + save_at + save_size))
            << all_lines(sink);
    }
}

}  // namespace
