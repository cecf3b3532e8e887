/*
 * Rasterises shapes and dithered shading into grids of palette indices, then turns finished grids
 * into stored bytes or a PNG. The shape functions write through Put, which drops pixels outside
 * the image, so callers may draw past an edge. Later drawing overwrites earlier drawing, so
 * highlights and outlines depend on call order. Colours are not blended: shading picks a
 * brightness within one ramp, and Bayer breaks up the steps between levels.
 */
#include "demo/art/canvas.h"

#include <algorithm>
#include "tools/kit/png.h"
#include "tools/kit/rle.h"

namespace art
{
double Hash01(int x, int y, int seed)
{
    // The unsigned casts make negative coordinates and large products wrap modulo 2^32 instead of
    // overflowing a signed int.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777216.0;
}

double SmoothNoise(double x, double y, int seed)
{
    // Floor, unlike truncation, keeps the fraction in [0, 1) below zero too: x = -0.25 gives ix =
    // -1 and fx = 0.75.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    // The easing has zero slope at both ends of a cell, so no creases show along lattice lines;
    // 0.25 becomes 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const double a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    const double c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

double Bayer(int x, int y)
{
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The half step centres the thresholds, which run from 0.03125 to 0.96875 and average 0.5.
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

void FillRect(ARTIMG& img, int x, int y, int w, int h, int c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) img.Put(i, j, c);
}

void FillEllipse(ARTIMG& img, double cx, double cy, double rx, double ry, int c)
{
    for (int y = static_cast<int>(cy - ry - 1); y <= cy + ry + 1; y++)
        for (int x = static_cast<int>(cx - rx - 1); x <= cx + rx + 1; x++)
        {
            // Distance is measured from the pixel's centre, hence the 0.5; the loops scan one
            // extra pixel around the box to cover truncated bounds.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) img.Put(x, y, c);
        }
}

void ShadeEllipse(ARTIMG& img, double cx, double cy, double rx, double ry, int ramp, int bMin, int bMax)
{
    for (int y = static_cast<int>(cy - ry - 1); y <= cy + ry + 1; y++)
        for (int x = static_cast<int>(cx - rx - 1); x <= cx + rx + 1; x++)
        {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double d2 = dx * dx + dy * dy;
            if (d2 > 1.0) continue;
            // Treats the ellipse as a ball: nz is the height of its surface, 1 in the middle and 0
            // at the rim.
            const double nz = std::sqrt(1.0 - d2);
            // Light from the upper left and a little in front.
            double light = (-0.5 * dx - 0.6 * dy + 0.62 * nz);
            light = std::clamp(light * 0.8 + 0.35, 0.0, 1.0);
            // The dither moves b by less than half a level either way. At the centre with bMin 10
            // and bMax 15, light is 0.846 and b about 14.2, so pixels round to 14 or 15.
            const double b = bMin + (bMax - bMin) * light + (Bayer(x, y) - 0.5) * 0.9;
            img.Put(x, y, C(ramp, static_cast<int>(std::lround(b))));
        }
}

void DrawLine(ARTIMG& img, double x0, double y0, double x1, double y1, int c, double width)
{
    const double len = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    // Two samples per pixel along the longer axis leave no gaps; the minimum of 1 avoids dividing
    // by zero when both ends coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(len * 2)));
    const double r = width / 2.0;
    for (int s = 0; s <= steps; s++)
    {
        const double t = static_cast<double>(s) / steps;
        const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        if (width <= 1.0)
            img.Put(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), c);
        else
            FillEllipse(img, x, y, r, r, c);
    }
}

void FillPolygon(ARTIMG& img, const std::vector<ARTPT>& pts, int c)
{
    if (pts.size() < 3) return;
    double ymin = pts[0].y, ymax = pts[0].y;
    for (const ARTPT& p : pts) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    for (int y = static_cast<int>(std::floor(ymin)); y <= static_cast<int>(std::ceil(ymax)); y++)
    {
        const double sy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < pts.size(); i++)
        {
            const ARTPT& a = pts[i];
            const ARTPT& b = pts[(i + 1) % pts.size()];
            // The half-open test counts a vertex lying on the scanline once, which keeps crossings
            // paired, and skips horizontal edges, whose division would be by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit. Crossings at 2.6 and 5.2 fill pixels 3 and
        // 4, whose centres lie between them.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = static_cast<int>(std::lround(xs[i])); x < static_cast<int>(std::lround(xs[i + 1]));
                 x++)
                img.Put(x, y, c);
    }
}

