// Reading a ROM file whole or not at all, on real files, uncached and
// through the system's cache.
#include "host/rom_file.h"
#include "support/test_bytes.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the same checks through two ways of reading a file, each wrapped to give a result and the
// bytes read. Temporary files of chosen sizes go through both, and the status, the counts and the
// content must agree with what was written. The capacity of 0x400000 bytes, 4194304, is the
// largest size accepted as whole.
constexpr uint32_t capacity = 0x400000;

// Gives both ways of reading one signature, so each test can loop over them; the name goes into
// the failure trace.
struct Reader {
    const char* name;
    // The result, and what was read in bytes.
    std::function<RomFile(const std::string& path, std::vector<uint8_t>* bytes)> read;
};

const Reader readers[] = {
    {"uncached",
     [](const std::string& path, std::vector<uint8_t>* bytes) {
         // Static because 4 MiB is a lot for a stack. It keeps the bytes of earlier calls, so its
         // content counts just as far as bytes_read says.
         static uint8_t buf[capacity];
         const RomFile f = read_whole_file(path, buf, capacity);
         // Copies only what this call read: a refused file with bytes_read 0 leaves the vector
         // empty.
         bytes->assign(buf, buf + f.bytes_read);
         return f;
     }},
    {"cached", [](const std::string& path,
                  std::vector<uint8_t>* bytes) { return read_whole_file_cached(path, bytes, capacity); }},
};

TEST(RomFile, WholeFilesOfEverySize)
{
    TempDir dir;
    for (const Reader& reader : readers) {
        // 1 and 1000 are no multiple of a 512-byte sector, which uncached reading has to cope
        // with; the last size fills the buffer exactly.
        for (size_t size : {size_t(1), size_t(1000), size_t(0x10000), size_t(capacity)}) {
            SCOPED_TRACE(std::string(reader.name) + " " + std::to_string(size));
            const std::vector<uint8_t> content = test_bytes(size, 3);
            ASSERT_TRUE(write_file(dir.file("rom.ngp"), content));
            std::vector<uint8_t> bytes;
            const RomFile f = reader.read(dir.file("rom.ngp"), &bytes);
            EXPECT_EQ(f.status, RomRead::whole);
            EXPECT_EQ(f.bytes_read, size);
            EXPECT_EQ(f.file_size, size);
            EXPECT_EQ(bytes, content);
        }
    }
}

TEST(RomFile, WhatCannotBeFlashedSaysWhy)
{
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("empty.ngp"), {}));
    // One byte over the capacity, 4194305 in all.
    ASSERT_TRUE(write_file(dir.file("huge.ngp"), std::vector<uint8_t>(capacity + 1, 0x11)));

    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::vector<uint8_t> bytes;
        RomFile f = reader.read(dir.file("missing.ngp"), &bytes);
        EXPECT_EQ(f.status, RomRead::unreadable);
        EXPECT_FALSE(f.reason.empty());
        f = reader.read(dir.path(), &bytes);
        EXPECT_EQ(f.status, RomRead::unreadable);
        EXPECT_FALSE(f.reason.empty());
        EXPECT_EQ(reader.read(dir.file("empty.ngp"), &bytes).status, RomRead::empty);
        f = reader.read(dir.file("huge.ngp"), &bytes);
        EXPECT_EQ(f.status, RomRead::too_large);
        // The real size is reported although nothing was read.
        EXPECT_EQ(f.file_size, capacity + 1u);
        EXPECT_EQ(f.bytes_read, 0u);
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(RomFile, AReadThatEndsBeforeTheRecordedSizeIsNoImage)
{
    const std::string path = file_that_reads_short();
    if (path.empty())
        GTEST_SKIP() << "no file on this system reads shorter than its recorded size";
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::vector<uint8_t> bytes;
        const RomFile f = reader.read(path, &bytes);
        EXPECT_EQ(f.status, RomRead::incomplete);
        // Part of the content did arrive, which sets this status apart from an empty or unreadable
        // file.
        EXPECT_GT(f.bytes_read, 0u);
        EXPECT_LT(f.bytes_read, f.file_size);
    }
}

}  // namespace
