#include "engine/adapter_in_use.h"

namespace engine {

Piece adapter_in_use_line(const host::ClaimResult& refused)
{
    if (refused.holder_pid > 0)
        return KESTREL_TR("Gui", "The adapter is in use by another Kestrel job (process %1).")
            .arg(number(refused.holder_pid));
    return KESTREL_TR("Gui", "The adapter is in use by another Kestrel job.");
}

}  // namespace engine
