// What both windows show and ask for the save data: the "Save data" button
// and its menu, the dialogs' titles and filter, the name a backup is offered
// under, the question before a restore of a file named after another game,
// and the question when the window closes on a running save job. Texts in
// context "Gui".
#pragma once

#include "cart/rom_name.h"
#include "text/log_line.h"

#include <string>

namespace engine {

enum class SaveText {
    button,         // "Save data", below Dump
    backup_item,    // "Back up save…"
    restore_item,   // "Restore save…"
    backup_title,   // the Save dialog's title
    restore_title,  // the Open dialog's title
    filter,         // "NGP save (*.ngf)"
};

Piece save_text(SaveText which);

// The name a backup of the inserted cartridge is offered under: the game's,
// as a dump's is offered, with ".ngf".
RomName inserted_cart_save_name();

// Whether a restore of path asks first: the file's name does not begin with
// the inserted game's name (*game gets it). False when the cartridge cannot
// be looked at: the job then says why.
bool restore_needs_force(const std::string& path, std::string* game);
// "FILE was not made from GAME. Restore it anyway?"
Line restore_force_question(const std::string& shown_path, const std::string& game);

// A Backup or a Restore runs when the window closes: what stopping means.
Line save_close_question(bool restore);

}  // namespace engine
