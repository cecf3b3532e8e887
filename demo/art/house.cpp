// The inside of the elder's house: a floor of boards in a diamond-shaped room with the dark
// beyond it, a table, a cabinet and a hearth standing on the floor; the way out is at the south
// corner.
#include "demo/art/artnumbers.h"
#include "demo/art/mapparts.h"

#include <cmath>

namespace art
{
namespace
{
// The room in the grid's own axes, so its walls run along the diamonds.
bool InRoom(double X, double Y)
{
    const double u = (X / 16 + Y / 8) / 2, v = (-X / 16 + Y / 8) / 2;
    const double cu = (320.0 / 16 + 300.0 / 8) / 2, cv = (-320.0 / 16 + 300.0 / 8) / 2;
    return std::fabs(u - cu) < 6.5 && std::fabs(v - cv) < 6.5;
}

int HouseTerrain(double X, double Y)
{
    if (InRoom(X, Y)) return kPlank;
    return kAbyss; // the dark beyond the walls
}

ARTIMG DrawTable()
{
    ARTIMG img(40, 30);
    FillPolygon(img, {{2, 12}, {20, 4}, {38, 12}, {20, 20}}, C(kWood, 10));
    FillPolygon(img, {{2, 12}, {20, 20}, {20, 23}, {2, 15}}, C(kWood, 7));
    FillPolygon(img, {{20, 20}, {38, 12}, {38, 15}, {20, 23}}, C(kWood, 5));
    for (const double x : {5.0, 20.0, 35.0}) DrawLine(img, x, 15, x, 29, C(kWood, 4), 2);
    FillEllipse(img, 16, 10, 4, 2, C(kCream, 13)); // a bowl
    FillEllipse(img, 26, 11, 3, 1.5, C(kClay, 9));
    Outline(img, C(kInk, 1));
    return img;
}

ARTIMG DrawCabinet()
{
    ARTIMG img(30, 44);
    FillRect(img, 2, 4, 26, 40, C(kWood, 6));
    FillRect(img, 2, 4, 26, 3, C(kWood, 9));
    for (const int y : {10, 24})
    {
        FillRect(img, 5, y, 9, 11, C(kWood, 4));
        FillRect(img, 16, y, 9, 11, C(kWood, 4));
        FillRect(img, 12, y + 5, 2, 2, C(kGold, 12));
        FillRect(img, 16, y + 5, 2, 2, C(kGold, 12));
    }
    Outline(img, C(kInk, 1));
    return img;
}

ARTIMG DrawHearth()
{
    ARTIMG img(36, 34);
    FillRect(img, 2, 14, 32, 20, C(kStone, 7));
    FillRect(img, 2, 14, 32, 3, C(kStone, 10));
    FillRect(img, 10, 20, 16, 14, C(kInk, 1));
    FillPolygon(img, {{12, 34}, {18, 22}, {24, 34}}, C(kFire, 11));
    FillPolygon(img, {{15, 34}, {18, 27}, {21, 34}}, C(kFire, 13));
    ShadeEllipse(img, 18, 10, 9, 6, kStone, 5, 9); // the kettle
    Outline(img, C(kInk, 1));
    return img;
}

void HouseStamps(ARTIMG& top, ARTIMG& base, std::vector<int>& blocked)
{
    const struct
    {
        ARTIMG img;
        int rx, ry;
    } pieces[] = {{DrawCabinet(), 288, 240}, {DrawHearth(), 416, 256}, {DrawTable(), 320, 304}};
    for (const auto& p : pieces)
    {
        StampFrontal(top, base, p.img, p.rx - p.img.w / 2, p.ry + 4);
        SetBlocked(blocked, p.rx, p.ry);
    }
}
} // namespace

MAPOUT BuildHouseMap()
{
    return BuildMap({HouseTerrain, HouseStamps});
}
} // namespace art
