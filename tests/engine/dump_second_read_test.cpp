// The Dump job's second read through the real job on the simulated adapter:
// a known good dump is read once, anything else twice; a window whose reads
// differs is read again until a read agrees with its first, or the dump
// fails; a cartridge swapped or pulled at any moment of it fails the dump.
#include "cart/crc32.h"
#include "cart/image_check.h"
#include "engine/dump_job.h"
#include "engine/dump_steps.h"
#include "support/cart_blocks.h"
#include "support/recording_sink.h"
#include "support/sim_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The game database knows this header checksum as a 32 KiB cartridge.
constexpr uint32_t known_header_crc = 0x9d8f5b73;
constexpr int32_t size = 32768;
constexpr int window_calls = 4;          // read calls of one window (1024 bytes each)
// 32 calls, which is 8 windows of 4 calls.
constexpr int pass_calls = size / 1024;  // read calls of one pass over the image
const std::vector<uint8_t> old_file = {'o', 'l', 'd'};

// The cartridge image with its checksums, as text for the expected lines and as a table row that
// makes it a known good dump. Both come from the same bytes, so they cannot drift apart.
struct Image {
    std::vector<uint8_t> bytes =
        cart_image(header_block(0x0100, 0x10, "SYNTHETIC", 9), size, known_header_crc, nullptr, 10);
    std::string crc;
    std::string sha1;
    DumpRow row{};

    Image()
    {
        const uint32_t c = crc32_buffer(size, bytes.data());
        char text[9];
        std::snprintf(text, sizeof text, "%08x", c);
        crc = text;
        // The SHA-1 in the row starts empty and is filled in place on the next line; the hex text
        // must be taken after that.
        row = {"ngpc", "synth", "Synthetic Test Image", static_cast<uint32_t>(size), c, {}};
        EXPECT_TRUE(sha1_buffer(bytes.size(), bytes.data(), row.sha1));
        sha1 = sha1_hex(row.sha1);
    }
};

// One run of the job. A flaky spot is an address, the number of good reads before it turns bad,
// and the number of bad reads, with -1 for no end.
struct Case {
    const char* what;
    std::vector<sim::FlakySpot> flaky;
    bool known;                 // the image is a row of the job's table
    int stop_at_second_window;  // Stop during the second read, after this window (-1: never)
    int result;
    std::vector<std::string> lines;  // after "FILE: " and the size line; $CRC, $SHA1 stand for the image's
    long window_reads;               // read calls on DUMP.ROM, the header's included
};

// Replaces the first occurrence of each placeholder; a line that has none comes back unchanged.
std::string filled(std::string line, const Image& image)
{
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"$CRC", image.crc}, {"$SHA1", image.sha1}}) {
        const size_t at = line.find(key);
        if (at != std::string::npos)
            line.replace(at, key.size(), value);
    }
    return line;
}

// One dump of image by the job, the adapter's faults armed, over an old
// file of the name; with known, the image is a row of the job's table.
struct DumpRig {
    DumpRig(const Image& image, const sim::Faults& faults, bool known)
        : table(dump_table, dump_table + dump_table_rows)
    {
        env.adapter.load_memory(image.bytes.data(), image.bytes.size());
        env.adapter.set_faults(faults);
        request.path = dir.file("out.ngp");
        EXPECT_TRUE(write_file(request.path, old_file));
        table.push_back(image.row);
        if (known)
            request.known_dumps = {table.data(), static_cast<int>(table.size())};
    }
    int run() { return engine::error_value(engine::dump_job(request, sink)); }
    // The lines of the run: the name and the size, then these.
    std::vector<std::string> lines(const std::vector<std::string>& after, const Image& image) const
    {
        std::vector<std::string> all = {"FILE: " + request.path,
                                        "Cartridge size: 32KB (from the game database)."};
        for (const std::string& l : after)
            all.push_back(filled(l, image));
        return all;
    }
    // What the run left under the name: the only file of the folder.
    std::vector<uint8_t> file() const
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(read_file(request.path, &bytes));
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.ngp"});
        return bytes;
    }

    SimEnv env;
    TempDir dir;
    engine::DumpRequest request;
    RecordingSink sink;
    std::vector<DumpRow> table;
};

const char* const second = "Not a known good dump: reading the cartridge a second time to compare.";
const char* const differed_once =
    "The second read differed in 1 of 8 windows; each was read again until a read agreed with the first.";
const char* const changed =
    "The cartridge changed while it was read: it was pulled or swapped, or its contacts are bad. Reseat the "
    "cartridge, clean its contacts and dump again; no file was written.";
const char* const never_agrees =
    "The cartridge reads differently every time at address 0x5123: clean its contacts and try again. No "
    "file was written.";
const char* const unknown_crc_line =
    "Image CRC-32: $CRC, SHA-1: $SHA1, not a known good dump and not in the game database.";

