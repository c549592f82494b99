// Uncached reads in 1024-byte steps, the safe replacement of output files
// and the file of a folder that holds an image, on real files.
#include "host/files.h"
#include "host/host.h"
#include "support/output_steps.h"
#include "support/test_bytes.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include "host/win32/api.h"
#include "host/win32/text.h"
#else
#include <unistd.h>
#endif

TEST(DeviceFile, MissingFileReadsNothingAndLeavesTheBuffer)
{
    TempDir dir;
    // The fill makes any byte written by a failed read visible in the comparison below.
    std::vector<uint8_t> buf(2048, 0xAB);
    EXPECT_EQ(read_device_file(dir.file("absent.bin"), buf.data(), 2048, 0), 0);
    EXPECT_EQ(buf, std::vector<uint8_t>(2048, 0xAB));
    EXPECT_EQ(read_device_file(dir.path(), buf.data(), 2048, 0), 0);  // a folder is not a file
}

// The result is the sum of the steps up to the first one under 1024 bytes. With 0x8400 bytes in
// the file, a read of 4096 from 0x8000 gets one full step, then an empty one, and returns 1024.
// With 5000 bytes, a read from 4096 gets 904 in its first step and ends there.
TEST(DeviceFile, CountsStopAtTheFirstShortStep)
{
    TempDir dir;
    struct Case {
        size_t file_size;
        uint32_t count;
        uint32_t offset;
        int expected;
    } cases[] = {
        {0x100000, 0x400000, 0, 0x100000},  // the step after the end delivers nothing
        {1000, 4096, 0, 1000},              // the file ends inside the first step
        {0x8400, 1024, 0x8000, 1024},       // identification block
        {0x8400, 4096, 0x8000, 1024},
        {0x8200, 1024, 0x8000, 512},
        {0x8000, 1024, 0x8000, 0},
        {12288, 4096, 4096, 4096},
        {5000, 4096, 4096, 904},
    };
    // The largest count plus 16 bytes: 4 go in front to shift the start of the read, and the other
    // 12 lie behind even the largest read to catch an overrun.
    std::vector<uint8_t> buf(0x400000 + 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "size " << c.file_size << " count " << c.count << " offset " << c.offset);
        std::vector<uint8_t> content = test_bytes(c.file_size);
        std::string path = dir.file("f.bin");
        ASSERT_TRUE(write_file(path, content));
        // The buffer is shared by all cases, so without a new fill the bytes of an earlier, longer
        // read would fail the check of the tail.
        std::fill(buf.begin(), buf.end(), 0xEE);
        // Callers' buffers are aligned only to 4 or 8 bytes.
        uint8_t* at = buf.data() + 4;
        int got = read_device_file(path, at, c.count, c.offset);
        ASSERT_EQ(got, c.expected);
        EXPECT_TRUE(std::equal(at, at + got, content.begin() + c.offset));
        // Covers the part of count that a short read left unfilled as well as the space behind
        // count.
        EXPECT_TRUE(std::all_of(at + got, buf.data() + buf.size(), [](uint8_t b) { return b == 0xEE; }));
    }
}

TEST(DeviceFile, CountBelowOneStepNeverRunsPastTheBuffer)
{
    TempDir dir;
    std::string path = dir.file("f.bin");
    ASSERT_TRUE(write_file(path, test_bytes(4096)));
    std::vector<uint8_t> buf(1024, 0xEE);
    // The file could fill a whole step of 1024 bytes, so a read that rounds the count up would
    // overwrite some of the 924 bytes behind the first 100.
    EXPECT_EQ(read_device_file(path, buf.data(), 100, 0), 100);
    EXPECT_TRUE(std::all_of(buf.begin() + 100, buf.end(), [](uint8_t b) { return b == 0xEE; }));
}

// The file holds exactly the content, a new one or an existing longer one
// replaced whole, and nothing else is left in the folder.
TEST(OutputFile, HoldsTheWholeContentAndNothingElse)
{
    const struct {
        const char* what;
        std::vector<uint8_t> before;  // the file already there (empty: none)
        size_t size;
    } cases[] = {
        {"a new file", {}, 70000},
        {"an existing longer file", std::vector<uint8_t>(100000, 0x11), 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.file("dump.ngp");
        if (!c.before.empty()) {
            ASSERT_TRUE(write_file(path, c.before));
        }
        std::vector<uint8_t> data = test_bytes(c.size);
        EXPECT_TRUE(write_output(path, data));
        std::vector<uint8_t> back;
        ASSERT_TRUE(read_file(path, &back));
        EXPECT_EQ(back, data);
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"dump.ngp"});
    }
}

