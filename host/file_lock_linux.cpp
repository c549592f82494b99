// flock(2) on a descriptor of the file: the kernel drops the lock when the
// last descriptor of that open file goes, so also when the holder crashes or
// is killed. For a volume the locked file is the volume's root folder
// itself (see LinuxHost::claim_adapter), so no lock file is ever created;
// where the root cannot be read, the adapter's command file.
// The holder is named from /proc/locks, which lists every flock with the
// id of the process that took it and the device and inode of the file.
#include "host/file_lock.h"

#include "host/claim_registry.h"
#include "host/host_linux.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace host {

namespace {

class Flock : public Claim {
public:
    explicit Flock(int fd) : fd_(fd) {}
    ~Flock() override { close(fd_); }  // closing the descriptor unlocks

private:
    int fd_;
};

// "1: FLOCK  ADVISORY  WRITE 4242 08:02:1234 0 EOF": the id of the process
// holding an flock on the file with this device and inode, 0 when none is
// listed. Devices are shown as hexadecimal major:minor. Waiters ("1: ->
// FLOCK ...") hold nothing and are passed over.
long flock_holder(const struct stat& st)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, device;
        long pid = 0;
        if (!(fields >> number >> kind >> mode >> access >> pid >> device) || kind != "FLOCK")
            continue;
        unsigned major_no = 0, minor_no = 0;
        unsigned long long inode = 0;
        char tail = 0;
        if (std::sscanf(device.c_str(), "%x:%x:%llu%c", &major_no, &minor_no, &inode, &tail) != 3)
            continue;
        if (major_no == major(st.st_dev) && minor_no == minor(st.st_dev) && inode == st.st_ino)
            return pid > 0 ? pid : 0;
    }
    return 0;
}

}  // namespace

namespace {

// Locks the open file fd (closed here unless the lock is kept).
ClaimResult lock_descriptor(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return {private_claim(), 0};
    }
    const std::string key = "flock:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    bool used = false;
    ClaimResult result = claim_once(key, [&]() -> ClaimResult {
        used = true;
        int locked;
        do {
            locked = flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked == 0)
            return {std::make_unique<Flock>(fd), 0};
        const int why = errno;
        close(fd);
        if (why == EWOULDBLOCK)
            return {nullptr, flock_holder(st)};
        // No flock here (some network filesystems): go on unlocked.
        return {private_claim(), 0};
    });
    if (!used)
        close(fd);  // this process holds the file already
    return result;
}

ClaimResult refused(const std::string& file, const std::string& reason)
{
    ClaimResult r;
    r.file = file;
    r.reason = reason;
    return r;
}

}  // namespace

ClaimResult lock_file(const std::string& path)
{
    // Not kept by programs this process starts, which could outlive it.
    // O_NONBLOCK: a named pipe given as the file must not make us wait.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {private_claim(), 0};
    return lock_descriptor(fd);
}

ClaimResult lock_adapter(const std::string& root, const std::string& command_file)
{
    const int fd = open(root.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_DIRECTORY);
    if (fd >= 0)
        return lock_descriptor(fd);
    // A root this user may not read (search is enough to reach the files):
    // the command file stands in for it. Running unlocked here would let two
    // jobs drive one adapter at once.
    const int cmd =
        open(command_file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (cmd < 0)
        return refused(command_file, errno == ELOOP ? std::string(reason_symbolic_link) : errno_text(errno));
    struct stat st;
    if (fstat(cmd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(cmd);
        return refused(command_file, reason_not_regular);
    }
    return lock_descriptor(cmd);
}

}  // namespace host
