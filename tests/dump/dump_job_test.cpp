// The Dump job through the real worker on the simulated adapter: the lines,
// the progress, the result and the file it leaves behind.
#include "cart/crc32.h"
#include "cart/sha1.h"
#include "host/linux/host.h"
#include "support/cart_blocks.h"
#include "support/sim_env.h"
#include "support/test_files.h"
#include "support/test_mount.h"
#include "support/worker_log.h"
#include "workers/dump_thread.h"

#include <gtest/gtest.h>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the window would receive from one run, in the form the dump tests
// compare it in.
struct JobLog {
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> progress;
    std::vector<int> results;
};

class DumpRun {
public:
    // Starts the job and waits (bounded) until its result has arrived.
    const JobLog& run(const std::string& file)
    {
        OnProgress stop;
        if (stop_at_first_progress)
            stop = [this](int, int) { thread.canceled(); };  // what the Stop button does
        const WorkerLog run = run_worker(thread, file, 60000, stop);
        for (const QString& line : run.lines())
            log.lines.push_back(line.toStdString());
        log.progress = run.progress();
        for (const WorkerEvent& e : run.events)
            if (e.kind == WorkerEvent::result)
                log.results.push_back(e.a);
        EXPECT_EQ(log.results.size(), 1u) << "exactly one result per run";
        return log;
    }

    DumpThread thread;
    JobLog log;
    bool stop_at_first_progress = false;
};

// The first n bytes the cartridge window shows: a retail chip smaller than
// 2 MiB repeats through the first 2 MiB, and above them nothing answers.
std::vector<uint8_t> window_bytes(const sim::CartConfig& cart, const std::vector<uint8_t>& memory, size_t n)
{
    std::vector<uint8_t> shown(n);
    for (size_t a = 0; a < n; ++a) {
        if (cart.kind == sim::CartKind::flash)
            shown[a] = memory[a];
        else
            shown[a] = a < 0x200000 ? memory[a % memory.size()] : 0xFF;
    }
    return shown;
}

// Progress pairs of a complete read of size bytes: one per window, then
// 100/100; the same again for the second read of an image that is no known
// good dump.
std::vector<std::pair<int, int>> full_progress(int size, int passes = 2)
{
    std::vector<std::pair<int, int>> p;
    for (int pass = 0; pass < passes; ++pass) {
        for (int offset = 0; offset < size; offset += 4096)
            p.emplace_back(offset + 2048, size);
        p.emplace_back(100, 100);
    }
    return p;
}

std::string crc_text(const std::vector<uint8_t>& bytes)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc32_buffer(static_cast<int32_t>(bytes.size()), bytes.data()));
    return text;
}

std::string sha1_text(const std::vector<uint8_t>& bytes)
{
    uint8_t digest[sha1_size];
    EXPECT_TRUE(sha1_buffer(bytes.size(), bytes.data(), digest));
    return sha1_hex(digest);
}

// "3D Engine V2 (PD)": header CRC-32 0x9d8f5b73, 32768 bytes, image CRC-32
// 0x0d47aa91.
std::vector<uint8_t> known_small_image()
{
    const uint32_t image_crc = 0x0d47aa91;
    return cart_image(header_block(0, 0x10, "3DENGINE"), 32768, 0x9d8f5b73, &image_crc);
}

TEST(DumpJob, CartridgeTheDatabaseKnows)
{
    SimEnv env;
    const auto image = known_small_image();
    env.adapter.load_memory(image.data(), image.size());
    TempDir dir;
    // A name outside ASCII reaches the filesystem as it was chosen.
    const std::string out = dir.file("Pokémon ダンプ.ngp");

    DumpRun job;
    const JobLog& log = job.run(out);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "FILE: " + out,
                  "Cartridge size: 32KB (from the game database).",
                  "Not a known good dump: reading the cartridge a second time to compare.",
                  "The second read matched the first.",
                  "Dump rom success!",
                  "Image CRC-32: 0d47aa91, SHA-1: " + sha1_text(image) +
                      ", not a known good dump; the CRC-32 matches the database entry \"3D Engine V2 "
                      "(PD)\".",
              }));
    EXPECT_EQ(log.progress, full_progress(32768));
    EXPECT_EQ(log.results, std::vector<int>{1});
    EXPECT_TRUE(QFile::exists(QString::fromStdString(out)));
    EXPECT_EQ(file_bytes(out), image);
}

