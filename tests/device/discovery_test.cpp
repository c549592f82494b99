// Finding the adapter among the removable volumes of a Linux system of our
// own, and the identification text kept from it.
#include "support/fake_linux_tree.h"

#include "device/bus.h"
#include "device/discovery.h"
#include "host/host.h"
#include "support/adapter_folder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct FakeVolume {
    const char* mount_name;
    bool removable;
    const char* label;    // by-label link name
    const char* id_text;  // nullptr: no status file
};

struct Case {
    const char* what;
    std::vector<FakeVolume> volumes;
    bool found;
    const char* root;  // mount name device_root ends at, "" for none
    const char* info;  // device_info when found
    const char* output;
    // Why the last volume looked at was no adapter, when none was found.
    DeviceMiss::Kind miss = DeviceMiss::Kind::none;
};

// The firmware line on standard output while it lives, as the window's
// --verbose asks.
struct FirmwareLineShown {
    FirmwareLineShown() { firmware_line_stream = stdout; }
    ~FirmwareLineShown() { firmware_line_stream = nullptr; }
};

// Runs find_device on the tree with the LinuxHost installed as the current
// host; returns what it printed.
std::string scan(FakeLinuxTree& tree, bool* found)
{
    const FirmwareLineShown shown;
    host::LinuxHost h = tree.host();
    host::set_current(&h);
    testing::internal::CaptureStdout();
    *found = find_device("NGP");
    std::string out = testing::internal::GetCapturedStdout();
    host::set_current(nullptr);
    return out;
}

}  // namespace

TEST(Discovery, ScansRemovableVolumesInMountPointOrder)
{
    const Case cases[] = {
        {"no removable volume", {{"disk", false, "NGP", "NGP-X V1"}}, false, "", "", ""},
        {"label in lower case",
         {{"stick", true, "ngp", "NGP-X V1"}},
         false,
         "stick",
         "",
         "",
         DeviceMiss::Kind::label},
        {"label right, identification block wrong",
         {{"adapter", true, "NGP", "XYZ-FIRMWARE"}},
         false,
         "adapter",
         "",
         "FW:XYZ-FIRMWARE\n",
         DeviceMiss::Kind::no_identification},
        {"label right, no status file",
         {{"adapter", true, "NGP", nullptr}},
         false,
         "adapter",
         "",
         "FW:\n",
         DeviceMiss::Kind::status_file},
        {"status file missing, the adapter on a later volume",
         {{"b-adapter", true, "NGP\\x20X", "NGP-X V2.1"}, {"a-empty", true, "NGPX", nullptr}},
         true,
         "b-adapter",
         "NGP-X V2.1",
         "FW:\nFW:NGP-X V2.1\n"},
        {"two adapters: the first mount point wins",
         {{"second", true, "NGP-2", "NGP-SECOND"}, {"first", true, "NGP-1", "NGP-FIRST"}},
         true,
         "first",
         "NGP-FIRST",
         "FW:NGP-FIRST\n"},
        {"identification text of 16 characters",
         {{"sixteen", true, "NGP", "NGP-0123456789AB"}},
         true,
         "sixteen",
         "NGP-0123456789AB",
         "FW:NGP-0123456789AB\n"},
        {"longer identification text is cut to 16",
         {{"long", true, "NGP", "NGP-0123456789ABCDEF"}},
         true,
         "long",
         "NGP-0123456789AB",
         "FW:NGP-0123456789AB\n"},
        {"mount point with a space",
         {{"NGP CART", true, "NGP", "NGP-X V1"}},
         true,
         "NGP CART",
         "NGP-X V1",
         "FW:NGP-X V1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLinuxTree tree;
        for (const FakeVolume& v : c.volumes)
            tree.add_partition(v.mount_name, v.removable, v.label, v.id_text);
        std::memset(device_info, 0, sizeof device_info);
        bool found = false;
        std::string out = scan(tree, &found);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(device_root, *c.root ? tree.mount_dir(c.root) : std::string());
        EXPECT_EQ(out, c.output);
        EXPECT_EQ(device_miss.kind, c.miss);
        EXPECT_EQ(device_miss.root, c.found || !*c.root ? std::string() : tree.mount_dir(c.root));
        EXPECT_FALSE(device_miss.named);
        if (c.found) {
            EXPECT_STREQ(device_info, c.info);
            EXPECT_EQ(device_info[16], '\0');
        }
    }
}

TEST(Discovery, FoundVolumeIsWhereCommandsGo)
{
    FakeLinuxTree tree;
    std::string root = tree.add_partition("NGP CART", true, "NGP", "NGP-X V1");
    bool found = false;
    scan(tree, &found);
    ASSERT_TRUE(found);
    // The host in use does not matter for files once the root is known.
    ASSERT_TRUE(cmd_write_byte(0x5555, 0xAA));
    std::vector<uint8_t> file;
    ASSERT_TRUE(read_file(root + "/CMD.CMD", &file));
    EXPECT_EQ(file.size(), 512u);
}

TEST(Discovery, EmptiedStatusFileDoesNotPassOnAnEarlierScan)
{
    AdapterFolder adapter("NGP-X V1");
    ASSERT_TRUE(adapter.found);
    EXPECT_STREQ(device_info, "NGP-X V1");

    const FirmwareLineShown shown;
    // Still labelled right, but the identification block now yields nothing.
    ASSERT_TRUE(write_file(adapter.path(status_file_name), {}));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(find_device("NGP"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FW:\n");
    // What the last successful scan kept stays.
    EXPECT_STREQ(device_info, "NGP-X V1");

    // Two bytes of the signature are not the signature.
    std::vector<uint8_t> two(0x8002, 0);
    two[0x8000] = 'N';
    two[0x8001] = 'G';
    ASSERT_TRUE(write_file(adapter.path(status_file_name), two));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(find_device("NGP"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FW:NG\n");
}
