/*
 * Writes an .ngf save file back into the cartridge, with every check made before the first erase.
 * The file is parsed, its blocks are matched to the cartridge's sectors as targets, and the
 * present contents are read and saved as a copy; only then does write_sector take the targets one
 * by one, programming, erasing where needed and reading back. The targets carry the state between
 * these steps: what each sector must hold and what it held before. If the writing fails or is
 * stopped, show_failed reads the sectors again and names the copy.
 */
#include "engine/save_restore_job.h"

#include "cart/ngf_file.h"
#include "cart/ngf_layout.h"
#include "cart/rom_name.h"
#include "device/buffers.h"
#include "device/bus.h"
#include "device/cart_memory.h"
#include "device/discovery.h"
#include "engine/file_reason.h"
#include "engine/job_steps.h"
#include "engine/output_publish.h"
#include "engine/read_back.h"
#include "engine/save_cart.h"
#include "engine/scrambled_header.h"
#include "flash/erase.h"
#include "flash/sector_map.h"
#include "flash/write_plan.h"
#include "host/host.h"
#include "host/rom_file.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// One sector the file writes: what it must hold and what it held before.
struct Target {
    CartSector sector;
    // Points into the data of a parsed block, so the parse must outlive the targets.
    const uint8_t* want;
    // Empty until the job has read the sector alike twice; write_sector takes it as the sector's
    // present contents.
    std::vector<uint8_t> before;
};

bool read_save_file(const std::string& file, std::vector<uint8_t>* bytes, Sink& sink)
{
    // The size limit is given to the read itself, so a file too large for any save is turned away
    // here and not by the parser.
    const RomFile f = read_whole_file_cached(file, bytes, ngf_max_file_size);
    switch (f.status) {
    case RomRead::whole:
        return true;
    case RomRead::unreadable:
        sink.show(
            KESTREL_TR("FlashThread", "Cannot read %1: %2.").arg(path(file)).arg(file_reason(f.reason)));
        break;
    case RomRead::empty:
        sink.show(KESTREL_TR("SaveData", "%1 is empty.").arg(path(file)));
        break;
    case RomRead::too_large:
        sink.show(KESTREL_TR("SaveData", "%1 is larger than any save file.").arg(path(file)));
        break;
    case RomRead::incomplete:
    case RomRead::changed:
        sink.show(KESTREL_TR("SaveData", "%1 could not be read whole.").arg(path(file)));
        break;
    }
    return false;
}

Line problem_line(const NgfParse& p, const std::string& file)
{
    const Piece f = path(file);
    // The two cases that break share the message at the end. The caller asks only when there is a
    // problem, so none does not arise there.
    switch (p.problem) {
    case NgfProblem::none:
    case NgfProblem::too_short:
        break;
    case NgfProblem::not_ngf:
        return KESTREL_TR("SaveData", "%1 is not an .ngf save file: it does not begin with 0x0053.").arg(f);
    case NgfProblem::length_mismatch:
        return KESTREL_TR("SaveData", "%1 gives its length as %2 bytes, but it holds a different number.")
            .arg(f)
            .arg(number(p.length));
    case NgfProblem::no_blocks:
        return KESTREL_TR("SaveData", "%1 holds no block of save data.").arg(f);
    case NgfProblem::block_cut:
        return KESTREL_TR("SaveData", "%1: block %2 of %3 runs past the end of the file.")
            .arg(f)
            .arg(number(p.block))
            .arg(number(p.count));
    case NgfProblem::trailing_bytes:
        return KESTREL_TR("SaveData", "%1 holds bytes after its last block.").arg(f);
    case NgfProblem::outside_chips:
        return KESTREL_TR("SaveData", "%1: block %2 does not lie within the cartridge's chips.")
            .arg(f)
            .arg(number(p.block));
    case NgfProblem::not_whole_sectors:
        return KESTREL_TR("SaveData", "%1: block %2 does not cover whole sectors.")
            .arg(f)
            .arg(number(p.block));
    case NgfProblem::overlapping:
        return KESTREL_TR("SaveData", "%1: block %2 overlaps block %3.")
            .arg(f)
            .arg(number(p.block))
            .arg(number(p.other));
    }
    return KESTREL_TR("SaveData", "%1 is too short to be a save file.").arg(f);
}