struct ChipCase {
    const char* name;
    sim::CartConfig cart;
    int size;
    const char* size_line;
    long lost_autoselect = -1;  // this autoselect batch (0: chip 0's, 1: chip 1's) is lost on the way
};

// Test names show the case name, not its bytes.
void PrintTo(const ChipCase& c, std::ostream* os)
{
    *os << c.name;
}

class DumpBySize : public ::testing::TestWithParam<ChipCase> {};

TEST_P(DumpBySize, CartridgeTheDatabaseDoesNotKnowIsSizedByItsChip)
{
    const ChipCase& c = GetParam();
    SimEnv env(c.cart);
    auto image = noise_bytes(env.adapter.memory().size(), 11);
    // A header starts " L", the codes of a real 512 KiB chip.
    const std::vector<uint8_t> header = header_block(0x0100, 0x10, "UNLISTED", 11);
    std::copy(header.begin(), header.end(), image.begin());
    env.adapter.load_memory(image.data(), image.size());
    if (c.lost_autoselect >= 0) {
        env.adapter.faults.lose_command_byte = 0x90;
        env.adapter.faults.lose_batch_at = c.lost_autoselect;
    }
    TempDir dir;
    const std::string out = dir.file("out.ngp");

    DumpRun job;
    const JobLog& log = job.run(out);
    ASSERT_EQ(log.results, std::vector<int>{1});
    ASSERT_EQ(log.lines.size(), 6u);
    EXPECT_EQ(log.lines[0], "FILE: " + out);
    EXPECT_EQ(log.lines[1], c.size_line);
    EXPECT_EQ(log.lines[3], "The second read matched the first.");
    EXPECT_EQ(log.lines[4], "Dump rom success!");
    EXPECT_EQ(log.progress, full_progress(c.size));

    const auto file = file_bytes(out);
    ASSERT_EQ(file.size(), static_cast<size_t>(c.size));
    EXPECT_TRUE(file == window_bytes(c.cart, image, c.size)) << "the image is the cartridge memory";
    EXPECT_EQ(log.lines[5], "Image CRC-32: " + crc_text(file) + ", SHA-1: " + sha1_text(file) +
                                ", not a known good dump and not in the game database.");
}

INSTANTIATE_TEST_SUITE_P(
    Chips, DumpBySize,
    ::testing::Values(
        ChipCase{"retail_4mbit", sim::retail_cart(0x80000, 0x98, 0xAB), 0x80000,
                 "Cartridge size: 512KB (from the cartridge's flash chip)."},
        ChipCase{"retail_8mbit", sim::retail_cart(0x100000, 0x98, 0x2C), 0x100000,
                 "Cartridge size: 1024KB (from the cartridge's flash chip)."},
        ChipCase{"retail_16mbit", sim::retail_cart(0x200000, 0xEC, 0x2F), 0x200000,
                 "Cartridge size: 2048KB (from the cartridge's flash chip)."},
        ChipCase{"flash_16mbit_one_chip", sim::one_chip_flash_cart(), 0x200000,
                 "Cartridge size: 2048KB (from the cartridge's flash chip)."},
        ChipCase{"flash_32mbit_two_chips", sim::flash_cart(), 0x400000,
                 "Cartridge size: 4096KB (from the cartridge's flash chip)."},
        ChipCase{"unknown_chip", sim::retail_cart(0x100000, 0x12, 0x34), 0x400000,
                 "Cartridge size: 4096KB (the chip is not recognised; reading the largest "
                 "cartridge size)."},
        // The size must never come from a window that still shows the header.
        ChipCase{"retail_16mbit_autoselect_lost", sim::retail_cart(0x200000, 0xEC, 0x2F), 0x400000,
                 "Cartridge size: 4096KB (the chip is not recognised; reading the largest "
                 "cartridge size).",
                 0},
        ChipCase{"flash_32mbit_second_autoselect_lost", sim::flash_cart(), 0x400000,
                 "Cartridge size: 4096KB (the cartridge's data does not confirm its chip's size; "
                 "reading the largest cartridge size).",
                 1},
        ChipCase{"codes_of_a_smaller_chip_that_does_not_mirror", sim::retail_cart(0x200000, 0x98, 0xAB),
                 0x400000,
                 "Cartridge size: 4096KB (the cartridge's data does not confirm its chip's size; "
                 "reading the largest cartridge size)."}),
    [](const auto& info) { return std::string(info.param.name); });

