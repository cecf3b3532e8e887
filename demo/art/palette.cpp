// The demo palette: sixteen ramps of sixteen brightness steps (index = 16 x ramp + brightness),
// so that the engine's colour-shift and mono-colour blits and its ramp fades stay in colour.
#include "demo/art/artnumbers.h"
#include "demo/art/canvas.h"

#include <algorithm>

namespace art
{
namespace
{
struct STOP
{
    int b;
    ARTRGB c;
};

// Stops along each ramp, interpolated linearly in between. Entry 0 of ramp 0 is pure black
// (shadows, fades); fixed text indices fall on bright steps: 0x2C-0x2E gold, 0x4F cream white,
// 0x8C/0x8D light sky, 0xB9-0xBE light wood, 0xF9-0xFE a gold-white shimmer for the rotation.
const std::vector<STOP> g_rgRamps[16] = {
    {{0, {0, 0, 0}}, {15, {252, 252, 252}}},                                               // grey
    {{0, {10, 8, 8}}, {8, {118, 108, 98}}, {15, {224, 216, 202}}},                         // stone
    {{0, {24, 12, 0}}, {8, {200, 148, 32}}, {15, {255, 244, 160}}},                        // gold
    {{0, {34, 14, 10}}, {10, {226, 156, 116}}, {15, {255, 230, 208}}},                     // skin
    {{0, {18, 12, 8}}, {8, {150, 112, 72}}, {13, {236, 214, 170}}, {15, {255, 250, 236}}}, // cream
    {{0, {14, 4, 24}}, {8, {132, 72, 184}}, {15, {236, 212, 255}}},                        // violet
    {{0, {6, 18, 4}}, {8, {78, 150, 44}}, {15, {214, 242, 152}}},                          // grass green
    {{0, {0, 12, 10}}, {8, {34, 104, 72}}, {15, {156, 214, 176}}},                         // leaf
    {{0, {4, 12, 32}}, {8, {92, 160, 220}}, {15, {228, 246, 255}}},                        // sky
    {{0, {0, 4, 26}}, {8, {44, 84, 184}}, {15, {176, 206, 255}}},                          // blue
    {{0, {22, 0, 0}}, {8, {192, 32, 30}}, {15, {255, 196, 176}}},                          // red
    {{0, {16, 8, 2}}, {8, {132, 82, 42}}, {15, {244, 214, 164}}},                          // wood
    {{0, {22, 8, 4}}, {8, {192, 92, 50}}, {15, {255, 204, 152}}},                          // clay
    {{0, {2, 2, 12}}, {8, {44, 44, 88}}, {15, {176, 176, 216}}},                           // ink
    {{0, {26, 4, 14}}, {8, {212, 92, 144}}, {15, {255, 218, 232}}},                        // pink
    {{0, {34, 4, 0}},
     {8, {232, 122, 22}},
     {9, {255, 220, 80}},
     {10, {255, 240, 140}},
     {11, {255, 255, 220}},
     {12, {255, 240, 140}},
     {13, {255, 220, 80}},
     {14, {255, 200, 40}},
     {15, {255, 255, 255}}}, // fire / shimmer
};

ARTRGB Mix(const ARTRGB& a, const ARTRGB& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

ARTRGB Night(const ARTRGB& day, int index)
{
    if (index == 0) return day;
    const int ramp = index >> 4, b = index & 15;
    const ARTRGB dark{day.r * 0.30, day.g * 0.38, day.b * 0.62 + 14};
    // Bright steps (text, lamps) keep more of their light so that dialogs stay readable.
    double keep = b >= 12 ? (b - 11) * 0.16 : 0.0;
    if (ramp == kFire) keep = 0.8;
    return Mix(dark, day, keep);
}

ARTRGB Grade(const ARTRGB& c, int iPalette)
{
    const double lum = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    switch (iPalette)
    {
        case kPalTitle:
            return {c.r * 1.06, c.g * 0.97, c.b * 0.9};
        case kPalEndingAnim:
            return {c.r * 1.12 + 8, c.g * 0.84, c.b * 0.72};
        case kPalEnding:
            return Mix({lum * 1.08, lum * 0.92, lum * 0.7}, c, 0.3);
        case kPalForest:
            return {c.r * 0.84, c.g * 0.96, c.b * 0.86};
        case kPalEvening:
            return {c.r * 1.0, c.g * 0.8, c.b * 0.82 + 6};
        case kPalEndingDawn:
            return {c.r * 0.8, c.g * 0.9, c.b * 1.08 + 10};
        default:
            return c;
    }
}

void Put(KITBYTES& out, const ARTRGB& c)
{
    for (double v : {c.r, c.g, c.b})
        out.push_back(static_cast<BYTE>(std::clamp(static_cast<int>(v + 0.5), 0, 255) >> 2));
}
} // namespace

std::vector<ARTRGB> MainColours()
{
    std::vector<ARTRGB> out(256);
    for (int ramp = 0; ramp < 16; ramp++)
    {
        const std::vector<STOP>& stops = g_rgRamps[ramp];
        for (int b = 0; b < 16; b++)
        {
            size_t k = 0;
            while (k + 2 < stops.size() && stops[k + 1].b <= b) k++;
            const STOP& s0 = stops[k];
            const STOP& s1 = stops[k + 1];
            const double t = std::clamp(static_cast<double>(b - s0.b) / (s1.b - s0.b), 0.0, 1.0);
            out[ramp * 16 + b] = Mix(s0.c, s1.c, t);
        }
    }
    return out;
}

KITBYTES BuildPalette(int iPalette)
{
    const std::vector<ARTRGB> main = MainColours();
    KITBYTES out;
    out.reserve(1536);
    for (int night = 0; night < 2; night++)
        for (int i = 0; i < 256; i++)
        {
            ARTRGB c = i == 0 ? main[0] : Grade(main[i], iPalette);
            if (night) c = Night(c, i);
            Put(out, c);
        }
    return out;
}
} // namespace art