// The sectors of cart that block covers exactly, in order; false after
// showing why it does not fit the inserted cartridge.
bool block_targets(const NgfBlock& b, int number_of_block, const CartProtection& cart, int32_t image_size,
                   const SaveRestoreRequest& request, std::vector<Target>* targets, Sink& sink)
{
    const Piece f = path(request.path);
    const uint32_t end = b.start + static_cast<uint32_t>(b.data.size());
    // The next start that must be covered. A block at 0x1F8000 with 0x4000 bytes over two 0x2000
    // sectors moves it to 0x1FA000 and then to 0x1FC000, which equals end. This relies on
    // cart.sectors listing a chip's sectors in ascending order.
    uint32_t at = b.start;
    for (const CartSector& s : cart.sectors) {
        // Passes over sectors of the other chip and those that do not touch the block; end itself
        // lies outside the block.
        if (s.chip != b.chip || s.start + s.size <= b.start || s.start >= end)
            continue;
        // Refuses a block that begins inside a sector or stops before a sector's end: erasing such
        // a sector would lose bytes the file does not hold.
        if (s.start != at || s.start + s.size > end) {
            sink.show(KESTREL_TR("SaveData", "%1: block %2 does not cover whole sectors of this cartridge.")
                          .arg(f)
                          .arg(number(number_of_block)));
            return false;
        }
        if (s.is_protected) {
            sink.show(KESTREL_TR("SaveData",
                                 "%1: block %2 covers the protected sector at 0x%3, which holds the game, "
                                 "not its save.")
                          .arg(f)
                          .arg(number(number_of_block))
                          .arg(hex(s.address(), 0, true)));
            return false;
        }
        // Without an image (size 0) this check is left out. Only the part of the sector that the
        // image reaches is looked at: an image of 0x1F9000 bytes and a sector of 0x2000 at
        // 0x1F8000 give n = 0x1000. If that part is 0xFF throughout, the sector is free for a
        // save.
        if (image_size > 0 && s.address() < static_cast<uint32_t>(image_size)) {
            const uint32_t n = std::min(s.size, static_cast<uint32_t>(image_size) - s.address());
            const uint8_t* image = rom_buffer + s.address();
            if (!std::all_of(image, image + n, [](uint8_t v) { return v == 0xFF; })) {
                sink.show(KESTREL_TR("SaveData",
                                     "%1: block %2 covers the sector at 0x%3, which holds the image %4.")
                              .arg(f)
                              .arg(number(number_of_block))
                              .arg(hex(s.address(), 0, true))
                              .arg(path(request.rom)));
                return false;
            }
        }
        // The offset is taken within the block, since both starts count from the beginning of the
        // same chip.
        targets->push_back({s, b.data.data() + (s.start - b.start), {}});
        at = s.start + s.size;
    }
    // Reached when the sectors run out before the block does, or when no sector touched it and at
    // is still the block's start.
    if (at != end) {
        sink.show(KESTREL_TR("SaveData", "%1: block %2 does not lie within this cartridge's chips.")
                      .arg(f)
                      .arg(number(number_of_block)));
        return false;
    }
    return true;
}

// The erase index (sector_table) of a sector: a smaller chip's sectors are
// erased at their mirror in the top of chip 0's window, where the 16-Mbit
// map has the same sectors. -1 when none matches.
int erase_index(const CartSector& s, uint32_t chip_size)
{
    // Must come before sector_table and sector_count are read.
    build_sector_table();
    // For a chip of 0x80000 bytes the shift is 0x180000, so its sector at 0x7C000 is looked up as
    // 0x1FC000. A chip of 0x200000 bytes gets no shift, and a sector of chip 1 is looked up by its
    // cartridge address.
    const uint32_t mirror = s.chip == 1 ? s.address() : s.start + (0x200000 - chip_size);
    for (int i = 0; i < sector_count; ++i)
        if (sector_table[i] == mirror)
            return i;
    return -1;
}

// How a sector ended. held means that nothing was sent; written_again that it took more than one
// attempt, with or without an erase; failed that it still read differently after the last one;
// link_failed that an erase, a send or a read did not go through.
enum class Written { held, programmed, erased_programmed, written_again, failed, link_failed };