// A dump that ends in the middle of its read, stopped or short of data:
// no file is written, the old one stays, and the line says why.
TEST(DumpJob, EndedDuringReadingWritesNoFileAndKeepsTheOldOne)
{
    const struct {
        const char* name;
        std::function<void(SimEnv&, DumpRun&)> arrange;
        std::vector<std::string> tail;  // the lines after "FILE: ..."
        std::pair<int, int> last_progress;
    } cases[] = {
        {"stopped",
         [](SimEnv& env, DumpRun& job) {
             env.adapter.faults.latency_us = 100;  // long enough for Stop to arrive mid-read
             job.stop_at_first_progress = true;
         },
         {"Cartridge size: 4096KB (from the cartridge's flash chip).", "Dump stopped; no file was written."},
         {0x400000, 0x400000}},
        {"a short window read",
         [](SimEnv& env, DumpRun&) {
             const auto image = known_small_image();
             env.adapter.load_memory(image.data(), image.size());
             env.adapter.faults.short_read_at = 0x5000;
         },
         {"Cartridge size: 32KB (from the game database).",
          "Reading the cartridge stopped at address 0x5000."},
         {0x5000 + 2048, 32768}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimEnv env;
        DumpRun job;
        c.arrange(env, job);
        TempDir dir;
        const std::string out = dir.file("out.ngp");
        const std::vector<uint8_t> old = {'o', 'l', 'd'};
        ASSERT_TRUE(write_file(out, old));

        const JobLog& log = job.run(out);
        EXPECT_EQ(log.results, std::vector<int>{0});
        std::vector<std::string> lines = {"FILE: " + out};
        lines.insert(lines.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(log.lines, lines);
        ASSERT_FALSE(log.progress.empty());
        EXPECT_EQ(log.progress.back(), c.last_progress);
        EXPECT_LT(log.progress.size(), 1024u);
        EXPECT_EQ(file_bytes(out), old);
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.ngp"});
    }
}

// Each output target the job must refuse: one line with the name and the
// reason, then the job's own failure line, before the cartridge is read at
// all; what was at the name stays as it was.
struct RefusedOutput {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // returns the target
    std::string reason;
    bool as_root_too;
};

TEST(DumpJobOutput, RefusedBeforeTheCartridgeIsRead)
{
    const std::vector<RefusedOutput> cases = {
        {"folder missing", [](const TempDir& d) { return d.file("missing") + "/out.ngp"; },
         host::errno_text(ENOENT), true},
        {"a missing folder named with a slash at its end",
         [](const TempDir& d) { return d.file("missing/"); }, host::errno_text(ENOENT), true},
        {"a folder",
         [](const TempDir& d) {
             fs::create_directory(d.file("out.ngp"));
             return d.file("out.ngp");
         },
         "Is a folder", true},
        {"a FIFO",
         [](const TempDir& d) {
             mkfifo(d.file("out.ngp").c_str(), 0644);
             return d.file("out.ngp");
         },
         "Not a regular file", true},
        {"a link to a missing file",
         [](const TempDir& d) {
             fs::create_symlink("gone.ngp", d.file("out.ngp"));
             return d.file("out.ngp");
         },
         "Symbolic link to a missing file", true},
        {"a read-only file",
         [](const TempDir& d) {
             write_file(d.file("out.ngp"), {'o', 'l', 'd'});
             chmod(d.file("out.ngp").c_str(), 0444);
             return d.file("out.ngp");
         },
         host::errno_text(EACCES), false},
    };
    for (const RefusedOutput& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.as_root_too && geteuid() == 0) {
            std::printf("skipped as the superuser: %s\n", c.name);
            continue;
        }
        SimEnv env;
        const auto image = known_small_image();
        env.adapter.load_memory(image.data(), image.size());
        TempDir dir;
        const std::string out = c.make(dir);
        const auto before = list_dir(dir.path());

        DumpRun job;
        const JobLog& log = job.run(out);
        EXPECT_EQ(log.results, std::vector<int>{0});
        EXPECT_EQ(log.lines, (std::vector<std::string>{"Cannot write " + out + ": " + c.reason + ".",
                                                       "Dump rom fail!"}));
        EXPECT_TRUE(log.progress.empty());
        EXPECT_EQ(env.adapter.counters().window_reads, 0) << "not a window read of the cartridge";
        EXPECT_EQ(list_dir(dir.path()), before);
    }
}

// Targets the job writes: the file a link names (the link stays), a name as
// long as the filesystem takes, a file whose mode is kept.
TEST(DumpJobOutput, WrittenWhereTheNameLeads)
{
    SimEnv env;
    const auto image = known_small_image();
    env.adapter.load_memory(image.data(), image.size());
    TempDir dir;
    fs::create_directory(dir.file("roms"));
    ASSERT_TRUE(write_file(dir.file("roms/real.ngp"), {'o', 'l', 'd'}));
    ASSERT_EQ(chmod(dir.file("roms/real.ngp").c_str(), 0640), 0);
    fs::create_symlink("roms/real.ngp", dir.file("link.ngp"));
    const std::string long_name = dir.file(std::string(251, 'L') + ".ngp");

    for (const std::string& out : {dir.file("link.ngp"), long_name}) {
        SCOPED_TRACE(out.size());
        DumpRun job;
        const JobLog& log = job.run(out);
        ASSERT_EQ(log.results, std::vector<int>{1});
        EXPECT_EQ(log.lines.front(), "FILE: " + out);
        EXPECT_EQ(file_bytes(out), image);
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("link.ngp")));
    EXPECT_EQ(file_bytes(dir.file("roms/real.ngp")), image);
    EXPECT_EQ(fs::status(dir.file("roms/real.ngp")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(list_dir(dir.file("roms")), std::vector<std::string>{"real.ngp"});
    EXPECT_EQ(list_dir(dir.path()).size(), 3u);
}

// A filesystem too small for the image: the file takes its room before the
// cartridge is read, so the job fails at once with the system's reason,
// having read nothing past the header, and the old file stays. Needs a
// small tmpfs, which not every machine lets a test mount.
TEST(DumpJobOutput, AFilesystemTooSmallFailsBeforeTheCartridgeIsRead)
{
    TempDir dir;
    const TestMount disk(dir.path(), "size=1m,mode=0755");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.why();
    const std::string out = dir.file("out.ngp");
    ASSERT_TRUE(write_file(out, {'o', 'l', 'd'}));
    SimEnv env;  // 4 MiB, more than the filesystem holds
    DumpRun job;
    const JobLog& log = job.run(out);
    EXPECT_EQ(log.results, std::vector<int>{0});
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "FILE: " + out, "Cartridge size: 4096KB (from the cartridge's flash chip).",
                  "Cannot write " + out + ": " + host::errno_text(ENOSPC) + ".", "Dump rom fail!"}));
    EXPECT_TRUE(log.progress.empty()) << "no window of the image was read";
    EXPECT_EQ(file_bytes(out), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.ngp"});
}

