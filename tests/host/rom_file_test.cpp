// Reading a ROM file whole or not at all, on real files.
#include "host/rom_file.h"
#include "support/test_bytes.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr uint32_t capacity = 0x400000;

TEST(RomFile, WholeFilesOfEverySize)
{
    TempDir dir;
    static uint8_t buf[capacity];
    for (size_t size : {size_t(1), size_t(1000), size_t(0x10000), size_t(capacity)}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> content = test_bytes(size, 3);
        ASSERT_TRUE(write_file(dir.file("rom.ngp"), content));
        const RomFile f = read_whole_file(dir.file("rom.ngp"), buf, capacity);
        EXPECT_EQ(f.status, RomRead::whole);
        EXPECT_EQ(f.bytes_read, size);
        EXPECT_EQ(f.file_size, size);
        EXPECT_TRUE(std::equal(content.begin(), content.end(), buf));
    }
}

TEST(RomFile, WhatCannotBeFlashedSaysWhy)
{
    TempDir dir;
    static uint8_t buf[capacity];
    ASSERT_TRUE(write_file(dir.file("empty.ngp"), {}));
    ASSERT_TRUE(write_file(dir.file("huge.ngp"), std::vector<uint8_t>(capacity + 1, 0x11)));

    RomFile f = read_whole_file(dir.file("missing.ngp"), buf, capacity);
    EXPECT_EQ(f.status, RomRead::unreadable);
    EXPECT_FALSE(f.reason.empty());
    f = read_whole_file(dir.path(), buf, capacity);
    EXPECT_EQ(f.status, RomRead::unreadable);
    EXPECT_FALSE(f.reason.empty());
    EXPECT_EQ(read_whole_file(dir.file("empty.ngp"), buf, capacity).status, RomRead::empty);
    f = read_whole_file(dir.file("huge.ngp"), buf, capacity);
    EXPECT_EQ(f.status, RomRead::too_large);
    EXPECT_EQ(f.file_size, capacity + 1u);
    EXPECT_EQ(f.bytes_read, 0u);
}

TEST(RomFile, AReadThatEndsBeforeTheRecordedSizeIsNoImage)
{
    const std::string path = file_that_reads_short();
    if (path.empty())
        GTEST_SKIP() << "no file on this system reads shorter than its recorded size";
    static uint8_t buf[capacity];
    const RomFile f = read_whole_file(path, buf, capacity);
    EXPECT_EQ(f.status, RomRead::incomplete);
    EXPECT_GT(f.bytes_read, 0u);
    EXPECT_LT(f.bytes_read, f.file_size);
}

}  // namespace
