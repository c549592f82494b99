#include "engine/fast_flash.h"

#include "device/buffers.h"
#include "engine/flash_steps.h"
#include "engine/read_back.h"
#include "engine/scrambled_header.h"
#include "engine/sector_comparison.h"
#include "engine/sector_events.h"
#include "engine/stopwatch.h"
#include "flash/cart_compare.h"
#include "flash/erase.h"
#include "flash/sector_map.h"
#include "flash/write_plan.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace engine {

namespace {

// What a sector gets.
enum class Plan {
    held,     // it holds the image already
    program,  // it differs only where it reads erased: programmed there
    erase,    // erased and programmed
};

struct Tally {
    int held = 0;        // sectors that already held the image
    int programmed = 0;  // sectors programmed without an erase
    int erased = 0;      // sectors erased and programmed
    long long sent = 0;  // payload bytes of the data writes
};

Line tally_line(const Tally& t)
{
    return KESTREL_TR("FlashThread",
                      "Sectors already holding the image: %1; programmed without erase: %2; "
                      "erased and programmed: %3; bytes sent: %4.")
        .arg(number(t.held))
        .arg(number(t.programmed))
        .arg(number(t.erased))
        .arg(number(t.sent));
}

EraseResult erase_unit(const EraseUnit& unit)
{
    return unit.pair ? erase_sector_pair_at_once(unit.sector) : erase_sector(unit.sector);
}

// How far a sector is read back: all of an erased one, so that an erase the
// adapter lost shows; an only programmed one keeps what it held past the
// image's end.
uint32_t read_back_end(int s, Plan plan, uint32_t image_size)
{
    return plan == Plan::erase ? sector_end(s) : std::min(sector_end(s), image_size);
}

}  // namespace

