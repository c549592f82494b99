#include "engine/sector_comparison.h"

#include "device/buffers.h"
#include "engine/sector_events.h"
#include "flash/sector_map.h"

#include <algorithm>

namespace engine {

SectorComparison compare_sectors(uint32_t image_size, ReadUntil until, Sink& sink)
{
    sink.show(KESTREL_TR("FlashThread", "Comparing the cartridge with the image..."));
    SectorComparison result;
    const int covered = sectors_covered(image_size);
    sink.phase_started(Phase::comparing, Unit::bytes, image_size);
    sectors_not_covered(sink, covered);
    for (int i = 0; i < covered; ++i) {
        result.sectors.push_back(
            look_at_span(rom_buffer, sector_table[i], std::min(sector_end(i), image_size), until));
        const SpanLook& look = result.sectors.back();
        if (look.unreadable) {
            sector_event(sink, i, SectorEvent::failed);
            result.end = SectorComparison::End::unreadable;
            result.address = look.unreadable_at;
            return result;
        }
        if (look.differs && until == ReadUntil::first_difference) {
            // Where the cartridge does not hold the image.
            sector_event(sink, i, SectorEvent::failed);
            result.end = SectorComparison::End::differs;
            result.address = look.first_difference;
            return result;
        }
        // A sector that differs is told again once it is written.
        sector_event(sink, i, look.differs ? SectorEvent::read : SectorEvent::held);
        sink.progress(i + 1, covered);
        sink.phase_progress(std::min(sector_end(i), image_size));
        if (sink.stop_requested()) {
            result.end = SectorComparison::End::stopped;
            return result;
        }
    }
    sink.phase_finished();
    return result;
}

}  // namespace engine
