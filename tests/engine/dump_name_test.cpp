// Where a dump into a folder goes: the suggested name, made free, on real
// files; the name from the simulated adapter's cartridge.
#include "engine/dump_name.h"

#include "cart/cart_header.h"
#include "host/host.h"
#include "report/cart_blocks.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const RomName game{"My Game (Jpn)", ".ngc"};

}  // namespace

TEST(DumpName, TheSuggestedNameOrTheFirstFreeNumberedOne)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;    // there before
        std::vector<std::string> folders;  // there before
        const char* chosen;
    } cases[] = {
        {"free", {}, {}, "My Game (Jpn).ngc"},
        {"a file has the name", {"My Game (Jpn).ngc"}, {}, "My Game (Jpn) (2).ngc"},
        {"a folder has the name", {}, {"My Game (Jpn).ngc"}, "My Game (Jpn) (2).ngc"},
        {"two taken", {"My Game (Jpn).ngc", "My Game (Jpn) (2).ngc"}, {}, "My Game (Jpn) (3).ngc"},
        {"a gap is used", {"My Game (Jpn).ngc", "My Game (Jpn) (3).ngc"}, {}, "My Game (Jpn) (2).ngc"},
        {"other extension is no clash", {"My Game (Jpn).ngp"}, {}, "My Game (Jpn).ngc"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string& f : c.files)
            ASSERT_TRUE(write_file(dir.file(f), {'x'}));
        for (const std::string& f : c.folders)
            fs::create_directory(dir.file(f));
        EXPECT_EQ(engine::free_path_in_folder(dir.path(), game), dir.file(c.chosen)) << c.what;
        for (const std::string& f : c.files) {
            std::vector<uint8_t> kept;
            EXPECT_TRUE(read_file(dir.file(f), &kept) && kept == std::vector<uint8_t>{'x'}) << c.what;
        }
    }
}

TEST(DumpName, NoFreeNameIsEmpty)
{
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("X.ngp"), {}));
    for (int n = 2; n <= 999; ++n)
        ASSERT_TRUE(write_file(dir.file("X (" + std::to_string(n) + ").ngp"), {}));
    EXPECT_EQ(engine::free_path_in_folder(dir.path(), RomName{"X", ".ngp"}), "");
}

TEST(DumpName, NamedAfterTheInsertedCartridge)
{
    TempDir dir;
    {
        SimEnv sim;
        const std::vector<uint8_t> header = header_block(0x0100, 0x10, "HOMEBREW");
        sim.adapter.load_memory(header.data(), header.size());
        EXPECT_EQ(engine::dump_path_in_folder(dir.path()), dir.file("HOMEBREW.ngc"));
        EXPECT_EQ(sim.adapter.counters().command_writes, 0);  // a look at the header only
    }
    {
        SimEnv sim(sim::no_cart());
        EXPECT_EQ(engine::dump_path_in_folder(dir.path()), dir.file("cartridge.ngp"));
    }
}