void GradientRect(ARTIMG& img, int x, int y, int w, int h, int ramp, double b0, double b1)
{
    for (int j = 0; j < h; j++)
    {
        // Dividing by h - 1 makes the last row reach b1 exactly; a single row takes b0.
        const double b = h > 1 ? b0 + (b1 - b0) * j / (h - 1) : b0;
        // The fraction of b decides how many pixels move up a level: at 4.25, four in every
        // sixteen become 5.
        for (int i = 0; i < w; i++)
            img.Put(x + i, y + j, C(ramp, static_cast<int>(std::floor(b + Bayer(x + i, y + j)))));
    }
}

void Outline(ARTIMG& img, int c)
{
    // Neighbours are read from a copy; otherwise freshly drawn outline pixels would count as
    // opaque and the ring would spread.
    const ARTIMG src = img;
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++)
            if (src.Get(x, y) == kClear && (src.Get(x - 1, y) >= 0 || src.Get(x + 1, y) >= 0 ||
                                            src.Get(x, y - 1) >= 0 || src.Get(x, y + 1) >= 0))
                img.Put(x, y, c);
}

void Blit(ARTIMG& dst, const ARTIMG& src, int x, int y)
{
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++)
        {
            const int c = src.px[j * src.w + i];
            if (c >= 0) dst.Put(x + i, y + j, c);
        }
}

ARTIMG FlipH(const ARTIMG& src)
{
    ARTIMG out(src.w, src.h);
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) out.px[y * src.w + x] = src.px[y * src.w + (src.w - 1 - x)];
    return out;
}

void ShiftBrightness(ARTIMG& img, int delta)
{
    // C clamps the sum, so a shift cannot spill into the next ramp: 46 (ramp 2, brightness 14)
    // plus 3 gives 47. Clamped detail is not restored by shifting back.
    for (int& c : img.px)
        if (c >= 0) c = C(c >> 4, (c & 15) + delta);
}

ARTIMG Crop(const ARTIMG& src, int x, int y, int w, int h)
{
    ARTIMG out(w, h);
    // Get returns kClear outside the source, so a crop larger than the picture gains transparent
    // margins.
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) out.px[j * w + i] = src.Get(x + i, y + j);
    return out;
}

KITBYTES ToRLE(const ARTIMG& img)
{
    KITIMAGE k;
    k.iWidth = img.w;
    k.iHeight = img.h;
    k.pixels.resize(img.px.size());
    k.opaque.resize(img.px.size());
    for (size_t i = 0; i < img.px.size(); i++)
    {
        // Transparent pixels store 0, which is also a valid colour; only the opaque flag tells
        // them apart.
        k.pixels[i] = static_cast<BYTE>(img.px[i] < 0 ? 0 : img.px[i]);
        k.opaque[i] = img.px[i] >= 0;
    }
    return KIT_EncodeRLE(k);
}

KITBYTES ToSpriteSet(const std::vector<ARTIMG>& frames)
{
    std::vector<KITBYTES> bodies;
    for (const ARTIMG& f : frames) bodies.push_back(ToRLE(f));
    KITBYTES set = KIT_BuildSpriteSet(bodies);
    // An empty result ends the whole program, so callers never receive an empty set.
    if (set.empty())
    {
        fprintf(stderr, "holtra-demo-build: a sprite set of %zu frames is too large\n", frames.size());
        exit(1);
    }
    return set;
}

KITBYTES ToFBP(const ARTIMG& img)
{
    KITBYTES out(64000, 0);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
        {
            const int c = img.Get(x, y);
            out[y * 320 + x] = static_cast<BYTE>(c < 0 ? 0 : c);
        }
    return out;
}

bool WritePNG(const std::string& path, const ARTIMG& img, int iPalette, bool fNight)
{
    const KITBYTES pal = BuildPalette(iPalette);
    SDL_Color colours[256];
    // The night colours follow 256 three-byte day entries, so fNight needs a palette of at least
    // 1536 bytes.
    const size_t base = fNight ? 768 : 0;
    for (int i = 0; i < 256; i++)
        colours[i] = {static_cast<Uint8>(pal[base + 3 * i] * 4),
                      static_cast<Uint8>(pal[base + 3 * i + 1] * 4),
                      static_cast<Uint8>(pal[base + 3 * i + 2] * 4), 255};
    KITIMAGE k;
    k.iWidth = img.w;
    k.iHeight = img.h;
    for (int c : img.px)
    {
        k.pixels.push_back(static_cast<BYTE>(c < 0 ? 0 : c));
        k.opaque.push_back(c >= 0);
    }
    KITPNG png;
    std::string error;
    return KIT_ImageToPNG(k, colours, &png, &error) && KIT_WritePNG(path, png, &error);
}
} // namespace art
