// Output files of the Linux host, judged before the work by the file they
// name, symbolic links followed (as the kernel would: not another user's
// link in a shared sticky folder, nor another user's file there that the
// rename could not replace); they take their room before the work and
// their name at its end, never replacing what they must not. And what a
// name stands for, when a front end looks for a free one.
#include "host/linux/host.h"

#include "host/new_file.h"
#include "host/temp_file_note.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace host {

bool test_only_named_temp_files = false;

namespace {

// As many links as the kernel follows in one path before ELOOP.
constexpr int max_link_hops = 40;

struct Target {
    std::string path;  // the file to write, every symbolic link followed
    bool exists = false;
    struct stat st {};
};

bool read_link(const std::string& path, size_t size_hint, std::string* out)
{
    std::string buf(size_hint + 1, '\0');
    for (;;) {
        const ssize_t got = readlink(path.c_str(), &buf[0], buf.size());
        if (got < 0)
            return false;
        if (static_cast<size_t>(got) < buf.size()) {
            buf.resize(static_cast<size_t>(got));
            *out = buf;
            return true;
        }
        // The link grew since lstat.
        buf.resize(buf.size() * 2);
    }
}

// Whether the symbolic link at path (owned by link_owner) may be followed:
// the kernel's rule for protected links, which this program's own following
// would otherwise get round. In a sticky folder that anyone may write (/tmp),
// only a link of the folder's owner or of this user counts; one that another
// user planted there could lead a privileged dump onto any file.
bool link_may_be_followed(const std::string& path, uid_t link_owner)
{
    const std::string prefix = folder_prefix(path);
    struct stat folder;
    if (stat(prefix.empty() ? "." : prefix.c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link_owner == folder.st_uid || link_owner == geteuid();
}

// The folder a file at target lands in, as a path to give the system.
std::string folder_of(const std::string& target)
{
    const std::string folder = folder_prefix(target);
    return folder.empty() ? std::string(".") : folder;
}

// Whether this process may override file owners (CAP_FOWNER), as the
// kernel asks of whoever replaces another user's file in a sticky folder.
bool overrides_owners()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return geteuid() == 0;
    return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// Whether the existing file at path (with status file) may be replaced: in
// a sticky folder the kernel lets only the file's owner, the folder's owner
// or a privileged process rename over it, whatever the file's mode says.
// Found out before the work, so that the rename at its end is not refused.
bool may_replace(const std::string& path, const struct stat& file)
{
    struct stat folder;
    if (stat(folder_of(path).c_str(), &folder) != 0 || !(folder.st_mode & S_ISVTX))
        return true;  // an unreadable folder fails the temporary file on its own
    const uid_t me = geteuid();
    return file.st_uid == me || folder.st_uid == me || overrides_owners();
}

// Follows path through its symbolic links and judges what it ends at: a
// missing name, a regular file the process may write (with the effective
// ids, as the kernel will judge the write), or a refusal.
bool find_target(const std::string& path, Target* t, std::string* reason)
{
    std::string p = path;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return fail(reason, errno_text(errno));
            if (hops > 0)
                return fail(reason, reason_dangling_link);
            t->exists = false;
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            t->exists = true;
            t->st = st;
            break;
        }
        if (hops == max_link_hops)
            return fail(reason, errno_text(ELOOP));
        if (!link_may_be_followed(p, st.st_uid))
            return fail(reason, reason_shared_link);
        std::string to;
        if (!read_link(p, static_cast<size_t>(st.st_size), &to))
            return fail(reason, errno_text(errno));
        p = (!to.empty() && to[0] == '/') ? to : folder_prefix(p) + to;
    }
    t->path = p;
    if (t->exists) {
        if (S_ISDIR(t->st.st_mode))
            return fail(reason, reason_folder);
        if (!S_ISREG(t->st.st_mode))
            return fail(reason, reason_not_regular);
        if (faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) != 0)
            return fail(reason, errno_text(errno));
        if (!may_replace(p, t->st))
            return fail(reason, reason_sticky_file);
    } else if (p.empty() || p.back() == '/') {
        // A missing name that ends in a separator names a folder that does
        // not exist: the file would have no name in it.
        return fail(reason, errno_text(ENOENT));
    }
    return true;
}

