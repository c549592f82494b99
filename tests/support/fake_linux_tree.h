// A Linux system of our own in a temporary folder: proc/self/mountinfo,
// the sysfs block-device links with their removable flags, the udev label
// links and the mount point folders, for a LinuxHost pointed at it.
#pragma once

#include "host/linux/host.h"
#include "support/test_files.h"

#include <string>

class FakeLinuxTree {
public:
    FakeLinuxTree();

    // Adds a disk sdX with one partition sdX1 mounted at mnt/<mount_name>.
    // encoded_label is the by-label link name ("" for none); id_text, when
    // not null, goes into the status file of the mount point folder.
    // Returns the mount point as the host will report it.
    std::string add_partition(const std::string& mount_name, bool removable, const std::string& encoded_label,
                              const char* id_text);
    // A whole disk without partitions, mounted at mnt/<mount_name>.
    std::string add_whole_disk(const std::string& mount_name, bool removable,
                               const std::string& encoded_label, const char* id_text);
    // A raw line of the mount table.
    void add_mount_line(const std::string& line);

    host::LinuxHost host();
    std::string mount_dir(const std::string& mount_name) const;

    TempDir dir;

private:
    std::string add_disk(const std::string& mount_name, bool removable, const std::string& encoded_label,
                         const char* id_text, bool partition);
    int disks_ = 0;
};

// The kernel's way of writing a path into the mount table.
std::string mountinfo_escape(const std::string& path);
