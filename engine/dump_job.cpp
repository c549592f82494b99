#include "engine/dump_job.h"

#include "cart/crc32.h"
#include "cart/game_db.h"
#include "cart/rom_name.h"
#include "device/buffers.h"
#include "device/bus.h"
#include "device/cart_memory.h"
#include "engine/dump_name.h"
#include "engine/dump_second_read.h"
#include "engine/dump_steps.h"
#include "engine/job_steps.h"
#include "engine/output_publish.h"
#include "engine/sector_events.h"
#include "flash/sector_map.h"
#include "flash/size_probe.h"
#include "host/files.h"

#include <algorithm>
#include <cstring>

namespace engine {

DumpSize choose_dump_size(const uint8_t* header)
{
    const int32_t known = lookup_size_by_crc(crc32_buffer(1024, header));
    if (known != 0)
        return {known, DumpSizeSource::database};
    const CartSizeProbe probed = probe_cart_size();
    if (!probed.read_mode)
        return {probed.size, DumpSizeSource::not_read_mode};
    switch (probed.finding) {
    case SizeFinding::confirmed:
        return {probed.size, DumpSizeSource::chip};
    case SizeFinding::not_recognised:
        return {probed.size, DumpSizeSource::fallback};
    case SizeFinding::not_confirmed:
        break;
    }
    return {probed.size, DumpSizeSource::unconfirmed};
}

int read_dump_window(uint8_t* buf, uint32_t offset)
{
    return read_cart_memory(buf, dump_window_size, offset);
}

DumpResult dump_windows(int32_t dump_size, Sink& sink)
{
    const uint32_t end = static_cast<uint32_t>(dump_size);
    sink.phase_started(Phase::reading, Unit::bytes, dump_size);
    const int covered = sectors_covered(end);
    sectors_not_covered(sink, covered);
    int sector = 0;  // the next sector whose read the map is told
    for (uint32_t offset = 0; offset < end; offset += dump_window_size) {
        sink.progress(static_cast<int>(offset + 2048), dump_size);
        const int got = read_dump_window(rom_buffer + offset, offset);
        // A short window would leave stale bytes of an earlier job in the image.
        if (got < static_cast<int>(dump_window_size)) {
            sector_event(sink, sector, SectorEvent::failed);
            return {DumpStop::short_read, offset + static_cast<uint32_t>(got > 0 ? got : 0)};
        }
        for (; sector < covered && std::min(sector_end(sector), end) <= offset + dump_window_size; ++sector)
            sector_read(sink, sector, rom_buffer, end);
        sink.phase_progress(std::min(offset + dump_window_size, end));
        if (sink.stop_requested()) {
            sink.progress(dump_size, dump_size);
            return {DumpStop::canceled, offset};
        }
    }
    sink.phase_finished();
    return {DumpStop::done, end};
}

namespace {

void say_second_read(const DumpResult& r, Sink& sink)
{
    if (r.windows_reread == 0)
        sink.show(KESTREL_TR("DumpThread", "The second read matched the first."));
    else
        sink.show(KESTREL_TR("DumpThread",
                             "The second read differed in %1 of %2 windows; each was read again until a "
                             "read agreed with the first.")
                      .arg(number(r.windows_reread))
                      .arg(number(r.windows)));
}

// Whether the header window, read once more, still holds header.
bool header_still_there(const uint8_t* header)
{
    uint8_t* const again = scratch_buffer + scratch_rereads_at;
    return read_cart_memory(again, 1024, 0) == 1024 && std::memcmp(again, header, 1024) == 0;
}

// Whether the n bytes of data are one value throughout.
bool one_value(const uint8_t* data, int32_t n)
{
    return n > 0 && std::memcmp(data, data + 1, static_cast<size_t>(n) - 1) == 0;
}

}  // namespace

DumpResult read_image(int32_t dump_size, Sink& sink, const uint8_t* header, const KnownDumps& known)
{
    DumpResult read = dump_windows(dump_size, sink);
    if (read.stop != DumpStop::done)
        return read;
    // The first window always covers the header's 1024 bytes.
    if (header && std::memcmp(rom_buffer, header, 1024) != 0)
        return {DumpStop::header_changed, 0};
    // No cartridge's memory holds one value throughout: that is the bus
    // with nothing (or nothing seated) on it, or an erased flash cartridge.
    if (one_value(rom_buffer, dump_size)) {
        DumpResult blank{DumpStop::blank, 0};
        blank.fill = rom_buffer[0];
        return blank;
    }
    sink.progress(100, 100);
    read.check = check_image(rom_buffer, dump_size, known);

    // A known good dump vouches for every byte; anything else is read again.
    if (!read.check.known) {
        sink.show(KESTREL_TR("DumpThread",
                             "Not a known good dump: reading the cartridge a second time to compare."));
        const DumpResult again = second_read(dump_size, sink);
        if (again.stop != DumpStop::done)
            return again;
        read.read_twice = true;
        read.windows = again.windows;
        read.windows_reread = again.windows_reread;
        say_second_read(read, sink);
        sink.progress(100, 100);
    }
    // A cartridge swapped for another of the same header size, or pulled,
    // after its last window was read shows here.
    if (header && !header_still_there(header))
        return {DumpStop::cart_changed, 0};
    return read;
}

namespace {

Piece size_line(const DumpSize& size)
{
    const Piece kib = number(size.size / 1024);
    switch (size.source) {
    case DumpSizeSource::database:
        return KESTREL_TR("DumpThread", "Cartridge size: %1KB (from the game database).").arg(kib);
    case DumpSizeSource::chip:
        return KESTREL_TR("DumpThread", "Cartridge size: %1KB (from the cartridge's flash chip).").arg(kib);
    case DumpSizeSource::unconfirmed:
        return KESTREL_TR("DumpThread",
                          "Cartridge size: %1KB (the cartridge's data does not confirm its chip's size; "
                          "reading the largest cartridge size).")
            .arg(kib);
    case DumpSizeSource::fallback:
    case DumpSizeSource::not_read_mode:
        break;
    }
    return KESTREL_TR(
               "DumpThread",
               "Cartridge size: %1KB (the chip is not recognised; reading the largest cartridge size).")
        .arg(kib);
}

// The sums of the image and the one check it passed, never more.
Line check_line(const ImageCheck& c)
{
    const Piece crc = hex(c.crc32, 8, false);
    const Piece sha1 = c.has_sha1 ? plain(sha1_hex(c.sha1)) : KESTREL_TR("DumpThread", "unavailable");
    if (c.known)
        return KESTREL_TR("DumpThread", "Image CRC-32: %1, SHA-1: %2, a known good dump: \"%3\".")
            .arg(crc)
            .arg(sha1)
            .arg(plain(c.known->name));
    if (c.listed)
        return KESTREL_TR(
                   "DumpThread",
                   "Image CRC-32: %1, SHA-1: %2, not a known good dump; the CRC-32 matches the database "
                   "entry \"%3\".")
            .arg(crc)
            .arg(sha1)
            .arg(plain(c.listed->name));
    return KESTREL_TR("DumpThread",
                      "Image CRC-32: %1, SHA-1: %2, not a known good dump and not in the game database.")
        .arg(crc)
        .arg(sha1);
}

Line blank_line(uint8_t fill)
{
    if (fill == 0xFF)
        return KESTREL_TR(
            "DumpThread",
            "The cartridge reads as all 0xFF: no cartridge is inserted, or it is erased. Reseat "
            "the cartridge, clean its contacts and try again; no file was written.");
    if (fill == 0x00)
        return KESTREL_TR(
            "DumpThread",
            "The cartridge reads as all 0x00: it is not seated. Reseat the cartridge, clean its "
            "contacts and try again; no file was written.");
    return KESTREL_TR("DumpThread",
                      "The cartridge reads as 0x%1 throughout: no data came from it. Reseat the cartridge, "
                      "clean its contacts and try again; no file was written.")
        .arg(hex(fill, 2, true));
}

// The folder a file of the request lands in, with its separator (empty:
// the current folder).
std::string folder_of(const DumpRequest& request)
{
    return request.in_folder ? host::path_in_folder(request.path, "") : host::folder_prefix(request.path);
}

// The image, already written into out, published: in place of the file
// the request names when there was one; else under a name nothing has
// now, the game's (verified) for a folder, the request's own or the first
// free numbered one beside it for a file. Shows why it failed; a failure
// of the place (not a name all taken) sets *place_failed.
bool publish_dump(host::OutputFile& out, const DumpRequest& request, const uint8_t* header,
                  const ImageCheck& check, Sink& sink, std::string* written, bool* place_failed)
{
    const std::string folder = folder_of(request);
    const RomName name = request.in_folder ? verified_rom_name(header, check)
                                           : rom_name_of_file(request.path.substr(folder.size()));
    const Published published = publish_output(out, request.path, folder, name, nullptr, 0);
    if (published.written.empty()) {
        if (!published.reason.empty()) {
            *place_failed = true;
            show_write_failed(request.path, published.reason, sink);
        } else {
            const std::string shown =
                folder.empty() ? std::string(".") : host::without_trailing_separators(folder);
            sink.show(
                KESTREL_TR("Cli", "%1 has no free name for this cartridge's dump.").arg(engine::path(shown)));
            sink.show(KESTREL_TR("DumpThread", "Dump rom fail!"));
        }
        return false;
    }
    *written = published.written;
    if (!out.replaces() && !request.in_folder && *written != folder + name.file_name())
        sink.show(KESTREL_TR("DumpThread",
                             "%1 was created by another program during the dump and is kept; the image was "
                             "written to %2.")
                      .arg(engine::path(request.path))
                      .arg(engine::path(*written)));
    return true;
}

// The folder's file that already holds the image (empty: none, or not a
// dump into a folder).
std::string backed_up_in(const DumpRequest& request, int32_t size)
{
    return request.in_folder ? file_holding(request.path, rom_buffer, static_cast<size_t>(size))
                             : std::string();
}

// A name the database gives a game, on an image that is not that game's
// known dump, would pass for one: the log says what the name is.
void say_unverified_name(const DumpRequest& request, const uint8_t* header, const ImageCheck& check,
                         Sink& sink)
{
    if (request.in_folder)
        return;
    const RomName offered = suggest_rom_name(header);
    if (!offered.known_game || verified_rom_name(header, check).known_game)
        return;
    if (rom_name_of_file(request.path.substr(folder_of(request).size())).stem == offered.stem)
        sink.show(
            KESTREL_TR("DumpThread",
                       "The file name is the game database's, but the image is not a known good dump and "
                       "its CRC-32 is not the database's."));
}

}  // namespace

JobOutcome dump_job(const DumpRequest& request, Sink& sink, DumpOutcome* outcome)
{
    DumpOutcome local;
    DumpOutcome& done = outcome ? *outcome : local;
    done = DumpOutcome{};
    const FoundAdapter adapter = find_adapter(sink, KESTREL_TR("DumpThread", "Can not open device."));
    if (!adapter)
        return JobOutcome::failed;
    // Before the cartridge is read: a place that cannot take the file
    // fails now, not after minutes of reading.
    const std::unique_ptr<host::OutputFile> out = open_output(request.path, request.in_folder, sink);
    if (!out) {
        done.place_failed = true;
        return JobOutcome::failed;
    }
    // Kept until the file is written: the image must begin with it.
    uint8_t* const header = scratch_buffer + scratch_header_at;
    if (read_cart_memory(header, 1024, 0) != 1024) {
        sink.show(KESTREL_TR("DumpThread", "Can not Detected Cartridge size."));
        show_window_failure(sink);
        return JobOutcome::failed;
    }
    const DumpSize size = choose_dump_size(header);
    if (!request.in_folder)
        sink.show(KESTREL_TR("DumpThread", "FILE: ") + path(request.path));
    if (size.source == DumpSizeSource::not_read_mode) {
        // A chip still in identification mode would be read as its codes.
        sink.show(
            KESTREL_TR("DumpThread", "The cartridge did not read the same twice; no file was written."));
        return JobOutcome::failed;
    }
    sink.show(size_line(size));
    // The room for the whole image, before it is read: a disk too small
    // fails now, unless a file of the folder may already hold the image,
    // which needs no room (known once the image is read).
    std::string no_room;
    if (!out->reserve(static_cast<uint64_t>(size.size), &no_room)) {
        if (!request.in_folder || !has_file_of_size(request.path, static_cast<uint64_t>(size.size))) {
            done.place_failed = true;
            show_write_failed(request.path, no_room, sink);
            return JobOutcome::failed;
        }
    } else {
        no_room.clear();
    }

    const DumpResult result = read_image(size.size, sink, header, request.known_dumps);
    switch (result.stop) {
    case DumpStop::canceled:
        sink.show(KESTREL_TR("DumpThread", "Dump stopped; no file was written."));
        return JobOutcome::failed;
    case DumpStop::short_read:
        sink.show(KESTREL_TR("DumpThread", "Reading the cartridge stopped at address 0x%1.")
                      .arg(hex(result.address, 0, true)));
        return JobOutcome::failed;
    case DumpStop::header_changed:
        sink.show(
            KESTREL_TR("DumpThread", "The cartridge did not read the same twice; no file was written."));
        return JobOutcome::failed;
    case DumpStop::unsettled:
        sink.show(KESTREL_TR("DumpThread",
                             "The cartridge reads differently every time at address 0x%1: clean its contacts "
                             "and try again. No file was written.")
                      .arg(hex(result.address, 0, true)));
        return JobOutcome::failed;
    case DumpStop::cart_changed:
        sink.show(KESTREL_TR("DumpThread",
                             "The cartridge changed while it was read: it was pulled or swapped, or its "
                             "contacts are bad. Reseat the cartridge, clean its contacts and dump again; no "
                             "file was written."));
        return JobOutcome::failed;
    case DumpStop::blank:
        sink.show(blank_line(result.fill));
        return JobOutcome::failed;
    case DumpStop::done:
        break;
    }

    // A collector's second dump of one cartridge adds no copy of it:
    // looked for before the file is written and again once it is, just
    // before it is published, as another dump into the folder may have
    // published the same image meanwhile.
    std::string same_as = backed_up_in(request, size.size);
    std::string written;
    if (same_as.empty()) {
        std::string reason = no_room;
        if (!reason.empty() || !out->write(rom_buffer, static_cast<size_t>(size.size), &reason)) {
            done.place_failed = true;
            show_write_failed(request.path, reason, sink);
            return JobOutcome::failed;
        }
        same_as = backed_up_in(request, size.size);
    }
    if (same_as.empty()) {
        if (!publish_dump(*out, request, header, result.check, sink, &written, &done.place_failed))
            return JobOutcome::failed;
        // Two dumps that published the same image at once: the one whose
        // name comes later gives its file up, so that one copy stays.
        const std::string first = backed_up_in(request, size.size);
        if (!first.empty() && two_files(first, written) &&
            remove_file_holding(written, rom_buffer, size.size)) {
            same_as = first;
            written.clear();
        }
    }
    done.written = written;
    done.same_as = same_as;
    done.check = result.check;
    if (!same_as.empty()) {
        sink.show(KESTREL_TR("DumpThread", "Same as %1, already backed up.").arg(path(same_as)));
    } else {
        if (request.in_folder)
            sink.show(KESTREL_TR("Cli", "Dump file: %1").arg(path(written)));
        sink.show(KESTREL_TR("DumpThread", "Dump rom success!"));
    }
    sink.show(check_line(result.check));
    say_unverified_name(request, header, result.check, sink);
    return JobOutcome::succeeded;
}

}  // namespace engine
