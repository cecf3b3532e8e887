// Tile sets and maps. The ground is a terrain field sampled at the diamond corners: each bottom
// tile blends the terrains of its four corners, so equal corner sets share one picture and the
// edges of paths, ponds and forest line up from tile to tile. Houses, trees and stones are
// drawn once into a map-sized layer and cut into diamond pieces for the top layer, with heights
// that let them cover whoever walks behind them.
#include "demo/art/artnumbers.h"
#include "demo/art/artparts.h"
#include "demo/art/canvas.h"
#include "demo/art/mapparts.h"
#include "tools/kit/map.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

namespace art
{
namespace
{

constexpr int kTileW = 32, kTileH = 15;
constexpr int kWorld = 2048;

// Whether tile pixel (tx, ty) belongs to the diamond of its cell, a little generously so that
// neighbouring diamonds leave no gaps.
bool InDiamond(int tx, int ty)
{
    const double dx = tx + 0.5 - 16, dy = ty + 0.5 - 8;
    return std::fabs(dx) + 2 * std::fabs(dy) <= 17.0;
}

int GrassColour(int tx, int ty, int var, double shade)
{
    const double n = Hash01(tx, ty, 11 + var);
    int b = 7 + static_cast<int>(shade);
    if (n < 0.18)
        b -= 1;
    else if (n > 0.9)
        b += 2;
    else if (n > 0.8)
        b += 1;
    if (var == 3)
    {
        const double f = Hash01(tx / 3, ty / 2, 77);
        if (f > 0.93 && (tx % 3 == 1) && (ty % 2 == 0)) return f > 0.965 ? C(kPink, 12) : C(kGold, 13);
    }
    return C(kGreen, b);
}

int TerrainColour(int t, int tx, int ty, int var, double s, double u)
{
    const double n = Hash01(tx, ty, 31 * t + var);
    switch (t)
    {
        case kGrass:
            return GrassColour(tx, ty, var, 0);
        case kDirt:
            if (n > 0.94) return C(kStone, 10);
            return C(kWood, 9 + (n > 0.6 ? 1 : 0) - (n < 0.15 ? 1 : 0));
        case kWater:
        {
            const double wave = std::sin((tx + 2 * ty) * 0.55 + var * 1.7) + std::sin((tx - ty) * 0.9);
            if (wave > 1.55) return C(kSky, 12);
            return C(kBlue, 7 + (wave > 0.8 ? 1 : 0) - (wave < -1.2 ? 1 : 0));
        }
        case kPaving:
        {
            // Mortar along the diamond's own grid, so the pattern continues over tile edges.
            const double fs = std::fmod(s * 2 + 4, 1.0), fu = std::fmod(u * 2 + 4, 1.0);
            if (fs < 0.08 || fu < 0.08) return C(kStone, 6);
            return C(kStone, 10 + (n > 0.75 ? 1 : 0) - (n < 0.2 ? 1 : 0));
        }
        case kCanopy:
        {
            // Leafy masses: two octaves of noise, lit where the surface rises to the upper left.
            const double big = SmoothNoise(tx / 6.0, ty / 4.0, 50 + var),
                         fine = SmoothNoise(tx / 2.2, ty / 1.6, 52 + var);
            const double lit = big - SmoothNoise((tx + 2) / 6.0, (ty + 2) / 4.0, 50 + var);
            const double b = 2.5 + big * 5 + fine * 2.5 + lit * 6;
            return C(kLeaf, static_cast<int>(std::clamp(b, 2.0, 11.0)));
        }
        case kFloor:
            if (n > 0.93) return C(kWood, 6);
            if (n > 0.85) return C(kLeaf, 6);
            return C(kGreen, 5 + (n > 0.5 ? 1 : 0));
        case kField:
        {
            // Ridges along the diamond's own axis, so rows run on from tile to tile.
            const double f = std::fmod(s * 4 + 8, 1.0);
            if (f < 0.3) return C(kGreen, 8 + (n > 0.5 ? 2 : 0) - (u * 4 - std::floor(u * 4) < 0.15 ? 3 : 0));
            return C(kWood, f < 0.45 ? 5 : 7 + (n > 0.7 ? 1 : 0));
        }
        case kRock:
        {
            // Worn flagstones of the cave, cracked along the diamond's own grid.
            const double crack = SmoothNoise(tx / 3.0, ty / 2.0, 70 + var);
            if (crack > 0.82) return C(kStone, 4);
            if (n > 0.95) return C(kClay, 6);
            return C(kStone, 6 + (n > 0.6 ? 1 : 0) - (n < 0.12 ? 1 : 0));
        }
        case kCliff:
        {
            // Rough rock: lit faces where the noise rises to the upper left.
            const double big = SmoothNoise(tx / 5.0, ty / 3.5, 80 + var);
            const double lit = big - SmoothNoise((tx + 2) / 5.0, (ty + 2) / 3.5, 80 + var);
            return C(kStone, static_cast<int>(std::clamp(2.5 + big * 3 + lit * 6, 1.0, 6.0)));
        }
        case kPlank:
        {
            // Boards along the diamond's own axis, so the seams run on from tile to tile.
            const double f = std::fmod(s * 3 + 6, 1.0);
            if (f < 0.1) return C(kWood, 4);
            return C(kWood, 8 + (n > 0.7 ? 1 : 0) - (n < 0.1 ? 1 : 0));
        }
        case kAbyss:
            if (n > 0.985) return C(kViolet, 4);
            return C(kInk, n > 0.6 ? 1 : 0);
    }
    return kBlack;
}

// One bottom tile from its corner terrains (top, right, bottom, left) and a variant.
ARTIMG DrawGround(const std::array<int, 4>& corner, int var)
{
    ARTIMG img(kTileW, kTileH);
    for (int ty = 0; ty < kTileH; ty++)
        for (int tx = 0; tx < kTileW; tx++)
        {
            if (!InDiamond(tx, ty)) continue;
            const double dx = tx + 0.5 - 16, dy = ty + 0.5 - 8;
            const double s = std::clamp((dx / 16 + dy / 8 + 1) / 2, 0.0, 1.0);
            const double u = std::clamp((-dx / 16 + dy / 8 + 1) / 2, 0.0, 1.0);
            double w[kTerrainCount] = {};
            w[corner[0]] += (1 - s) * (1 - u);
            w[corner[1]] += s * (1 - u);
            w[corner[2]] += s * u;
            w[corner[3]] += (1 - s) * u;
            // Noise fades out towards the edges, where both neighbours must agree.
            const double edge = 1 - (std::fabs(dx) / 16 + std::fabs(dy) / 8);
            const double amp = 0.22 * std::clamp(edge * 3, 0.0, 1.0);
            int best = corner[0];
            double bestW = -1;
            for (int t = 0; t < kTerrainCount; t++)
            {
                if (w[t] <= 0) continue;
                const double v = w[t] + amp * (SmoothNoise(tx * 0.35, ty * 0.5, 5 + t) - 0.5);
                if (v > bestW) bestW = v, best = t;
            }
            // Transparent pixels would show the last frame, so the chasm's edge tiles paint the
            // dark that the holes show.
            int c = TerrainColour(best == kChasm ? kAbyss : best, tx, ty, var, s, u);
            if (best != kChasm && w[kChasm] > 0.25)
                c = C(kStone, 2 + (Hash01(tx, ty, 5) > 0.6 ? 1 : 0)); // the lip of the chasm
            else if (best != kWater && w[kWater] > 0.3)
                c = C(kCream, 10 + (Hash01(tx, ty, 3) > 0.7 ? 1 : 0)); // shore
            else if (best == kDirt && (w[kGrass] + w[kFloor]) > 0.42)
                c = C(kWood, 7);
            else if (best == kCanopy && w[kCanopy] < 0.62)
                c = C(kLeaf, std::max(1, (c & 15) - 3));
            else if ((best == kGrass || best == kFloor) && w[kCanopy] > 0.28)
                c = C(kLeaf, 3 + (Hash01(tx, ty, 9) > 0.5));
            img.Put(tx, ty, c);
        }
    return img;
}

} // namespace

static int CellIndex(int x, int y, int h)
{
    return (y * 64 + x) * 2 + h;
}

MAPOUT BuildMap(const MAPDESIGN& design)
{
    KITMAP map;
    std::vector<ARTIMG> tiles;
    std::map<std::vector<int>, int> seen;
    auto addTile = [&](const ARTIMG& img)
    {
        auto it = seen.find(img.px);
        if (it != seen.end()) return it->second;
        const int n = static_cast<int>(tiles.size());
        seen.emplace(img.px, n);
        tiles.push_back(img);
        return n;
    };

    ARTIMG top(kWorld, kWorld);
    ARTIMG base(kWorld, kWorld, -1); // map row of the ground line under each top pixel
    std::vector<int> blocked(64 * 128 * 2, 0);
    design.stamps(top, base, blocked);

    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 64; x++)
            for (int h = 0; h < 2; h++)
            {
                const int rx = 32 * x + 16 * h, ry = 16 * y + 8 * h;
                const std::array<int, 4> corner = {design.terrain(rx, ry - 8), design.terrain(rx + 16, ry),
                                                   design.terrain(rx, ry + 8), design.terrain(rx - 16, ry)};
                const bool uniform =
                    corner[0] == corner[1] && corner[1] == corner[2] && corner[2] == corner[3];
                int var = 0;
                if (uniform)
                {
                    const double hv = Hash01(x, y * 2 + h, 1);
                    var = corner[0] == kGrass ? (hv < 0.12 ? 3 : static_cast<int>(hv * 3))
                                              : static_cast<int>(hv * 2);
                }
                KITTILE t;
                // A cell of chasm only is a hole: its frame number has no picture, and the engine
                // draws the bottom picture of cell (0, 0, 0) there instead.
                t.iBottom = uniform && corner[0] == kChasm ? KIT_MAP_MAX_FRAME : addTile(DrawGround(corner, var));
                const int here = design.terrain(rx, ry);
                t.fBlocked = here == kWater || here == kCanopy || here == kCliff || here == kChasm || here == kAbyss ||
                             blocked[CellIndex(x, y, h)];

                ARTIMG piece(kTileW, kTileH);
                bool any = false;
                int baseRow = -1;
                for (int ty = 0; ty < kTileH; ty++)
                    for (int tx = 0; tx < kTileW; tx++)
                    {
                        if (!InDiamond(tx, ty)) continue;
                        const int c = top.Get(rx - 16 + tx, ry - 8 + ty);
                        if (c < 0) continue;
                        piece.Put(tx, ty, c);
                        any = true;
                        baseRow = std::max(baseRow, base.Get(rx - 16 + tx, ry - 8 + ty));
                    }
                if (any)
                {
                    t.iTop = addTile(piece);
                    t.iTopHeight = baseRow > ry ? std::min(15, (baseRow - ry + 7) / 8) : 0;
                }
                KIT_MapSet(map, x, y, h, t);
            }
    MAPOUT out;
    out.nTiles = static_cast<int>(tiles.size());
    if (out.nTiles > KIT_MAP_MAX_FRAME)
    {
        fprintf(stderr, "holtra-demo-build: a tile set needs %d pictures (at most 511)\n", out.nTiles);
        exit(1);
    }
    out.map = KIT_BuildMapChunk(map);
    out.gop = ToSpriteSet(tiles);
    return out;
}

