/*
 * Maps each WindowText to its piece and builds the hints of a fresh log. The pieces carry a
 * context and an English source text, and a catalogue is searched by those two together, so
 * editing a text here also changes what its translation is found by.
 */
#include "front/window_texts.h"

#include "engine/result_line.h"

namespace engine {

const char about_notice[] = "Copyright (C) 2026 The Kestrel developers";

Piece window_text(WindowText which)
{
    // There is no default on purpose of coverage: compilers that check switches over an enum can
    // then name an enumerator left without a text.
    switch (which) {
    case WindowText::title:
        return KESTREL_TR("Gui", "Kestrel 1.0 build 160914");
    case WindowText::stop_button:
        return KESTREL_TR("Gui", "Stop");
    case WindowText::info_button:
        return KESTREL_TR("Gui", "Info");
    case WindowText::dump_button:
        return KESTREL_TR("Gui", "Dump");
    case WindowText::flash_button:
        return KESTREL_TR("Gui", "Flash");
    case WindowText::about_button:
        return KESTREL_TR("Gui", "About");
    case WindowText::flash_dialog_title:
        return KESTREL_TR("Gui", "Get ROM File.");
    case WindowText::dump_dialog_title:
        return KESTREL_TR("Gui", "ROM File.");
    case WindowText::rom_files_filter:
        // The same three extensions are listed in has_rom_file_extension for dropped files; a
        // change to one list belongs in the other too, or the dialog and the drop would take
        // different files.
        return KESTREL_TR("Gui", "NGP Roms (*.ngp *.ngpc *.ngc)");
    case WindowText::all_files_filter:
        return KESTREL_TR("Gui", "All files (*.*)");
    case WindowText::description:
        return KESTREL_TR("Gui", "Reads and writes NEO GEO Pocket cartridges through the USB adapter.");
    case WindowText::device_option:
        return KESTREL_TR("Gui", "Use the adapter volume mounted at <DIR>, without a scan.");
    case WindowText::simulate_option:
        // The adjacent literals join into one source text, so the spaces at their ends are part of
        // it.
        return KESTREL_TR(
            "Gui",
            "Use a simulated adapter holding a demo cartridge; --simulate=CART uses the "
            "cartridge file CART (created erased when missing, kept up to date; a file the simulator "
            "did not make is only read).");
    case WindowText::about_title:
        return KESTREL_TR("About", "About");
    case WindowText::about_group:
        return KESTREL_TR("About", "Marlow Driver Series");
    case WindowText::about_name:
        return KESTREL_TR("About", "Kestrel");
    case WindowText::about_web:
        return KESTREL_TR("About", "Web site: <a href=\"https://kestrel.invalid\">kestrel.invalid</a>");
    case WindowText::about_description:
        // Broken into lines by \n and indented with spaces, unlike the web text above, which is
        // HTML; a display that folds white space would run the list together.
        return KESTREL_TR("About",
                          "This program and device, called set, enables to:\n"
                          "- make game backups from owned cartridges and play them on PC,\n"
                          "- test written by yourself games directly on console \n"
                          "  (rewritable cartridge required).\n");
    case WindowText::about_close:
        return KESTREL_TR("About", "Close");
    case WindowText::no_adapter_question:
        return KESTREL_TR("Gui",
                          "No adapter was found. Plug the adapter in, wait until its drive appears, and "
                          "check that its label begins with NGP; then try again.\n\nOr choose the "
                          "adapter's folder, for as long as the program runs.");
    case WindowText::choose_adapter_folder:
        // The escapes are the three UTF-8 bytes of the ellipsis character. A letter from a to f or
        // a digit straight after \xA6 would be read as part of that escape, so text added there
        // needs a new literal.
        return KESTREL_TR("Gui", "Choose the adapter's folder\xE2\x80\xA6");
    case WindowText::close_answer:
        return KESTREL_TR("Gui", "Close");
    case WindowText::choose_folder_title:
        return KESTREL_TR("Gui", "The adapter's folder");
    }
    // Reached only with a value that is no enumerator, since each case returns; without it the
    // function would end with no return value.
    return plain("");
}

std::vector<Line> startup_hints()
{
    // The markup is inside the source texts, so a translation has to carry it as well. The button
    // names are written out here and not taken from window_text, so a renamed button must be
    // renamed in its hint too.
    return {
        separator(),
        KESTREL_TR(
            "Gui",
            "Press <span style=\"color:#FFE500;\"><strong>Info</strong></span>  to show cartridge info !"),
        KESTREL_TR(
            "Gui",
            "Press <span style=\"color:#FFE500;\"><strong>Dump</strong></span>  to dump cartridge rom !"),
        KESTREL_TR(
            "Gui",
            "Press <span style=\"color:#FFE500;\"><strong>Flash</strong></span>  to flash cartridge !"),
        separator(),
    };
}

}  // namespace engine
