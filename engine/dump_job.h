// The Dump job: the cartridge read window by window into rom_buffer, read a
// second time unless the image is a known good dump, and written as a ROM
// image file. dump_job() strings the steps (dump_steps.h) together and turns
// their outcomes into its lines.
#pragma once

#include "cart/image_check.h"
#include "engine/job_outcome.h"
#include "engine/sink.h"
#include "host/host.h"

#include <string>

namespace engine {

struct DumpRequest {
    // The image file to write, as the host's file calls take it; with
    // in_folder, the folder to write a new file in.
    std::string path;
    // The file is named after the game once its image has been checked
    // (verified_rom_name), under a name nothing has at that moment: it never
    // replaces a file. An image a file there already holds is not written
    // a second time.
    bool in_folder = false;
    KnownDumps known_dumps;  // what the image is looked up in (tests bring their own)
};

// What became of a dump, for a front end that keeps count.
struct DumpOutcome {
    std::string written;  // the image file written
    std::string same_as;  // none written: the folder's file that already holds the image
    ImageCheck check;     // what vouches for the image, when it was read whole
    // Failed because of the place the file goes: it could not be made,
    // given its room, written or named there. Every later dump into the
    // same place would fail the same way.
    bool place_failed = false;
};

// The whole job, with its lines in context "DumpThread". Succeeds when the
// image file was written or, with in_folder, a file in the folder already
// held the image, when none is written (a stop is a failure, with its
// line); on success outcome (when given) tells which. Its phases: reading,
// then reading_again unless the image is a known good dump. A file path
// names that was missing when the job began and is there at its end (made
// by someone else meanwhile) is kept: the image then goes to the first free
// numbered name beside it, and the log says so.
JobOutcome dump_job(const DumpRequest& request, Sink& sink, DumpOutcome* outcome = nullptr);

}  // namespace engine
