// Where a job reports to: the front end's log, its progress and its Stop.
// The job calls it on the thread it runs on.
#pragma once

#include <cstdint>

#include "text/log_line.h"

namespace engine {

// What a job is doing. Each job runs some of these, in this order, each
// counting its own progress from 0.
enum class Phase {
    reading,        // Dump: the cartridge read into memory
    reading_again,  // Dump: read a second time and compared with the first
    comparing,      // Flash, verify: the cartridge compared with the image
    erasing,        // Flash: the sectors that take the image erased
    programming,    // Flash: the image written
    verifying,      // Flash: what was written read back
};

// What a phase counts.
enum class Unit {
    bytes,
    sectors,  // flash sectors; an erase of both chips' sectors at once counts two
};

// What a job found in or did to one flash sector, for the fronts' sector map.
enum class SectorEvent {
    read,               // read (Dump, a save backup)
    blank,              // read and found all 0xFF
    held,               // already held the image's bytes: nothing written
    programmed,         // programmed without an erase
    erased_programmed,  // erased, then programmed
    written_again,      // did not take at first and was written again
    failed,             // did not take in the tries allowed
    not_covered,        // beyond the image
    protected_sector,   // protected: the chip refuses to erase or program it
    save,               // holds an official cartridge's save
};

class Sink {
public:
    virtual ~Sink() = default;

    // One line for the log.
    virtual void show(const Line& line) = 0;

    // A phase starts, with total units of work (at least 1). A phase that
    // has not finished when the next one starts, or when the job ends, was
    // left there: the job failed or was stopped in it.
    virtual void phase_started(Phase phase, Unit unit, long long total) = 0;
    // Units of the running phase done so far: 0 to its total, never fewer
    // than before.
    virtual void phase_progress(long long done) = 0;
    // The running phase has done all of its units.
    virtual void phase_finished() = 0;

    // The desktop progress bar as its worker threads have always set it
    // (set_progress's ile and max): value of maximum, the value sometimes
    // past the maximum, 100 of 100 where a phase ends. The phase calls above
    // are what a front end reads how far a job is from; this pair is for
    // that bar alone.
    virtual void progress(int value, int maximum) = 0;

    // Whether the user asked the job to stop; read between steps.
    virtual bool stop_requested() = 0;

    // One sector's event: chip 0 or 1, the sector's start within that chip
    // and its size in bytes. Kept apart from the progress calls, which the
    // worker classes emit as they always have. Fronts without a map ignore it.
    virtual void sector_event(int chip, uint32_t start, uint32_t size, SectorEvent event)
    {
        (void)chip;
        (void)start;
        (void)size;
        (void)event;
    }
};

}  // namespace engine