TEST(DumpSecondRead, WhatTheJobReadsAndKeeps)
{
    const uint32_t spot = 0x5123;  // in window 5
    const std::vector<Case> cases = {
        {"a known good dump by SHA-1: one read",
         {},
         true,
         -1,
         1,
         {"Dump rom success!",
          "Image CRC-32: $CRC, SHA-1: $SHA1, a known good dump: \"Synthetic Test Image\"."},
         1 + pass_calls + 1},
        {"no known good dump: read twice",
         {},
         false,
         -1,
         1,
         {second, "The second read matched the first.", "Dump rom success!", unknown_crc_line},
         1 + 2 * pass_calls + 1},
        // Later reads that agree only with each other may all come after a
        // swap: the first read is the cartridge's.
        {"a bad first read: the later reads agree with each other only",
         {{spot, 0, 1}},
         true,
         -1,
         0,
         {second, changed},
         1 + pass_calls + (5 + 4) * window_calls},
        {"a bad second read; the third agrees with the first",
         {{spot, 1, 1}},
         false,
         -1,
         1,
         {second, differed_once, "Dump rom success!", unknown_crc_line},
         1 + 2 * pass_calls + window_calls + 1},
        {"agrees with the first on the last read allowed",
         {{spot, 1, 3}},
         false,
         -1,
         1,
         {second, differed_once, "Dump rom success!", unknown_crc_line},
         1 + 2 * pass_calls + 3 * window_calls + 1},
        {"agrees with the first one read too late",
         {{spot, 1, 4}},
         false,
         -1,
         0,
         {second, never_agrees},
         1 + pass_calls + (5 + 4) * window_calls},
        {"never settles",
         {{spot, 0, -1}},
         false,
         -1,
         0,
         {second, never_agrees},
         1 + pass_calls + (5 + 4) * window_calls},
        {"Stop during the second read",
         {},
         false,
         2,
         0,
         {second, "Dump stopped; no file was written."},
         1 + pass_calls + 3 * window_calls},
    };
    const Image image;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Faults faults;
        faults.flaky = c.flaky;
        DumpRig rig(image, faults, c.known);
        RecordingSink& sink = rig.sink;
        sink.on_progress = [&](int, int) {
            // The second read's windows follow the first read's and its 100/100.
            const size_t first_pass = size / 4096 + 1;
            if (c.stop_at_second_window >= 0 && sink.pairs.size() == first_pass + c.stop_at_second_window + 1)
                sink.stop = true;
        };

        EXPECT_EQ(rig.run(), c.result);
        EXPECT_EQ(sink.lines, rig.lines(c.lines, image));
        EXPECT_EQ(rig.env.adapter.counters().window_reads, c.window_reads);
        EXPECT_TRUE(rig.file() == (c.result == 1 ? image.bytes : old_file))
            << "the cartridge's own bytes, or the old file";
        if (c.stop_at_second_window >= 0) {
            EXPECT_EQ(sink.pairs.back(), std::make_pair(size, size));
        }
    }
}

// The cartridge pulled, or another one put in, at a chosen read call of
// the window: the dump fails with the line that says so and writes
// nothing, wherever the moment falls (the first read, the second, the
// header's last look), and whether the image is a known good dump or not.
TEST(DumpSecondRead, ACartridgeSwappedOrPulledFailsTheDump)
{
    const Image image;
    const std::vector<uint8_t> other =
        cart_image(header_block(0x0200, 0x10, "OTHERGAME", 9), size, known_header_crc, nullptr, 11);
    const long first_pass = 1;                  // after the header's read
    const long second_pass = 1 + pass_calls;    // the second read's first call
    const long last_look = 1 + 2 * pass_calls;  // the header read at the end
    const struct Case {
        const char* what;
        long swap_at;
        bool pulled;
        bool known;
        std::vector<std::string> lines;
    } cases[] = {
        {"swapped in the first read", first_pass + 4 * window_calls, false, false, {second, changed}},
        {"pulled in the first read", first_pass + 4 * window_calls, true, false, {second, changed}},
        {"swapped early in the second read", second_pass + 2 * window_calls, false, false, {second, changed}},
        {"pulled early in the second read", second_pass + 2 * window_calls, true, false, {second, changed}},
        {"swapped late in the second read", second_pass + 6 * window_calls, false, false, {second, changed}},
        {"swapped after the second read",
         last_look,
         false,
         false,
         {second, "The second read matched the first.", changed}},
        {"a known good dump, swapped after its read", 1 + pass_calls, false, true, {changed}},
        {"a known good dump, pulled after its read", 1 + pass_calls, true, true, {changed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Faults faults;
        faults.swap_at_window_read = c.swap_at;
        if (!c.pulled) {
            faults.swap_cart = sim::retail_cart(0x80000, 0x98, 0xAB);
            faults.swap_memory = other;
        }
        DumpRig rig(image, faults, c.known);

        EXPECT_EQ(rig.run(), 0);
        EXPECT_EQ(rig.sink.lines, rig.lines(c.lines, image));
        EXPECT_TRUE(rig.file() == old_file);
    }
}

}  // namespace
