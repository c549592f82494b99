/*
 * Collects the save of the inserted cartridge and publishes it as an .ngf file. The output file is
 * made before the cartridge is read; then the sectors are gathered in save by one of two routes:
 * the unprotected ones of an official cartridge, or those that differing_sectors finds unlike the
 * image in rom_buffer. Both routes end in read_sectors, so the file holds just bytes that two
 * reads agreed on. The shared tail turns the sectors into blocks, builds the file in memory and
 * publishes it in one step.
 */
#include "engine/save_backup_job.h"

#include "cart/crc32.h"
#include "cart/ngf_file.h"
#include "cart/rom_name.h"
#include "device/buffers.h"
#include "device/cart_memory.h"
#include "device/discovery.h"
#include "engine/file_reason.h"
#include "engine/job_steps.h"
#include "engine/output_publish.h"
#include "engine/save_cart.h"
#include "host/host.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

bool all_erased(const std::vector<uint8_t>& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; });
}

void show_cannot_write(const std::string& path, const std::string& reason, Sink& sink)
{
    sink.show(
        KESTREL_TR("DumpThread", "Cannot write %1: %2.").arg(engine::path(path)).arg(file_reason(reason)));
    sink.show(KESTREL_TR("SaveData", "The save was not backed up."));
}

// The folder a file of the request lands in, with its separator.
std::string folder_of(const SaveBackupRequest& request)
{
    // In the second case the result must be a true prefix of request.path: the job cuts that many
    // characters off to get the file's name.
    return request.in_folder ? host::path_in_folder(request.path, "") : host::folder_prefix(request.path);
}

// A flash cartridge's save: the sectors whose contents differ from the
// image in rom_buffer (0xFF past its end). Each sector is read once and
// compared; only the ones that differ are read again.
SectorsRead differing_sectors(const CartProtection& cart, std::vector<SectorBytes>* save, Sink& sink,
                              uint32_t* address)
{
    std::vector<SectorBytes> all;
    for (const CartSector& s : cart.sectors)
        all.push_back({s, {}});
    long long total = 0;
    for (const SectorBytes& s : all)
        total += s.sector.size;
    // A phase of its own for the first pass; read_sectors starts another for the sectors that
    // differ.
    sink.phase_started(Phase::comparing, Unit::bytes, total);
    long long done = 0;
    std::vector<SectorBytes> differing;
    for (SectorBytes& s : all) {
        std::vector<uint8_t> bytes(s.sector.size);
        const int got = read_cart_memory(bytes.data(), s.sector.size, s.sector.address());
        // A count of zero or less gives the sector's start as the address. Otherwise it is the
        // first byte not delivered: 0x100 bytes got from a sector at 0x1F8000 give 0x1F8100.
        if (got != static_cast<int>(s.sector.size)) {
            *address = s.sector.address() + static_cast<uint32_t>(got > 0 ? got : 0);
            return SectorsRead::short_read;
        }
        // The image is indexed by cartridge address, not by the start within a chip. Past the
        // image's end the buffer holds 0xFF, so an erased sector there counts as equal and not as
        // save. A differing sector gets no event yet, since the second pass decides what it is.
        if (std::memcmp(bytes.data(), rom_buffer + s.sector.address(), s.sector.size) != 0)
            differing.push_back({s.sector, {}});
        else
            sink.sector_event(s.sector.chip, s.sector.start, s.sector.size,
                              all_erased(bytes) ? SectorEvent::blank : SectorEvent::read);
        done += s.sector.size;
        sink.phase_progress(done);
        if (sink.stop_requested())
            return SectorsRead::stopped;
    }
    sink.phase_finished();
    // The bytes of the first pass are dropped and the sectors read afresh, so a single bad read
    // cannot put a sector into the save. With nothing differing this returns agreed at once and
    // save stays empty.
    const SectorsRead r = read_sectors(differing, sink, address);
    // A sector that read as the image at first and differs now did not
    // differ: only the ones read alike twice and unlike the image count.
    if (r == SectorsRead::agreed)
        for (SectorBytes& s : differing) {
            const bool differs =
                std::memcmp(s.bytes.data(), rom_buffer + s.sector.address(), s.sector.size) != 0;
            sink.sector_event(s.sector.chip, s.sector.start, s.sector.size,
                              differs ? SectorEvent::save : SectorEvent::read);
            // save is filled only after all the reads agreed; on any other result the caller finds
            // it empty.
            if (differs)
                save->push_back(std::move(s));
        }
    return r;
}

}  // namespace

