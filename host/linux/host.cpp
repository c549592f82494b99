// File services of the Linux host layer.
#include "host/linux/host.h"

#include "host/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

constexpr size_t sector = 512;
constexpr size_t bounce_alignment = 4096;

// O_DIRECT needs sector-aligned memory, but callers hand over buffers aligned
// only to 4 or 8 bytes: reads go through an aligned bounce buffer. Where the
// filesystem refuses O_DIRECT the file is read plainly, with its cached pages
// dropped before every read so that the adapter's changing content is seen.
class LinuxFile : public File {
public:
    LinuxFile(int fd, uint64_t offset, bool direct) : fd_(fd), pos_(offset), direct_(direct)
    {
        if (!direct_)
            posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
    }

    ~LinuxFile() override
    {
        free(bounce_);
        close(fd_);
    }

    size_t read(uint8_t* buf, size_t n) override
    {
        error_.clear();
        size_t total = 0;
        while (total < n) {
            size_t want = n - total;
            ssize_t got;
            if (direct_) {
                size_t request = (want + sector - 1) / sector * sector;
                if (!reserve(request)) {
                    error_ = errno_text(ENOMEM);
                    break;
                }
                got = pread(fd_, bounce_, request, static_cast<off_t>(pos_));
                if (got < 0 && errno == EINVAL) {
                    // Offset, length or memory not acceptable to this
                    // filesystem after all: go on without O_DIRECT.
                    if (!drop_direct()) {
                        error_ = errno_text(errno);
                        break;
                    }
                    continue;
                }
            } else {
                posix_fadvise(fd_, static_cast<off_t>(pos_), static_cast<off_t>(want), POSIX_FADV_DONTNEED);
                got = pread(fd_, buf + total, want, static_cast<off_t>(pos_));
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                error_ = errno_text(errno);
            if (got <= 0)
                break;
            size_t used = static_cast<size_t>(got) < want ? static_cast<size_t>(got) : want;
            if (direct_)
                memcpy(buf + total, bounce_, used);
            total += used;
            pos_ += used;
            // A direct read that ends inside a sector has met the end of the file.
            if (direct_ && static_cast<size_t>(got) % sector != 0)
                break;
        }
        return total;
    }

    std::string error() const override { return error_; }

    bool stamp(FileStamp* out) const override
    {
        struct stat st;
        if (fstat(fd_, &st) != 0)
            return false;
        const auto ns = [](const struct timespec& t) {
            return static_cast<int64_t>(t.tv_sec) * 1000000000 + static_cast<int64_t>(t.tv_nsec);
        };
        out->size = static_cast<uint64_t>(st.st_size);
        out->modified_ns = ns(st.st_mtim);
        out->changed_ns = ns(st.st_ctim);
        return true;
    }

private:
    bool reserve(size_t n)
    {
        if (n <= bounce_size_)
            return true;
        size_t size = (n + bounce_alignment - 1) / bounce_alignment * bounce_alignment;
        void* p = nullptr;
        if (posix_memalign(&p, bounce_alignment, size) != 0)
            return false;
        free(bounce_);
        bounce_ = static_cast<uint8_t*>(p);
        bounce_size_ = size;
        return true;
    }

    bool drop_direct()
    {
        int flags = fcntl(fd_, F_GETFL);
        if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_DIRECT) < 0)
            return false;
        direct_ = false;
        posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
        return true;
    }

    int fd_;
    uint64_t pos_;
    bool direct_;
    uint8_t* bounce_ = nullptr;
    size_t bounce_size_ = 0;
    std::string error_;
};

}  // namespace

LinuxHost::LinuxHost(std::string proc_root, std::string sys_root, std::string dev_root)
    : proc_root_(std::move(proc_root)), sys_root_(std::move(sys_root)), dev_root_(std::move(dev_root))
{
}

std::string errno_text(int err)
{
    char buf[256];
    // The GNU strerror_r: returns the text, in buf or a static string.
    return strerror_r(err, buf, sizeof buf);
}

