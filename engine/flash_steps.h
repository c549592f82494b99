// The lines the Flash job's two procedures share, and the verify job where
// it says the same (context "FlashThread").
#pragma once

#include "engine/job_outcome.h"
#include "engine/sink.h"
#include "engine/stopwatch.h"
#include "flash/erase.h"
#include "text/log_line.h"

#include <cstdint>
#include <string>

namespace engine {

// How far a flash had got when it was stopped.
enum class FlashStage {
    nothing_written,  // still comparing: nothing erased or written
    written_in_part,  // erasing or programming
    verifying,        // all written, not all read back
};

// The ROM file's lines: "FILE: " and its name, "SIZE: " and its KiB.
void show_rom_file(Sink& sink, const std::string& path, int32_t size);
// The one line a stopped flash shows: what it means for the cartridge.
Line stopped_line(FlashStage stage);
// label, the phase's whole seconds, "s".
Line seconds_line(Piece label, const Stopwatch& clock);
// What a flash that failed at stage leaves on the cartridge.
Line failed_stage_line(FlashStage stage);
// The read-back differs (or could not be read) at address.
Line verify_failed_line(uint32_t address);

// How a procedure ends early, failed: with line; or, when stopped, with
// stopped_line and the progress at the image's end.
JobOutcome flash_failed(Sink& sink, const Line& line);
// A command that did not reach the adapter: the file that could not keep it
// and why (when the host said so), then what that leaves on the cartridge.
JobOutcome flash_link_failed(Sink& sink, FlashStage stage);
// An erase that did not end in EraseResult::done (it never finished, or its
// command did not reach the adapter), with the cartridge written in part.
JobOutcome flash_erase_failed(Sink& sink, EraseResult erase_result);
JobOutcome flash_stopped(Sink& sink, FlashStage stage, int image_size);

}  // namespace engine
