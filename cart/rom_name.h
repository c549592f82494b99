// The file name a dump of a cartridge is offered under, and what counts as
// a file name extension when the user types a name of their own.
#pragma once

#include <cstdint>
#include <string>

struct ImageCheck;

struct RomName {
    std::string stem;         // UTF-8, safe on Linux and Windows, never empty
    std::string extension;    // ".ngc" for a Color cartridge, else ".ngp"
    bool known_game = false;  // the stem is a known game's name (a known good dump's or the database's)
    std::string file_name() const { return stem + extension; }
};

// The name taken when nothing better is known: no header, or a title with
// nothing usable left in it.
RomName default_rom_name();

// From the cartridge's first cart_header_size bytes: when the database knows
// the game, the name of the known good dump with the size and CRC-32 its row
// gives, else the row's name; else the header's own title; each made
// file-safe.
RomName suggest_rom_name(const uint8_t* header);

// The name a dump is filed under once its whole image has been checked: the
// known good dump's name when the image is one; the game database's name
// only when the image's CRC-32 is the one the database gives (the row the
// header names, or the row that lists that CRC-32); else the header's own
// title, never a known game's name for an image nothing vouches for.
RomName verified_rom_name(const uint8_t* header, const ImageCheck& check);

// A file name split as the numbered names of a free name are made: the
// stem, and the extension (with its dot) when has_file_extension says it
// has one. known_game stays false.
RomName rom_name_of_file(const std::string& file_name);

// text (UTF-8) as a file name without extension that both Linux and Windows
// accept: control characters become spaces, the characters Windows refuses
// (/ \ : * ? " < > |) become '_', runs of spaces become one, no leading or
// trailing spaces and dots, at most 150 bytes, no device name (CON, NUL, ...)
// as its first part. Empty when nothing is left.
std::string file_safe_name(const std::string& text);

// Whether the last component of the path ends in an extension: a dot
// followed by one to four letters or digits, at least one of them a letter
// ("game.ngc", "a.bin"; not "Mr. Driller", "V1.1", "notes.").
bool has_file_extension(const std::string& path);
