#include "host/standard_descriptors.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace host {

unsigned open_closed_standard_descriptors()
{
    unsigned closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
#ifdef _WIN32
        // -1: no handle at all (-2, a window program's missing console, is
        // no descriptor that a file could take).
        if (_get_osfhandle(fd) != -1)
            continue;
        closed |= 1u << fd;
        const int null = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (null >= 0 && null != fd) {
            _dup2(null, fd);
            _close(null);
        }
#else
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed |= 1u << fd;
        // The lowest free number: fd itself, as the ones below are open.
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
#endif
    }
    return closed;
}

}  // namespace host
