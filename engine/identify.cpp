/*
 * Works out what a ROM image on disk is and reports it line by line to a Sink. identify_file
 * checks the size, reads the file into a vector of its own, has check_image compute the sums and
 * look for matches, then passes the image to show_checks and show_header. Those two only add
 * lines; the returned value rests on the read and on c.known alone. The size limit is tested
 * before the read, which keeps the later casts of the image size to 32 bits exact.
 */
#include "engine/identify.h"

#include "cart/cart_header.h"
#include "cart/crc32.h"
#include "cart/game_db.h"
#include "engine/file_reason.h"
#include "host/host.h"
#include "host/rom_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// The known good dump that the first part of the image is, when the rest
// only pads it (all 0xFF) or repeats it: what reading past a cartridge's
// end gives. The largest such dump; nullptr when none.
const DumpRow* overdump_of(const std::vector<uint8_t>& image, const KnownDumps& known)
{
    // Only dumps strictly shorter than the image can be overdumped. Size 0 must stay out: each
    // byte would then be compared with itself below and everything would count as a repeat.
    std::vector<uint32_t> sizes;
    for (int i = 0; i < known.count; ++i)
        if (known.rows[i].size > 0 && known.rows[i].size < image.size())
            sizes.push_back(known.rows[i].size);
    // Largest first, so the first hit is the largest dump. Dropping equal sizes means each length
    // is hashed once, however many dumps share it.
    std::sort(sizes.begin(), sizes.end(), [](uint32_t a, uint32_t b) { return a > b; });
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());

    for (const uint32_t size : sizes) {
        const uint32_t crc = crc32_buffer(static_cast<int32_t>(size), image.data());
        // The CRC-32 first: the SHA-1 only for a candidate.
        if (!find_dump_by_crc(known.rows, known.count, size, crc))
            continue;
        uint8_t sha1[sha1_size];
        // Without a SHA-1 the candidate cannot be confirmed, so the CRC-32 match alone is not
        // accepted and the next smaller size is tried.
        if (!sha1_buffer(size, image.data(), sha1))
            continue;
        const DumpRow* row = find_known_dump(known.rows, known.count, size, crc, sha1);
        if (!row)
            continue;
        // The rest holds at least one byte, since the sizes collected are below the image's;
        // all_of therefore cannot succeed on an empty range.
        const auto rest = image.begin() + size;
        const bool padded = std::all_of(rest, image.end(), [](uint8_t b) { return b == 0xFF; });
        bool repeats = true;
        // Comparing with the byte one dump length earlier covers several copies and a cut-off last
        // one. For a 512 KiB dump in a 1280 KiB image, the byte at 1024 KiB is compared with the
        // one at 512 KiB, which already matched the one at 0.
        for (size_t i = size; i < image.size() && repeats; ++i)
            repeats = image[i] == image[i - size];
        if (padded || repeats)
            return row;
    }
    return nullptr;
}

Piece kib(uint32_t bytes)
{
    return number(bytes / 1024);
}

// Shows one match line, taking the strongest evidence first: known dump, whole-image CRC-32,
// header CRC-32, nothing. An image shorter than a header block gets no by_header row, because
// hashing the block would read past its end.
void show_checks(const std::vector<uint8_t>& image, const ImageCheck& c, const KnownDumps& known, Sink& sink)
{
    const uint32_t size = static_cast<uint32_t>(image.size());
    // The game database's row for the header's checksum: the row a dump of
    // the cartridge takes its size from.
    const CrcRow* by_header =
        size >= cart_header_size ? find_crc_row(crc32_buffer(cart_header_size, image.data())) : nullptr;

    if (c.known) {
        sink.show(KESTREL_TR("Identify", "A known good dump: \"%1\".").arg(plain(c.known->name)));
    } else if (c.listed) {
        sink.show(KESTREL_TR("Identify",
                             "Not a known good dump; the CRC-32 of the whole image matches the game "
                             "database entry \"%1\".")
                      .arg(plain(c.listed->name)));
    } else if (by_header) {
        sink.show(KESTREL_TR("Identify",
                             "Not a known good dump; the CRC-32 of its first 1024 bytes matches the game "
                             "database entry \"%1\".")
                      .arg(plain(by_header->name)));
    } else {
        sink.show(KESTREL_TR("Identify", "Not a known good dump and not in the game database."));
    }
    // Stopping here keeps the overdump and short-image lines off a known good dump, even one that
    // begins with a smaller known dump.
    if (c.known)
        return;
    if (const DumpRow* row = overdump_of(image, known))
        sink.show(KESTREL_TR("Identify", "An overdump of %1: its first %2 KiB are the known good dump.")
                      .arg(plain(row->name))
                      .arg(kib(row->size)));
    if (by_header && size < by_header->size)
        sink.show(KESTREL_TR("Identify", "Shorter than %1's %2 KiB.")
                      .arg(plain(by_header->name))
                      .arg(kib(by_header->size)));
}