namespace {

// Opens path for reading without waiting (a FIFO would wait for a writer)
// and only when it is a regular file; with no_links a symbolic link is
// refused rather than followed.
std::unique_ptr<File> open_regular(const std::string& path, uint64_t offset, bool no_links,
                                   std::string* reason)
{
    // O_NONBLOCK is dropped again once the file is known to be a regular one.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (no_links ? O_NOFOLLOW : 0);
    bool direct = true;
    int fd = open(path.c_str(), flags | O_DIRECT);
    if (fd < 0 && errno == EINVAL) {
        direct = false;
        fd = open(path.c_str(), flags);
    }
    if (fd < 0) {
        fail(reason, no_links && errno == ELOOP ? std::string(reason_symbolic_link) : errno_text(errno));
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        fail(reason, errno_text(errno));
        close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        fail(reason, S_ISDIR(st.st_mode) ? reason_folder : reason_not_regular);
        close(fd);
        return nullptr;
    }
    const int status = fcntl(fd, F_GETFL);
    if (status >= 0)
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return std::make_unique<LinuxFile>(fd, offset, direct);
}

}  // namespace

std::unique_ptr<File> LinuxHost::open_uncached(const std::string& path, uint64_t offset, std::string* reason)
{
    return open_regular(path, offset, false, reason);
}

std::unique_ptr<File> LinuxHost::open_adapter_file(const std::string& path, uint64_t offset,
                                                   std::string* reason)
{
    return open_regular(path, offset, true, reason);
}

long long LinuxHost::write_in_place(const std::string& path, const uint8_t* buf, size_t n,
                                    WriteFailure* failure)
{
    // No O_TRUNC yet: the file is emptied only once it is known to be a
    // regular one. A link is never followed, and a FIFO never waited for.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        // ENXIO: a FIFO no one reads (or a device node without its device).
        const std::string why = errno == ELOOP   ? std::string(reason_symbolic_link)
                                : errno == ENXIO ? std::string(reason_not_regular)
                                                 : errno_text(errno);
        return write_failed(path, why, failure);
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return write_failed(path, errno_text(err), failure);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return write_failed(path, reason_not_regular, failure);
    }
    const int status = fcntl(fd, F_GETFL);
    if (status >= 0)
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    if (ftruncate(fd, 0) != 0) {
        const int err = errno;
        close(fd);
        return write_failed(path, errno_text(err), failure);
    }
    // One write: the adapter takes a batch as it arrives in a single write.
    ssize_t written;
    do {
        written = write(fd, buf, n);
    } while (written < 0 && errno == EINTR);
    int err = written < 0 ? errno : 0;
    // The caller reads the adapter's answer right after we return, so the
    // data must have reached the device, not just the page cache.
    if (written >= 0 && fsync(fd) != 0)
        err = errno;
    if (close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        return write_failed(path, errno_text(err), failure);
    // A regular file takes less than asked only when its filesystem is full.
    if (static_cast<size_t>(written) < n)
        return write_failed(path, errno_text(ENOSPC), failure);
    return written;
}

ClaimResult LinuxHost::claim_adapter(const std::string& root)
{
    // The adapter's files as they are now, links not followed: a job never
    // writes through a link planted on the volume, nor waits on a FIFO.
    for (const char* name : {command_file, status_file, window_file}) {
        const std::string path = volume_path(root, name);
        struct stat st;
        std::string why;
        if (lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT)
                continue;
            why = errno_text(errno);
        } else if (S_ISLNK(st.st_mode)) {
            why = reason_symbolic_link;
        } else if (S_ISDIR(st.st_mode)) {
            why = reason_folder;
        } else if (!S_ISREG(st.st_mode)) {
            why = reason_not_regular;
        } else {
            continue;
        }
        return ClaimResult::refused(path, why);
    }
    return lock_adapter(root, volume_path(root, command_file));
}

bool LinuxHost::file_size(const std::string& path, uint64_t* size, std::string* reason)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return fail(reason, errno_text(errno));
    if (!S_ISREG(st.st_mode))
        return fail(reason, S_ISDIR(st.st_mode) ? reason_folder : reason_not_regular);
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

Host& native()
{
    static LinuxHost h;
    return h;
}

}  // namespace host
