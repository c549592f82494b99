// The fixed texts of the window, the same whichever toolkit shows it: its
// title and buttons, the start-up hints, the file dialogs, the questions and
// the About dialog (context "Gui", the About dialog's own "About").
#pragma once

#include "text/log_line.h"

#include <string>
#include <vector>

namespace engine {

enum class WindowText {
    title,
    stop_button,
    info_button,
    dump_button,
    flash_button,
    about_button,
    flash_dialog_title,  // the Open dialog of Flash
    dump_dialog_title,   // the Save dialog of Dump
    rom_files_filter,    // "NGP Roms (*.ngp *.ngpc *.ngc)"
    all_files_filter,    // the Open dialog's second filter
    description,         // what the program does, for --help
    device_option,       // --device DIR, for --help
    simulate_option,     // --simulate[=CART], for --help
    about_title,
    about_group,
    about_name,
    about_web,  // with its link as an HTML anchor
    about_description,
    about_close,
    // The no-adapter question: its text and its answers.
    no_adapter_question,
    choose_adapter_folder,
    close_answer,
    choose_folder_title,  // the folder dialog of that answer
};

Piece window_text(WindowText which);

// The maker's notice in the About dialog: the same in every language.
extern const char about_notice[];

// The five lines a fresh log starts with: separator, the three hints, separator.
std::vector<Line> startup_hints();

}  // namespace engine
