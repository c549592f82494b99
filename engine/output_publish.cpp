/*
 * Writes the bytes first and publishes after that only if the write succeeded: a failed write
 * leaves written empty and the reason filled, whether the file replaces another or takes a free
 * name.
 */
#include "engine/output_publish.h"

#include "engine/dump_name.h"

namespace engine {

Published publish_output(host::OutputFile& out, const std::string& path, const std::string& folder,
                         const RomName& name, const uint8_t* data, size_t n)
{
    Published p;
    if (data && !out.write(data, n, &p.reason))
        return p;
    if (out.replaces()) {
        if (out.replace(&p.reason))
            p.written = path;
        return p;
    }
    const std::string taken = publish_under_free_name(out, name, &p.reason);
    if (!taken.empty())
        p.written = folder + taken;
    return p;
}

}  // namespace engine
