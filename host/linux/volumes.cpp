// The removable volumes of a Linux host: mounted filesystems (mountinfo) whose
// disk sysfs marks removable, labelled through the udev links in
// /dev/disk/by-label, ordered by mount point.
#include "host/linux/host.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <map>

namespace host {

namespace {

std::string read_link(const std::string& path)
{
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf)
        return std::string();
    return std::string(buf, static_cast<size_t>(n));
}

std::string base_name(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct LabelLink {
    std::string label;
    std::string target;  // kernel name the link points at, e.g. "sdb1"
    bool is_block = false;
    dev_t rdev = 0;
};

std::vector<LabelLink> read_label_links(const std::string& dir)
{
    std::vector<LabelLink> links;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return links;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = dir + "/" + name;
        LabelLink link;
        link.label = decode_label_name(name);
        link.target = base_name(read_link(path));
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
            link.is_block = true;
            link.rdev = st.st_rdev;
        }
        links.push_back(link);
    }
    closedir(d);
    return links;
}

}  // namespace

std::vector<Volume> LinuxHost::removable_volumes()
{
    std::vector<Volume> volumes;
    std::ifstream table(proc_root_ + "/self/mountinfo");
    if (!table)
        return volumes;
    std::vector<LabelLink> links = read_label_links(dev_root_ + "/disk/by-label");

    std::string line;
    while (std::getline(table, line)) {
        MountEntry m;
        if (!parse_mountinfo_line(line, &m))
            continue;
        // Only a mount of the filesystem's own root shows the adapter's files.
        if (m.root != "/")
            continue;
        std::string node =
            sys_root_ + "/dev/block/" + std::to_string(m.major) + ":" + std::to_string(m.minor);
        // A partition's disk is its parent directory in sysfs; the removable
        // flag belongs to the disk.
        std::string disk = exists(node + "/partition") ? node + "/.." : node;
        std::ifstream flag(disk + "/removable");
        char c = 0;
        if (!flag || !flag.get(c) || c != '1')
            continue;

        std::string kernel_name = base_name(read_link(node));
        if (kernel_name.empty() && m.source.rfind("/dev/", 0) == 0)
            kernel_name = base_name(m.source);
        Volume v;
        v.root = m.mount_point;
        for (const LabelLink& link : links) {
            bool same = (!kernel_name.empty() && link.target == kernel_name) ||
                        (link.is_block && link.rdev == makedev(m.major, m.minor));
            if (same) {
                v.label = link.label;
                break;
            }
        }
        volumes.push_back(v);
    }
    std::stable_sort(volumes.begin(), volumes.end(),
                     [](const Volume& a, const Volume& b) { return a.root < b.root; });
    return volumes;
}

}  // namespace host
