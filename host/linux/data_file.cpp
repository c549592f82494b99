// The data file on Linux: a descriptor, pread and pwrite.
#include "host/data_file.h"

#include "host/host.h"
#include "host/linux/host.h"
#include "host/new_file.h"
#include "host/temp_file_note.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace host {

namespace {

bool failed(std::string* reason, int err)
{
    return fail(reason, errno_text(err));
}

// Opened without waiting (O_NONBLOCK, cleared again) and kept only when it
// is a regular file.
int open_regular(const std::string& path, int access, std::string* reason)
{
    const int fd = open(path.c_str(), access | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        failed(reason, errno);
        close(fd);
        errno = 0;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        fail(reason, S_ISDIR(st.st_mode) ? reason_folder : reason_not_regular);
        close(fd);
        errno = 0;
        return -1;
    }
    const int status = fcntl(fd, F_GETFL);
    if (status >= 0)
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

bool write_all(int fd, uint64_t at, const uint8_t* buf, size_t n, std::string* reason)
{
    while (n > 0) {
        const ssize_t done = pwrite(fd, buf, n, static_cast<off_t>(at));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return failed(reason, errno);
        if (done == 0)
            return failed(reason, ENOSPC);
        buf += done;
        at += static_cast<uint64_t>(done);
        n -= static_cast<size_t>(done);
    }
    return true;
}

}  // namespace

std::unique_ptr<DataFile> DataFile::open(const std::string& path, Access* access, bool* missing,
                                         std::string* reason)
{
    *missing = false;
    if (*access == Access::read_only) {
        const int fd = open_regular(path, O_RDONLY, reason);
        if (fd >= 0)
            return std::unique_ptr<DataFile>(new DataFile(fd));
        if (errno != 0) {
            *missing = errno == ENOENT;
            failed(reason, errno);
        }
        return nullptr;
    }
    // errno 0 below: refused for what the file is, with the reason set.
    int fd = open_regular(path, O_RDWR, reason);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
        const int not_writable = errno;
        fd = open_regular(path, O_RDONLY, reason);
        if (fd >= 0) {
            *access = Access::read_only;
            failed(reason, not_writable);
            return std::unique_ptr<DataFile>(new DataFile(fd));
        }
    }
    if (fd < 0) {
        if (errno != 0) {
            *missing = errno == ENOENT;
            failed(reason, errno);
        }
        return nullptr;
    }
    *access = Access::read_write;
    return std::unique_ptr<DataFile>(new DataFile(fd));
}

DataFile::~DataFile()
{
    close(static_cast<int>(handle_));
}

bool DataFile::size(uint64_t* n, std::string* reason)
{
    struct stat st;
    if (fstat(static_cast<int>(handle_), &st) != 0)
        return failed(reason, errno);
    *n = static_cast<uint64_t>(st.st_size);
    return true;
}

bool DataFile::read_at(uint64_t at, uint8_t* buf, size_t n, size_t* got, std::string* reason)
{
    *got = 0;
    while (*got < n) {
        const ssize_t done =
            pread(static_cast<int>(handle_), buf + *got, n - *got, static_cast<off_t>(at + *got));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return failed(reason, errno);
        if (done == 0)
            break;
        *got += static_cast<size_t>(done);
    }
    return true;
}

bool DataFile::write_at(uint64_t at, const uint8_t* buf, size_t n, std::string* reason)
{
    return write_all(static_cast<int>(handle_), at, buf, n, reason);
}

bool create_new_file(const std::string& path, const uint8_t* buf, size_t n, bool* exists, std::string* reason)
{
    *exists = false;
    std::string temp;
    const int fd = create_temp_file(path, 0666, &temp);
    if (fd < 0)
        return failed(reason, errno);
    TempFileNote note(temp);
    bool ok = write_all(fd, 0, buf, n, reason);
    if (ok && fsync(fd) != 0)
        ok = failed(reason, errno);
    if (close(fd) != 0 && ok)
        ok = failed(reason, errno);
    if (ok && place_under_new_name(temp, path, exists, reason))
        return true;
    unlink(temp.c_str());
    return false;
}

}  // namespace host