JobOutcome fast_flash(uint32_t size, Sink& sink)
{
    const int image_size = static_cast<int>(size);
    // What the cartridge must hold: past the image's end a sector that is
    // erased reads 0xFF, and that is what is compared and programmed there.
    std::memset(rom_buffer + size, 0xFF, rom_buffer_size - size);

    const SectorComparison looked = compare_sectors(size, ReadUntil::first_erase, sink);
    if (looked.end == SectorComparison::End::unreadable)
        return flash_failed(
            sink,
            KESTREL_TR("FlashThread", "The cartridge could not be read at address 0x%1; nothing was written.")
                .arg(hex(looked.address, 6, true)));
    if (looked.end == SectorComparison::End::stopped)
        return flash_stopped(sink, FlashStage::nothing_written, image_size);

    const int covered = static_cast<int>(looked.sectors.size());
    std::vector<Plan> plans(static_cast<size_t>(covered), Plan::held);
    std::vector<bool> to_erase(static_cast<size_t>(covered), false);
    for (int i = 0; i < covered; ++i) {
        const SpanLook& look = looked.sectors[static_cast<size_t>(i)];
        if (!look.differs)
            continue;
        plans[static_cast<size_t>(i)] = look.needs_erase ? Plan::erase : Plan::program;
        to_erase[static_cast<size_t>(i)] = look.needs_erase;
    }
    const std::vector<EraseUnit> units = erase_units(to_erase, size);
    if (std::all_of(plans.begin(), plans.end(), [](Plan p) { return p == Plan::held; })) {
        Tally tally;
        tally.held = covered;
        sink.show(tally_line(tally));
        sink.progress(100, 100);
        return JobOutcome::succeeded;
    }

    Stopwatch clock;
    if (!units.empty()) {
        sink.show(KESTREL_TR("FlashThread", "Cartridge is not empty,please wait erase..."));
        const int unit_count = static_cast<int>(units.size());
        long long sectors_to_erase = 0;
        for (const EraseUnit& unit : units)
            sectors_to_erase += unit.pair ? 2 : 1;
        long long erased = 0;
        sink.phase_started(Phase::erasing, Unit::sectors, sectors_to_erase);
        for (int k = 0; k < unit_count; ++k) {
            const EraseUnit& unit = units[static_cast<size_t>(k)];
            const EraseResult result = erase_unit(unit);
            if (result != EraseResult::done) {
                sector_event(sink, unit.sector, SectorEvent::failed);
                if (unit.pair)
                    sector_event(sink, unit.sector + chip_sector_count, SectorEvent::failed);
                return flash_erase_failed(sink, result);
            }
            sink.progress(k, unit_count);
            erased += unit.pair ? 2 : 1;
            sink.phase_progress(erased);
            if (sink.stop_requested())
                return flash_stopped(sink, FlashStage::written_in_part, image_size);
        }
        sink.progress(100, 100);
        sink.phase_finished();
        sink.show(seconds_line(KESTREL_TR("FlashThread", "Erase finish. Time: "), clock));
    }

    // The pieces in address order: an erased sector's data, an only
    // programmed sector's blocks that differ.
    std::vector<DataPiece> pieces;
    std::vector<ReadBackSpan> spans;
    // Each written sector with the payload sent once its pieces are, for
    // the map.
    std::vector<std::pair<int, long long>> written;
    long long payload = 0;
    int to_verify = 0;
    for (int s = 0; s < covered; ++s) {
        const Plan plan = plans[static_cast<size_t>(s)];
        if (plan == Plan::held)
            continue;
        const size_t before = pieces.size();
        if (plan == Plan::erase)
            add_data_pieces(&pieces, rom_buffer, sector_table[s], sector_end(s));
        else
            add_block_pieces(&pieces, rom_buffer, looked.sectors[static_cast<size_t>(s)].differing_blocks,
                             sector_end(s));
        for (size_t k = before; k < pieces.size(); ++k)
            payload += pieces[k].length;
        written.emplace_back(s, payload);
        const uint32_t end = read_back_end(s, plan, size);
        spans.push_back({sector_table[s], end, s, end});
        to_verify += static_cast<int>(end - sector_table[s]);
    }
    long long to_send = 0;
    for (const DataPiece& p : pieces)
        to_send += p.length;

    ScrambledHeader header(rom_buffer);
    if (pieces_hold_header(pieces) && !header.scramble())
        return flash_link_failed(sink,
                                 units.empty() ? FlashStage::nothing_written : FlashStage::written_in_part);
    const int total = static_cast<int>(to_send);
    sink.phase_started(Phase::programming, Unit::bytes, to_send);
    sink.progress(0, total);
    clock.restart();
    Tally tally;
    size_t told = 0;  // the written sectors the map has been told
    const auto tell_written = [&](long long so_far) {
        for (; told < written.size() && written[told].second <= so_far; ++told) {
            const int s = written[told].first;
            sector_event(sink, s,
                         plans[static_cast<size_t>(s)] == Plan::erase ? SectorEvent::erased_programmed
                                                                      : SectorEvent::programmed);
        }
    };
    const SendEnd sent = send_pieces(pieces, [&](long long so_far) {
        tally.sent = so_far;
        tell_written(so_far);
        sink.progress(static_cast<int>(so_far), total);
        sink.phase_progress(so_far);
        return !sink.stop_requested();
    });
    if (sent == SendEnd::link_failed)
        return flash_link_failed(sink, FlashStage::written_in_part);
    if (sent == SendEnd::stopped)
        return flash_stopped(sink, FlashStage::written_in_part, image_size);
    tell_written(to_send);
    header.plain();
    sink.progress(total, total);
    sink.phase_finished();
    sink.show(seconds_line(KESTREL_TR("FlashThread", "Flash finished. Time: "), clock));

    ExtraTries extra;
    if (!read_back(spans, to_verify, header, image_size, &extra, sink))
        return JobOutcome::failed;

    // A sector the extra tries had to erase counts as erased.
    for (int s : extra.erased)
        plans[static_cast<size_t>(s)] = Plan::erase;
    tally.sent += extra.sent;
    for (Plan p : plans) {
        tally.held += p == Plan::held;
        tally.programmed += p == Plan::program;
        tally.erased += p == Plan::erase;
    }
    sink.show(tally_line(tally));
    sink.progress(100, 100);
    return JobOutcome::succeeded;
}

}  // namespace engine
