/*
 * Supplies the save-data texts and the checks around a restore. The backup's name and the restore
 * check both start from the inserted cartridge, so a backup offered under its game's name is
 * measured against that same game later.
 */
#include "front/save_window.h"

#include "cart/rom_name.h"
#include "engine/header_peek.h"
#include "engine/save_cart.h"

namespace engine {

Piece save_text(SaveText which)
{
    switch (which) {
    case SaveText::button:
        break;
    case SaveText::backup_item:
        return KESTREL_TR("Gui", "Back up save\xE2\x80\xA6");
    case SaveText::restore_item:
        return KESTREL_TR("Gui", "Restore save\xE2\x80\xA6");
    case SaveText::backup_title:
        return KESTREL_TR("Gui", "Back up save");
    case SaveText::restore_title:
        return KESTREL_TR("Gui", "Restore save");
    case SaveText::filter:
        return KESTREL_TR("Gui", "NGP save (*.ngf)");
    }
    return KESTREL_TR("Gui", "Save data");
}

RomName inserted_cart_save_name()
{
    RomName name = inserted_cart_rom_name();
    name.extension = ".ngf";
    return name;
}

bool restore_needs_force(const std::string& path, std::string* game)
{
    uint8_t header[1024];
    // On this path *game is left as it was, so the caller may use it for the question only when
    // the result is true.
    if (!peek_cart_header(header))
        return false;
    *game = suggest_rom_name(header).stem;
    return !save_file_named_for(path, *game);
}

Line restore_force_question(const std::string& shown_path, const std::string& game)
{
    return KESTREL_TR("Gui", "%1 was not made from %2. Restore it anyway?")
        .arg(path(shown_path))
        .arg(plain(game));
}

Line save_close_question(bool restore)
{
    // The two warnings differ because a stopped backup leaves no save file, while a stopped
    // restore may leave the cartridge's save sectors half written.
    if (!restore)
        return KESTREL_TR("Gui",
                          "A save backup is running. Stop it and quit?\nThe save file is then not written.");
    return KESTREL_TR(
        "Gui",
        "A save restore is running. Stop it and quit?\nThe save sectors may then be only partly "
        "written; the copy made before the restore holds what they held.");
}

}  // namespace engine