bool write_all(int fd, const uint8_t* buf, size_t n)
{
    while (n > 0) {
        const ssize_t done = write(fd, buf, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = EIO;
            return false;
        }
        buf += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

// The replaced file's owner, group and permission bits. Only root may give
// a file away; a group the user is in may still be kept when the owner
// cannot. Set after the write, so the data is never readable more widely
// than the old file was.
bool keep_attributes(int fd, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 &&
        errno != EPERM)
        return false;
    return fchmod(fd, old.st_mode & 0777) == 0;
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where a folder lies within its filesystem, whatever mount shows it.
struct FsPlace {
    unsigned major = 0;
    unsigned minor = 0;
    std::string path;  // from the filesystem's own root
};

// The place of folder (which exists): the mount its real path lands on in
// the mount table under proc_root (the longest mount point, the last
// listed of equal ones, as it hides the others), that mount's root joined
// with the rest of the path. A bind mount of a subfolder shows that
// subfolder's own place, which ".." from the mount's root does not reach.
bool place_in_filesystem(const std::string& proc_root, const std::string& folder, FsPlace* place)
{
    char* resolved = realpath(folder.c_str(), nullptr);
    if (!resolved)
        return false;
    const std::string real = resolved;
    free(resolved);
    std::ifstream table(proc_root + "/self/mountinfo");
    MountEntry best;
    bool found = false;
    std::string line;
    while (std::getline(table, line)) {
        MountEntry m;
        if (!parse_mountinfo_line(line, &m))
            continue;
        const std::string& point = m.mount_point;
        const bool under = point == "/" || real == point ||
                           (real.compare(0, point.size(), point) == 0 && real[point.size()] == '/');
        if (under && (!found || point.size() >= best.mount_point.size())) {
            best = m;
            found = true;
        }
    }
    if (!found)
        return false;
    const std::string rest = best.mount_point == "/" ? real : real.substr(best.mount_point.size());
    place->major = best.major;
    place->minor = best.minor;
    place->path = best.root == "/" ? (rest.empty() ? "/" : rest) : best.root + rest;
    return true;
}

bool within(const FsPlace& inner, const FsPlace& outer)
{
    if (inner.major != outer.major || inner.minor != outer.minor)
        return false;
    const std::string& a = inner.path;
    const std::string& b = outer.path;
    return b == "/" || a == b || (a.compare(0, b.size(), b) == 0 && a[b.size()] == '/');
}

// Whether folder lies on the adapter's volume at root: anywhere on its
// filesystem when root is where that filesystem is mounted (a real
// adapter), else within the folder root (a folder standing in for one),
// also when either is reached through a bind mount. What cannot be looked
// at is not on it: the write then fails on its own.
bool on_adapter_volume(const std::string& proc_root, const std::string& folder, const std::string& root)
{
    struct stat r, f;
    if (stat(root.c_str(), &r) != 0 || stat(folder.c_str(), &f) != 0 || r.st_dev != f.st_dev)
        return false;
    FsPlace root_place, folder_place;
    if (place_in_filesystem(proc_root, root, &root_place) &&
        place_in_filesystem(proc_root, folder, &folder_place) && within(folder_place, root_place))
        return true;
    struct stat up;
    const std::string above = path_in_folder(root, "..");
    if (stat(above.c_str(), &up) != 0 || up.st_dev != r.st_dev || same_file(up, r))
        return true;
    std::string p = folder;
    struct stat here = f;
    for (int depth = 0; depth < 4096; ++depth) {
        if (same_file(here, r))
            return true;
        p = path_in_folder(p, "..");
        struct stat parent;
        if (stat(p.c_str(), &parent) != 0 || parent.st_dev != f.st_dev || same_file(parent, here))
            return false;
        here = parent;
    }
    return false;
}

// The file being made: unnamed (O_TMPFILE) where the system allows it, so
// that a killed job leaves nothing; else a named temporary file beside the
// target, locked while the job runs so that no sweep takes it.
class LinuxOutput : public OutputFile {
public:
    LinuxOutput(int fd, std::string temp, const Target& target, bool in_folder)
        : fd_(fd), temp_(std::move(temp)), target_(target), in_folder_(in_folder)
    {
        if (!temp_.empty()) {
            note_ = std::make_unique<TempFileNote>(temp_);
            lock_fd_ = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
            if (lock_fd_ >= 0)
                hold_temp_file(lock_fd_);
        }
    }
    ~LinuxOutput() override
    {
        if (fd_ >= 0)
            close(fd_);
        if (!published_ && !temp_.empty())
            unlink(temp_.c_str());
        if (lock_fd_ >= 0)
            close(lock_fd_);
    }
    LinuxOutput(const LinuxOutput&) = delete;
    LinuxOutput& operator=(const LinuxOutput&) = delete;

    bool replaces() const override { return !in_folder_ && target_.exists; }

    bool reserve(uint64_t n, std::string* reason) override
    {
        if (fd_ < 0)
            return fail(reason, errno_text(EBADF));
        const int err = posix_fallocate(fd_, 0, static_cast<off_t>(n));
        if (err == 0)
            return true;
        if (err != EOPNOTSUPP && err != ENOSYS && err != EINVAL)
            return fail(reason, errno_text(err));
        // No allocation call here: the room is taken by writing it out.
        static const uint8_t zeros[65536] = {};
        if (lseek(fd_, 0, SEEK_SET) != 0)
            return fail(reason, errno_text(errno));
        for (uint64_t left = n; left > 0;) {
            const size_t step = left < sizeof zeros ? static_cast<size_t>(left) : sizeof zeros;
            if (!write_all(fd_, zeros, step))
                return fail(reason, errno_text(errno));
            left -= step;
        }
        return true;
    }

    bool write(const uint8_t* buf, size_t n, std::string* reason) override
    {
        if (fd_ < 0 || written_)
            return fail(reason, errno_text(EBADF));
        const bool ok = lseek(fd_, 0, SEEK_SET) == 0 && write_all(fd_, buf, n) &&
                        ftruncate(fd_, static_cast<off_t>(n)) == 0 &&
                        (!replaces() || keep_attributes(fd_, target_.st)) && fsync(fd_) == 0;
        const int err = errno;
        if (!ok)
            return fail(reason, errno_text(err));
        written_ = true;
        // An unnamed file is named through its descriptor: it stays open.
        if (unnamed())
            return true;
        const bool closed = close(fd_) == 0;
        const int close_err = errno;
        fd_ = -1;
        if (!closed)
            return fail(reason, errno_text(close_err));
        return true;
    }

    bool replace(std::string* reason) override
    {
        // An unnamed file first takes a temporary name beside the target,
        // for the rename that replaces in one step.
        if (unnamed() && !name_beside_target(reason))
            return false;
        if (rename(temp_.c_str(), target_.path.c_str()) != 0)
            return fail(reason, errno_text(errno));
        published_ = true;
        forget_note();
        sync_folder(target_.path);
        return true;
    }

    bool publish_new(const std::string& name, bool* taken, std::string* reason) override
    {
        const std::string folder = in_folder_ ? target_.path : folder_prefix(target_.path);
        if (unnamed()) {
            if (!written_)
                return fail(reason, errno_text(EBADF));
            if (!link_under_new_name(fd_, folder + name, taken, reason))
                return false;
            published_ = true;
            return true;
        }
        if (!publish_temp_file(temp_, folder, name, taken, reason))
            return false;
        published_ = true;
        forget_note();
        return true;
    }

private:
    bool unnamed() const { return temp_.empty() && !named_; }

    void forget_note()
    {
        if (note_)
            note_->forget();
    }

    bool name_beside_target(std::string* reason)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string temp = folder_prefix(target_.path) + temp_file_name();
            bool taken = false;
            if (link_under_new_name(fd_, temp, &taken, reason)) {
                temp_ = temp;
                note_ = std::make_unique<TempFileNote>(temp_);
                named_ = true;
                return true;
            }
            if (!taken)
                return false;
        }
        return fail(reason, errno_text(EEXIST));
    }

    int fd_;
    int lock_fd_ = -1;
    std::string temp_;  // empty while the file has no name
    // A named file, until it has its name or is gone: an end that cannot
    // wait removes it.
    std::unique_ptr<TempFileNote> note_;
    Target target_;  // in_folder: path is the folder, with its separator
    bool in_folder_;
    bool written_ = false;
    bool named_ = false;  // an unnamed file given temp_ on its way to replace
    bool published_ = false;
};

}  // namespace