// ---- stamps drawn into the map-sized top layer.

struct ISO
{
    double ox, oy; // map pixel of the footprint's north corner
    ARTPT P(double u, double v, double z) const { return {ox + 16 * (u - v), oy + 8 * (u + v) - z}; }
};

void SetBlocked(std::vector<int>& blocked, int rx, int ry)
{
    const int h = (rx / 16) & 1;
    const int x = (rx - 16 * h) / 32, y = (ry - 8 * h) / 16;
    if (x >= 0 && x < 64 && y >= 0 && y < 128) blocked[CellIndex(x, y, h)] = 1;
}

namespace
{
// A house with a gabled roof; the door is in the south-west wall, its front cell at (fx, fy).
void StampHouse(ARTIMG& top, ARTIMG& base, std::vector<int>& blocked, int fx, int fy, int a, int b,
                int roofRamp, bool shop)
{
    const int du = a / 2;
    const ISO iso{static_cast<double>(fx - 16 * (du - b)), static_cast<double>(fy - 8 * (du + b + 1))};
    // A working copy limited to the house's box keeps the base marking cheap.
    const int bx = static_cast<int>(iso.ox) - 16 * b - 24, by = static_cast<int>(iso.oy) - 110;
    const int bw = 16 * (a + b) + 48, bh = 8 * (a + b) + 120;
    ARTIMG img(bw, bh);
    ISO l{iso.ox - bx, iso.oy - by};
    const double wall = 42, ridge = 30, o = 0.35;
    auto poly = [&](std::initializer_list<ARTPT> p, int c) { FillPolygon(img, std::vector<ARTPT>(p), c); };

    // North roof slope (seen above the ridge), then the walls, then the south slope in front.
    poly({l.P(-o, b / 2.0, wall + ridge), l.P(a + o, b / 2.0, wall + ridge), l.P(a + o, -o, wall - 3),
          l.P(-o, -o, wall - 3)},
         C(roofRamp, 5));
    // South-east wall with the gable.
    poly({l.P(a, 0, 0), l.P(a, b, 0), l.P(a, b, wall), l.P(a, b / 2.0, wall + ridge), l.P(a, 0, wall)},
         C(kCream, 8));
    // South-west wall.
    poly({l.P(0, b, 0), l.P(a, b, 0), l.P(a, b, wall), l.P(0, b, wall)}, C(kCream, 11));
    // Timber frame and plinth.
    for (double u = 0; u <= a; u += 1)
        DrawLine(img, l.P(u, b, 0).x, l.P(u, b, 0).y, l.P(u, b, wall).x, l.P(u, b, wall).y, C(kWood, 5), 1.6);
    for (double v = 0; v <= b; v += 1.5)
        DrawLine(img, l.P(a, v, 0).x, l.P(a, v, 0).y, l.P(a, v, wall).x, l.P(a, v, wall).y, C(kWood, 4), 1.6);
    poly({l.P(0, b, 0), l.P(a, b, 0), l.P(a, b, 5), l.P(0, b, 5)}, C(kStone, 8));
    poly({l.P(a, 0, 0), l.P(a, b, 0), l.P(a, b, 5), l.P(a, 0, 5)}, C(kStone, 6));
    DrawLine(img, l.P(0, b, wall).x, l.P(0, b, wall).y, l.P(a, b, wall).x, l.P(a, b, wall).y, C(kWood, 4), 2);
    // Door and windows.
    const double d0 = du + 0.2, d1 = du + 0.8;
    poly({l.P(d0, b, 0), l.P(d1, b, 0), l.P(d1, b, 29), l.P(d0, b, 29)}, C(kWood, 4));
    poly({l.P(d0 + 0.08, b, 0), l.P(d1 - 0.08, b, 0), l.P(d1 - 0.08, b, 27), l.P(d0 + 0.08, b, 27)},
         shop ? C(kWood, 7) : C(kWood, 6));
    for (double u : {0.5, a - 0.7})
        if (u + 0.5 < d0 || u > d1)
        {
            poly({l.P(u, b, 15), l.P(u + 0.45, b, 15), l.P(u + 0.45, b, 31), l.P(u, b, 31)}, C(kWood, 4));
            poly({l.P(u + 0.07, b, 16.5), l.P(u + 0.38, b, 16.5), l.P(u + 0.38, b, 29.5),
                  l.P(u + 0.07, b, 29.5)},
                 C(kFire, 9));
        }
    poly({l.P(a, 0.8, 15), l.P(a, 1.3, 15), l.P(a, 1.3, 31), l.P(a, 0.8, 31)}, C(kWood, 3));
    poly({l.P(a, 0.87, 16.5), l.P(a, 1.23, 16.5), l.P(a, 1.23, 29.5), l.P(a, 0.87, 29.5)}, C(kFire, 6));
    // South roof slope with tile courses.
    const ARTPT r0 = l.P(-o, b / 2.0, wall + ridge), r1 = l.P(a + o, b / 2.0, wall + ridge);
    const ARTPT e0 = l.P(-o, b + o, wall - 4), e1 = l.P(a + o, b + o, wall - 4);
    poly({r0, r1, e1, e0}, C(roofRamp, 9));
    for (int k = 1; k < 6; k++)
    {
        const double t = k / 6.0;
        DrawLine(img, r0.x + (e0.x - r0.x) * t, r0.y + (e0.y - r0.y) * t, r1.x + (e1.x - r1.x) * t,
                 r1.y + (e1.y - r1.y) * t, C(roofRamp, 7));
    }
    for (double u = -o + 0.5; u < a + o; u += 0.5)
    {
        const ARTPT p = l.P(u, b / 2.0, wall + ridge), q = l.P(u, b + o, wall - 4);
        DrawLine(img, p.x, p.y, q.x, q.y, C(roofRamp, 8));
    }
    DrawLine(img, r0.x, r0.y, r1.x, r1.y, C(roofRamp, 12), 2.2);
    DrawLine(img, e0.x, e0.y + 1, e1.x, e1.y + 1, C(roofRamp, 5), 1.5);
    if (shop)
    {
        // A hanging sign over the door.
        const ARTPT s = l.P(du + 0.5, b + 0.2, wall - 2);
        FillRect(img, static_cast<int>(s.x) - 7, static_cast<int>(s.y), 14, 9, C(kWood, 5));
        FillRect(img, static_cast<int>(s.x) - 6, static_cast<int>(s.y) + 1, 12, 7, C(kGold, 11));
        FillEllipse(img, s.x, s.y + 4.5, 2.5, 2.5, C(kRed, 8));
    }
    Outline(img, C(kInk, 1));

    // Ground line under each column: the lower edge of the footprint.
    const ARTPT south = iso.P(0, b, 0), bottom = iso.P(a, b, 0), east = iso.P(a, 0, 0);
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++)
        {
            const int c = img.Get(x, y);
            if (c < 0) continue;
            const int mx = bx + x, my = by + y;
            double g;
            if (mx <= south.x)
                g = south.y;
            else if (mx <= bottom.x)
                g = south.y + (mx - south.x) * 0.5;
            else if (mx <= east.x)
                g = bottom.y - (mx - bottom.x) * 0.5;
            else
                g = east.y;
            top.Put(mx, my, c);
            base.Put(mx, my, static_cast<int>(g));
        }
    for (int u = 0; u < a; u++)
        for (int v = 0; v < b; v++)
        {
            const ARTPT p = iso.P(u + 0.5, v + 0.5, 0);
            SetBlocked(blocked, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
        }
}

ARTIMG DrawTree(int kind)
{
    ARTIMG img(44, 64);
    // Trunk.
    FillRect(img, 19, 40, 6, 22, C(kWood, 6));
    FillRect(img, 19, 40, 2, 22, C(kWood, 8));
    FillRect(img, 24, 44, 1, 18, C(kWood, 4));
    if (kind == 0)
    {
        // Broadleaf: three lit clumps.
        ShadeEllipse(img, 14, 30, 12, 11, kLeaf, 3, 11);
        ShadeEllipse(img, 30, 29, 12, 11, kLeaf, 3, 11);
        ShadeEllipse(img, 22, 17, 14, 13, kLeaf, 4, 13);
        for (int k = 0; k < 16; k++)
        {
            const int x = 8 + static_cast<int>(Hash01(k, 1, 40) * 28),
                      y = 8 + static_cast<int>(Hash01(k, 2, 40) * 26);
            if (img.Get(x, y) >= 0) img.Put(x, y, C(kGreen, 12));
        }
    }
    else
    {
        // Pine: stacked triangles.
        for (int k = 0; k < 4; k++)
        {
            const double yb = 50 - k * 11, yt = yb - 18, hw = 19 - k * 4;
            FillPolygon(img, {{22, yt}, {22 + hw, yb}, {22 - hw, yb}}, C(kLeaf, 4));
            FillPolygon(img, {{22, yt}, {22 - hw * 0.1, yb}, {22 - hw, yb}}, C(kLeaf, 7));
            DrawLine(img, 22 - hw + 1, yb - 1, 22 + hw - 1, yb - 1, C(kLeaf, 2));
        }
        FillPolygon(img, {{22, 2}, {25, 8}, {19, 8}}, C(kLeaf, 9));
    }
    Outline(img, C(kLeaf, 1));
    return img;
}

// A tree standing on cell reference point (rx, ry).
void StampTree(ARTIMG& top, ARTIMG& base, std::vector<int>& blocked, int rx, int ry, int kind)
{
    static const ARTIMG trees[2] = {DrawTree(0), DrawTree(1)};
    const ARTIMG& t = trees[kind & 1];
    const int x0 = rx - 22, y0 = ry + 3 - t.h;
    ARTIMG shadow(30, 8);
    FillEllipse(shadow, 15, 4, 14, 4, C(kGreen, 3));
    for (int y = 0; y < shadow.h; y++)
        for (int x = 0; x < shadow.w; x++)
            if (shadow.Get(x, y) >= 0 && ((x + y) & 1) == 0 && top.Get(rx - 15 + x + 4, ry - 2 + y) < 0)
                top.Put(rx - 15 + x + 4, ry - 2 + y, shadow.Get(x, y)), base.Put(rx - 11 + x, ry - 2 + y, ry);
    for (int y = 0; y < t.h; y++)
        for (int x = 0; x < t.w; x++)
            if (t.Get(x, y) >= 0) top.Put(x0 + x, y0 + y, t.Get(x, y)), base.Put(x0 + x, y0 + y, ry + 4);
    SetBlocked(blocked, rx, ry);
}

ARTIMG DrawRock(int kind)
{
    ARTIMG img(kind == 2 ? 22 : 26, kind == 2 ? 40 : 18);
    if (kind == 2)
    {
        // A broken stone pillar of the ruins.
        FillRect(img, 4, 6, 14, 32, C(kStone, 8));
        FillRect(img, 4, 6, 5, 32, C(kStone, 11));
        FillRect(img, 14, 6, 4, 32, C(kStone, 6));
        FillPolygon(img, {{3, 8}, {19, 4}, {19, 9}, {3, 12}}, C(kStone, 12));
        FillRect(img, 2, 34, 18, 5, C(kStone, 7));
        DrawLine(img, 7, 14, 12, 24, C(kStone, 5));
        for (int y = 12; y < 36; y += 7) DrawLine(img, 4, y, 18, y, C(kStone, 6));
        FillRect(img, 6, 20, 3, 6, C(kGreen, 7));
    }
    else
    {
        ShadeEllipse(img, 13, 10, 12, 8, kStone, 4, 13);
        if (kind == 1) ShadeEllipse(img, 19, 12, 6, 5, kStone, 3, 12);
    }
    Outline(img, C(kInk, 1));
    return img;
}

} // namespace

