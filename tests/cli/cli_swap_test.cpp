// A cartridge swapped while kestrel-cli dumps it, through --device on a
// real folder: DUMP.ROM is replaced by another cartridge's window while the
// dump reads it the second time. The dump must fail with the line that says
// the cartridge changed and leave no file; a success would have to hold the
// bytes of one cartridge only.
#include "cli_runner.h"
#include "cli_test_util.h"
#include "support/adapter_folder.h"
#include "support/cart_blocks.h"
#include "support/test_files.h"
#include "support/test_mount.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace cli_test;
namespace fs = std::filesystem;

const std::string changed_line =
    "The cartridge changed while it was read: it was pulled or swapped, or its contacts are bad. Reseat the "
    "cartridge, clean its contacts and dump again; no file was written.";

TEST(CliDumpSwap, ACartridgeSwappedDuringTheSecondReadFailsTheDump)
{
    const struct Case {
        const char* name;
        bool pulled;
        bool own_mount;  // the adapter's folder a filesystem mounted of its own (root only)
    } cases[] = {
        {"another cartridge put in", false, false},
        {"the cartridge pulled", true, false},
        {"another cartridge put in, on a mount", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_TRUE(fs::create_directory(dir.file("dev")));
        std::optional<TestMount> disk;
        if (c.own_mount) {
            disk.emplace(dir.file("dev"), "size=16m");
            if (!disk->mounted())
                continue;  // mounting needs root
        }
        const bool mounted = disk.has_value();
        ASSERT_TRUE(write_file(dir.file("dev/X-BRIDGE.DMP"), status_file_bytes("NGP-TEST V1")));
        // Whole windows of 4 MiB that no table knows: read at full size, twice.
        const std::vector<uint8_t> first = rom_image(0x400000, 1, "FIRSTCART");
        const std::vector<uint8_t> second =
            c.pulled ? std::vector<uint8_t>(0x400000, 0xFF) : rom_image(0x400000, 2, "OTHERCART");
        ASSERT_TRUE(write_file(dir.file("dev/DUMP.ROM"), first));
        // On the same filesystem, for the rename that swaps it in.
        const std::string next = dir.file(mounted ? "dev/next.rom" : "next.rom");
        ASSERT_TRUE(write_file(next, second));

        CliProcess dump(cli_call({"--device", dir.file("dev"), "dump", dir.file("out.ngc")}));
        ASSERT_TRUE(dump.wait_for_output("reading the cartridge a second time")) << describe(dump.finish());
        ASSERT_EQ(std::rename(next.c_str(), dir.file("dev/DUMP.ROM").c_str()), 0);
        const CliRun run = dump.finish();
        disk.reset();

        if (run.exit_code == 0) {
            // Only when the dump ended before the swap: the first cartridge's bytes.
            std::vector<uint8_t> kept;
            ASSERT_TRUE(read_file(dir.file("out.ngc"), &kept));
            EXPECT_TRUE(kept == first) << describe(run);
            continue;
        }
        EXPECT_EQ(run.exit_code, 1) << describe(run);
        EXPECT_EQ(tail(run, 3), (std::vector<std::string>{changed_line, ">Failure!", rule})) << describe(run);
        EXPECT_FALSE(file_exists(dir.file("out.ngc")));
        EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"dev"}));
    }
}

}  // namespace
