// The Linux host layer: the mount table and label names, the list of
// removable volumes on a system of our own, and its file services.
#include "support/fake_linux_tree.h"

#include "host/files.h"
#include "support/adapter_folder.h"
#include "support/test_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>

// The number of optional fields varies from line to line, so the type and source can only be found
// by counting from the lone "-"; here shared:7 and master:2 stand before it.
TEST(MountInfo, ParsesFieldsAroundTheOptionalOnes)
{
    host::MountEntry m;
    ASSERT_TRUE(host::parse_mountinfo_line(
        "36 25 8:17 / /media/user/NGP\\040CART rw,nosuid shared:7 master:2 - vfat /dev/sdb1 rw,uid=1000",
        &m));
    EXPECT_EQ(m.major, 8u);
    EXPECT_EQ(m.minor, 17u);
    EXPECT_EQ(m.root, "/");
    // The table writes a space as \040, octal for 32, because a raw space would end the field.
    EXPECT_EQ(m.mount_point, "/media/user/NGP CART");
    EXPECT_EQ(m.fstype, "vfat");
    EXPECT_EQ(m.source, "/dev/sdb1");

    // No optional fields at all.
    ASSERT_TRUE(host::parse_mountinfo_line("1 0 259:3 /sub /mnt/a\\011b rw - ext4 /dev/nvme0n1p3 rw", &m));
    // m still holds the first line's values, so this parse has to overwrite them: 8 becomes 259
    // and "/" becomes "/sub".
    EXPECT_EQ(m.major, 259u);
    EXPECT_EQ(m.root, "/sub");
    EXPECT_EQ(m.mount_point, "/mnt/a\tb");
}

TEST(MountInfo, RefusesLinesOfAnotherShape)
{
    // Apart from the empty line, each entry spoils one thing in a line that is otherwise well
    // formed. In the third, the "-" sits where the sixth fixed field, the mount options, belongs,
    // so it cannot count as the separator.
    const char* lines[] = {
        "",
        "36 25 8:17 / /mnt rw shared:7 vfat /dev/sdb1 rw",  // no separator
        "36 25 8:17 / /mnt - vfat /dev/sdb1 rw",            // separator among the fixed fields
        "36 25 8:17 / /mnt rw -",                           // nothing after the separator
        "36 25 8-17 / /mnt rw - vfat /dev/sdb1 rw",         // device number
        "x 25 8:17 / /mnt rw - vfat /dev/sdb1 rw",
        "36 25 8: / /mnt rw - vfat /dev/sdb1 rw",
    };
    for (const char* line : lines) {
        host::MountEntry m;
        EXPECT_FALSE(host::parse_mountinfo_line(line, &m)) << line;
    }
}

TEST(MountInfo, EscapesAreDecodedOnlyWhenComplete)
{
    // An escape is a backslash and three octal digits that fit in a byte: \134 is 92, the
    // backslash itself. \400 would be 256, and 8 is no octal digit, so both stay as written, as
    // does an escape cut short by the end of the text.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/a\\040b", "/a b"}, {"\\134", "\\"},    {"/x\\04", "/x\\04"}, {"/x\\", "/x\\"},
        {"\\400", "\\400"},   {"\\08a", "\\08a"}, {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::decode_mountinfo_field(c.in), c.out) << c.in;
}

TEST(LabelName, UdevHexEscapesAreDecoded)
{
    // Two hex digits follow \x, in either case: 4E and 47 give "NG". An incomplete or malformed
    // escape is kept literally rather than dropped.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"NGP", "NGP"},           {"NGP\\x20CART", "NGP CART"}, {"A\\x2fB", "A/B"}, {"\\x4E\\x47P", "NGP"},
        {"bad\\xZZ", "bad\\xZZ"}, {"cut\\x2", "cut\\x2"},       {"\\", "\\"},       {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::decode_label_name(c.in), c.out) << c.in;
}

