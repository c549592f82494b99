// What the window asks before a job, and when it asks: before a Flash
// erases the cartridge, before a Dump replaces a file the Save dialog did
// not ask about, and before the window closes on a running job. The texts
// are in context "Gui"; each front end shows them in its own message box,
// the job's button caption as its title, No as the default answer.
#pragma once

#include "cart/rom_name.h"
#include "text/log_line.h"

#include <string>

namespace engine {

// Whether a name dropped on the window is a ROM file by its extension
// (.ngp, .ngpc or .ngc, in any case).
bool has_rom_file_extension(const std::string& path);

// Whether a Flash of path asks first: a regular file that can be read and
// whose first bytes carry neither header signature. A file that cannot be
// read or is empty is left to the job, which says why.
bool lacks_cart_header(const std::string& path);
Line header_question();

// For a file dropped on the window: names it (as the front end shows file
// names) and the game the cartridge holds now, from a quick look at its
// header (peek_cart_header).
Line dropped_flash_question(const std::string& shown_path);

// Dump's file from the Save dialog's answer: a name typed without an
// extension gets the suggested one, and the dialog asked about the name as
// typed, so replacing a file of the longer name is asked here.
struct DumpTarget {
    std::string path;
    bool ask_replace = false;
};
DumpTarget dump_target(const std::string& chosen, const RomName& suggestion);
Line replace_question(const std::string& shown_path);

// Closing the window while a job that can be stopped runs: what stopping
// it means, as the job's Stop lines say.
enum class StoppableJob { dump, flash };
Line close_question(StoppableJob job);
// Asked when a job told to stop for the window's closing has not ended
// after a while: the adapter may no longer answer.
Line stuck_job_question();

}  // namespace engine
