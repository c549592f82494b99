/*
 * Takes one file through create, reserve, write and placement as a single chain that stops at the
 * first step to fail, with that step's text left in why.
 */
#include "support/output_steps.h"

#include "host/host.h"

#include <memory>

bool write_output(host::Host& host, const std::string& path, const std::vector<uint8_t>& bytes,
                  std::string* reason)
{
    std::string why;
    const std::unique_ptr<host::OutputFile> out = host.create_output(path, false, "", &why);
    bool taken = false;
    const bool ok =
        out && out->reserve(bytes.size(), &why) && out->write(bytes.data(), bytes.size(), &why) &&
        (out->replaces() ? out->replace(&why)
                         : out->publish_new(path.substr(host::folder_prefix(path).size()), &taken, &why));
    // Copied on success too, so text from an earlier call does not linger.
    if (reason)
        *reason = why;
    return ok;
}

bool write_output(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason)
{
    return write_output(host::current(), path, bytes, reason);
}
