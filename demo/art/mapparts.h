// The map builder shared by the maps: terrains of the ground field, the design a map is drawn
// from, and the stamps that put rocks and pictures into the top layer.
#pragma once

#include "demo/art/canvas.h"

#include <functional>
#include <vector>

namespace art
{
enum TERRAIN
{
    kGrass,
    kDirt,
    kWater,
    kPaving,
    kCanopy,
    kFloor, // forest floor
    kField, // tilled rows
    kRock,  // cave floor
    kCliff, // cave wall (blocked)
    kChasm, // a hole in the bottom layer: the picture of cell (0, 0, 0) shows through
    kAbyss, // that picture: the dark below the chasms (blocked)
    kPlank, // a wooden floor
    kTerrainCount
};

// Everything a map is drawn from.
struct MAPDESIGN
{
    std::function<int(double, double)> terrain;                      // at a map pixel
    std::function<void(ARTIMG&, ARTIMG&, std::vector<int>&)> stamps; // top layer, base rows, blocked cells
};

struct MAPOUT
{
    KITBYTES map;
    KITBYTES gop;
    int nTiles = 0;
};

MAPOUT BuildMap(const MAPDESIGN& design);

// Marks the cell whose reference point is map pixel (rx, ry) as blocked.
void SetBlocked(std::vector<int>& blocked, int rx, int ry);
// A rock (kind 0, 1) or a broken pillar (kind 2) standing on cell reference point (rx, ry).
void StampRock(ARTIMG& top, ARTIMG& base, std::vector<int>& blocked, int rx, int ry, int kind);
// A frontal picture standing on ground line gy (it covers whoever walks north of the line).
void StampFrontal(ARTIMG& top, ARTIMG& base, const ARTIMG& img, int x0, int gy);
// A smooth wobble of up to amp pixels along v.
double Wobble(double v, int seed, double amp);

// The spring cave below the forest's ruins, dry or with its water back.
MAPOUT BuildCaveMap(bool fFlooded);
// The inside of the elder's house.
MAPOUT BuildHouseMap();
} // namespace art
