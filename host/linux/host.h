// The Linux host layer: removable volumes from the mount table, sysfs and the
// udev label links; uncached reads with O_DIRECT; synchronous writes.
#pragma once

#include "host/file_lock.h"
#include "host/host.h"

#include <string>

namespace host {

// One line of /proc/<pid>/mountinfo, with the octal escapes decoded.
struct MountEntry {
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;  // the filesystem's directory mounted here
    std::string mount_point;
    std::string fstype;
    std::string source;
};

// Parses one mountinfo line (without its newline). False when the line does
// not have the expected shape; *out is then left as it was.
bool parse_mountinfo_line(const std::string& line, MountEntry* out);

// Decodes the kernel's octal escapes of mountinfo fields ("\040" is a
// space). Anything that is not a complete escape is kept as it is.
std::string decode_mountinfo_field(const std::string& field);

// Decodes a link name of /dev/disk/by-label into the label: udev writes the
// bytes it does not allow in names as "\xHH". Anything that is not a
// complete escape is kept as it is.
std::string decode_label_name(const std::string& name);

// The system's text for an errno value ("No space left on device").
std::string errno_text(int err);

// For tests only, never set by the program: true makes output files named
// temporary files, as where the system has no unnamed ones (O_TMPFILE).
extern bool test_only_named_temp_files;

class LinuxHost : public Host {
public:
    // The roots are where procfs, sysfs and /dev are found, so that tests can
    // point the host at a tree of their own.
    explicit LinuxHost(std::string proc_root = "/proc", std::string sys_root = "/sys",
                       std::string dev_root = "/dev");

    std::vector<Volume> removable_volumes() override;
    std::unique_ptr<File> open_uncached(const std::string& path, uint64_t offset,
                                        std::string* reason) override;
    std::unique_ptr<File> open_adapter_file(const std::string& path, uint64_t offset,
                                            std::string* reason) override;
    long long write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                             WriteFailure* failure) override;
    // output.cpp: an unnamed file (O_TMPFILE) named with linkat, else a
    // named temporary file published with renameat2 and RENAME_NOREPLACE,
    // else link() and unlink(); posix_fallocate for the room; the adapter's
    // volume told by st_dev and the mount table; stale temporary files of
    // killed jobs removed.
    std::unique_ptr<OutputFile> create_output(const std::string& path, bool in_folder,
                                              const std::string& adapter_root, std::string* reason) override;
    // flock on the command file, which every job must be able to write,
    // and first on the volume's root folder where this user may read it:
    // every claim meets on one lock whatever its user may read, and two
    // folders standing in for adapters (--device) never share one
    // (file_lock.cpp).
    ClaimResult claim_adapter(const std::string& root) override;
    PathKind path_kind(const std::string& path) override;
    bool file_size(const std::string& path, uint64_t* size, std::string* reason) override;

private:
    std::string proc_root_;
    std::string sys_root_;
    std::string dev_root_;
};

// New files (new_file.cpp).
// A new empty file with a temporary name in the folder of beside, opened for
// writing with mode under the umask (O_EXCL); *temp is its name. The
// descriptor, or -1 with errno set.
int create_temp_file(const std::string& beside, unsigned mode, std::string* temp);
// Marks the temporary file open at fd as held by a running job (a lock
// that goes with the process), so that remove_stale_temp_files of another
// process leaves it. False when the file system takes no locks.
bool hold_temp_file(int fd);
// A new file with no name in folder (O_TMPFILE), opened for writing with
// mode under the umask: nothing is left of it if the process is killed.
// -1 with errno set where the kernel, the filesystem or a missing /proc
// does not allow one to be named later (link_under_new_name).
int create_unnamed_file(const std::string& folder, unsigned mode);
// Gives the unnamed file open at fd the name path, only while nothing has
// that name (linkat never replaces), and syncs its folder. False with
// *taken set when something has the name, false otherwise on any other
// failure; *reason is the system's text either way.
bool link_under_new_name(int fd, const std::string& path, bool* taken, std::string* reason);
// Syncs the folder of path, so that a name given there reaches the device
// too; where a filesystem cannot sync a folder, the name is as safe as it
// makes it.
void sync_folder(const std::string& path);

// The adapter's claim (file_lock.cpp).
// Locks an adapter's volume: its command file (opened for writing and
// created when missing, never through a link) and, first, its root folder
// where this user may read it, so that every claim meets on one lock
// whatever its user may read. Unlike lock_file it never falls back to no
// lock when the command file cannot be opened: it refuses with the file and
// the reason. Only a filesystem without flock runs unlocked.
ClaimResult lock_adapter(const std::string& root, const std::string& command_file);

}  // namespace host
