// The programs' desktop icon: the hero's face before the mountains of the demo's own world, on a
// round badge, in the main palette.
#include "demo/art/art.h"
#include "demo/art/artnumbers.h"
#include "demo/art/artparts.h"

#include <cmath>

namespace art
{
namespace
{
constexpr int kIconSize = 64;

ARTIMG DrawIcon()
{
    ARTIMG img(kIconSize, kIconSize);
    const double c = kIconSize / 2.0, r = c - 1.5;
    // Dusk sky, a low sun, two mountain ranges and a green meadow.
    GradientRect(img, 0, 0, kIconSize, 40, kSky, 6, 13);
    FillEllipse(img, 11, 17, 6, 6, C(kFire, 14));
    FillEllipse(img, 11, 17, 4, 4, C(kCream, 15));
    FillPolygon(img, {{0, 40}, {0, 26}, {10, 18}, {20, 27}, {30, 15}, {44, 30}, {64, 22}, {64, 40}},
                C(kStone, 9));
    FillPolygon(img, {{0, 40}, {0, 33}, {14, 27}, {26, 34}, {40, 26}, {54, 33}, {64, 29}, {64, 40}},
                C(kLeaf, 6));
    GradientRect(img, 0, 40, kIconSize, kIconSize - 40, kGreen, 9, 5);
    // The hero from the chest up, standing in front.
    const ARTIMG face = DrawFace(kRgmHero);
    Blit(img, face, (kIconSize - face.w) / 2, kIconSize - face.h + 6);
    // The badge: a disc with a gold rim.
    for (int y = 0; y < kIconSize; y++)
        for (int x = 0; x < kIconSize; x++)
        {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
            if (d > r)
                img.Put(x, y, kClear);
            else if (d > r - 2)
                img.Put(x, y, C(kGold, y < c ? 13 : 9));
        }
    Outline(img, C(kInk, 1));
    return img;
}
} // namespace
} // namespace art

KITBYTES DEMO_DrawIconRGBA(int iSize)
{
    using namespace art;
    const ARTIMG icon = DrawIcon();
    const KITBYTES pal = BuildPalette(kPalMain);
    // Each output pixel averages the icon's pixels it covers (alpha-weighted), so sizes below the
    // drawing stay smooth and whole multiples stay sharp.
    KITBYTES out(static_cast<size_t>(iSize) * iSize * 4, 0);
    const int sub = 4; // samples per output pixel and axis
    for (int y = 0; y < iSize; y++)
        for (int x = 0; x < iSize; x++)
        {
            double rgb[3] = {0, 0, 0}, alpha = 0;
            for (int sy = 0; sy < sub; sy++)
                for (int sx = 0; sx < sub; sx++)
                {
                    const int ix = ((x * sub + sx) * icon.w) / (iSize * sub);
                    const int iy = ((y * sub + sy) * icon.h) / (iSize * sub);
                    const int p = icon.Get(ix, iy);
                    if (p < 0) continue;
                    for (int k = 0; k < 3; k++) rgb[k] += pal[3 * p + k] * 255.0 / 63.0;
                    alpha += 1;
                }
            BYTE* o = &out[(static_cast<size_t>(y) * iSize + x) * 4];
            if (alpha == 0) continue;
            for (int k = 0; k < 3; k++) o[k] = static_cast<BYTE>(std::lround(rgb[k] / alpha));
            o[3] = static_cast<BYTE>(std::lround(255.0 * alpha / (sub * sub)));
        }
    return out;
}
