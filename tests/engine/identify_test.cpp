// Identifying ROM files on disk: the lines and the outcome for real files,
// against a table of known good dumps that holds the test's own image.
#include "engine/identify.h"

#include "cart/crc32.h"
#include "cart/game_db.h"
#include "support/cart_blocks.h"
#include "support/recording_sink.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Identified;

// "3D Engine V2 (PD)": the game database knows its header's CRC-32 and
// gives it 32 KiB.
constexpr uint32_t engine_header_crc = 0x9d8f5b73;
// Cutting the image to 0x4000 bytes leaves its first 1024 bytes whole, so the checksum still finds
// the entry while the file is 16 KiB short of this size.
constexpr size_t engine_size = 32768;

// Appends to its own copy of a, so the caller's image stays as it was and can be passed
// repeatedly: four 32 KiB dumps joined make a 128 KiB file.
std::vector<uint8_t> joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The lines every readable file begins with.
std::vector<std::string> sums(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Eight hex digits and the closing null; %08x keeps leading zeros, so a sum of 0x1a2b is
    // expected as 00001a2b.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", crc32_buffer(static_cast<int32_t>(bytes.size()), bytes.data()));
    uint8_t sha1[sha1_size];
    // EXPECT, not ASSERT: a failed ASSERT returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(sha1_buffer(bytes.size(), bytes.data(), sha1));
    return {"File: " + path, "Size: " + std::to_string(bytes.size()) + " bytes",
            std::string("CRC-32: ") + crc, "SHA-1: " + sha1_hex(sha1)};
}

// The expected log is the lines of sums(), then the case's own in a fixed order: the verdict from
// the known dumps and the database, a remark on the size or an overdump where one is due, and the
// header last. A database match or an overdump still counts as Identified::other; the exact dump
// alone is known_good_dump.
TEST(Identify, AFileOfEachKind)
{
    // The test's own known good dump, a Color cartridge with a header.
    const std::vector<uint8_t> dump = rom_image(0x8000, 3, "SYNTHETIC");
    // A copy of the built-in table, so that the test's row can be added and the real rows still
    // take part in the search.
    std::vector<DumpRow> table(dump_table, dump_table + dump_table_rows);
    DumpRow row{"ngpc",
                "synth",
                "Synthetic Test Image",
                static_cast<uint32_t>(dump.size()),
                crc32_buffer(static_cast<int32_t>(dump.size()), dump.data()),
                {}};
    // The hash has to be in the row before push_back, which copies the row into the table.
    ASSERT_TRUE(sha1_buffer(dump.size(), dump.data(), row.sha1));
    table.push_back(row);
    // Holds a bare pointer into table: adding a row after this could move the storage and leave
    // the pointer dangling.
    const KnownDumps ours{table.data(), static_cast<int>(table.size())};

    // A database row with a whole-image CRC-32, hit by four patched bytes.
    const CrcRow& listed_row = crc_table[3];
    // Stops the test if the row at index 3 has no whole-image checksum, since the patch below
    // needs one as its target.
    ASSERT_TRUE(listed_row.image_crc.known);
    std::vector<uint8_t> listed = noise_bytes(0x4000, 4);
    // Changes bytes at 0x100 until the CRC-32 over all 0x4000 bytes equals the row's value; a
    // later change to any single byte would lose the match.
    ASSERT_TRUE(patch_crc32(listed.data(), listed.size(), 0x100, listed_row.image_crc.value));
    const std::vector<uint8_t> by_header =
        cart_image(header_block(0x0100, 0x00, "ENGINE"), engine_size, engine_header_crc, nullptr, 5);

    const std::string synthetic_header = "Header: title \"SYNTHETIC\", Color cartridge.";
    const std::string neither = "Not a known good dump and not in the game database.";
    const std::string engine_entry =
        "Not a known good dump; the CRC-32 of its first 1024 bytes matches the game database entry \"3D "
        "Engine V2 (PD)\".";
    // The sizes choose the remarks. 0x400400 bytes is 4 MiB and 1 KiB: more than a cartridge
    // holds, yet below the 16 MiB limit, so the file is still read and summed. The 0x40-byte file
    // shows that the title is found without a full 1024-byte block.
    const struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::string> lines;  // after the sums
        Identified outcome;
    } cases[] = {
        {"known good dump",
         dump,
         {"A known good dump: \"Synthetic Test Image\".", synthetic_header},
         Identified::known_good_dump},
        {"database, whole image",
         listed,
         {"Not a known good dump; the CRC-32 of the whole image matches the game database entry \"" +
              std::string(listed_row.name) + "\".",
          "No cartridge header."},
         Identified::other},
        {"database, header",
         by_header,
         {engine_entry, "Header: title \"ENGINE\", monochrome cartridge."},
         Identified::other},
        {"overdump padded with 0xFF",
         joined(dump, std::vector<uint8_t>(0x8000, 0xFF)),
         {neither, "An overdump of Synthetic Test Image: its first 32 KiB are the known good dump.",
          synthetic_header},
         Identified::other},
        {"overdump that repeats",
         joined(joined(dump, dump), joined(dump, dump)),
         {neither, "An overdump of Synthetic Test Image: its first 32 KiB are the known good dump.",
          synthetic_header},
         Identified::other},
        // A known good dump followed by other data is no overdump.
        {"longer, other data after",
         joined(dump, noise_bytes(0x8000, 6)),
         {neither, synthetic_header},
         Identified::other},
        {"shorter than the database's size",
         std::vector<uint8_t>(by_header.begin(), by_header.begin() + 0x4000),
         {engine_entry, "Shorter than 3D Engine V2 (PD)'s 32 KiB.",
          "Header: title \"ENGINE\", monochrome cartridge."},
         Identified::other},
        {"no header", noise_bytes(0x8000, 7), {neither, "No cartridge header."}, Identified::other},
        {"a header in a file shorter than a header block",
         std::vector<uint8_t>(dump.begin(), dump.begin() + 0x40),
         {neither, synthetic_header},
         Identified::other},
        {"empty", {}, {neither, "No cartridge header."}, Identified::other},
        {"larger than any cartridge",
         noise_bytes(0x400400, 8),
         {neither, "Larger than the largest cartridge (4 MiB): no cartridge holds all of it.",
          "No cartridge header."},
         Identified::other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, removed with it, so the fixed name image.ngc never meets an
        // earlier case's file.
        TempDir dir;
        const std::string path = dir.file("image.ngc");
        ASSERT_TRUE(write_file(path, c.bytes));
        RecordingSink sink;
        EXPECT_EQ(engine::identify_file(path, sink, ours), c.outcome);
        std::vector<std::string> lines = sums(path, c.bytes);
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        // Compares the whole list, so a missing, extra or misplaced line fails the case.
        EXPECT_EQ(sink.lines, lines);
    }
}

