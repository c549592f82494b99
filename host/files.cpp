#include "host/files.h"

#include "host/host.h"

namespace {

constexpr uint32_t read_step = 1024;

int read_all(std::unique_ptr<host::File> file, uint8_t* buf, uint32_t count, std::string* reason)
{
    host::note_activity();
    if (!file)
        return 0;
    return static_cast<int>(read_file_steps(*file, buf, count, reason));
}

}  // namespace

uint32_t read_file_steps(host::File& file, uint8_t* buf, uint32_t count, std::string* reason)
{
    uint32_t total = 0;
    for (uint32_t pos = 0; pos < count; pos += read_step) {
        // The last step never runs past count, even for a count that is not
        // a multiple of the step.
        uint32_t want = count - pos < read_step ? count - pos : read_step;
        size_t got = file.read(buf + pos, want);
        host::note_activity();
        total += static_cast<uint32_t>(got);
        if (got < want) {
            if (reason)
                *reason = file.error();
            break;
        }
    }
    return total;
}

int read_device_file(const std::string& path, uint8_t* buf, uint32_t count, uint32_t offset,
                     std::string* reason)
{
    if (reason)
        reason->clear();
    return read_all(host::current().open_uncached(path, offset, reason), buf, count, reason);
}

int read_adapter_file(const std::string& path, uint8_t* buf, uint32_t count, uint32_t offset,
                      std::string* reason)
{
    if (reason)
        reason->clear();
    return read_all(host::current().open_adapter_file(path, offset, reason), buf, count, reason);
}

bool check_output_target(const std::string& path, std::string* reason)
{
    const bool ok = host::current().check_output(path, reason);
    host::note_activity();
    return ok;
}

int write_output_file(const std::string& path, const uint8_t* buf, int count, std::string* reason)
{
    if (count < 0) {
        host::fail(reason, "Invalid image size");
        return 0;
    }
    const bool ok = host::current().replace_file(path, buf, static_cast<size_t>(count), reason);
    host::note_activity();
    return ok ? count : 0;
}
