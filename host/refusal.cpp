/*
 * Maps each Refusal to its English text and a text back to its Refusal, through one array indexed
 * by the enum's value. The reason_ pointers, refusal_text and refusal_of share that array, so a
 * reason set from one of them can later be recognised by comparing text.
 */
#include "host/refusal.h"

#include "host/host.h"
#include "text/translation_markers.h"

namespace host {

namespace {

// In the order of Refusal; the marker keeps each text in the catalogue.
constexpr const char* texts[] = {
    KESTREL_TR_NOOP("FileReason", "Is a folder"),
    KESTREL_TR_NOOP("FileReason", "Not a regular file"),
    KESTREL_TR_NOOP("FileReason", "Symbolic link to a missing file"),
    KESTREL_TR_NOOP("FileReason", "The adapter's volume has no such file"),
    KESTREL_TR_NOOP("FileReason", "The adapter's volume takes no other files"),
    KESTREL_TR_NOOP("FileReason", "Is a symbolic link"),
    KESTREL_TR_NOOP("FileReason",
                    "Symbolic link in a shared folder, owned by neither the folder's owner nor this user"),
    KESTREL_TR_NOOP("FileReason",
                    "File in a shared folder that only its owner or the folder's owner may replace"),
};
constexpr int count = static_cast<int>(sizeof texts / sizeof texts[0]);
// Compares the count only: two swapped texts still compile, and an enumerator added after
// sticky_file must take its place here.
static_assert(count == static_cast<int>(Refusal::sticky_file) + 1, "a text for every refusal");

constexpr const char* text_of(Refusal r)
{
    return texts[static_cast<int>(r)];
}

}  // namespace

// text_of is constexpr, so these pointers are set before any dynamic initialiser runs.
const char* const reason_folder = text_of(Refusal::folder);
const char* const reason_not_regular = text_of(Refusal::not_regular);
const char* const reason_dangling_link = text_of(Refusal::dangling_link);
const char* const reason_no_adapter_file = text_of(Refusal::no_adapter_file);
const char* const reason_adapter_volume = text_of(Refusal::adapter_volume);
const char* const reason_symbolic_link = text_of(Refusal::symbolic_link);
const char* const reason_shared_link = text_of(Refusal::shared_link);
const char* const reason_sticky_file = text_of(Refusal::sticky_file);

const char* refusal_text(Refusal refusal)
{
    return text_of(refusal);
}

bool refusal_of(const std::string& reason, Refusal* refusal)
{
    // The whole text must match: "Is a folder" is found at i = 0 and gives Refusal::folder, while
    // a text with anything added returns false and leaves *refusal untouched.
    for (int i = 0; i < count; ++i) {
        if (reason == texts[i]) {
            *refusal = static_cast<Refusal>(i);
            return true;
        }
    }
    return false;
}

}  // namespace host