TEST(OutputFile, FailedReplacementKeepsWhatWasThere)
{
    TempDir dir;
    std::vector<uint8_t> data = test_bytes(4096);

    // The target is a folder: it cannot be replaced by a file.
    std::string folder = dir.file("taken");
    // A file inside the target shows that the refused replacement did not remove or empty the
    // folder.
    std::string inside = folder + "/keep.bin";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_TRUE(write_file(inside, {1, 2, 3}));
    EXPECT_FALSE(write_output(folder, data));
    EXPECT_TRUE(file_exists(inside));
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"taken"});

    // The folder of the target does not exist: nothing is created anywhere.
    EXPECT_FALSE(write_output(dir.file("missing/dump.ngp"), data));
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"taken"});
}

// Refused when it is made, before the work that would produce the content,
// and always with a reason.
TEST(OutputFile, EveryRefusalHasAReasonAndComesWhenTheFileIsMade)
{
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("taken")));
    for (const std::string& target : {dir.file("taken"), dir.file("missing") + "/dump.ngp"}) {
        SCOPED_TRACE(target);
        // Made anew for each target, so the reason given for one cannot pass for the reason of the
        // next.
        std::string reason;
        EXPECT_FALSE(host::current().create_output(target, false, "", &reason));
        EXPECT_FALSE(reason.empty());
    }
    // Only the folder as target is held to an exact reason; for the missing parent folder any text
    // that is not empty will do.
    std::string reason;
    EXPECT_FALSE(host::current().create_output(dir.file("taken"), false, "", &reason));
    EXPECT_EQ(reason, host::reason_folder);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"taken"});
}