void StampRock(ARTIMG& top, ARTIMG& base, std::vector<int>& blocked, int rx, int ry, int kind)
{
    const ARTIMG r = DrawRock(kind);
    const int x0 = rx - r.w / 2, y0 = ry + 4 - r.h;
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++)
            if (r.Get(x, y) >= 0) top.Put(x0 + x, y0 + y, r.Get(x, y)), base.Put(x0 + x, y0 + y, ry + 4);
    SetBlocked(blocked, rx, ry);
}

namespace
{
// A stone well with a little roof, standing on cell reference point (rx, ry).
void StampWell(ARTIMG& top, ARTIMG& base, std::vector<int>& blocked, int rx, int ry)
{
    ARTIMG img(34, 50);
    FillRect(img, 3, 30, 28, 12, C(kStone, 8));
    FillRect(img, 3, 30, 9, 12, C(kStone, 11));
    FillRect(img, 24, 30, 7, 12, C(kStone, 6));
    FillEllipse(img, 17, 42, 14, 5, C(kStone, 7));
    for (int x = 5; x < 30; x += 6) DrawLine(img, x, 32, x, 41, C(kStone, 5));
    FillEllipse(img, 17, 30, 14, 5, C(kStone, 12));
    FillEllipse(img, 17, 30, 10, 3.2, C(kBlue, 3));
    FillRect(img, 5, 12, 3, 19, C(kWood, 6));
    FillRect(img, 26, 12, 3, 19, C(kWood, 5));
    DrawLine(img, 6, 16, 28, 16, C(kWood, 7), 2);
    DrawLine(img, 17, 16, 17, 26, C(kStone, 9));
    FillRect(img, 15, 25, 5, 4, C(kWood, 8));
    FillPolygon(img, {{1, 14}, {17, 2}, {33, 14}, {29, 16}, {17, 7}, {5, 16}}, C(kClay, 8));
    DrawLine(img, 1, 14, 17, 2, C(kClay, 11), 1.5);
    Outline(img, C(kInk, 1));
    const int x0 = rx - img.w / 2, y0 = ry + 6 - img.h;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++)
            if (img.Get(x, y) >= 0) top.Put(x0 + x, y0 + y, img.Get(x, y)), base.Put(x0 + x, y0 + y, ry + 6);
    SetBlocked(blocked, rx, ry);
}

} // namespace

