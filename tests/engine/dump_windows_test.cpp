// The Dump job's window loop and image reading, with the output file the job
// makes around them, called with sizes of their own (no database row has
// some of them).
#include "device/buffers.h"
#include "device/discovery.h"
#include "engine/dump_steps.h"
#include "host/host.h"
#include "support/cart_blocks.h"
#include "support/recording_sink.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

using engine::DumpResult;
using engine::DumpStop;

class DumpWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        memory = noise_bytes(env.adapter.memory().size(), 3);
        env.adapter.load_memory(memory.data(), memory.size());
        ASSERT_TRUE(find_device("NGP"));
        std::memset(rom_buffer, 0xA5, rom_buffer_size);  // what an earlier job left
        env.adapter.reset_counters();
    }

    bool rom_buffer_holds_memory(uint32_t n) const { return std::memcmp(rom_buffer, memory.data(), n) == 0; }

    SimEnv env;  // a 32-Mbit flash cartridge
    std::vector<uint8_t> memory;
    RecordingSink sink;
    std::vector<std::pair<int, int>>& progress = sink.pairs;
};

TEST_F(DumpWindows, SizeNotAMultipleOfTheWindowReadsWholeWindowsAndWritesTheExactSize)
{
    TempDir dir;
    const std::string path = dir.file("odd.ngp");
    std::string reason;
    const std::unique_ptr<host::OutputFile> out = host::current().create_output(path, false, "", &reason);
    ASSERT_TRUE(out) << reason;
    ASSERT_TRUE(out->reserve(0x80001, &reason)) << reason;
    const DumpResult r = engine::read_image(0x80001, sink);
    EXPECT_EQ(r.stop, DumpStop::done);
    // One window read per 4096 bytes, twice: the image is no known good dump.
    EXPECT_TRUE(r.read_twice);
    EXPECT_EQ(r.windows, 129);
    EXPECT_EQ(env.adapter.counters().opens, 2 * 129);
    ASSERT_EQ(progress.size(), 2 * 130u);
    for (size_t pass : {0, 130}) {
        EXPECT_EQ(progress[pass], std::make_pair(2048, 0x80001));
        EXPECT_EQ(progress[pass + 128], std::make_pair(0x80000 + 2048, 0x80001));
        EXPECT_EQ(progress[pass + 129], std::make_pair(100, 100));
    }

    // The last window reached past the image; the file holds the image alone.
    ASSERT_TRUE(out->write(rom_buffer, 0x80001, &reason)) << reason;
    bool taken = false;
    ASSERT_TRUE(out->publish_new("odd.ngp", &taken, &reason)) << reason;
    std::vector<uint8_t> file;
    ASSERT_TRUE(read_file(path, &file));
    EXPECT_EQ(file.size(), 524289u);
    EXPECT_TRUE(file == std::vector<uint8_t>(memory.begin(), memory.begin() + 524289));
}

TEST_F(DumpWindows, WindowAtTheSecondChipIsReadTwiceOnlyWhenTheImageReachesIt)
{
    EXPECT_EQ(engine::dump_windows(0x200000, sink).stop, DumpStop::done);
    EXPECT_EQ(env.adapter.counters().opens, 512);
    EXPECT_EQ(progress.back(), std::make_pair(0x1FF000 + 2048, 0x200000));
    EXPECT_TRUE(rom_buffer_holds_memory(0x200000));

    env.adapter.reset_counters();
    progress.clear();
    EXPECT_EQ(engine::dump_windows(0x400000, sink).stop, DumpStop::done);
    EXPECT_EQ(env.adapter.counters().opens, 1025);
    EXPECT_EQ(progress.size(), 1024u);
    EXPECT_TRUE(rom_buffer_holds_memory(0x400000));
}

TEST_F(DumpWindows, CancelEndsAfterTheWindowInProgress)
{
    const int size = 0x100000;
    sink.on_progress = [this, size](int ile, int max) {
        if (ile == 5 * 4096 + 2048 && max == size)
            sink.stop = true;
    };
    const DumpResult r = engine::dump_windows(size, sink);
    EXPECT_EQ(r.stop, DumpStop::canceled);
    EXPECT_EQ(env.adapter.counters().opens, 6);
    ASSERT_EQ(progress.size(), 7u);
    EXPECT_EQ(progress.back(), std::make_pair(size, size));
    EXPECT_TRUE(rom_buffer_holds_memory(6 * 4096));
}

// As the job does: the output file made and given its room before the
// reading, and left unpublished when the reading does not end in an image.
TEST_F(DumpWindows, CanceledShortOrChangedImageLeavesTheOldFile)
{
    TempDir dir;
    const std::string path = dir.file("keep.ngp");
    const std::vector<uint8_t> old = {1, 2, 3};
    ASSERT_TRUE(write_file(path, old));
    const auto read_into_output = [&](const uint8_t* header) {
        std::string reason;
        const std::unique_ptr<host::OutputFile> out = host::current().create_output(path, false, "", &reason);
        EXPECT_TRUE(out && out->replaces() && out->reserve(0x10000, &reason)) << reason;
        return engine::read_image(0x10000, sink, header);
    };

    sink.stop = true;  // seen after the first window
    EXPECT_EQ(read_into_output(nullptr).stop, DumpStop::canceled);
    sink.stop = false;
    env.adapter.faults.short_read_at = 0x3000;
    const DumpResult r = read_into_output(nullptr);
    EXPECT_EQ(r.stop, DumpStop::short_read);
    EXPECT_EQ(r.address, 0x3000u);
    // The cartridge no longer reads as the header the size was chosen by.
    env.adapter.faults.short_read_at = -1;
    std::vector<uint8_t> header(memory.begin(), memory.begin() + 1024);
    header[37] ^= 0x01;
    EXPECT_EQ(read_into_output(header.data()).stop, DumpStop::header_changed);

    std::vector<uint8_t> file;
    ASSERT_TRUE(read_file(path, &file));
    EXPECT_EQ(file, old);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"keep.ngp"});
}

}  // namespace