// A cartridge that reads as one value throughout gave no data at all: no
// file is written, and the line says what to look at.
TEST(DumpJob, OneValueThroughoutIsNoDump)
{
    const struct {
        uint8_t fill;
        const char* line;
    } cases[] = {
        {0xFF,
         "The cartridge reads as all 0xFF: no cartridge is inserted, or it is erased. Reseat the cartridge, "
         "clean its contacts and try again; no file was written."},
        {0x00,
         "The cartridge reads as all 0x00: it is not seated. Reseat the cartridge, clean its contacts and "
         "try "
         "again; no file was written."},
        {0x5A,
         "The cartridge reads as 0x5A throughout: no data came from it. Reseat the cartridge, clean its "
         "contacts and try again; no file was written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SimEnv env;
        const std::vector<uint8_t> memory(env.adapter.memory().size(), c.fill);
        env.adapter.load_memory(memory.data(), memory.size());
        TempDir dir;
        const std::string out = dir.file("out.ngp");
        const std::vector<uint8_t> old = {'o', 'l', 'd'};
        ASSERT_TRUE(write_file(out, old));
        DumpRun job;
        const JobLog& log = job.run(out);
        EXPECT_EQ(log.results, std::vector<int>{0});
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back(), c.line);
        EXPECT_EQ(file_bytes(out), old);
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.ngp"});
    }
}

