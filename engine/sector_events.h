// The jobs' sector events (Sink::sector_event) told by the sector table's
// index (0..69, flash/sector_map.h), as the jobs count sectors.
#pragma once

#include "engine/sink.h"

#include <cstdint>

namespace engine {

// Sector s's event, with its chip, its start within the chip and its size.
void sector_event(Sink& sink, int s, SectorEvent event);
// Sector s as read: blank when image[start, end) is all 0xFF, read
// otherwise, where end is the sector's end or image_end, whichever is lower.
void sector_read(Sink& sink, int s, const uint8_t* image, uint32_t image_end);
// not_covered for sector first and every sector after it.
void sectors_not_covered(Sink& sink, int first);

}  // namespace engine
