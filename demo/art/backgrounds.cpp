// Full-screen pictures ("fbp.mkf"): menu and status backgrounds, the title picture, battle
// fields and ending pictures, on the shared landscape painter.
#include "demo/art/artnumbers.h"
#include "demo/art/artparts.h"
#include "demo/art/scenery.h"

#include <algorithm>
#include <cmath>

namespace art
{
namespace
{
// Paints the full-screen pictures as palette indexes, ramp times 16 plus brightness.
// DrawBackground picks a painter by chunk number: framed panels for the menus, Battlefield,
// EndingPicture, or one half of a 320 x 400 painting. The outdoor scenes start with Landscape,
// which covers the canvas from back to front, and their foreground is laid over it, so the order
// of drawing decides what hides what. Variation comes from hash and noise functions fed with fixed
// seeds rather than from stored state. Silhouette and TextBlocks are helpers for figures and
// emblem letters.
double Smooth(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

ARTIMG Battlefield(int kind)
{
    ARTIMG img(320, 200);
    SCENERY s{kSky, kSky, 6, 12, kind == 2 ? kStone : kLeaf, 50 + kind, false, -1, false};
    // The ruins swap the day sky for a dark one. There is no lake, sun or moon in any battle
    // field, so the landscape fills all 200 rows and the ground then replaces those from 84 down.
    if (kind == 2) s.sky0 = kInk, s.sky1 = kViolet, s.skyB0 = 3, s.skyB1 = 8;
    Landscape(img, s, 96);
    if (kind == 1)
        for (int k = 0; k < 12; k++)
        {
            // A wall of trees behind the clearing.
            const double x = k * 30 + Hash01(k, 0, 3) * 14;
            // Trunks reach down to row 89, while the ground painted next starts at row 84 and so
            // covers their feet.
            FillRect(img, static_cast<int>(x) - 3, 40, 7, 50, C(kWood, 3));
            ShadeEllipse(img, x, 40 + Hash01(k, 1, 3) * 16, 22, 26, kLeaf, 2, 8);
        }
    // Ground plane: texture that grows coarser towards the viewer.
    for (int y = 84; y < 200; y++)
    {
        // Depth runs from 0 at row 84 to about 0.99 at row 199. It stretches the noise cells from
        // 10 x 3 pixels at the far edge to about 60 x 23 at the near one, which gives the
        // perspective.
        const double d = (y - 84) / 116.0;
        for (int x = 0; x < 320; x++)
        {
            const double n = SmoothNoise(x / (10 + 50 * d), y / (3 + 20 * d), 70 + kind);
            int c;
            if (kind == 2)
            {
                // The exponent below 1 makes the courses of paving grow towards the viewer: of the
                // 14, the first is about 3 rows high and the last about 12.
                const int row = static_cast<int>(std::pow(d, 0.7) * 14);
                const double w = 16 + 40 * d;
                // Odd courses are shifted by half a stone. A line is also mortar when the next
                // line down belongs to another course; looking down rather than up keeps the base
                // of the power positive, since y - 85 would be -1 on the first row and give NaN.
                const bool mortar = std::fmod(x + (row % 2) * w / 2 + 1000, w) < 1.2 ||
                                    static_cast<int>(std::pow((y - 83) / 116.0, 0.7) * 14) != row;
                c = C(kStone, mortar ? 3 : static_cast<int>(5 + d * 4 + n * 2));
            }
            else
            {
                const int ramp = kind == 0 ? kGreen : kGreen;
                c = C(ramp, static_cast<int>((kind == 0 ? 5 : 3) + d * 5 + n * 3 + Bayer(x, y)));
                // The path starts 10 pixels to each side of x = 150 at the far edge and drifts
                // right as it widens: by row 199 its centre has moved about 103 pixels, apart from
                // the sine's sway, and it reaches nearly 40 to each side.
                if (kind == 1 && std::fabs(x - 150 - (y - 84) * 0.9 - std::sin(y / 14.0) * 10) < 10 + 30 * d)
                    c = C(kWood, static_cast<int>(6 + d * 3 + n * 2));
            }
            img.Put(x, y, c);
        }
    }
    // Tufts and flowers, larger nearer the bottom.
    for (int k = 0; k < 160 && kind != 2; k++)
    {
        const int x = static_cast<int>(Hash01(k, 0, 90 + kind) * 320),
                  y = 88 + static_cast<int>(Hash01(k, 1, 90 + kind) * 110);
        // Integer division gives the height in steps: 2 pixels at row 88, 6 at row 197.
        const int h = 2 + (y - 84) / 25;
        const int c = C(kGreen, 11 + k % 3);
        DrawLine(img, x, y, x - 1, y - h, c);
        DrawLine(img, x + 1, y, x + 2, y - h, c);
        if (kind == 0 && k % 9 == 0) FillEllipse(img, x + 0.5, y - h, 1.5, 1.5, C(k % 2 ? kPink : kGold, 13));
    }
    for (int k = 0; k < 4 && kind == 2; k++)
    {
        // Four pillars, at x = 18, 106, 194 and 282. They are drawn after the ground because their
        // feet, down to row 95, stand on the paving; the bright left strip and dark right strip
        // match light from the left.
        const int x = 18 + k * 88;
        FillRect(img, x, 36, 20, 60, C(kStone, 7));
        FillRect(img, x, 36, 7, 60, C(kStone, 10));
        FillRect(img, x + 16, 36, 4, 60, C(kStone, 5));
        FillRect(img, x - 4, 30, 28, 7, C(kStone, 11));
        FillRect(img, x + 6, 60, 4, 10, C(kLeaf, 6));
    }
    return img;
}

ARTIMG MenuFrame(int ramp)
{
    ARTIMG img(320, 200);
    GradientRect(img, 0, 0, 320, 200, ramp, 7, 3);
    // Mottles the gradient by lifting scattered pixels one brightness step. The mask keeps only
    // the brightness of the pixel already there, so the gradient must be painted first.
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (SmoothNoise(x / 25.0, y / 8.0, ramp) > 0.72 && Bayer(x, y) < 0.5)
                img.Put(x, y, C(ramp, (img.Get(x, y) & 15) + 1));
    // Three nested one-pixel frames, the middle one brighter so that the border looks raised. The
    // far sides mirror the near ones: 316 = 319 - 3 and 196 = 199 - 3, each moving inwards with k.
    for (int k = 0; k < 3; k++)
    {
        const int c = k == 1 ? C(kGold, 11) : C(kGold, 6);
        for (int x = 3 + k; x < 317 - k; x++) img.Put(x, 3 + k, c), img.Put(x, 196 - k, c);
        for (int y = 3 + k; y < 197 - k; y++) img.Put(3 + k, y, c), img.Put(316 - k, y, c);
    }
    // Cloud scrolls in the corners.
    for (int cx : {14, 305})
        for (int cy : {14, 185})
        {
            // The radius grows with the angle, to about 7.6 pixels, which draws a spiral. The
            // centres lie 14 pixels from the edges, clear of the frame lines.
            for (double a = 0; a < 5.5; a += 0.1)
                img.Put(static_cast<int>(cx + std::cos(a) * a * 1.4),
                        static_cast<int>(cy + std::sin(a) * a * 1.4), C(kGold, 12));
        }
    return img;
}

// A recessed panel with a bevelled gold edge.
void Plate(ARTIMG& img, int x, int y, int w, int h, int ramp, int b)
{
    // Each fill leaves a sliver of the one before: a dark line at the top and left, a bright one
    // at the right and bottom, then a middle ring around the panel. That shading makes it look
    // sunken. Width and height must exceed 4 for any panel to remain.
    FillRect(img, x, y, w, h, C(kGold, 6));
    FillRect(img, x + 1, y + 1, w - 1, h - 1, C(kGold, 11));
    FillRect(img, x + 1, y + 1, w - 2, h - 2, C(kGold, 8));
    GradientRect(img, x + 2, y + 2, w - 4, h - 4, ramp, b + 1, b - 1);
}

// The title: a 320 x 400 landscape whose lower half is shown first, then the view pans up.
ARTIMG TitleScenery()
{
    // The sun's centre at row 226 falls in the lower half, but its halo of 38 pixels reaches up to
    // row 188, across the cut at 200. Cutting both halves from the same painting keeps that seam
    // invisible when the view pans.
    ARTIMG img(320, 400);
    Landscape(img, {kViolet, kFire, 4, 12, kInk, 5, false, 226, true, kPink}, 300);
    return img;
}

ARTIMG EndingPicture(int n)
{
    ARTIMG img(320, 200);
    // The remainders of k vary the pictures without a table. For chunk 60, k is 1: a sunset sky
    // with the sun at row 110, two people, no lake and a horizon at row 130.
    const int k = n - kFbpFirstEnding;
    SCENERY sc{kSky,       kSky, 5.0 + (k % 4), 12, (k % 3 == 0) ? kInk : kLeaf, 80 + k,
               k % 5 == 0, -1,   k % 2 == 0};
    if (k % 4 == 1) sc.sky1 = kFire, sc.sunY = 110, sc.cloudRamp = kPink;
    const int people = k % 4 == 3 ? 0 : 1 + k % 3;
    // With people in the picture the ridge takes the foreground, so the mountains run down to it
    // instead of a lake.
    if (people) sc.lake = false;
    Landscape(img, sc, 120 + (k % 3) * 10);
    if (people)
    {
        // A near ridge with the party on it, on their way home.
        for (int x = 0; x < 320; x++)
        {
            const int top = static_cast<int>(168 + (SmoothNoise(x / 70.0, 0.5, 90 + k) - 0.5) * 30);
            for (int y = top; y < 200; y++) img.Put(x, y, C(kInk, 1 + (y - top < 2 ? 1 : 0)));
        }
        // The start lies between 70 and 209, so even a third figure, 60 pixels further on, stays
        // inside the picture.
        const double x0 = 70 + (k * 37) % 140;
        for (int p = 0; p < people; p++)
        {
            const double x = x0 + p * 30;
            // This must stay the same formula as the ridge's top edge above, or the figures would
            // float or sink. The 2 pixels added below bury the feet slightly, so no gap shows on a
            // slope.
            const int top = static_cast<int>(168 + (SmoothNoise(x / 70.0, 0.5, 90 + k) - 0.5) * 30);
            Silhouette(img, x, top + 2, 1.3 - p * 0.08, C(kInk, 1), p);
        }
    }
    if (k % 3 == 2)
        for (int b = 0; b < 5; b++)
        {
            const double x = 40 + b * 30 + k * 7, y = 40 + b * 8;
            DrawLine(img, x - 6, y - 3, x, y, C(kInk, 2), 1.2);
            DrawLine(img, x, y, x + 6, y - 3, C(kInk, 2), 1.2);
        }
    return img;
}
} // namespace

// A layered landscape over a picture: sky, sun or moon, clouds, three mountain ranges paler
// with distance, mist, and a lake mirroring it all below the waterline.
void Landscape(ARTIMG& img, const SCENERY& s, int horizon)
{
    // First row of water, or the picture's height when there is no lake; sky and mountains stop
    // there. The horizon must be above 0, because the sky divides by it.
    const int water = s.lake ? horizon + 14 : img.h;
    for (int y = 0; y < water; y++)
    {
        const double t = std::clamp(static_cast<double>(y) / horizon, 0.0, 1.0);
        const double b = s.skyB0 + (s.skyB1 - s.skyB0) * t;
        for (int x = 0; x < img.w; x++)
        {
            // The two sky ramps are mixed by dithering: purely the upper one down to 35% of the
            // way to the horizon, purely the lower one from 85%. Brightness uses a shifted dither
            // position so that the two patterns don't coincide.
            const int ramp = Smooth((t - 0.35) / 0.5) > Bayer(x, y) ? s.sky1 : s.sky0;
            img.Put(x, y, C(ramp, static_cast<int>(std::floor(b + Bayer(x + 1, y + 2)))));
        }
    }
    if (s.moon)
    {
        // Stars come before the moon so that its disc covers them, and before clouds and
        // mountains, which hide the low ones.
        for (int k = 0; k < 60; k++)
            img.Put(static_cast<int>(Hash01(k, 0, s.seed) * img.w),
                    static_cast<int>(Hash01(k, 1, s.seed) * horizon * 0.8), C(kGrey, 9 + k % 7));
        FillEllipse(img, 250, 40, 14, 14, C(kCream, 14));
        FillEllipse(img, 245, 37, 4, 3, C(kCream, 12));
        FillEllipse(img, 254, 45, 3, 2, C(kCream, 12));
    }
    if (s.sunY >= 0)
    {
        // A negative sunY means no sun. The columns 160 to 259 hold the whole halo around x = 210;
        // its dithered pixels thin out from about 55% at the disc's edge to almost none at 38
        // pixels.
        for (int y = static_cast<int>(s.sunY) - 40; y < s.sunY + 40; y++)
            for (int x = 160; x < 260; x++)
            {
                const double d = std::hypot(x - 210, y - s.sunY);
                if (d < 16)
                    img.Put(x, y, C(kFire, d < 12 ? 15 : 11));
                else if (d < 38 && Bayer(x, y) < (38 - d) / 40)
                    img.Put(x, y, C(kFire, 9));
            }
    }
    // Clouds: clusters of puffs, lit from above.
    for (int k = 0; k < 6; k++)
    {
        const double cx = Hash01(k, 3, s.seed) * img.w, cy = 18 + Hash01(k, 4, s.seed) * (horizon - 80);
        const int puffs = 4 + static_cast<int>(Hash01(k, 5, s.seed) * 4);
        for (int p = 0; p < puffs; p++)
        {
            const double px = cx + (p - puffs / 2.0) * 11 + Hash01(k, p, s.seed + 1) * 6;
            // Puffs near the middle of a cluster get the larger radii: with 4 puffs, the first
            // ranges from 6 to 9.5, the third from 6 to 13. Larger ones are also centred higher,
            // which rounds the top of the cloud.
            const double r = 6 + Hash01(k, p, s.seed + 2) * 7 * (1 - std::fabs(p - puffs / 2.0) / puffs);
            const double py = cy - r * 0.4;
            for (int y = static_cast<int>(py - r); y <= py + r; y++)
                for (int x = static_cast<int>(px - r); x <= px + r; x++)
                {
                    const double dx = (x - px) / r, dy = (y - py) / r;
                    // Cutting everything more than 3 rows below the cluster's centre line gives
                    // the puffs a common flat base.
                    if (dx * dx + dy * dy > 1 || y > cy + 3) continue;
                    img.Put(x, y, C(s.cloudRamp, static_cast<int>(13 - (dy + 1) * 2.2 + Bayer(x, y))));
                }
        }
    }
    // Mountain ranges, far to near: each lower on the screen and darker; the lit side of each
    // slope faces the light on the left.
    for (int layer = 0; layer < 3; layer++)
    {
        // For a horizon at 96 the three ranges have their bases at rows 52, 70 and 88 and rise at
        // most 46, 34 and 22 rows, so the nearer ones leave the far peaks visible.
        const double base = horizon - 44 + layer * 18, amp = 46 - layer * 12;
        auto height = [&](double xx)
        {
            return SmoothNoise(xx / (80.0 - layer * 20), layer * 3.0, s.seed + layer) * 0.75 +
                   SmoothNoise(xx / 22.0, layer * 5.0, s.seed + 9 + layer) * 0.25;
        };
        for (int x = 0; x < img.w; x++)
        {
            const double n = height(x);
            auto broad = [&](double xx)
            { return SmoothNoise(xx / (80.0 - layer * 20), layer * 3.0, s.seed + layer); };
            // The slope is taken from the broad noise alone; the fine noise would make the shading
            // flicker from column to column. It is positive where the ground rises to the right,
            // which is the side facing the light.
            const double slope = broad(x + 4) - broad(x - 4);
            const int top = static_cast<int>(base - n * amp);
            for (int y = std::max(0, top); y < water; y++)
            {
                const double depth = (y - top) / 60.0;
                const double lit = std::tanh(slope * 25) * 1.6 * std::max(0.0, 1 - (y - top) / 28.0);
                // Brightness falls with nearness and with depth below the crest, and the slope's
                // light fades out over 28 rows. The floor of 1 used below keeps the deep rows from
                // dropping further.
                double b = 10.5 - layer * 3.2 - depth * 2 + lit + Bayer(x, y) * 0.9;
                // Snow lies only on the farthest range and only where it is high: a height of 0.8
                // gets 7 rows, 0.55 or less gets none.
                if (layer == 0 && y - top < 2 + n * 6 && n > 0.55) b = 14;
                img.Put(x, y, C(s.mountainRamp, static_cast<int>(std::max(1.0, b))));
            }
        }
    }
    if (s.lake)
        for (int y = water; y < img.h; y++)
        {
            // The first water row copies the row just above it and later rows look further up, so
            // only finished scenery is read, not water. The clamp repeats row 0 if the lake is
            // deeper than the scene above it.
            const int mirror = std::max(0, 2 * water - y - 1);
            // One shift for the whole row makes the ripple; it is nothing at the shore and reaches
            // about 3 pixels 55 rows below it.
            const int shift = static_cast<int>(std::sin(y * 0.8) * (y - water) * 0.06);
            for (int x = 0; x < img.w; x++)
            {
                int c = img.Get(std::clamp(x + shift, 0, img.w - 1), mirror);
                c = C(c >> 4, (c & 15) - 3);
                if (Hash01(x / 10, y, s.seed) > 0.97 && (y & 1)) c = C(kSky, 10);
                // The sun's path of glitter on the water.
                const double half = 8 + (y - water) * 0.35;
                // The path is centred on the sun's fixed column and widens downwards. The
                // threshold rises from 0.55 in the middle to 0.95 at the edges, so the glitter
                // thins out sideways.
                if (s.sunY >= 0 && std::fabs(x - 210) < half &&
                    Hash01(x / 4, y, s.seed + 5) > 0.55 + std::fabs(x - 210) / half * 0.4)
                    c = C(kFire, 10 + (y & 1));
                img.Put(x, y, c);
            }
        }
}

// x is the figure's middle and y its feet; the head's knot ends about 39 * s above them. Kind 1
// gets long hair and a shifted knot, kind 2 a staff, any other the plain figure. One colour
// throughout lets the overlapping shapes merge.
void Silhouette(ARTIMG& img, double x, double y, double s, int c, int kind)
{
    // A person seen from behind on a ridge: head with a knot, shoulders, a robe flaring down.
    FillEllipse(img, x, y - 31 * s, 4.5 * s, 5 * s, c);
    FillEllipse(img, x + (kind == 1 ? 2 : 0) * s, y - 37 * s, 2.2 * s, 2 * s, c);
    if (kind == 1)
        FillPolygon(img,
                    {{x - 4 * s, y - 32 * s},
                     {x + 5 * s, y - 32 * s},
                     {x + 6 * s, y - 18 * s},
                     {x - 5 * s, y - 18 * s}},
                    c);
    FillPolygon(img, {{x - 7 * s, y - 25 * s}, {x + 7 * s, y - 25 * s}, {x + 10 * s, y}, {x - 10 * s, y}}, c);
    if (kind == 2) DrawLine(img, x + 9 * s, y, x + 12 * s, y - 40 * s, c, 1.2 * s);
}

ARTIMG TextBlocks(const char* text, int ramp, int scale)
{
    // A 5 x 7 block font for the emblem letters.
    static const char* const letters[26][7] = {
        {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},
        {},
        {},
        {},
        {},
        {},
        {},
        {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},
        {},
        {},
        {},
        {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"},
        {},
        {},
        {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "},
        {},
        {},
        {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"},
        {},
        {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "},
        {},
        {},
        {},
        {},
        {},
        {}};
    const int n = static_cast<int>(strlen(text));
    ARTIMG img(n * 6 * scale, 8 * scale);
    for (int i = 0; i < n; i++)
    {
        const int li = text[i] - 'A';
        // Only A, H, L, O, R and T have shapes. The empty entries hold null pointers and are
        // skipped like characters outside A to Z, but they still take up a 6 x 8 cell, so the
        // width depends on the text's length alone.
        if (li < 0 || li >= 26 || letters[li][0] == nullptr) continue;
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 5; x++)
                if (letters[li][y][x] == '#')
                    FillRect(img, (i * 6 + x) * scale, y * scale, scale, scale, C(ramp, 15 - y));
    }
    return img;
}

// Numbers without a picture of their own still get one: 8 to 58 repeat the three battle fields by
// remainder, so 9 shows the meadow.
ARTIMG DrawBackground(int iFbp)
{
    switch (iFbp)
    {
        case kFbpStatus:
        {
            // Labels down the left, the portrait in an arch, and an inset for each equipment slot.
            ARTIMG img = MenuFrame(kWood);
            Plate(img, 8, 4, 70, 190, kWood, 4);
            for (int i = 0; i < 4; i++) DrawLine(img, 12, 51 + 22 * i, 72, 51 + 22 * i, C(kWood, 7));
            for (int i = 0; i < 4; i++) DrawLine(img, 12, 135 + 20 * i, 72, 135 + 20 * i, C(kWood, 7));
            // Each step of 0.02 advances a * 50 by about one, and one step in three is drawn,
            // which dots the ellipse.
            for (double a = 0; a < 6.28; a += 0.02)
                if (static_cast<int>(a * 50) % 3 == 0)
                    img.Put(static_cast<int>(212 + std::cos(a) * 78),
                            static_cast<int>(100 + std::sin(a) * 62), C(kGold, 9));
            Plate(img, 106, 26, 72, 80, kInk, 3);
            const int pos[6][2] = {{190, 0}, {248, 40}, {252, 102}, {202, 134}, {142, 142}, {82, 126}};
            // Each inset starts 3 pixels outside its slot position. The first slot's y of 0 would
            // put it at -3, so the maximum holds it at row 4.
            for (const auto& q : pos) Plate(img, q[0] - 3, std::max(4, q[1] - 3), 40, 36, kInk, 2);
            return img;
        }
        case kFbpEquip:
        {
            ARTIMG img = MenuFrame(kInk);
            Plate(img, 9, 8, 48, 44, kInk, 2);
            for (int k = 0; k < 6; k++) Plate(img, 122, 7 + 22 * k, 112, 20, kWood, 4);
            for (int k = 0; k < 5; k++) Plate(img, 238, 9 + 22 * k, 70, 18, kWood, 4);
            return img;
        }
        case kFbpOpeningMenu:
        {
            ARTIMG img(320, 200);
            Landscape(img, {kInk, kBlue, 2, 6, kInk, 17, true, -1, true, kInk}, 130);
            // A pine on a rock in the foreground frames the menu.
            FillPolygon(img, {{0, 200}, {0, 150}, {30, 140}, {70, 160}, {90, 200}}, C(kInk, 1));
            DrawLine(img, 36, 146, 46, 50, C(kInk, 1), 4);
            for (int k = 0; k < 6; k++)
            {
                // Branches widen from 18 to 53 pixels on each side going down and alternate around
                // the trunk, to x = 36 and 54.
                const double y = 58 + k * 15, w = 18 + k * 7, cx = 44 + (k % 2 ? 10 : -8);
                FillPolygon(img,
                            {{cx - w, y + 6},
                             {cx - w * 0.4, y - 6},
                             {cx + w * 0.5, y - 7},
                             {cx + w, y + 5},
                             {cx, y + 9}},
                            C(kInk, 1));
                DrawLine(img, cx - w * 0.4, y - 5, cx + w * 0.5, y - 6, C(kLeaf, 2));
            }
            return img;
        }
        case kFbpTitleUpper:
            return Crop(TitleScenery(), 0, 0, 320, 200);
        case kFbpTitleLower:
            return Crop(TitleScenery(), 0, 200, 320, 200);
        case kFbpFieldMeadow:
            return Battlefield(0);
        case kFbpFieldForest:
            return Battlefield(1);
        case kFbpFieldCave:
            return Battlefield(2);
    }
    if (iFbp == 69 || iFbp == 70)
    {
        // Chunks 69 and 70 are the halves of one tall picture, painted on first use and kept.
        // Initialisation of a local static is thread-safe, which matters because the two may be
        // requested from different threads.
        static const ARTIMG pair = []
        {
            ARTIMG img(320, 400);
            Landscape(img, {kFire, kClay, 6, 12, kWood, 29, false, 280, true, kPink}, 320);
            return img;
        }();
        return Crop(pair, 0, iFbp == 69 ? 0 : 200, 320, 200);
    }
    if (iFbp >= kFbpFirstEnding && iFbp < kFbpCount) return EndingPicture(iFbp);
    return Battlefield(iFbp % 3);
}
} // namespace art