// The window's Save dialog offers the database's name from a look at the
// header; when the image then turns out to be nothing the database vouches
// for, the log says what that name is.
TEST(DumpJob, ADatabaseNameOnAnImageNothingVouchesForIsSaidSo)
{
    const std::string note =
        "The file name is the game database's, but the image is not a known good dump and its CRC-32 is not "
        "the database's.";
    std::vector<uint8_t> baseball = noise_bytes(0x400000, 17);
    const std::vector<uint8_t> header = header_block(37, 0x10, "BASEBALL");
    std::copy(header.begin(), header.end(), baseball.begin());
    const struct {
        const char* name;
        std::vector<uint8_t> memory;
        const char* file_name;
        bool noted;
    } cases[] = {
        {"the offered name", baseball, "Pocket Sport Series - Baseball Stars Color (World).ngc", true},
        {"a name of the user's", baseball, "backup.ngc", false},
        {"an image the database vouches for", known_small_image(), "3D Engine V2 (PD).ngc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimEnv env;
        env.adapter.load_memory(c.memory.data(), c.memory.size());
        TempDir dir;
        DumpRun job;
        const JobLog& log = job.run(dir.file(c.file_name));
        EXPECT_EQ(log.results, std::vector<int>{1});
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back() == note, c.noted) << log.lines.back();
    }
}

// Nothing to read from: the job fails with its line before any file is made.
TEST(DumpJob, NoAdapterOrNoCartridgeMakesNoFile)
{
    sim::CartConfig none;
    none.kind = sim::CartKind::none;
    const struct {
        const char* name;
        sim::CartConfig cart;
        const char* label;
        std::vector<std::string> lines;
    } cases[] = {
        {"no adapter",
         sim::CartConfig{},
         "USB-STICK",
         {"Can not open device.",
          "Plug the adapter in and make sure its volume (the label begins with NGP) is "
          "mounted and writable, or name it with --device."}},
        {"no cartridge", none, nullptr, {"Can not Detected Cartridge size."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimEnv env(c.cart);
        if (c.label)
            env.adapter.label = c.label;
        TempDir dir;
        DumpRun job;
        const JobLog& log = job.run(dir.file("out.ngp"));
        EXPECT_EQ(log.lines, c.lines);
        EXPECT_TRUE(log.progress.empty());
        EXPECT_EQ(log.results, std::vector<int>{0});
        EXPECT_TRUE(list_dir(dir.path()).empty());
    }
}

TEST(DumpJob, StopBeforeTheStartDoesNotStopTheNextJob)
{
    SimEnv env;
    const auto image = known_small_image();
    env.adapter.load_memory(image.data(), image.size());
    TempDir dir;
    DumpRun job;
    job.thread.canceled();
    const JobLog& log = job.run(dir.file("out.ngp"));
    EXPECT_EQ(log.results, std::vector<int>{1});
    EXPECT_EQ(file_bytes(dir.file("out.ngp")), image);
}

}  // namespace
