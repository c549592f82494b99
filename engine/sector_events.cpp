#include "engine/sector_events.h"

#include "flash/sector_map.h"

#include <algorithm>

namespace engine {

void sector_event(Sink& sink, int s, SectorEvent event)
{
    if (s < 0 || s >= sector_count)
        return;
    const uint32_t end = sector_end(s);  // builds the table
    const uint32_t start = sector_table[s];
    const int chip = s < chip_sector_count ? 0 : 1;
    const uint32_t base = chip == 1 ? second_chip_base : 0;
    sink.sector_event(chip, start - base, end - start, event);
}

void sector_read(Sink& sink, int s, const uint8_t* image, uint32_t image_end)
{
    if (s < 0 || s >= sector_count)
        return;
    const uint32_t end = std::min(sector_end(s), image_end);
    const uint32_t start = sector_table[s];
    const bool blank =
        start < end && std::all_of(image + start, image + end, [](uint8_t b) { return b == 0xFF; });
    sector_event(sink, s, blank ? SectorEvent::blank : SectorEvent::read);
}

void sectors_not_covered(Sink& sink, int first)
{
    for (int s = std::max(first, 0); s < sector_count; ++s)
        sector_event(sink, s, SectorEvent::not_covered);
}

}  // namespace engine
