// The lines the Flash job's two procedures share (context "FlashThread").
#pragma once

#include "engine/log_line.h"
#include "engine/stopwatch.h"

#include <cstdint>

namespace engine {

// How far a flash had got when it was stopped.
enum class FlashStage {
    nothing_written,  // still comparing: nothing erased or written
    written_in_part,  // erasing or programming
    verifying,        // all written, not all read back
};

// The one line a stopped flash shows: what it means for the cartridge.
Line stopped_line(FlashStage stage);
// label, the phase's whole seconds, "s".
Line seconds_line(Piece label, const Stopwatch& clock);
// A command that did not reach the adapter.
Line link_failed_line();
// The read-back differs (or could not be read) at address.
Line verify_failed_line(uint32_t address);

}  // namespace engine
