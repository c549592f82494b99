// The log's colours, the same in both windows: its light-blue background,
// a text colour of its own that reads on it (not the system's, which may be
// white in a dark scheme), and a dark backdrop behind a coloured run that
// would not read on that background (the hints' yellow button names), so
// that every text in the log has a contrast of at least 4.5:1.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

constexpr uint32_t log_background = 0x7092BE;  // 0xRRGGBB
constexpr uint32_t log_text_colour = 0x000000;
constexpr double least_log_contrast = 4.5;

// The contrast of two colours as the web's accessibility rules count it
// (1 to 21).
double contrast_ratio(uint32_t a, uint32_t b);

// The backdrop a run in colour needs on the log's background, if any.
std::optional<uint32_t> log_backdrop(uint32_t colour);

}  // namespace engine
