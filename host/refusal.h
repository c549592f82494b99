// The host's own refusals of a file operation, for which the system has no
// words: one table of their texts (refusal.cpp), which a failed call's
// reason carries and the log translates in context "FileReason". Every
// other reason is the system's own text.
#pragma once

#include <string>

namespace host {

enum class Refusal {
    folder,           // the name is a folder
    not_regular,      // a device, FIFO or socket
    dangling_link,    // a symbolic link to a missing file
    no_adapter_file,  // the adapter's volume has no such file
    adapter_volume,   // the adapter's volume takes no other files
    symbolic_link,    // an adapter file that is a symbolic link
    shared_link,      // a link in a shared folder, planted by another user
    sticky_file,      // another user's file in a sticky folder, not replaceable
};

// The refusal's text, as a reason says it (English; the catalogue's source).
const char* refusal_text(Refusal refusal);

// Whether reason is a refusal's text; which one in *refusal.
bool refusal_of(const std::string& reason, Refusal* refusal);

}  // namespace host
