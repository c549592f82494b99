/*
 * Turns the host's failure reason into a log piece by looking its text up in a table of the host's
 * own constants.
 */
#include "engine/file_reason.h"

#include "host/host.h"

namespace engine {

Piece file_reason(const std::string& reason)
{
    // The texts are the host's constants, written out for the catalogue.
    struct Own {
        const char* reason;
        Piece text;
    };
    // A reason without a row here still reaches the log, but as plain text outside the catalogue.
    const Own own[] = {
        {host::reason_folder, KESTREL_TR("FileReason", "Is a folder")},
        {host::reason_not_regular, KESTREL_TR("FileReason", "Not a regular file")},
        {host::reason_dangling_link, KESTREL_TR("FileReason", "Symbolic link to a missing file")},
        {host::reason_no_adapter_file, KESTREL_TR("FileReason", "The adapter's volume has no such file")},
        {host::reason_adapter_volume, KESTREL_TR("FileReason", "The adapter's volume takes no other files")},
        {host::reason_symbolic_link, KESTREL_TR("FileReason", "Is a symbolic link")},
        {host::reason_shared_link,
         KESTREL_TR("FileReason",
                    "Symbolic link in a shared folder, owned by neither the folder's owner nor this user")},
        {host::reason_sticky_file,
         KESTREL_TR("FileReason",
                    "File in a shared folder that only its owner or the folder's owner may replace")},
    };
    // The comparison is of content, not of pointers, and the whole text must match: a constant
    // with a path added to it would fall through to plain.
    for (const Own& o : own)
        if (reason == o.reason)
            return o.text;
    return plain(reason);
}

}  // namespace engine