TEST(LinuxVolumes, RemovableMountsWithTheirLabelsInMountPointOrder)
{
    FakeLinuxTree tree;
    // Added first but expected last, so the order of the mount table cannot pass for the sorted
    // one.
    std::string zeta = tree.add_partition("zeta", true, "ZETA", nullptr);
    tree.add_partition("internal", false, "NGP", "NGP-X");
    std::string alpha = tree.add_partition("alpha", true, "NGP\\x20CART", nullptr);
    std::string spaced = tree.add_whole_disk("stick two", true, "STICK", nullptr);
    std::string nolabel = tree.add_partition("nolabel", true, "", nullptr);
    // A second mount of part of a removable filesystem does not show its root.
    tree.add_mount_line("60 22 8:17 /photos " + mountinfo_escape(tree.mount_dir("bound")) +
                        " rw shared:9 - vfat /dev/sdb1 rw");
    tree.add_mount_line("61 22 0:44 / " + tree.mount_dir("ram") + " rw - tmpfs tmpfs rw");

    std::vector<host::Volume> volumes = tree.host().removable_volumes();
    // Seven mounts went in; the internal partition, the mount of /photos and the tmpfs drop out.
    ASSERT_EQ(volumes.size(), 4u);
    EXPECT_EQ(volumes[0].root, alpha);
    EXPECT_EQ(volumes[0].label, "NGP CART");
    EXPECT_EQ(volumes[1].root, nolabel);
    // A volume without a label is still listed, with an empty one.
    EXPECT_EQ(volumes[1].label, "");
    EXPECT_EQ(volumes[2].root, spaced);
    EXPECT_EQ(volumes[2].label, "STICK");
    EXPECT_EQ(volumes[3].root, zeta);
    EXPECT_EQ(volumes[3].label, "ZETA");
}

TEST(LinuxVolumes, NoMountTableNoVolumes)
{
    TempDir dir;
    // None of these three folders was created, so there is no table to read; that has to give an
    // empty list, not a failure.
    host::LinuxHost h(dir.file("proc"), dir.file("sys"), dir.file("dev"));
    EXPECT_TRUE(h.removable_volumes().empty());
}

TEST(LinuxFiles, UnalignedReadsAreServedWithoutDirectIo)
{
    TempDir dir;
    std::vector<uint8_t> content = test_bytes(10000);
    std::string path = dir.file("f.bin");
    ASSERT_TRUE(write_file(path, content));
    host::LinuxHost h;
    // An offset the device cannot take directly.
    std::unique_ptr<host::File> f = h.open_uncached(path, 100, nullptr);
    ASSERT_TRUE(f);
    std::vector<uint8_t> buf(1024 + 3);
    // The buffer address is odd as well: three bytes are skipped, so neither the offset nor the
    // memory meets the alignment direct I/O asks for.
    EXPECT_EQ(f->read(buf.data() + 3, 1024), 1024u);
    EXPECT_TRUE(std::equal(buf.begin() + 3, buf.end(), content.begin() + 100));
    EXPECT_EQ(f->read(buf.data() + 3, 1024), 1024u);
    // The second read goes on where the first ended: 100 + 1024 = 1124.
    EXPECT_TRUE(std::equal(buf.begin() + 3, buf.end(), content.begin() + 1124));
}

TEST(LinuxFiles, ReadsSeeContentWrittenBetweenThem)
{
    TempDir dir;
    std::string path = dir.file("X-BRIDGE.DMP");
    host::LinuxHost h;
    std::vector<uint8_t> buf(1024);
    // Path and size stay the same in each round, so only the bytes can show that a read returned
    // an earlier round's content.
    for (uint8_t value : {0x01, 0x02, 0x03}) {
        ASSERT_EQ(h.write_in_place(path, std::vector<uint8_t>(2048, value).data(), 2048, nullptr), 2048);
        EXPECT_EQ(read_device_file(path, buf.data(), 1024, 0), 1024);
        EXPECT_EQ(buf[0], value);
        EXPECT_EQ(buf[1023], value);
    }
}

TEST(LinuxFiles, WriteInPlaceReportsAFullDevice)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    host::LinuxHost h;
    std::vector<uint8_t> data(4096, 0x5A);
    // /dev/full fails writes with "no space left", so the full count must not come back; whether
    // the result is -1 or a short count is left open.
    EXPECT_NE(h.write_in_place("/dev/full", data.data(), data.size(), nullptr), 4096);
    TempDir dir;
    // The parent folders do not exist, so the file cannot be opened, and here the result is
    // exactly -1.
    EXPECT_EQ(h.write_in_place(dir.file("no/such/folder"), data.data(), data.size(), nullptr), -1);
}
