#include "device/host.h"

#include <atomic>

#ifdef _WIN32
#include "device/host_win32.h"
#else
#include "device/host_linux.h"
#endif

namespace host {

namespace {
// Read by the worker thread of a running job; set before any job starts.
std::atomic<Host*> installed{nullptr};
}  // namespace

Host& native()
{
#ifdef _WIN32
    static Win32Host h;
#else
    static LinuxHost h;
#endif
    return h;
}

Host& current()
{
    Host* h = installed.load(std::memory_order_acquire);
    return h ? *h : native();
}

void set_current(Host* h)
{
    installed.store(h, std::memory_order_release);
}

std::string volume_path(const std::string& root, const char* name)
{
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    std::string path = root;
    path += separator;
    path += name;
    return path;
}

}  // namespace host