// The pieces where now differs from want, sent; the header scrambled with
// the adapter's key while a piece carries it.
bool send_differing(const CartSector& s, uint8_t* want, const std::vector<uint8_t>& now)
{
    std::vector<DataPiece> pieces;
    for (uint32_t off = 0; off < s.size; off += data_piece_size) {
        const int len = static_cast<int>(std::min<uint32_t>(data_piece_size, s.size - off));
        // Compared while want is still plain. Pieces that already match are left out, which after
        // an erase also spares those that are to stay 0xFF.
        if (std::memcmp(want + off, now.data() + off, static_cast<size_t>(len)) != 0)
            pieces.push_back({s.address() + off, want + off, len});
    }
    if (pieces.empty())
        return true;
    // The pieces point into want, so scrambling it in place changes what is sent. That is why it
    // happens after the comparison and only for the sector at address 0, where the header lies.
    ScrambledHeader header(want);
    if (s.address() == 0 && !header.scramble())
        return false;
    const bool sent = send_pieces(pieces, nullptr) == SendEnd::sent;
    // want is compared with the read-back next, so it must be plain again whether the sending
    // worked or not.
    header.plain();
    return sent;
}

Written write_sector(Target& t, uint32_t chip_size)
{
    const CartSector& s = t.sector;
    // A copy of its own, because send_differing scrambles the header in place while the file's
    // bytes must stay as they are for holds_now.
    std::vector<uint8_t> want(t.want, t.want + s.size);
    std::vector<uint8_t> now = t.before;
    if (now == want)
        return Written::held;
    bool erased = false;
    for (int attempt = 0; attempt < tries_per_sector; ++attempt) {
        bool programmable = true;
        // Programming only turns 1 bits into 0. Going from 0xF0 to 0x30 works, as 0xF0 & 0x30 is
        // 0x30; from 0x30 to 0xF0 the result is 0x30 and not 0xF0, so the sector has to be erased
        // first.
        for (uint32_t i = 0; i < s.size && programmable; ++i)
            programmable = (now[i] & want[i]) == want[i];
        if (!programmable) {
            const int index = erase_index(s, chip_size);
            if (index < 0 || erase_sector(index) != EraseResult::done)
                return Written::link_failed;
            erased = true;
            // Taken as erased without a read, so that send_differing picks its pieces against
            // 0xFF; the read below would show any cell that did not erase.
            now.assign(s.size, 0xFF);
        }
        if (!send_differing(s, want.data(), now))
            return Written::link_failed;
        // Reads the whole sector, not just the pieces sent. The result also steers the next
        // attempt, which sends only what still differs and erases only if a bit must go back to 1.
        if (read_cart_memory(now.data(), s.size, s.address()) != static_cast<int>(s.size))
            return Written::link_failed;
        if (now == want) {
            // Tested first, so a sector that needed a retry is reported as written again even if
            // it was erased on the way.
            if (attempt > 0)
                return Written::written_again;
            return erased ? Written::erased_programmed : Written::programmed;
        }
    }
    return Written::failed;
}

// Both kinds of failure become the same event; the job tells them apart in the log.
SectorEvent sector_event_of(Written w)
{
    switch (w) {
    case Written::held:
        return SectorEvent::held;
    case Written::programmed:
        return SectorEvent::programmed;
    case Written::erased_programmed:
        return SectorEvent::erased_programmed;
    case Written::written_again:
        return SectorEvent::written_again;
    case Written::failed:
    case Written::link_failed:
        break;
    }
    return SectorEvent::failed;
}

Piece holds_now(const Target& t)
{
    // Reads the cartridge again instead of inferring from how far the write got, since an
    // interrupted erase or program can leave anything behind.
    std::vector<uint8_t> now(t.sector.size);
    if (read_cart_memory(now.data(), t.sector.size, t.sector.address()) != static_cast<int>(t.sector.size))
        return KESTREL_TR("SaveData", "what could not be read");
    // The order of the tests decides where several fit: a sector that held the file's save all
    // along is reported as that, and one that was erased before and still is as holding what it
    // held before.
    if (std::memcmp(now.data(), t.want, t.sector.size) == 0)
        return KESTREL_TR("SaveData", "the file's save");
    if (now == t.before)
        return KESTREL_TR("SaveData", "what it held before");
    if (std::all_of(now.begin(), now.end(), [](uint8_t v) { return v == 0xFF; }))
        return KESTREL_TR("SaveData", "nothing (it is erased)");
    return KESTREL_TR("SaveData", "neither the file's save nor what it held before");
}

void show_failed(const std::vector<Target>& targets, const std::string& copy, Sink& sink)
{
    // Lists every target, also those the writing had not reached, so that the user sees the state
    // of the whole save.
    for (const Target& t : targets)
        sink.show(KESTREL_TR("SaveData", "The sector at 0x%1 now holds %2.")
                      .arg(hex(t.sector.address(), 0, true))
                      .arg(holds_now(t)));
    sink.show(KESTREL_TR("SaveData", "What these sectors held before the restore is in %1.").arg(path(copy)));
}

