// A small indexed drawing surface for the procedural demo art, and the shapes drawn on it.
// Pixels are palette indices (16 x ramp + brightness) or -1 for transparent.
#pragma once

#include "tools/kit/kitfile.h"

#include <cmath>
#include <vector>

namespace art
{
// Colour ramps of the demo palette (high nibble of an index).
enum RAMP
{
    kGrey = 0,
    kStone = 1,
    kGold = 2,
    kSkin = 3,
    kCream = 4,
    kViolet = 5,
    kGreen = 6,
    kLeaf = 7,
    kSky = 8,
    kBlue = 9,
    kRed = 10,
    kWood = 11,
    kClay = 12,
    kInk = 13,
    kPink = 14,
    kFire = 15
};

constexpr int C(int ramp, int b)
{
    return ramp * 16 + (b < 0 ? 0 : b > 15 ? 15 : b);
}
constexpr int kClear = -1;
constexpr int kBlack = 0;

struct ARTPT
{
    double x, y;
};

struct ARTIMG
{
    int w = 0, h = 0;
    std::vector<int> px;

    ARTIMG() = default;
    ARTIMG(int width, int height, int fill = kClear) : w(width), h(height), px(width * height, fill) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    int Get(int x, int y) const { return Inside(x, y) ? px[y * w + x] : kClear; }
    void Put(int x, int y, int c)
    {
        if (Inside(x, y)) px[y * w + x] = c;
    }
};

// Deterministic value noise in [0, 1) from integer coordinates and a seed.
double Hash01(int x, int y, int seed);
double SmoothNoise(double x, double y, int seed); // bilinear value noise, period 1 = one lattice cell

void FillRect(ARTIMG& img, int x, int y, int w, int h, int c);
void FillEllipse(ARTIMG& img, double cx, double cy, double rx, double ry, int c);
// A lit ball in one ramp: brightness from bMin to bMax with the light from the upper left.
void ShadeEllipse(ARTIMG& img, double cx, double cy, double rx, double ry, int ramp, int bMin, int bMax);
void DrawLine(ARTIMG& img, double x0, double y0, double x1, double y1, int c, double width = 1.0);
void FillPolygon(ARTIMG& img, const std::vector<ARTPT>& pts, int c);
// Vertical ramp gradient from brightness b0 (top) to b1 (bottom), ordered-dithered.
void GradientRect(ARTIMG& img, int x, int y, int w, int h, int ramp, double b0, double b1);
// Rings every opaque area with colour c (only on transparent pixels next to it).
void Outline(ARTIMG& img, int c);
void Blit(ARTIMG& dst, const ARTIMG& src, int x, int y);
ARTIMG FlipH(const ARTIMG& src);
// Shifts every opaque pixel's brightness within its ramp.
void ShiftBrightness(ARTIMG& img, int delta);
// Ordered dither threshold in [0, 1) for pixel (x, y).
double Bayer(int x, int y);

// The picture as the engine's formats store it.
KITBYTES ToRLE(const ARTIMG& img);
KITBYTES ToSpriteSet(const std::vector<ARTIMG>& frames);
KITBYTES ToFBP(const ARTIMG& img); // 320x200, transparent pixels become black
ARTIMG Crop(const ARTIMG& src, int x, int y, int w, int h);

// Palettes: the 256 colours (RGB 0-255) of each ramp design, and the "pat.mkf" chunks.
struct ARTRGB
{
    double r, g, b;
};
std::vector<ARTRGB> MainColours();
KITBYTES BuildPalette(int iPalette);

// For checking the art by eye: writes an indexed picture as PNG in the given palette.
bool WritePNG(const std::string& path, const ARTIMG& img, int iPalette, bool fNight = false);
} // namespace art
