// The sector map's colours stay apart for people with the common
// colour-vision deficiencies: every pair of states' fills, as protanopia,
// deuteranopia and tritanopia see them (Machado, Oliveira and Fernandes'
// simulation at full severity, on linear sRGB), differs by a clear CIELAB
// distance; as do the characters from their cells.
#include "front/sector_map_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Vec = std::array<double, 3>;

struct Vision {
    const char* name;
    Matrix m;
};

const Vision visions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double linear(uint8_t v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Vec lab(const Vec& rgb)
{
    const double x = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Vec seen(const engine::Rgb& c, const Matrix& m)
{
    const Vec in = {linear(c.r), linear(c.g), linear(c.b)};
    Vec out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    return lab(out);
}

double distance(const Vec& a, const Vec& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(SectorMapColours, EveryPairOfStatesStaysApartWithTheCommonDeficiencies)
{
    // A CIELAB distance of 15 is told apart at a glance on small cells.
    constexpr double apart = 15.0;
    for (const Vision& v : visions)
        for (int i = 0; i < engine::sector_state_count; ++i)
            for (int j = i + 1; j < engine::sector_state_count; ++j) {
                const engine::StateLook& a = engine::state_looks[i];
                const engine::StateLook& b = engine::state_looks[j];
                EXPECT_GE(distance(seen(a.fill, v.m), seen(b.fill, v.m)), apart)
                    << v.name << ": '" << a.symbol << "' and '" << b.symbol << "'";
            }
}

TEST(SectorMapColours, EveryCharacterStandsOutFromItsCell)
{
    // The characters carry the state where colours fail: their ink differs
    // from their fill in lightness, which no deficiency takes away.
    for (const engine::StateLook& look : engine::state_looks) {
        const Vec fill = seen(look.fill, visions[0].m);
        const Vec ink = seen(look.ink, visions[0].m);
        EXPECT_GE(std::abs(fill[0] - ink[0]), 40.0) << look.symbol;
    }
}

}  // namespace
