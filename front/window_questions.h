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
// read, is empty or is larger than any cartridge is left to the job, which
// says why: no question for a file that could not be flashed anyway.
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
// quit_now_question for the Info report (the Win32 window, whose report
// may be stopped by closing): the adapter does not answer.
Line stuck_job_question();
// The same for a save data job.
Line stuck_save_question();

// Asked some seconds after Yes to close_question when the job has still not
// stopped (it waits in a call into the adapter or a file that does not
// answer): quit at once, saying what that leaves, as a Stop would; its
// answers quit_now_button() and wait_button().
Line quit_now_question(StoppableJob job);
Piece quit_now_button();
Piece wait_button();

}  // namespace engine
