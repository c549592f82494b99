// A folder standing in for the adapter (--device) takes no output file,
// also where a bind mount shows it, or a folder inside it, somewhere else:
// walking ".." from the mount's root would leave the adapter's folder
// without ever meeting it. Needs root for the mounts; skipped elsewhere.
#include "host/linux/host.h"
#include "support/test_files.h"
#include "support/test_mount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(AdapterFolderBindMount, NoOutputFileThroughAMountOfTheAdapterFolder)
{
    TempDir dir;
    const std::string root = dir.file("dev");
    fs::create_directories(root + "/saves/deeper");
    fs::create_directory(dir.file("sub-mount"));
    fs::create_directory(dir.file("whole-mount"));
    fs::create_directory(dir.file("beside"));
    const TestMount sub = TestMount::bind(root + "/saves", dir.file("sub-mount"));
    const TestMount whole = TestMount::bind(root, dir.file("whole-mount"));
    if (!sub.mounted() || !whole.mounted())
        GTEST_SKIP() << "cannot bind mount here: " << (sub.mounted() ? whole : sub).why();

    const struct Case {
        std::string path;
        bool in_folder;
        bool refused;
    } cases[] = {
        {dir.file("sub-mount/x.ngp"), false, true},  {dir.file("sub-mount"), true, true},
        {dir.file("sub-mount/deeper"), true, true},  {dir.file("whole-mount/x.ngp"), false, true},
        {dir.file("whole-mount/saves"), true, true}, {dir.file("beside/x.ngp"), false, false},
        {dir.file("beside"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        const std::unique_ptr<host::OutputFile> out =
            host::current().create_output(c.path, c.in_folder, root, &reason);
        EXPECT_EQ(!out, c.refused) << reason;
        if (c.refused) {
            EXPECT_EQ(reason, host::reason_adapter_volume);
        }
        EXPECT_EQ(list_dir(root + "/saves"), std::vector<std::string>{"deeper"});
    }
}

}  // namespace
