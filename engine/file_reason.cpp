#include "engine/file_reason.h"

#include "host/refusal.h"

namespace engine {

Piece file_reason(const std::string& reason)
{
    // The host's own refusals are translated from its one table of texts.
    host::Refusal refusal;
    if (host::refusal_of(reason, &refusal))
        return Piece::translated("FileReason", host::refusal_text(refusal));
    return plain(reason);
}

}  // namespace engine
