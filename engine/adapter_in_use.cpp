/*
 * Turns a refused claim into one translatable line, taking the most specific cause the result
 * carries.
 */
#include "engine/adapter_in_use.h"

#include "engine/file_reason.h"

namespace engine {

Piece adapter_in_use_line(const host::ClaimResult& refused)
{
    // A reason means a file failed, so it is reported before any holder.
    if (!refused.reason.empty())
        return KESTREL_TR("Gui", "Cannot use the adapter's file %1: %2. Nothing was sent.")
            .arg(path(refused.file))
            .arg(file_reason(refused.reason));
    if (refused.holder_pid > 0)
        return KESTREL_TR("Gui", "The adapter is in use by another Kestrel job (process %1).")
            .arg(number(refused.holder_pid));
    return KESTREL_TR("Gui", "The adapter is in use by another Kestrel job.");
}

}  // namespace engine