// The copy of what the targets hold now, "STEM (before restore).ngf" beside
// the file, by the output files' rules. Empty after showing why.
std::string write_copy(const std::vector<Target>& targets, const std::string& file, Sink& sink)
{
    const std::string prefix = host::folder_prefix(file);
    // A file named without a folder lies in the current one. The host is given "." for it, while
    // publish_output gets the empty prefix, so the name shown has no "./" in front.
    const std::string folder = prefix.empty() ? std::string(".") : host::without_trailing_separators(prefix);
    std::string reason;
    // Asked for as a new file in the folder, not as a replacement. A null result is dealt with
    // further down, where all failures of the copy are reported together.
    const std::unique_ptr<host::OutputFile> out =
        host::current().create_output(folder, true, device_root, &reason);
    std::vector<NgfBlock> blocks;
    // Copies before instead of moving it: write_sector and holds_now need it later.
    for (const Target& t : targets)
        blocks.push_back(
            {t.sector.chip, t.sector.start, ngf_address(t.sector.chip, t.sector.start), t.before});
    const std::vector<uint8_t> bytes = make_ngf(blocks);
    const RomName own = rom_name_of_file(file.substr(prefix.size()));
    const RomName name{own.stem + before_restore_suffix, ".ngf", false};
    Published published;
    if (out)
        published = publish_output(*out, folder, prefix.empty() ? prefix : host::path_in_folder(folder, ""),
                                   name, bytes.data(), bytes.size());
    if (published.written.empty()) {
        const std::string shown = host::path_in_folder(folder, name.file_name());
        // With an output file and no reason, every free name was taken. Otherwise the reason comes
        // from the step that failed: from reason when the file could not be made, from published
        // when writing or publishing it failed.
        if (out && published.reason.empty())
            sink.show(KESTREL_TR("SaveData", "%1 has no free name for this save.").arg(path(folder)));
        else
            sink.show(KESTREL_TR("DumpThread", "Cannot write %1: %2.")
                          .arg(path(shown))
                          .arg(file_reason(out ? published.reason : reason)));
        sink.show(KESTREL_TR("SaveData",
                             "The copy of what the save sectors hold now could not be written, so nothing "
                             "was erased or written."));
        // The empty string is what keeps the job from going on to erase.
        return std::string();
    }
    sink.show(KESTREL_TR("SaveData", "What the save sectors held before: %1").arg(path(published.written)));
    return published.written;
}

}  // namespace

