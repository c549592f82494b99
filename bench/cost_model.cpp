#include "bench/cost_model.h"

#include <cstdio>

Price price(const sim::Counters& c, const CostModel& m)
{
    Price p;
    // A CMD.CMD write moves its bytes in one call; every other call on the
    // volume is a read. Opens cost nothing worth counting next to these.
    const long long read_bytes = c.bytes_read;
    p.reads_s = static_cast<double>(c.reads) * m.per_call_s + static_cast<double>(read_bytes) * m.per_byte_s;
    p.commands_s = static_cast<double>(c.command_writes) * (m.per_call_s + m.per_truncate_s + m.per_sync_s) +
                   static_cast<double>(c.bytes_written) * m.per_byte_s;
    p.program_s = static_cast<double>(c.bytes_programmed) * m.per_programmed_s;
    p.erase_s = static_cast<double>(c.erase_batches) * m.per_erase_s;
    return p;
}

std::string price_text(const Price& p)
{
    char text[160];
    std::snprintf(text, sizeof text, "%.1f s (reads %.1f, commands %.1f, programming %.1f, erase %.1f)",
                  p.total(), p.reads_s, p.commands_s, p.program_s, p.erase_s);
    return text;
}
