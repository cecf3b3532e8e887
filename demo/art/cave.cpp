// The spring cave below the forest's ruins: a stair down from the ruins, an upper hall, a chasm
// crossed by a one-cell stone bridge (the chasm is a hole in the bottom layer, so the dark of cell
// (0, 0, 0) shows through it), a lower hall with a dry stream and the spring's source at the far
// end. The flooded variant fills the stream and the source with water once the toad has fallen.
#include "demo/art/artnumbers.h"
#include "demo/art/mapparts.h"

#include <algorithm>
#include <cmath>

namespace art
{
namespace
{
bool In(double X, double Y, double cx, double cy, double rx, double ry)
{
    const double dx = (X - cx) / rx, dy = (Y - cy) / ry;
    return dx * dx + dy * dy < 1.0;
}

// The bridge runs one cell wide along the east direction from its north end.
bool OnBridge(double X, double Y)
{
    const double x0 = cave::kBridgeNorth.PixelX(), y0 = cave::kBridgeNorth.PixelY();
    return X >= x0 - 8 && X <= cave::kBridgeSouth.PixelX() + 8 && std::fabs((Y - y0) - (X - x0) * 0.5) < 11;
}

int CaveTerrain(double X, double Y, bool fFlooded)
{
    if (X < 64 && Y < 64) return kAbyss; // the picture every hole shows
    const double e = (SmoothNoise(X / 60.0, Y / 60.0, 41) - 0.5) * 30;
    const int water = fFlooded ? kWater : kDirt;
    if (In(X, Y, 320, 800, 64, 30)) return water; // the source
    const bool stream = (Y > 520 && Y < 800 && std::fabs(X - 560 - Wobble(Y, 9, 12)) < 20) ||
                        (X > 330 && X < 575 && std::fabs(Y - 790 - Wobble(X, 10, 6)) < 16);
    if (stream) return water;
    const bool passage = Y > 100 && Y < 260 && std::fabs(X - 320 - Wobble(Y, 43, 10)) < 44 + e;
    const bool upper = In(X, Y, 340, 320, 200 + e, 85 + e);
    const bool band = Y > 380 && Y < 530 && X > 150 + e && X < 540 + e;
    const bool lower = In(X, Y, 350, 610, 220 + e, 110 + e);
    const bool lair = In(X, Y, 320, 770, 160 + e, 75 + e);
    if (!(passage || upper || band || lower || lair)) return kCliff;
    if (band && Y > 424 && Y < 496) return OnBridge(X, Y) ? kPaving : kChasm;
    if (lair && Y > 700 && std::fabs(X - 320) < 40) return kPaving; // the old steps down to the source
    return kRock;
}

// A cluster of glowing crystals, the cave's only light.
ARTIMG DrawCrystals(int seed)
{
    ARTIMG img(30, 34);
    for (int k = 0; k < 4; k++)
    {
        const double x = 6 + Hash01(k, seed, 3) * 18, h = 14 + Hash01(k, seed, 4) * 16;
        const double lean = (Hash01(k, seed, 5) - 0.5) * 8;
        FillPolygon(img, {{x - 4, 33}, {x + lean, 33 - h}, {x + 4, 33}}, C(kSky, 9 + k % 3));
        FillPolygon(img, {{x - 1, 33}, {x + lean, 33 - h}, {x + 4, 33}}, C(kSky, 13));
    }
    Outline(img, C(kBlue, 2));
    return img;
}

void CaveStamps(ARTIMG& top, ARTIMG& base, std::vector<int>& blocked)
{
    struct STAMP
    {
        int rx, ry, kind; // 0, 1 rocks, 2 pillar, 3 crystals
    };
    std::vector<STAMP> stamps = {{192, 272, 2}, {480, 272, 2}, {160, 336, 0}, {528, 320, 1}, {352, 256, 3},
                                 {224, 560, 2}, {512, 640, 2}, {176, 640, 0}, {400, 688, 1}, {368, 528, 3},
                                 {224, 768, 2}, {416, 768, 2}, {192, 720, 3}, {448, 736, 3}, {288, 640, 0}};
    std::stable_sort(stamps.begin(), stamps.end(), [](const STAMP& a, const STAMP& b) { return a.ry < b.ry; });
    for (const STAMP& st : stamps)
    {
        if (st.kind < 3)
        {
            StampRock(top, base, blocked, st.rx, st.ry, st.kind);
            continue;
        }
        const ARTIMG c = DrawCrystals(st.rx + st.ry);
        StampFrontal(top, base, c, st.rx - c.w / 2, st.ry + 3);
        SetBlocked(blocked, st.rx, st.ry);
    }
}
} // namespace

MAPOUT BuildCaveMap(bool fFlooded)
{
    return BuildMap({[fFlooded](double X, double Y) { return CaveTerrain(X, Y, fFlooded); }, CaveStamps});
}
} // namespace art
