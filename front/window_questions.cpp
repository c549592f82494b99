/*
 * Words the questions as translatable pieces and holds the checks that decide whether one is
 * needed. Nothing is shown or remembered here: the caller gets a line, a flag or a DumpTarget and
 * does the asking. Files and the cartridge are looked at during the call, so a result describes
 * that moment and not the later start of a job.
 */
#include "front/window_questions.h"

#include "cart/cart_header.h"
#include "engine/header_peek.h"
#include "engine/identify.h"
#include "host/files.h"
#include "host/host.h"

#include <cctype>
#include <cstdint>

namespace engine {

namespace {

std::string lower(std::string text)
{
    // The cast to unsigned char is needed: std::tolower is undefined for negative values other
    // than EOF, and bytes above 0x7f are negative where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ends_with(const std::string& text, const char* end)
{
    const std::string tail(end);
    // The strict comparison keeps the subtraction from wrapping and refuses a text that is the
    // ending alone: ".ngp" is 4 long, not more than 4, while "a.ngp" passes.
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    // A character other than space exists by now, so the second search cannot fail: " AB " gives
    // first 1, last 2, length 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// What the cartridge holds now, as a phrase of the drop question.
Piece current_game()
{
    uint8_t header[cart_header_size];
    if (!peek_cart_header(header))
        return KESTREL_TR("Gui", "nothing that could be read (no adapter or no cartridge)");
    CartInfo info;
    if (!parse_cart_header(header, info))
        return KESTREL_TR("Gui", "no game (no cartridge header)");
    // Trimmed before the empty test, so a title of blanks alone counts as no title.
    const std::string name = trimmed(info.found == 1 ? info.description : info.header_title);
    if (name.empty())
        return KESTREL_TR("Gui", "a game without a title");
    return KESTREL_TR("Gui", "the game \"%1\"").arg(plain(name));
}

}  // namespace

bool has_rom_file_extension(const std::string& path)
{
    const std::string name = lower(path);
    for (const char* extension : {".ngp", ".ngpc", ".ngc"})
        if (ends_with(name, extension))
            return true;
    return false;
}

bool lacks_cart_header(const std::string& path)
{
    // Only regular files open here: reading a FIFO or a device would take
    // what the job needs.
    uint64_t size = 0;
    // A size that cannot be had does not end the check; the read below then decides. A file of
    // exactly largest_cart_size is still looked at.
    if (host::current().file_size(path, &size, nullptr) && size > engine::largest_cart_size)
        return false;
    uint8_t start[cart_header_size];
    const int got = read_device_file(path, start, sizeof start, 0);
    // A short file fills only the first got bytes of start and the rest is unset, so the signature
    // check is given got, not the array's size.
    return got > 0 && !has_cart_signature(start, static_cast<size_t>(got));
}

Line header_question()
{
    return KESTREL_TR("Gui",
                      "This file has no cartridge header; the console will not start it. "
                      "Erase the cartridge and write it anyway?");
}

Line dropped_flash_question(const std::string& shown_path)
{
    return KESTREL_TR("Gui", "Flash the file %1?\nThe cartridge now holds %2. It will be erased.")
        .arg(path(shown_path))
        .arg(current_game());
}

DumpTarget dump_target(const std::string& chosen, const RomName& suggestion)
{
    DumpTarget target;
    target.path = chosen;
    if (has_file_extension(chosen))
        return target;
    // Appended as it stands, so the suggestion has to bring its own dot: "game" with ".ngc"
    // becomes "game.ngc".
    target.path += suggestion.extension;
    // Whatever is not missing asks, not just a regular file.
    target.ask_replace = host::current().path_kind(target.path) != host::PathKind::missing;
    return target;
}

Line replace_question(const std::string& shown_path)
{
    return KESTREL_TR("Gui", "%1 already exists.\nDo you want to replace it?").arg(path(shown_path));
}

Line close_question(StoppableJob job)
{
    // Every value but dump gets the Flash wording, here and in quit_now_question, so a new
    // StoppableJob needs its own branch in both.
    if (job == StoppableJob::dump)
        return KESTREL_TR("Gui", "A Dump is running. Stop it and quit?\nThe image file is then not written.");
    return KESTREL_TR("Gui",
                      "A Flash is running. Stop it and quit?\nUnless it is still comparing, the cartridge "
                      "is then only partly written and must be flashed again before use.");
}

Line stuck_save_question()
{
    return KESTREL_TR("Gui",
                      "The save data job has not stopped: the adapter or a file does not answer.\nQuit now?");
}

Line stuck_job_question()
{
    return KESTREL_TR("Gui",
                      "The report has not stopped: the adapter does not answer.\nQuit now? The report "
                      "changes nothing.");
}

Line quit_now_question(StoppableJob job)
{
    if (job == StoppableJob::dump)
        return KESTREL_TR("Gui",
                          "The Dump has not stopped: the adapter or a file does not answer.\nQuit now? "
                          "No image file is written.");
    return KESTREL_TR("Gui",
                      "The Flash has not stopped: the adapter or a file does not answer.\nQuit now? Unless "
                      "it was still comparing, the cartridge is only partly written and must be flashed "
                      "again before use.");
}

Piece quit_now_button()
{
    return KESTREL_TR("Gui", "Quit now");
}

Piece wait_button()
{
    return KESTREL_TR("Gui", "Wait");
}

}  // namespace engine