#ifndef _WIN32
TEST(OutputFile, ReadOnlyFolderKeepsTheOldFile)
{
    // The superuser can write into the folder despite its mode, so the refusal expected below
    // would not come.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    std::string sub = dir.file("ro");
    ASSERT_TRUE(std::filesystem::create_directory(sub));
    std::string path = sub + "/dump.ngp";
    ASSERT_TRUE(write_file(path, {9, 8, 7}));
    // Without write permission on the folder no entry can be created or renamed in it, while
    // dump.ngp itself stays writable. Code that wrote straight into the old file would therefore
    // succeed here and fail the test.
    std::filesystem::permissions(sub,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(write_output(path, test_bytes(4096)));
    // Given back before the first ASSERT that could leave the test early, since a folder without
    // write permission cannot be emptied afterwards.
    std::filesystem::permissions(sub, std::filesystem::perms::owner_all);
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(path, &back));
    EXPECT_EQ(back, (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(list_dir(sub), std::vector<std::string>{"dump.ngp"});
}
#endif

TEST(PathKind, FolderFileOrNothing)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_TRUE(write_file(dir.file("game.ngp"), {1, 2, 3}));
    ASSERT_TRUE(write_file(dir.file("empty.ngp"), {}));
    struct Case {
        std::string path;
        host::PathKind kind;
    };
    // An empty file is a file like any other, and a path below a folder that does not exist is
    // simply missing, not a separate kind of failure.
    const Case cases[] = {
        {dir.path(), host::PathKind::folder},
        {dir.file("folder"), host::PathKind::folder},
        {dir.file("game.ngp"), host::PathKind::other},
        {dir.file("empty.ngp"), host::PathKind::other},
        {dir.file("missing.ngp"), host::PathKind::missing},
        {dir.file("missing") + "/" + "inside.ngp", host::PathKind::missing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::current().path_kind(c.path), c.kind) << c.path;
}

TEST(PathInFolder, OneSeparatorWhateverTheFolderEndsWith)
{
#ifdef _WIN32
// A macro because the table joins it to its neighbours as adjacent string literals, which does not
// work with a constant.
#define SEP "\\"
#else
#define SEP "/"
#endif
    // Separators at the end of the folder shrink to one, so "out//" and "out" give the same path.
    // The root keeps its own, and an empty folder adds none, since "/x.ngc" would name a file in
    // the root. "C:" gets none for a like reason: "C:x.ngc" is relative to the drive's current
    // folder, while "C:\x.ngc" is in its root.
    const struct {
        const char* folder;
        const char* path;
    } cases[] = {
        {"out", "out" SEP "x.ngc"},
        {"out/", "out" SEP "x.ngc"},
        {"out//", "out" SEP "x.ngc"},
        {"/", "/x.ngc"},
        {"", "x.ngc"},
#ifdef _WIN32
        {"C:\\out\\", "C:\\out\\x.ngc"},
        {"C:\\", "C:\\x.ngc"},
        {"C:", "C:x.ngc"},
#endif
    };
#undef SEP
    for (const auto& c : cases)
        EXPECT_EQ(host::path_in_folder(c.folder, "x.ngc"), c.path) << c.folder;
}

// The file of a folder that already holds an image: its bytes exactly,
// nothing near them, and never an output file still on its way.
TEST(FileHolding, OnlyAFileWithExactlyTheBytes)
{
    constexpr size_t size = 0x30000;
    const std::vector<uint8_t> image = test_bytes(size, 4);
    std::vector<uint8_t> last_byte_differs = image;
    // Same size and same bytes up to the last, so only a comparison that reads to the end tells it
    // from the image. The longer one begins with the whole image, so comparing just image.size()
    // bytes would accept it.
    last_byte_differs[size - 1] ^= 1;
    std::vector<uint8_t> longer = image;
    longer.push_back(0xFF);

    // Files are written in the order listed: z.ngc exists before m.ngc, so the first one made is
    // not the one expected. The temporary output file holds the exact image, which leaves its name
    // as the only ground for passing it over.
    const struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        std::string found;  // a name, or empty
    } cases[] = {
        {"the same bytes", {{"a.ngc", test_bytes(size, 5)}, {"b.ngc", image}}, "b.ngc"},
        {"the first by name", {{"z.ngc", image}, {"m.ngc", image}}, "m.ngc"},
        {"one byte differs at the end", {{"a.ngc", last_byte_differs}}, ""},
        {"one byte more", {{"a.ngc", longer}}, ""},
        {"one byte less", {{"a.ngc", std::vector<uint8_t>(image.begin(), image.end() - 1)}}, ""},
        {"a temporary output file", {{".kestrel-ab12CD", image}}, ""},
        {"nothing there", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, or a match left by an earlier case would be found in a later
        // one.
        TempDir dir;
        for (const auto& [name, bytes] : c.files)
            ASSERT_TRUE(write_file(dir.file(name), bytes));
        // A match comes back as a full path and no match as an empty string, so the name in the
        // table is joined to this case's folder first.
        EXPECT_EQ(file_holding(dir.path(), image.data(), image.size()),
                  c.found.empty() ? "" : dir.file(c.found));
    }

    // From here on one folder fills up step by step, and the order matters: the real copy comes
    // last, because once it is there the search succeeds whatever is done with the subfolder and
    // the link.
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    ASSERT_TRUE(write_file(dir.file("sub") + "/inside.ngc", image));
    EXPECT_EQ(file_holding(dir.path(), image.data(), image.size()), "") << "a subfolder is not looked into";
    // A folder that does not exist gives the same empty answer as one without a match.
    EXPECT_EQ(file_holding(dir.file("missing"), image.data(), image.size()), "");
#ifndef _WIN32
    // A link holds nothing in the folder: the file it leads to may be
    // anywhere, and may go.
    std::filesystem::create_symlink(dir.file("sub") + "/inside.ngc", dir.file("link.ngc"));
    EXPECT_EQ(file_holding(dir.path(), image.data(), image.size()), "") << "a link is no backup";
    // The same call now finds the image, so the empty answers before it came from the kind of
    // entry and not from a search that fails in this folder.
    ASSERT_TRUE(write_file(dir.file("copy.ngc"), image));
    EXPECT_EQ(file_holding(dir.path(), image.data(), image.size()), dir.file("copy.ngc"));
#else
    // Nor is a reparse point, where the system lets this user make one.
    const std::wstring target = host::wide_path(dir.file("sub") + "\\inside.ngc");
    const std::wstring link = host::wide_path(dir.file("link.ngc"));
    // Some systems answer success and make nothing.
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // Returning ends the test as passed and not as skipped: the checks above have already run,
        // and only the one for the link is left out.
        std::printf("skipped: no symbolic link can be made here\n");
        return;
    }
    EXPECT_EQ(file_holding(dir.path(), image.data(), image.size()), "") << "a reparse point is no backup";
#endif
}
