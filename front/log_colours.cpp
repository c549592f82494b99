/*
 * Decides whether a coloured run in the log needs a dark backdrop, by turning both colours into
 * relative luminances and comparing their contrast with the least allowed.
 */
#include "front/log_colours.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr uint32_t backdrop = 0x182848;  // dark navy: 11:1 under the hints' yellow

double channel(uint32_t rgb, int shift)
{
    const double c = ((rgb >> shift) & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(uint32_t rgb)
{
    return 0.2126 * channel(rgb, 16) + 0.7152 * channel(rgb, 8) + 0.0722 * channel(rgb, 0);
}

}  // namespace

double contrast_ratio(uint32_t a, uint32_t b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::optional<uint32_t> log_backdrop(uint32_t colour)
{
    // Black on the log's background comes to about 6.5:1 and gets no backdrop; white comes to
    // about 3.2:1 and gets one.
    if (contrast_ratio(colour, log_background) >= least_log_contrast)
        return std::nullopt;
    return backdrop;
}

}  // namespace engine
