#include "host/executable_folder.h"

#include <unistd.h>

namespace host {

std::string executable_folder()
{
    // The link's target may be longer than any fixed buffer: grow until
    // readlink leaves room.
    std::string exe(256, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", &exe[0], exe.size());
        if (n <= 0)
            return {};
        if (static_cast<size_t>(n) < exe.size()) {
            exe.resize(static_cast<size_t>(n));
            break;
        }
        if (exe.size() >= 0x10000)
            return {};
        exe.resize(exe.size() * 2);
    }
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

}  // namespace host