void show_header(const std::vector<uint8_t>& image, Sink& sink)
{
    // Title and system stand in the first 48 bytes; a shorter file's block
    // is filled with zeros only to be parsed.
    constexpr size_t header_fields_end = 0x30;
    uint8_t block[cart_header_size] = {};
    CartInfo info;
    // The copy is bounded by both sizes: a 100-byte image fills 100 bytes and leaves zeros after
    // them, a large one gives only its first block.
    if (image.size() >= header_fields_end)
        std::memcpy(block, image.data(), std::min<size_t>(image.size(), sizeof block));
    if (image.size() < header_fields_end || !parse_cart_header(block, info)) {
        sink.show(KESTREL_TR("Identify", "No cartridge header."));
        return;
    }
    const Piece title = plain(info.header_title);
    if (info.system_code == cart_color_system)
        sink.show(KESTREL_TR("Identify", "Header: title \"%1\", Color cartridge.").arg(title));
    else
        sink.show(KESTREL_TR("Identify", "Header: title \"%1\", monochrome cartridge.").arg(title));
}

}  // namespace

Identified identify_file(const std::string& file, Sink& sink, const KnownDumps& known)
{
    sink.show(KESTREL_TR("Identify", "File: %1").arg(path(file)));
    uint64_t size = 0;
    std::string reason;
    // Asking for the size first lets an oversized file be refused without loading it.
    if (!host::current().file_size(file, &size, &reason)) {
        sink.show(KESTREL_TR("Identify", "Cannot read the file: %1.").arg(file_reason(reason)));
        return Identified::unreadable;
    }
    sink.show(KESTREL_TR("Identify", "Size: %1 bytes").arg(number(static_cast<long long>(size))));
    // The limit itself is allowed: a file of exactly 16 MiB is still read.
    if (size > identify_max_size) {
        sink.show(KESTREL_TR("Identify", "Larger than %1 MiB: no cartridge image is that large.")
                      .arg(number(identify_max_size / 0x100000)));
        return Identified::unreadable;
    }

    std::vector<uint8_t> image;
    // The limit is passed again because the file may have grown since its size was taken.
    const RomFile read = read_whole_file_cached(file, &image, static_cast<uint32_t>(identify_max_size));
    switch (read.status) {
    case RomRead::unreadable:
        sink.show(KESTREL_TR("Identify", "Cannot read the file: %1.").arg(file_reason(read.reason)));
        return Identified::unreadable;
    case RomRead::too_large:
    case RomRead::incomplete:
    case RomRead::changed:
        sink.show(KESTREL_TR("Identify", "The file could not be read whole (%1 of %2 bytes).")
                      .arg(number(read.bytes_read))
                      .arg(number(static_cast<long long>(read.file_size))));
        return Identified::unreadable;
    // An empty file is no error here, unlike in read_rom_file: it goes on as a zero-length image
    // and ends up with the line for a missing header.
    case RomRead::empty:
    case RomRead::whole:
        break;
    }

    const ImageCheck c = check_image(image.data(), static_cast<int32_t>(image.size()), known);
    sink.show(KESTREL_TR("Identify", "CRC-32: %1").arg(hex(c.crc32, 8, false)));
    sink.show(KESTREL_TR("Identify", "SHA-1: %1")
                  .arg(c.has_sha1 ? plain(sha1_hex(c.sha1)) : KESTREL_TR("Identify", "unavailable")));
    show_checks(image, c, known, sink);
    if (image.size() > largest_cart_size)
        sink.show(KESTREL_TR("Identify",
                             "Larger than the largest cartridge (%1 MiB): no cartridge holds all of it.")
                      .arg(number(largest_cart_size / 0x100000)));
    show_header(image, sink);
    return c.known ? Identified::known_good_dump : Identified::other;
}

}  // namespace engine
