#include "engine/fast_flash.h"

#include "cipher/adapter_key.h"
#include "device/buffers.h"
#include "engine/flash_steps.h"
#include "engine/stopwatch.h"
#include "flash/cart_compare.h"
#include "flash/erase.h"
#include "flash/sector_map.h"
#include "flash/write_plan.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr size_t header_size = 256;

struct Tally {
    int held = 0;        // sectors that already held the image
    int rewritten = 0;   // sectors erased and programmed
    long long sent = 0;  // payload bytes of the data writes
};

Line tally_line(const Tally& t)
{
    return KESTREL_TR("FlashThread",
                      "Sectors already holding the image: %1; erased and programmed: %2; bytes sent: %3.")
        .arg(number(t.held))
        .arg(number(t.rewritten))
        .arg(number(t.sent));
}

int erase_unit(const EraseUnit& unit)
{
    return unit.pair ? erase_sector_pair_at_once(unit.sector) : erase_sector(unit.sector);
}

}  // namespace

JobOutcome fast_flash(uint32_t size, Sink& sink)
{
    const int image_size = static_cast<int>(size);
    // What the cartridge must hold: past the image's end a sector that is
    // erased reads 0xFF, and that is what is compared and programmed there.
    std::memset(rom_buffer + size, 0xFF, rom_buffer_size - size);

    sink.show(KESTREL_TR("FlashThread", "Comparing the cartridge with the image..."));
    const int covered = sectors_covered(size);
    std::vector<bool> differs(static_cast<size_t>(covered), false);
    sink.phase_started(Phase::comparing, Unit::bytes, size);
    for (int i = 0; i < covered; ++i) {
        const Comparison c = compare_cartridge(rom_buffer, sector_table[i], std::min(sector_end(i), size));
        if (c.match == Match::unreadable)
            return flash_failed(
                sink, KESTREL_TR("FlashThread",
                                 "The cartridge could not be read at address 0x%1; nothing was written.")
                          .arg(hex(c.first_difference, 6, true)));
        differs[static_cast<size_t>(i)] = c.match == Match::differs;
        sink.progress(i + 1, covered);
        sink.phase_progress(std::min(sector_end(i), size));
        if (sink.stop_requested())
            return flash_stopped(sink, FlashStage::nothing_written, image_size);
    }
    sink.phase_finished();
    const std::vector<EraseUnit> units = erase_units(differs, size);
    const std::vector<int> sectors = erased_sectors(units);
    Tally tally;
    tally.rewritten = static_cast<int>(sectors.size());
    tally.held = covered - tally.rewritten;
    if (units.empty()) {
        sink.show(tally_line(tally));
        sink.progress(100, 100);
        return JobOutcome::succeeded;
    }

    sink.show(KESTREL_TR("FlashThread", "Cartridge is not empty,please wait erase..."));
    Stopwatch clock;
    const int unit_count = static_cast<int>(units.size());
    int erased = 0;
    sink.phase_started(Phase::erasing, Unit::sectors, static_cast<long long>(sectors.size()));
    for (int k = 0; k < unit_count; ++k) {
        const EraseUnit& unit = units[static_cast<size_t>(k)];
        const int result = erase_unit(unit);
        if (result != erase_done)
            return flash_failed(sink, erase_failed_line(result));
        sink.progress(k, unit_count);
        erased += unit.pair ? 2 : 1;
        sink.phase_progress(erased);
        if (sink.stop_requested())
            return flash_stopped(sink, FlashStage::written_in_part, image_size);
    }
    sink.progress(100, 100);
    sink.phase_finished();
    sink.show(seconds_line(KESTREL_TR("FlashThread", "Erase finish. Time: "), clock));

    std::vector<DataPiece> pieces;
    for (int s : sectors)
        add_data_pieces(&pieces, rom_buffer, sector_table[s], sector_end(s));
    long long to_send = 0;
    for (const DataPiece& p : pieces)
        to_send += p.length;
    // Sent scrambled, stored plain: keep the plain header to compare with.
    uint8_t plain_header[header_size];
    std::memcpy(plain_header, rom_buffer, header_size);
    if (pieces_hold_header(pieces) && !scramble_with_adapter_key(rom_buffer))
        return flash_failed(sink, link_failed_line());

    const int total = static_cast<int>(to_send);
    sink.phase_started(Phase::programming, Unit::bytes, to_send);
    sink.progress(0, total);
    clock.restart();
    for (size_t k = 0; k < pieces.size(); k += pieces_per_write) {
        const int n = static_cast<int>(std::min<size_t>(pieces_per_write, pieces.size() - k));
        if (!cmd_write_pieces(&pieces[k], n))
            return flash_failed(sink, link_failed_line());
        for (int j = 0; j < n; ++j)
            tally.sent += pieces[k + static_cast<size_t>(j)].length;
        sink.progress(static_cast<int>(tally.sent), total);
        sink.phase_progress(tally.sent);
        if (sink.stop_requested())
            return flash_stopped(sink, FlashStage::written_in_part, image_size);
    }
    std::memcpy(rom_buffer, plain_header, header_size);
    sink.progress(total, total);
    sink.phase_finished();
    sink.show(seconds_line(KESTREL_TR("FlashThread", "Flash finished. Time: "), clock));

    // Every erased sector whole: an erase or a data write the adapter lost
    // shows up only here.
    int to_verify = 0;
    for (int s : sectors)
        to_verify += static_cast<int>(sector_end(s) - sector_table[s]);
    int verified = 0;
    sink.phase_started(Phase::verifying, Unit::bytes, to_verify);
    sink.progress(0, to_verify);
    clock.restart();
    for (int s : sectors) {
        const Comparison c = compare_cartridge(rom_buffer, sector_table[s], sector_end(s));
        if (c.match != Match::same)
            return flash_failed(sink, verify_failed_line(c.first_difference));
        verified += static_cast<int>(sector_end(s) - sector_table[s]);
        sink.progress(verified, to_verify);
        sink.phase_progress(verified);
        if (sink.stop_requested())
            return flash_stopped(sink, FlashStage::verifying, image_size);
    }
    sink.phase_finished();
    sink.show(seconds_line(KESTREL_TR("FlashThread", "Verify finished. Time: "), clock));
    sink.show(tally_line(tally));
    sink.progress(100, 100);
    return JobOutcome::succeeded;
}

}  // namespace engine
