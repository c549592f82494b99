// Output files of the Linux host: the check before a job and the replacing
// write, both following symbolic links to the file they name (as the kernel
// would: not another user's link in a shared sticky folder); and what a
// name stands for, when a front end looks for a free one.
#include "host/host_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace host {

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
    } else if (p.empty()) {
        return fail(reason, errno_text(ENOENT));
    } else if (p.back() == '/') {
        return fail(reason, reason_folder);
    }
    return true;
}

// A new file beside target, created with mode (under the umask).
int create_temp(const std::string& target, mode_t mode, std::string* temp)
{
    const std::string prefix = folder_prefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = prefix + temp_file_name();
        const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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

// The rename must reach the device too; some filesystems cannot sync a
// folder, and then the rename is as safe as they make it.
void sync_folder(const std::string& target)
{
    std::string folder = folder_prefix(target);
    if (folder.empty())
        folder = ".";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool LinuxHost::check_output(const std::string& path, std::string* reason)
{
    Target t;
    if (!find_target(path, &t, reason))
        return false;
    std::string probe;
    const int fd = create_temp(t.path, 0600, &probe);
    if (fd < 0)
        return fail(reason, errno_text(errno));
    close(fd);
    unlink(probe.c_str());
    return true;
}

bool LinuxHost::replace_file(const std::string& path, const uint8_t* buf, size_t n, std::string* reason)
{
    Target t;
    if (!find_target(path, &t, reason))
        return false;
    std::string temp;
    // A new file gets 0666 less the umask, as any program's new file; a
    // replacing one starts private and takes the old bits at the end.
    const int fd = create_temp(t.path, t.exists ? 0600 : 0666, &temp);
    if (fd < 0)
        return fail(reason, errno_text(errno));
    bool ok = write_all(fd, buf, n) && (!t.exists || keep_attributes(fd, t.st)) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(temp.c_str(), t.path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        return fail(reason, errno_text(err));
    }
    sync_folder(t.path);
    return true;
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
