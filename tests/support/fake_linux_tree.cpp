#include "support/fake_linux_tree.h"

#include "device/bus.h"
#include "support/adapter_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::string mountinfo_escape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ')
            out += "\\040";
        else if (c == '\t')
            out += "\\011";
        else if (c == '\\')
            out += "\\134";
        else
            out += c;
    }
    return out;
}

FakeLinuxTree::FakeLinuxTree()
{
    for (const char* d : {"proc/self", "sys/dev/block", "sys/devices/usb/block", "dev/disk/by-label", "mnt"})
        fs::create_directories(dir.file(d));
    std::ofstream(dir.file("proc/self/mountinfo"))
        << "22 1 252:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
        << "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n";
}

std::string FakeLinuxTree::mount_dir(const std::string& mount_name) const
{
    return dir.file("mnt/" + mount_name);
}

void FakeLinuxTree::add_mount_line(const std::string& line)
{
    std::ofstream(dir.file("proc/self/mountinfo"), std::ios::app) << line << "\n";
}

std::string FakeLinuxTree::add_partition(const std::string& mount_name, bool removable,
                                         const std::string& encoded_label, const char* id_text)
{
    return add_disk(mount_name, removable, encoded_label, id_text, true);
}

std::string FakeLinuxTree::add_whole_disk(const std::string& mount_name, bool removable,
                                          const std::string& encoded_label, const char* id_text)
{
    return add_disk(mount_name, removable, encoded_label, id_text, false);
}

std::string FakeLinuxTree::add_disk(const std::string& mount_name, bool removable,
                                    const std::string& encoded_label, const char* id_text, bool partition)
{
    int n = disks_++;
    std::string disk = std::string("sd") + static_cast<char>('b' + n);
    unsigned minor = 16 * static_cast<unsigned>(n + 1);
    std::string disk_dir = "sys/devices/usb/block/" + disk;
    fs::create_directories(dir.file(disk_dir));
    std::ofstream(dir.file(disk_dir + "/removable")) << (removable ? "1\n" : "0\n");
    std::string node = disk;
    std::string node_dir = disk_dir;
    if (partition) {
        node = disk + "1";
        node_dir = disk_dir + "/" + node;
        minor += 1;
        fs::create_directories(dir.file(node_dir));
        std::ofstream(dir.file(node_dir + "/partition")) << "1\n";
    }
    std::string dev = "8:" + std::to_string(minor);
    fs::create_directory_symlink("../../" + node_dir.substr(4), dir.file("sys/dev/block/" + dev));
    if (!encoded_label.empty())
        fs::create_symlink("../../" + node, dir.file("dev/disk/by-label/" + encoded_label));

    std::string mount_point = mount_dir(mount_name);
    fs::create_directories(mount_point);
    if (id_text) {
        EXPECT_TRUE(write_file(mount_point + "/" + status_file_name, status_file_bytes(id_text)));
    }
    add_mount_line(std::to_string(40 + n) + " 22 " + dev + " / " + mountinfo_escape(mount_point) +
                   " rw,nosuid,nodev shared:" + std::to_string(100 + n) + " - vfat /dev/" + node +
                   " rw,uid=1000,fmask=0022");
    return mount_point;
}

host::LinuxHost FakeLinuxTree::host()
{
    return host::LinuxHost(dir.file("proc"), dir.file("sys"), dir.file("dev"));
}