JobOutcome save_backup_job(const SaveBackupRequest& request, Sink& sink, std::string* written)
{
    const FoundAdapter adapter = find_adapter(sink, KESTREL_TR("DumpThread", "Can not open device."));
    if (!adapter)
        return JobOutcome::failed;
    // Before the cartridge is read: a place that cannot take the file fails now.
    std::string reason;
    const std::unique_ptr<host::OutputFile> out =
        host::current().create_output(request.path, request.in_folder, device_root, &reason);
    if (!out) {
        show_cannot_write(request.path, reason, sink);
        return JobOutcome::failed;
    }
    std::string stem;
    if (!save_name_of_cart(sink, &stem))
        return JobOutcome::failed;
    CartProtection cart;
    if (!find_cart_sectors(sink, &cart))
        return JobOutcome::failed;

    std::vector<SectorBytes> save;
    uint32_t address = 0;
    SectorsRead r = SectorsRead::agreed;
    // The chip's protection tells game from save only on an official cartridge; a flash cartridge
    // needs the image to compare with.
    if (cart.official()) {
        const std::vector<CartSector> sectors = save_sectors(cart);
        if (sectors.empty()) {
            sink.show(
                KESTREL_TR("SaveData", "Every sector of this cartridge is protected: it holds no save."));
            return JobOutcome::failed;
        }
        sink.show(KESTREL_TR("SaveData", "Save sectors: %1.").arg(plain(sector_list(sectors))));
        // Protected sectors are reported though they are not read, so that the sink hears of every
        // sector of the cartridge.
        for (const CartSector& s : cart.sectors)
            if (s.is_protected)
                sink.sector_event(s.chip, s.start, s.size, SectorEvent::protected_sector);
        for (const CartSector& s : sectors)
            save.push_back({s, {}});
        r = read_sectors(save, sink, &address);
        if (r == SectorsRead::agreed)
            for (const SectorBytes& s : save)
                sink.sector_event(s.sector.chip, s.sector.start, s.sector.size,
                                  all_erased(s.bytes) ? SectorEvent::blank : SectorEvent::save);
        // One byte other than 0xFF in any sector is enough for a save. Erased sectors next to it
        // stay in the file: with two save sectors of which one is blank, both are written, and a
        // restore brings back the blank one too.
        if (r == SectorsRead::agreed &&
            std::all_of(save.begin(), save.end(), [](const SectorBytes& s) { return all_erased(s.bytes); })) {
            sink.show(KESTREL_TR("SaveData", "This cartridge holds no save."));
            return JobOutcome::failed;
        }
    } else {
        if (request.rom.empty()) {
            sink.show(KESTREL_TR("SaveData",
                                 "This is a flash cartridge: every sector is writable, so the save cannot be "
                                 "told from the game: give the image the cartridge was flashed with as --rom "
                                 "FILE, or Dump the whole cartridge."));
            return JobOutcome::failed;
        }
        const int32_t image_size = read_rom_file(request.rom, sink);
        if (image_size <= 0)
            return JobOutcome::failed;
        // Fills the buffer behind the image as differing_sectors expects. Without it, bytes left
        // there from earlier use would make erased sectors look like save data.
        std::memset(rom_buffer + image_size, 0xFF, rom_buffer_size - static_cast<uint32_t>(image_size));
        r = differing_sectors(cart, &save, sink, &address);
        if (r == SectorsRead::agreed && save.empty()) {
            sink.show(KESTREL_TR("SaveData", "The cartridge holds exactly the image %1: no save.")
                          .arg(path(request.rom)));
            return JobOutcome::failed;
        }
        if (r == SectorsRead::agreed) {
            std::vector<CartSector> sectors;
            for (const SectorBytes& s : save)
                sectors.push_back(s.sector);
            sink.show(KESTREL_TR("SaveData", "Save sectors (those that differ from %1): %2.")
                          .arg(path(request.rom))
                          .arg(plain(sector_list(sectors))));
        }
    }
    // Both routes meet here. Their own messages are shown only for agreed, so a short, unsettled
    // or stopped read gets just this explanation, and no file is published.
    if (r != SectorsRead::agreed) {
        show_sectors_read(r, address, sink);
        return JobOutcome::failed;
    }

    std::vector<NgfBlock> blocks;
    // The bytes are moved, not copied: from here on save holds sectors without contents, and only
    // blocks may be used.
    for (SectorBytes& s : save)
        blocks.push_back(
            {s.sector.chip, s.sector.start, ngf_address(s.sector.chip, s.sector.start), std::move(s.bytes)});
    const std::vector<uint8_t> file = make_ngf(blocks);
    const std::string folder = folder_of(request);
    // Used when out does not replace a file. In a folder the name comes from the game's header;
    // otherwise it is the last part of the given path, so "saves/a.ngf" with the folder "saves/"
    // leaves "a.ngf".
    const RomName name = request.in_folder ? RomName{stem, ".ngf", false}
                                           : rom_name_of_file(request.path.substr(folder.size()));
    const Published published = publish_output(*out, request.path, folder, name, file.data(), file.size());
    if (published.written.empty()) {
        // An empty reason means that the system reported no error and every free name was taken,
        // which needs a line of its own. An empty folder is the current one and is shown as ".".
        if (!published.reason.empty()) {
            show_cannot_write(request.path, published.reason, sink);
        } else {
            sink.show(KESTREL_TR("SaveData", "%1 has no free name for this save.")
                          .arg(path(folder.empty() ? std::string(".")
                                                   : host::without_trailing_separators(folder))));
            sink.show(KESTREL_TR("SaveData", "The save was not backed up."));
        }
        return JobOutcome::failed;
    }
    // Set only once the file is published, so a caller's string is untouched on failure.
    if (written)
        *written = published.written;
    sink.show(KESTREL_TR("SaveData", "Save file: %1").arg(path(published.written)));
    sink.show(KESTREL_TR("SaveData", "Save file size: %1 bytes, CRC-32: %2.")
                  .arg(number(static_cast<long long>(file.size())))
                  .arg(hex(crc32_buffer(static_cast<int32_t>(file.size()), file.data()), 8, false)));
    sink.show(KESTREL_TR("SaveData", "Save backed up."));
    return JobOutcome::succeeded;
}

}  // namespace engine
