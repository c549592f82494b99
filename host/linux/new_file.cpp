// New files on Linux: O_TMPFILE for a file with no name until it is
// finished, linkat to give it one; where that cannot be had, O_EXCL for a
// named temporary file, renameat2 with RENAME_NOREPLACE for its name, and
// the fallbacks where a filesystem lacks that rename or hard links; and the
// sweep of the named temporary files a killed job left.
#include "host/new_file.h"
#include "host/temp_file_note.h"

#include "host/host.h"
#include "host/linux/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <ctime>

namespace host {

namespace {

// Whether the filesystem lacks the rename that refuses to replace, or hard
// links, rather than the call failing.
bool no_noreplace_rename(int err)
{
    return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

bool no_hard_links(int err)
{
    return err == EPERM || err == ENOSYS || err == EOPNOTSUPP || err == EMLINK;
}

// place_under_new_name without the folder's sync: 0, or the errno it failed with.
int take_name(const std::string& temp, const std::string& path)
{
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    int err = errno;
    if (!no_noreplace_rename(err))
        return err;
    if (link(temp.c_str(), path.c_str()) == 0) {
        unlink(temp.c_str());
        return 0;
    }
    err = errno;
    if (!no_hard_links(err))
        return err;
    const int claim = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0)
        return errno;
    close(claim);
    if (rename(temp.c_str(), path.c_str()) == 0)
        return 0;
    err = errno;
    unlink(path.c_str());
    return err;
}

}  // namespace

int create_temp_file(const std::string& beside, unsigned mode, std::string* temp)
{
    const std::string prefix = folder_prefix(beside);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = prefix + temp_file_name();
        const int fd =
            open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool hold_temp_file(int fd)
{
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

int create_unnamed_file(const std::string& folder, unsigned mode)
{
    // linkat names the file through its /proc entry: without /proc the
    // file could never be named.
    if (access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                static_cast<mode_t>(mode));
}

bool link_under_new_name(int fd, const std::string& path, bool* taken, std::string* reason)
{
    *taken = false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        const int err = errno;
        *taken = err == EEXIST;
        return fail(reason, errno_text(err));
    }
    sync_folder(path);
    return true;
}

void remove_stale_temp_files(const std::string& folder)
{
    const std::string at = folder.empty() ? std::string(".") : folder;
    DIR* dir = opendir(at.c_str());
    if (!dir)
        return;
    const int dir_fd = dirfd(dir);
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (!is_temp_file_name(entry->d_name))
            continue;
        // Never through a link: only a file of this folder is ours.
        const int fd = openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        const bool stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                           now - st.st_mtime > stale_temp_file_seconds;
        // The lock of a running job keeps its file.
        if (stale && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dir_fd, entry->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

void sync_folder(const std::string& path)
{
    std::string folder = folder_prefix(path);
    if (folder.empty())
        folder = ".";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool place_under_new_name(const std::string& temp, const std::string& path, bool* taken, std::string* reason)
{
    *taken = false;
    const int err = take_name(temp, path);
    if (err != 0) {
        *taken = err == EEXIST;
        return fail(reason, errno_text(err));
    }
    sync_folder(path);
    return true;
}

void remove_file_at_once(const char* path)
{
    // unlink is safe in a signal handler.
    unlink(path);
}

}  // namespace host