// Puts a frontal picture (drawn in the screen plane) into the top layer standing on ground
// line gy: every pixel has that base row, so the tiles cut from it cover whoever walks north
// of the line and stay behind whoever walks south of it.
void StampFrontal(ARTIMG& top, ARTIMG& base, const ARTIMG& img, int x0, int gy)
{
    const int y0 = gy + 1 - img.h;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++)
            if (img.Get(x, y) >= 0) top.Put(x0 + x, y0 + y, img.Get(x, y)), base.Put(x0 + x, y0 + y, gy);
}

namespace
{
// A wooden gate over a road: two red posts on cells (x0, gy) and (x1, gy), a beam and a small
// tiled roof between them, high enough to walk under.
void StampGate(ARTIMG& top, ARTIMG& base, std::vector<int>& blocked, int x0, int x1, int gy)
{
    const int w = x1 - x0 + 40, h = 76, l = 20; // post centres at l and l + x1 - x0
    ARTIMG img(w, h);
    for (const int px : {l, l + x1 - x0})
    {
        FillRect(img, px - 4, 18, 8, h - 18, C(kRed, 7));
        FillRect(img, px - 4, 18, 3, h - 18, C(kRed, 9));
        FillRect(img, px - 6, h - 6, 12, 6, C(kStone, 8));
        FillRect(img, px - 6, h - 6, 12, 2, C(kStone, 11));
    }
    // Two beams with a name board between them, then the roof.
    FillRect(img, l - 12, 26, x1 - x0 + 24, 6, C(kRed, 6));
    FillRect(img, l - 12, 26, x1 - x0 + 24, 2, C(kRed, 9));
    FillRect(img, l - 8, 40, x1 - x0 + 16, 5, C(kRed, 6));
    FillRect(img, w / 2 - 14, 31, 28, 10, C(kWood, 4));
    FillRect(img, w / 2 - 12, 32, 24, 8, C(kGold, 10));
    for (int k = 0; k < 3; k++) FillRect(img, w / 2 - 9 + 7 * k, 34, 4, 4, C(kInk, 3));
    FillPolygon(img, {{2.0, 22}, {w - 2.0, 22}, {w - 12.0, 8}, {12.0, 8}}, C(kStone, 6));
    for (int x = 6; x < w - 6; x += 4) DrawLine(img, x, 21, x + (x < w / 2 ? 3 : -3), 10, C(kStone, 4));
    DrawLine(img, 10, 8, w - 10, 8, C(kStone, 10), 2.5);
    DrawLine(img, 1, 22, w - 1, 22, C(kStone, 3), 2);
    FillPolygon(img, {{10.0, 9}, {4.0, 2}, {14.0, 8}}, C(kStone, 9));
    FillPolygon(img, {{w - 10.0, 9}, {w - 4.0, 2}, {w - 14.0, 8}}, C(kStone, 9));
    Outline(img, C(kInk, 1));
    StampFrontal(top, base, img, x0 - l, gy);
    SetBlocked(blocked, x0, gy);
    SetBlocked(blocked, x1, gy);
}

// A plastered garden wall with a tiled coping along ground line gy from x0 to x1; low enough
// to show the heads of those behind it.
void StampWall(ARTIMG& top, ARTIMG& base, std::vector<int>& blocked, int x0, int x1, int gy)
{
    const int w = x1 - x0 + 24, h = 30;
    ARTIMG img(w, h);
    FillRect(img, 0, 8, w, h - 8, C(kCream, 11));
    FillRect(img, 0, h - 5, w, 5, C(kStone, 7));
    for (int x = 8; x < w - 4; x += 16) FillRect(img, x, 14, 6, 6, C(kCream, 8)); // lattice windows
    for (int x = 8; x < w - 4; x += 16) DrawLine(img, x, 17, x + 6, 17, C(kStone, 5));
    FillRect(img, 0, 2, w, 7, C(kStone, 6));
    for (int x = 1; x < w; x += 3) DrawLine(img, x, 3, x, 8, C(kStone, 4));
    DrawLine(img, 0, 2, w, 2, C(kStone, 10), 2);
    Outline(img, C(kInk, 1));
    StampFrontal(top, base, img, x0 - 12, gy);
    for (int x = x0; x <= x1; x += 32) SetBlocked(blocked, x, gy);
}

} // namespace

