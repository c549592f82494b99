// Where a dump into a folder goes: the name it is given, made free at the
// moment it is published, on real files.
#include "engine/dump_name.h"

#include "host/host.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const RomName game{"My Game (Jpn)", ".ngc"};
const std::vector<uint8_t> image = {'n', 'e', 'w'};

// A written output file for a new name in folder.
std::unique_ptr<host::OutputFile> output_in(const std::string& folder)
{
    std::string reason;
    std::unique_ptr<host::OutputFile> out = host::current().create_output(folder, true, "", &reason);
    EXPECT_TRUE(out) << reason;
    // The checks here do not stop the test, so a null file is returned as it is and the caller
    // must assert on it before use.
    if (out) {
        EXPECT_TRUE(out->write(image.data(), image.size(), &reason)) << reason;
    }
    return out;
}

}  // namespace

// Each case fills a fresh folder, publishes one output file there and compares the name returned.
// Numbering starts at (2) and takes the lowest free number, so with (3) taken and (2) free the
// answer is (2).
TEST(DumpName, TheGivenNameOrTheFirstFreeNumberedOne)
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
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const std::string& f : c.files)
            ASSERT_TRUE(write_file(dir.file(f), {'x'}));
        for (const std::string& f : c.folders)
            fs::create_directory(dir.file(f));
        {
            // The output file lives only in this block: it is destroyed before the folder is
            // listed, so a temporary file it failed to remove would be counted below.
            std::unique_ptr<host::OutputFile> out = output_in(dir.path());
            ASSERT_TRUE(out);
            std::string reason;
            EXPECT_EQ(engine::publish_under_free_name(*out, game, &reason), c.chosen) << reason;
        }
        std::vector<uint8_t> written;
        EXPECT_TRUE(read_file(dir.file(c.chosen), &written) && written == image);
        // The files that were there first must keep their single 'x': a taken name is passed over,
        // never overwritten.
        for (const std::string& f : c.files) {
            std::vector<uint8_t> kept;
            EXPECT_TRUE(read_file(dir.file(f), &kept) && kept == std::vector<uint8_t>{'x'}) << f;
        }
        // With two files taken, for example, the folder must hold 2 + 0 + 1 = 3 entries.
        EXPECT_EQ(list_dir(dir.path()).size(), c.files.size() + c.folders.size() + 1) << "no temporary file";
    }
}

TEST(DumpName, NoFreeNameLeavesNothing)
{
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("X.ngp"), {}));
    // The plain name counts as the first, so the numbers 2 to last_free_number bring the folder to
    // exactly last_free_number files, the count checked at the end.
    for (int n = 2; n <= engine::last_free_number; ++n)
        ASSERT_TRUE(write_file(dir.file("X (" + std::to_string(n) + ").ngp"), {}));
    {
        std::unique_ptr<host::OutputFile> out = output_in(dir.path());
        ASSERT_TRUE(out);
        // Filled beforehand so that an empty reason afterwards proves the call cleared it.
        std::string reason = "not cleared";
        EXPECT_EQ(engine::publish_under_free_name(*out, RomName{"X", ".ngp"}, &reason), "");
        EXPECT_EQ(reason, "") << "every name taken is no failure of the system's";
    }
    EXPECT_EQ(list_dir(dir.path()).size(), static_cast<size_t>(engine::last_free_number));
}