JobOutcome save_restore_job(const SaveRestoreRequest& request, Sink& sink, std::string* copy)
{
    // The file first: a file that is no save touches no adapter.
    std::vector<uint8_t> bytes;
    if (!read_save_file(request.path, &bytes, sink)) {
        sink.show(KESTREL_TR("SaveData", "Nothing was written to the cartridge."));
        return JobOutcome::failed;
    }
    const NgfParse parsed = parse_ngf(bytes.data(), bytes.size());
    if (parsed.problem != NgfProblem::none) {
        sink.show(problem_line(parsed, request.path));
        sink.show(KESTREL_TR("SaveData", "Nothing was written to the cartridge."));
        return JobOutcome::failed;
    }
    // Stays 0 without an image, which turns off the image check in block_targets. That check looks
    // no further than image_size, so the rest of rom_buffer needs no filling here.
    int32_t image_size = 0;
    if (!request.rom.empty()) {
        image_size = read_rom_file(request.rom, sink);
        if (image_size <= 0)
            return JobOutcome::failed;
    }

    const FoundAdapter adapter = find_adapter(sink, KESTREL_TR("FlashThread", "Can not open device."));
    if (!adapter)
        return JobOutcome::failed;
    std::string stem;
    if (!save_name_of_cart(sink, &stem))
        return JobOutcome::failed;
    // Only the sectors that start within the file's chip 0 blocks need
    // their status: a block that covers any other sector in part is refused.
    const auto covered = [&parsed](uint32_t start) {
        for (const NgfBlock& b : parsed.blocks)
            if (b.chip == 0 && start >= b.start && start < b.start + b.data.size())
                return true;
        return false;
    };
    CartProtection cart;
    if (!find_cart_sectors(sink, &cart, covered))
        return JobOutcome::failed;
    std::vector<Target> targets;
    // Blocks are counted from 1 in the messages. One block that does not fit refuses the whole
    // file, so a save is never restored in part for that reason.
    for (size_t i = 0; i < parsed.blocks.size(); ++i)
        if (!block_targets(parsed.blocks[i], int(i) + 1, cart, image_size, request, &targets, sink)) {
            sink.show(KESTREL_TR("SaveData", "Nothing was written to the cartridge."));
            return JobOutcome::failed;
        }
    // force lifts only this check of the name. The checks on whole sectors, protection and the
    // image have already been passed and cannot be skipped.
    if (!request.force && !save_file_named_for(request.path, stem)) {
        sink.show(KESTREL_TR("SaveData", "%1 was not made from %2; give --force to restore it anyway.")
                      .arg(path(request.path))
                      .arg(plain(stem)));
        return JobOutcome::failed;
    }
    std::vector<CartSector> sectors;
    for (const Target& t : targets)
        sectors.push_back(t.sector);
    sink.show(KESTREL_TR("SaveData", "Save sectors: %1.").arg(plain(sector_list(sectors))));

    // What the sectors hold now, read alike twice.
    std::vector<SectorBytes> now;
    // Built in the order of targets, which the loop over both below depends on.
    for (const Target& t : targets)
        now.push_back({t.sector, {}});
    uint32_t address = 0;
    const SectorsRead r = read_sectors(now, sink, &address);
    if (r != SectorsRead::agreed) {
        show_sectors_read(r, address, sink);
        return JobOutcome::failed;
    }
    bool differs = false;
    for (size_t i = 0; i < targets.size(); ++i) {
        // Moved for every target, even once a difference is known: the copy needs the old contents
        // of all of them, also of sectors that will not change.
        targets[i].before = std::move(now[i].bytes);
        differs =
            differs || std::memcmp(targets[i].before.data(), targets[i].want, targets[i].sector.size) != 0;
    }
    // An equal save counts as success with 0 sectors written. No copy is made, so *copy is left as
    // it was.
    if (!differs) {
        for (const Target& t : targets)
            sink.sector_event(t.sector.chip, t.sector.start, t.sector.size, SectorEvent::held);
        sink.show(KESTREL_TR("SaveData", "The cartridge already holds this save; nothing was written."));
        sink.show(KESTREL_TR("SaveData", "Save restored: %1 sectors.").arg(number(0)));
        return JobOutcome::succeeded;
    }
    // The last step before the cartridge is changed: without a copy on disk nothing may be erased.
    const std::string copied = write_copy(targets, request.path, sink);
    if (copied.empty())
        return JobOutcome::failed;
    // Set before the writing starts, so the caller has the copy's path even if the restore then
    // fails.
    if (copy)
        *copy = copied;

    long long total = 0;
    for (const Target& t : targets)
        total += t.sector.size;
    sink.phase_started(Phase::programming, Unit::bytes, total);
    long long done = 0;
    int written = 0;
    for (Target& t : targets) {
        // Read before each sector and not within one, so a sector once begun is finished or fails.
        // A Stop that comes during the last sector has no effect, as the save is then complete.
        if (sink.stop_requested()) {
            sink.show(KESTREL_TR("SaveData", "Restoring the save stopped."));
            show_failed(targets, copied, sink);
            return JobOutcome::failed;
        }
        const Written w = write_sector(t, cart.chip_size);
        // Sent before the failure is handled, so that the failing sector gets its event too.
        sink.sector_event(t.sector.chip, t.sector.start, t.sector.size, sector_event_of(w));
        if (w == Written::failed || w == Written::link_failed) {
            if (w == Written::failed)
                sink.show(KESTREL_TR("SaveData", "The sector at 0x%1 did not take the save in %2 tries.")
                              .arg(hex(t.sector.address(), 0, true))
                              .arg(number(tries_per_sector)));
            else
                sink.show(KESTREL_TR("SaveData",
                                     "A command did not reach the adapter while the sector at 0x%1 "
                                     "was written.")
                              .arg(hex(t.sector.address(), 0, true)));
            show_failed(targets, copied, sink);
            // The remaining sectors are left untouched after the first failure; those already
            // written are not rolled back.
            return JobOutcome::failed;
        }
        // Sectors that already held the right bytes do not count as restored, but they do move the
        // progress on, so it still reaches total.
        if (w != Written::held)
            ++written;
        done += t.sector.size;
        sink.phase_progress(done);
    }
    sink.phase_finished();
    sink.show(KESTREL_TR("SaveData", "Save restored: %1 sectors.").arg(number(written)));
    return JobOutcome::succeeded;
}

}  // namespace engine