// Three ways to end as unreadable, none of which logs a checksum: no such file, a folder under a
// ROM's name, and a file over the size limit. Only the last gets as far as its size line.
TEST(Identify, WhatCannotBeRead)
{
    TempDir dir;
    const std::string missing = dir.file("missing.ngp");
    fs::create_directory(dir.file("folder.ngp"));
    // Sparse: its size is what counts, before anything is read.
    const std::string huge = dir.file("huge.bin");
    ASSERT_TRUE(write_file(huge, {}));
    // One byte past the limit: 16 x 1024 x 1024 + 1 = 16777217, the number expected in the size
    // line.
    fs::resize_file(fs::u8path(huge), engine::identify_max_size + 1);

    const struct Case {
        std::string path;
        std::vector<std::string> lines;  // the last one may be a beginning: the system's words follow
    } cases[] = {
        {missing, {"File: " + missing, "Cannot read the file: "}},
        {dir.file("folder.ngp"), {"File: " + dir.file("folder.ngp"), "Cannot read the file: Is a folder."}},
        {huge,
         {"File: " + huge, "Size: 16777217 bytes", "Larger than 16 MiB: no cartridge image is that large."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingSink sink;
        EXPECT_EQ(engine::identify_file(c.path, sink), Identified::unreadable);
        // ASSERT, because the loop below indexes sink.lines by the expected count and would run
        // past the end of a shorter log.
        ASSERT_EQ(sink.lines.size(), c.lines.size()) << ::testing::PrintToString(sink.lines);
        // rfind with position 0 can match only at the start of the line, so this is a prefix test;
        // the system's wording after it may differ between platforms.
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(sink.lines[i].rfind(c.lines[i], 0), 0u) << sink.lines[i];
    }
    // Trying to identify a missing file must not create it.
    EXPECT_FALSE(file_exists(missing));
}

}  // namespace