std::unique_ptr<OutputFile> LinuxHost::create_output(const std::string& path, bool in_folder,
                                                     const std::string& adapter_root, std::string* reason)
{
    Target t;
    if (in_folder) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            fail(reason, errno_text(errno));
            return nullptr;
        }
        if (!S_ISDIR(st.st_mode)) {
            fail(reason, errno_text(ENOTDIR));
            return nullptr;
        }
        t.path = path_in_folder(path, "");
    } else if (!find_target(path, &t, reason)) {
        return nullptr;
    }
    // Before anything is created there: the adapter's volume holds only
    // the adapter's own files, which a dump must never replace.
    if (!adapter_root.empty() &&
        on_adapter_volume(proc_root_, in_folder ? t.path : folder_of(t.path), adapter_root)) {
        fail(reason, reason_adapter_volume);
        return nullptr;
    }
    // A new file gets 0666 less the umask, as any program's new file; a
    // replacing one starts private and takes the old bits once written.
    const bool replacing = !in_folder && t.exists;
    const unsigned mode = replacing ? 0600 : 0666;
    const std::string beside = in_folder ? path_in_folder(path, "x") : t.path;
    // What killed jobs left there before unnamed files, or where there are none.
    remove_stale_temp_files(folder_prefix(beside));
    if (!test_only_named_temp_files) {
        const int fd = create_unnamed_file(folder_prefix(beside), mode);
        if (fd >= 0)
            return std::make_unique<LinuxOutput>(fd, std::string(), t, in_folder);
    }
    // Any failure is met again by the named file, with its reason.
    std::string temp;
    const int fd = create_temp_file(beside, mode, &temp);
    if (fd < 0) {
        fail(reason, errno_text(errno));
        return nullptr;
    }
    return std::make_unique<LinuxOutput>(fd, temp, t, in_folder);
}

PathKind LinuxHost::path_kind(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::missing : PathKind::other;
    if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0)
        return PathKind::other;  // a link to nothing still takes the name
    return S_ISDIR(st.st_mode) ? PathKind::folder : PathKind::other;
}

}  // namespace host
