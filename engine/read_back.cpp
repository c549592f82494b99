/*
 * Compares the cartridge with rom_buffer span by span and repairs a sector that differs before
 * going on. read_back walks the spans in order and hands a differing sector to second_chance,
 * which looks, writes and looks again until the sector matches, the tries run out or something
 * stops it. send_again does that writing; the header is plain again when it returns, because each
 * comparison needs rom_buffer to hold the plain image.
 */
#include "engine/read_back.h"

#include "device/buffers.h"
#include "engine/flash_steps.h"
#include "engine/sector_events.h"
#include "engine/stopwatch.h"
#include "flash/cart_compare.h"
#include "flash/erase.h"
#include "flash/sector_map.h"
#include "flash/write_plan.h"

namespace engine {

namespace {

Line did_not_take_line(uint32_t sector_start, int attempt)
{
    return KESTREL_TR("FlashThread", "Sector at 0x%1 did not take; writing it again (try %2 of %3).")
        .arg(hex(sector_start, 6, true))
        .arg(number(attempt))
        .arg(number(tries_per_sector));
}

Line worn_line()
{
    return KESTREL_TR("FlashThread",
                      "The cartridge's flash may be worn there: the sector did not take in %1 tries.")
        .arg(number(tries_per_sector));
}

// Sends pieces, the header scrambled while they carry it.
bool send_again(const std::vector<DataPiece>& pieces, ScrambledHeader& header, ExtraTries& extra)
{
    const bool with_header = pieces_hold_header(pieces);
    if (with_header && !header.scramble())
        return false;
    // The callback is given the running total, not an increment, so the last value counts the
    // bytes even when the sending ends early.
    long long sent = 0;
    const SendEnd end = send_pieces(pieces, [&sent](long long so_far) {
        sent = so_far;
        return true;
    });
    // Made plain before the result is judged: a failed send must not leave rom_buffer's header
    // scrambled.
    if (with_header)
        header.plain();
    extra.sent += sent;
    return end == SendEnd::sent;
}

// Sector s, found differing when read back up to to: programmed again where
// it differs when programming can still turn its bits, erased and written
// again otherwise, and on the last try in any case. Whether it took; when
// not, the lines that say why have been shown.
bool second_chance(int s, uint32_t to, ScrambledHeader& header, int image_size, ExtraTries& extra, Sink& sink)
{
    const uint32_t start = sector_table[s];
    SpanLook look = look_at_span(rom_buffer, start, to, ReadUntil::end);
    // Counts from 2 because the Flash itself was the first try. With tries_per_sector at 3 the
    // loop writes at 2 and 3, and a sector that still differs at 4 is given up.
    for (int attempt = 2;; ++attempt) {
        if (look.unreadable) {
            sector_event(sink, s, SectorEvent::failed);
            flash_failed(sink, verify_failed_line(look.comparison().first_difference));
            return false;
        }
        if (!look.differs)
            return true;
        if (attempt > tries_per_sector) {
            sector_event(sink, s, SectorEvent::failed);
            sink.show(verify_failed_line(look.first_difference));
            sink.show(worn_line());
            return false;
        }
        if (sink.stop_requested()) {
            flash_stopped(sink, FlashStage::written_in_part, image_size);
            return false;
        }
        sink.show(did_not_take_line(start, attempt));
        sector_event(sink, s, SectorEvent::written_again);
        std::vector<DataPiece> pieces;
        // Try 2 may program just the differing blocks if no bit has to go from 0 back to 1; try 3
        // erases whatever the look says.
        if (attempt < tries_per_sector && look.programmable) {
            add_block_pieces(&pieces, rom_buffer, look.differing_blocks, sector_end(s));
        } else {
            const EraseResult erased = erase_sector(s);
            if (erased != EraseResult::done) {
                sector_event(sink, s, SectorEvent::failed);
                flash_erase_failed(sink, erased);
                return false;
            }
            // Noted before the data is sent, so the caller learns of the erase even if the sending
            // then fails.
            extra.erased.push_back(s);
            add_data_pieces(&pieces, rom_buffer, start, sector_end(s));
        }
        if (!send_again(pieces, header, extra)) {
            flash_link_failed(sink, FlashStage::written_in_part);
            return false;
        }
        look = look_at_span(rom_buffer, start, to, ReadUntil::end);
    }
}

}  // namespace

bool read_back(const std::vector<ReadBackSpan>& spans, int total, ScrambledHeader& header, int image_size,
               ExtraTries* extra, Sink& sink)
{
    ExtraTries own;
    ExtraTries& tries = extra ? *extra : own;
    header.plain();
    Stopwatch clock;
    sink.phase_started(Phase::verifying, Unit::bytes, total);
    sink.progress(0, total);
    long long done = 0;
    int rewritten = -1;  // the sector an extra try read back whole
    for (const ReadBackSpan& span : spans) {
        // second_chance has already compared this sector from its start up to sector_to, so its
        // following spans are not read again. They still count in done, which keeps the progress
        // in step with total.
        if (span.sector != rewritten) {
            const Comparison c = compare_cartridge(rom_buffer, span.from, span.to);
            if (c.match == Match::unreadable) {
                sector_event(sink, span.sector, SectorEvent::failed);
                flash_failed(sink, verify_failed_line(c.first_difference));
                return false;
            }
            if (c.match == Match::differs) {
                if (!second_chance(span.sector, span.sector_to, header, image_size, tries, sink))
                    return false;
                rewritten = span.sector;
            }
        }
        done += span.to - span.from;
        sink.progress(static_cast<int>(done), total);
        sink.phase_progress(done);
        if (sink.stop_requested()) {
            flash_stopped(sink, FlashStage::verifying, image_size);
            return false;
        }
    }
    sink.phase_finished();
    sink.show(seconds_line(KESTREL_TR("FlashThread", "Verify finished. Time: "), clock));
    return true;
}

}  // namespace engine
