/*
 * Builds the file name of a cartridge image as a stem and an extension. The two header-based
 * functions start from the default name, take the extension from the parsed header, choose a game
 * name from the tables and hand it with the header's title to with_stem, which cleans both through
 * file_safe_name. One has just the header to go by; the other takes a name from the game database
 * only when the image's CRC-32 bears it out. The last two functions work on a file name that
 * already exists.
 */
#include "cart/rom_name.h"

#include "cart/cart_header.h"
#include "cart/crc32.h"
#include "cart/game_db.h"
#include "cart/image_check.h"
#include "cart/known_dumps.h"

#include <cstring>

namespace {

// Counted in UTF-8 bytes, not characters. The underscore put into a device name comes after the
// cut and can add one more.
constexpr size_t max_stem_bytes = 150;
const char fallback_stem[] = "cartridge";

// One code point of UTF-8 text at text[i], advancing i; 0xFFFD for a byte
// that starts no valid sequence (it is then dropped like a control).
uint32_t next_code_point(const std::string& text, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    // A sequence cut short by the end of the text is invalid too. Only the lead byte is skipped,
    // so decoding resumes at the very next byte.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The shift leaves the payload bits of the lead: the mask is 0x1F for two bytes, 0x0F for
    // three and 0x07 for four. E3 83 9D starts as 3, then becomes 0xC3 and finally 0x30DD.
    uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

bool is_control(uint32_t cp)
{
    // The range from 0x80 to 0x9F matters because header titles are taken as Latin-1, where such
    // bytes are control characters.
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xFFFD;
}

bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Windows opens a device for these names, whatever follows the first dot.
bool is_device_name(const std::string& part)
{
    std::string word;
    for (char c : part)
        word += upper(c);
    // Spaces before the dot do not hide a device name: "con .txt" arrives here as "con " and still
    // counts as CON.
    while (!word.empty() && word.back() == ' ')
        word.pop_back();
    if (word == "CON" || word == "PRN" || word == "AUX" || word == "NUL")
        return true;
    return word.size() == 4 && (word.compare(0, 3, "COM") == 0 || word.compare(0, 3, "LPT") == 0) &&
           is_ascii_digit(word[3]);
}

void trim_ends(std::string& name)
{
    size_t begin = 0;
    while (begin < name.size() && (name[begin] == ' ' || name[begin] == '.'))
        ++begin;
    name.erase(0, begin);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
}

// At most bytes bytes, never ending inside a code point.
void cut_to(std::string& name, size_t bytes)
{
    if (name.size() <= bytes)
        return;
    // name[end] is the first byte to go. While it is a continuation byte the cut would split a
    // character, so it moves back to the lead: a three-byte character at 149 to 151 moves the cut
    // from 150 to 149 and is dropped whole.
    size_t end = bytes;
    while (end > 0 && (static_cast<uint8_t>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
}

// The name of the known good dump with the size and CRC-32 a database row
// gives for the whole image, else the row's own name.
std::string known_name(const KnownU32& image_crc, uint32_t size, const char* row_name)
{
    // The checksum is the one listed in the database row, not one computed from the cartridge, so
    // this picks a better name but proves nothing about the image.
    if (image_crc.known)
        if (const DumpRow* dump = find_dump_by_crc(size, image_crc.value))
            return dump->name;
    return row_name;
}

}  // namespace

RomName default_rom_name()
{
    return RomName{fallback_stem, ".ngp"};
}

std::string file_safe_name(const std::string& text)
{
    std::string name;
    bool space_pending = false;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const uint32_t cp = next_code_point(text, i);
        // Only noted here: a run of spaces and controls becomes one space before the next kept
        // character, and nothing at either end.
        if (is_control(cp) || cp == ' ' || cp == 0xA0) {
            space_pending = true;
            continue;
        }
        if (space_pending && !name.empty())
            name += ' ';
        space_pending = false;
        // strchr would also match a zero character, but is_control has already taken that one out.
        if (cp < 0x80 && std::strchr("/\\:*?\"<>|", static_cast<char>(cp)))
            name += '_';
        else
            name.append(text, start, i - start);
    }
    trim_ends(name);
    cut_to(name, max_stem_bytes);
    // The cut may have left a space or dot at the end, which Windows does not keep in file names.
    trim_ends(name);
    const size_t dot = name.find('.');
    // The underscore goes before the first dot, since the part up to there decides: "con.txt"
    // becomes "con_.txt" and "NUL" becomes "NUL_".
    if (is_device_name(name.substr(0, dot)))
        name.insert(dot == std::string::npos ? name.size() : dot, "_");
    return name;
}

namespace {

// The stem from the game's known name, else from the header's title; the
// fallback stays when neither gives a usable file name.
void with_stem(RomName& name, const std::string& known, const std::string& title)
{
    const std::string known_stem = file_safe_name(known);
    const std::string title_stem = file_safe_name(title);
    if (!known_stem.empty()) {
        name.stem = known_stem;
        // Set only for a name from the tables, so callers can tell it from a title read off the
        // header.
        name.known_game = true;
    } else if (!title_stem.empty()) {
        name.stem = title_stem;
    }
}

}  // namespace

RomName suggest_rom_name(const uint8_t* header)
{
    RomName name = default_rom_name();
    CartInfo info;
    if (!parse_cart_header(header, info))
        return name;
    name.extension = info.system_code == cart_color_system ? ".ngc" : ".ngp";

    // In the order the parse identifies the game, so the name is the game
    // the Info report names.
    std::string known;
    if (const CatalogRow* row = find_catalog_row(static_cast<uint32_t>(info.catalog_number)))
        known = known_name(row->image_crc, row->size, row->english_title);
    else if (const CrcRow* row = find_crc_row(crc32_buffer(cart_header_size, header)))
        known = known_name(row->image_crc, row->size, row->name);

    with_stem(name, known, info.header_title);
    return name;
}

RomName verified_rom_name(const uint8_t* header, const ImageCheck& check)
{
    RomName name = default_rom_name();
    CartInfo info;
    const bool parsed = parse_cart_header(header, info);
    // An image without a signature can still be a known dump, whose list then decides the
    // extension; failing that, the default stays.
    if (parsed)
        name.extension = info.system_code == cart_color_system ? ".ngc" : ".ngp";
    else if (check.known)
        name.extension = std::strcmp(check.known->list, "ngpc") == 0 ? ".ngc" : ".ngp";

    const auto vouched = [&check](const KnownU32& crc) { return crc.known && crc.value == check.crc32; };
    std::string known;
    if (check.known) {
        known = check.known->name;
    } else if (parsed) {
        // A catalog row ends the search even when its checksum is unknown or differs: the name
        // stays empty and the header's CRC-32 is not tried.
        if (const CatalogRow* row = find_catalog_row(static_cast<uint32_t>(info.catalog_number))) {
            if (vouched(row->image_crc))
                known = row->english_title;
        } else if (const CrcRow* row = find_crc_row(crc32_buffer(cart_header_size, header))) {
            if (vouched(row->image_crc))
                known = row->name;
        }
    }
    // The last resort is the row found by the image's CRC-32 alone, whatever the header says.
    if (known.empty() && check.listed)
        known = check.listed->name;

    with_stem(name, known, parsed ? info.header_title : std::string());
    return name;
}

RomName rom_name_of_file(const std::string& file_name)
{
    RomName name{file_name, ""};
    // A true result guarantees a dot in the last path component, so rfind cannot fail:
    // "game.v1.ngp" splits into "game.v1" and ".ngp".
    if (has_file_extension(file_name)) {
        const size_t dot = file_name.rfind('.');
        name.stem = file_name.substr(0, dot);
        name.extension = file_name.substr(dot);
    }
    return name;
}

bool has_file_extension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = last.rfind('.');
    // A name that merely starts with a dot, such as ".ngp", is all stem.
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string extension = last.substr(dot + 1);
    if (extension.empty() || extension.size() > 4)
        return false;
    bool letter = false;
    for (char c : extension) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c))
            return false;
        letter = letter || is_ascii_letter(c);
    }
    // One letter is required, so the ".10" of "Game 1.10" is no extension while ".7z" is.
    return letter;
}
