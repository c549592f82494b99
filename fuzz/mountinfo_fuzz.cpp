// The Linux volume listing's parsers on any text: every line of the input as
// a mountinfo line, every line as a mountinfo field and a by-label name.
#include "host/linux/host.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;

        host::MountEntry entry;
        if (host::parse_mountinfo_line(line, &entry)) {
            // Decoding never makes a field longer than the line it came from.
            if (entry.mount_point.size() > line.size() || entry.root.size() > line.size() ||
                entry.fstype.size() > line.size() || entry.source.size() > line.size())
                std::abort();
        }
        if (host::decode_mountinfo_field(line).size() > line.size())
            std::abort();
        if (host::decode_label_name(line).size() > line.size())
            std::abort();
    }
    return 0;
}
