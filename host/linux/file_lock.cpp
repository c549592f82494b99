// flock(2) on a descriptor of the file: the kernel drops the lock when the
// last descriptor of that open file goes, so also when the holder crashes or
// is killed. For a volume the locks are the volume's root folder itself and
// the adapter's command file (see lock_adapter), so no lock file of our own
// is ever created.
// The holder is named from /proc/locks, which lists every flock with the
// id of the process that took it and the device and inode of the file.
#include "host/file_lock.h"

#include "host/claim_registry.h"
#include "host/linux/host.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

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

// Both locks of an adapter, the root's and the command file's.
class BothLocks : public Claim {
public:
    BothLocks(std::unique_ptr<Claim> root, std::unique_ptr<Claim> command)
        : root_(std::move(root)), command_(std::move(command))
    {
    }

private:
    std::unique_ptr<Claim> root_;
    std::unique_ptr<Claim> command_;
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

namespace {

// The command file, opened for writing (created when missing, never through
// a link): every job must be able to write it, whatever it may read.
ClaimResult lock_command_file(const std::string& command_file)
{
    const int cmd =
        open(command_file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (cmd < 0)
        return ClaimResult::refused(command_file,
                                    errno == ELOOP ? std::string(reason_symbolic_link) : errno_text(errno));
    struct stat st;
    if (fstat(cmd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(cmd);
        return ClaimResult::refused(command_file, reason_not_regular);
    }
    return lock_descriptor(cmd);
}

}  // namespace

ClaimResult lock_adapter(const std::string& root, const std::string& command_file)
{
    // Every claim meets on the command file's lock, so that a user who may
    // read the root and one who may not (search is enough to reach the
    // files) still exclude each other. One who may read it takes the root's
    // lock first, always in this order and never waiting: it holds even where
    // the command file is removed and made anew, and meets a job that locks
    // only the root.
    ClaimResult root_lock;
    const int fd = open(root.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_DIRECTORY);
    if (fd >= 0) {
        root_lock = lock_descriptor(fd);
        if (!root_lock.held)
            return root_lock;
    }
    ClaimResult command = lock_command_file(command_file);
    if (!command.held || !root_lock.held)
        return command;  // a refusal releases the root's lock with root_lock
    return {std::make_unique<BothLocks>(std::move(root_lock.held), std::move(command.held)), 0};
}

}  // namespace host
