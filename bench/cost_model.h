// What a job would cost on a real adapter: the simulated adapter's counters
// priced as a USB full-speed mass-storage device and its flash chips spend
// time. The simulator itself runs in microseconds, so comparisons of
// strategies use this price, never the wall clock.
#pragma once

#include "sim/sim_adapter.h"

#include <string>

struct CostModel {
    double per_call_s = 1.0e-3;        // each read or write call on the volume
    double per_byte_s = 1.0e-6;        // each byte such a call moves
    double per_truncate_s = 1.0e-3;    // CMD.CMD is opened with truncation
    double per_sync_s = 1.0e-3;        // and flushed before its answer is read
    double per_programmed_s = 9.0e-6;  // each byte the chips program
    double per_erase_s = 0.7;          // each batch that starts an erase (one sector, or both chips' at once)
};

struct Price {
    double reads_s = 0;     // read calls on DUMP.ROM and X-BRIDGE.DMP
    double commands_s = 0;  // CMD.CMD writes: truncation, the write, the flush
    double program_s = 0;   // the chips programming
    double erase_s = 0;     // the chips erasing
    double total() const { return reads_s + commands_s + program_s + erase_s; }
};

Price price(const sim::Counters& c, const CostModel& model = CostModel{});

// "12.3 s (reads 8.3, commands 1.0, programming 3.0, erase 0.0)"
std::string price_text(const Price& p);