// ---- the two maps.

double Wobble(double v, int seed, double amp)
{
    return (SmoothNoise(v / 60.0, 0.5, seed) - 0.5) * 2 * amp;
}

namespace
{
int VillageTerrain(double X, double Y)
{
    // Open ground bounded by forest with a noisy edge; the south road runs on through it.
    const double edge = SmoothNoise(X / 90.0, Y / 90.0, 21) * 50;
    const double roadX = 320 + Wobble(Y, 7, 14);
    const bool road = (Y > 368 && std::fabs(X - roadX) < 18) ||
                      (std::fabs(Y - 372 - Wobble(X, 8, 6)) < 16 && X > 130 && X < 580);
    const bool open = X > 90 + edge && X < 650 - edge && Y > 250 + edge * 0.6 && Y < 800 + edge;
    if (!open && !(road && Y > 700 && std::fabs(X - roadX) < 18)) return kCanopy;
    const double px = (X - 520) / 80, py = (Y - 540) / 50;
    if (px * px + py * py < 1.0 + (SmoothNoise(X / 30, Y / 30, 4) - 0.5) * 0.5) return kWater;
    const double qx = (X - 320) / 60, qy = (Y - 430) / 30;
    if (qx * qx + qy * qy < 1.0) return kPaving;
    if (road) return kDirt;
    // A vegetable plot west of the road, laid out along the grid's diagonals.
    const double gu = (X / 16 + Y / 8) / 2, gv = (-X / 16 + Y / 8) / 2;
    if (gu > 35.5 && gu < 40 && gv > 23 && gv < 27) return kField;
    return kGrass;
}

void VillageStamps(ARTIMG& top, ARTIMG& base, std::vector<int>& blocked)
{
    // Back to front, so nearer objects are drawn over farther ones.
    StampTree(top, base, blocked, 160, 272, 1);
    StampTree(top, base, blocked, 384, 272, 0);
    StampHouse(top, base, blocked, village::kElderDoor.PixelX(), village::kElderDoor.PixelY(), 4, 3, kClay,
               false);
    StampHouse(top, base, blocked, village::kShopDoor.PixelX(), village::kShopDoor.PixelY(), 4, 3, kBlue, true);
    StampWell(top, base, blocked, 288, 432);
    StampTree(top, base, blocked, 608, 400, 0);
    StampTree(top, base, blocked, 128, 464, 1);
    StampRock(top, base, blocked, 624, 528, 1);
    StampRock(top, base, blocked, 432, 584, 0);
    StampTree(top, base, blocked, 192, 616, 0);
    StampTree(top, base, blocked, 480, 656, 1);
    StampTree(top, base, blocked, 592, 640, 0);
    StampRock(top, base, blocked, 224, 720, 0);
    StampTree(top, base, blocked, 416, 744, 0);
    StampWall(top, base, blocked, village::kWallWest.PixelX(), village::kWallEast.PixelX(), village::kWallWest.PixelY());
    StampGate(top, base, blocked, village::kGateWest.PixelX(), village::kGateEast.PixelX(), village::kGateWest.PixelY());
}

int ForestTerrain(double X, double Y)
{
    const double edge = (SmoothNoise(X / 70.0, Y / 70.0, 33) - 0.5) * 40;
    const double pathX = 320 + Wobble(Y, 17, 30);
    const bool path = Y > 40 && Y < 560 && std::fabs(X - pathX) < 20;
    auto in = [&](double cx, double cy, double rx, double ry)
    {
        const double dx = (X - cx) / rx, dy = (Y - cy) / ry;
        return dx * dx + dy * dy < 1.0;
    };
    const bool clearing = in(370, 600, 190 + edge, 110 + edge);
    const bool glade = in(210, 450, 80 + edge, 60 + edge);
    const bool ruins = in(320, 735, 140, 60);
    const bool open = (Y > 60 && std::fabs(X - pathX) < 56 + edge && Y < 560) || clearing || glade || ruins;
    if (!open) return kCanopy;
    if (ruins && Y > 700) return kPaving;
    if (path || (clearing && std::fabs(X - pathX) < 18 && Y < 600)) return kDirt;
    const double px = (X - 520) / 46, py = (Y - 640) / 26;
    if (px * px + py * py < 1.0) return kWater;
    return kFloor;
}

int ForestTerrain(double X, double Y);

void ForestStamps(ARTIMG& top, ARTIMG& base, std::vector<int>& blocked)
{
    struct STAMP
    {
        int rx, ry, kind; // kind: 0, 1 trees, 2, 3 rocks, 4 pillar
    };
    std::vector<STAMP> stamps = {{256, 176, 1}, {400, 240, 1}, {224, 320, 0}, {416, 392, 1}, {256, 432, 3},
                                 {512, 512, 1}, {224, 560, 0}, {416, 616, 2}, {320, 776, 4}};
    for (int k = 0; k < 5; k++)
        if (k != 2) stamps.push_back({224 + 48 * k, 744 + (k & 1) * 8, 4});
    // Trees along the edge of the woods, clear of the paths, the other stamps and every place
    // the story uses.
    const ARTCELL keep[] = {forest::kArrive, forest::kExitNorth, forest::kSlime1,   forest::kSlime2,
                            forest::kChest,  forest::kCampfire,  forest::kBossSpot, forest::kSparkle};
    const size_t fixed = stamps.size();
    for (int y = 8; y < 100; y += 2)
        for (int x = 2; x < 24; x += 2)
        {
            const int h = (y / 2) & 1;
            const int rx = 32 * x + 16 * h, ry = 16 * y + 8 * h;
            if (Hash01(x, y, 99) > 0.5) continue;
            bool ok = true;
            for (const auto& [dx, dy] : {std::pair{0, 0}, {32, 0}, {-32, 0}, {0, 16}, {0, -16}})
                ok &= ForestTerrain(rx + dx, ry + dy) == kFloor;
            bool edge = false;
            for (int d = -48; d <= 48; d += 48)
                edge |= ForestTerrain(rx + d, ry - 32) == kCanopy || ForestTerrain(rx + d * 2, ry) == kCanopy;
            for (const ARTCELL& c : keep)
                ok &= std::abs(c.PixelX() - rx) + 2 * std::abs(c.PixelY() - ry) > 72;
            for (size_t i = 0; i < stamps.size(); i++)
                ok &= std::abs(stamps[i].rx - rx) + 2 * std::abs(stamps[i].ry - ry) > (i < fixed ? 64 : 40);
            if (ok && edge) stamps.push_back({rx, ry, Hash01(x, y, 98) < 0.6 ? 1 : 0});
        }
    // Back to front, so nearer objects are drawn over farther ones.
    std::stable_sort(stamps.begin(), stamps.end(),
                     [](const STAMP& a, const STAMP& b) { return a.ry < b.ry; });
    for (const STAMP& st : stamps)
    {
        if (st.kind < 2)
            StampTree(top, base, blocked, st.rx, st.ry, st.kind);
        else
            StampRock(top, base, blocked, st.rx, st.ry, st.kind == 4 ? 2 : st.kind - 2);
    }
}
} // namespace

ARTMAPS DrawMaps()
{
    ARTMAPS out;
    MAPOUT forest, cave, flooded, house;
    std::thread other([&forest] { forest = BuildMap({ForestTerrain, ForestStamps}); });
    std::thread dry([&cave] { cave = BuildCaveMap(false); });
    std::thread wet([&flooded] { flooded = BuildCaveMap(true); });
    house = BuildHouseMap();
    const MAPOUT village = BuildMap({VillageTerrain, VillageStamps});
    other.join();
    dry.join();
    wet.join();
    out.maps = {village.map, village.map, forest.map, cave.map, flooded.map, house.map};
    out.tiles = {village.gop, village.gop, forest.gop, cave.gop, flooded.gop, house.gop};
    out.rgnTiles = {village.nTiles, village.nTiles, forest.nTiles, cave.nTiles, flooded.nTiles, house.nTiles};
    return out;
}
} // namespace art
