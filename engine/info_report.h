// The cartridge information report behind Info: the adapter, the flash
// cartridge's type and the game, with its size and system.
#pragma once

#include "engine/sink.h"

namespace engine {

struct InfoRequest {};

// Shows the report's lines one by one (context "Gui"). True when the report
// ran to its closing separator. It reports no progress; asked to stop, it
// ends before its next command, without the separator, and returns false.
bool info_report(const InfoRequest& request, Sink& sink);

}  // namespace engine
