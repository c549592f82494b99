/*
 * Tries one numbered name after another until publish_new takes one.
 */
#include "engine/dump_name.h"

namespace engine {

std::string numbered_file_name(const RomName& name, int n)
{
    return n == 1 ? name.file_name() : name.stem + " (" + std::to_string(n) + ")" + name.extension;
}

std::string publish_under_free_name(host::OutputFile& out, const RomName& name, std::string* reason)
{
    reason->clear();
    for (int n = 1; n <= last_free_number; ++n) {
        const std::string file_name = numbered_file_name(name, n);
        bool taken = false;
        if (out.publish_new(file_name, &taken, reason))
            return file_name;
        // Another number helps only when the name was taken; a different failure ends the search
        // with its reason kept.
        if (!taken)
            return std::string();
    }
    reason->clear();
    return std::string();
}

}  // namespace engine
