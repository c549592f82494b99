#include "host/standard_descriptors.h"

#include <fcntl.h>
#include <io.h>

namespace host {

unsigned open_closed_standard_descriptors()
{
    unsigned closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        // -1: no handle at all (-2, a GUI program's missing console, is
        // no descriptor that a file could take).
        if (_get_osfhandle(fd) != -1)
            continue;
        closed |= 1u << fd;
        const int null = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (null >= 0 && null != fd) {
            _dup2(null, fd);
            _close(null);
        }
    }
    return closed;
}

}  // namespace host
