// Interface pieces, effects, item pictures, full-screen backgrounds and movie frames.
#include "demo/art/artnumbers.h"
#include "demo/art/artparts.h"

#include <algorithm>

namespace art
{
namespace
{
// ---- interface

// A framed box of 3 x 3 pieces (16 | 16 | 16 wide, 16 | 18 | 16 high), cut into nine frames.
std::vector<ARTIMG> BoxPieces(int style)
{
    // Style 0 is the wooden box with gold trim and style 1 the dark one with sky-blue trim. DrawUI
    // appends both sets one after the other, so style 0 takes frames 0-8 and style 1 frames 9-17.
    const int fillRamp = style == 0 ? kWood : kInk;
    const int trim = style == 0 ? C(kGold, 11) : C(kSky, 10);
    ARTIMG img(48, 50);
    for (int y = 0; y < 50; y++)
        for (int x = 0; x < 48; x++)
        {
            // Wood grain (style 0) or a quiet night-blue weave (style 1); the noise is periodic
            // in the piece size so that repeated middle pieces join without seams.
            const double g = style == 0 ? std::sin((y % 18) * 0.9 + std::sin((x % 16) * 0.4) * 1.5) : 0;
            const double n = Hash01(x % 16, y % 18, 5 + style);
            // The noise lifts about 15% of the pixels by a step and lowers about 10%. Wood
            // therefore stays within 6 to 9 (7 plus grain plus speckle at most), while style 1 has
            // no grain term and stays within 4 to 6.
            int b = (style == 0 ? 7 : 5) + (g > 0.6 ? 1 : 0) + (n > 0.85 ? 1 : 0) - (n < 0.1 ? 1 : 0);
            img.Put(x, y, C(fillRamp, b));
        }
    // The horizontal edges go down first and the vertical ones then overwrite them where they
    // cross. The light trim and highlight lie at the top and left, the darker steps at the bottom
    // and right, which makes the box look raised.
    for (int x = 0; x < 48; x++)
    {
        img.Put(x, 0, C(kInk, 1)), img.Put(x, 49, C(kInk, 1));
        img.Put(x, 1, trim), img.Put(x, 48, C(style == 0 ? kGold : kSky, 6));
        img.Put(x, 2, C(fillRamp, 11)), img.Put(x, 47, C(fillRamp, 3));
        img.Put(x, 3, C(kInk, 2)), img.Put(x, 4, C(fillRamp, 4));
    }
    for (int y = 0; y < 50; y++)
    {
        img.Put(0, y, C(kInk, 1)), img.Put(47, y, C(kInk, 1));
        img.Put(1, y, trim), img.Put(46, y, C(style == 0 ? kGold : kSky, 6));
        img.Put(2, y, C(fillRamp, 11)), img.Put(45, y, C(fillRamp, 3));
        // The inner shadow columns skip the top and bottom three rows; without the test they would
        // cut through the trim and highlight lines drawn above.
        if (y > 2 && y < 47) img.Put(3, y, C(kInk, 2)), img.Put(4, y, C(fillRamp, 4));
    }
    // Corner studs; the outermost corner pixels are cut round.
    for (int cx : {4, 43})
        for (int cy : {4, 45}) ShadeEllipse(img, cx + 0.5, cy + 0.5, 3, 3, style == 0 ? kGold : kSky, 6, 14);
    // This has to follow the edges and the studs, since it erases pixels that the edge loops have
    // already painted.
    for (int cx : {0, 47})
        for (int cy : {0, 49}) img.Put(cx, cy, kClear);
    std::vector<ARTIMG> out;
    // The heights add up to the 50 rows of the picture: 0-15, 16-33 and 34-49. Pieces are pushed
    // row by row, so piece 3 * r + c is row r, column c: 0 is the top left corner, 4 the centre, 8
    // the bottom right corner. The single-line box in DrawUI depends on this order.
    const int xs[3] = {0, 16, 32}, ys[3] = {0, 16, 34}, hs[3] = {16, 18, 16};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) out.push_back(Crop(img, xs[c], ys[r], 16, hs[r]));
    return out;
}

// Each digit is seven strings of exactly five characters. Glyph reads five characters from each
// row without checking the length, so a shorter row would be read past its end.
const char* const g_rgszDigits[10][7] = {
    {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "},
    {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
    {" ### ", "#   #", "    #", "  ## ", " #   ", "#    ", "#####"},
    {" ### ", "#   #", "    #", "  ## ", "    #", "#   #", " ### "},
    {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "},
    {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "},
    {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "},
    {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "},
    {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "},
    {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "},
};

// Draws a 5 x 7 pattern with a drop shadow one pixel right and down, which is why the picture is 6
// x 8. The face fades from step 15 in the top row to 9 in the bottom row.
ARTIMG Glyph(const char* const rows[7], int ramp)
{
    ARTIMG img(6, 8);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 5; x++)
            if (rows[y][x] == '#')
            {
                // The shadow lands on a pixel that the scan reaches later, one row down and one
                // column right. If that pixel belongs to the glyph too, its face overwrites the
                // shadow, so strokes are not broken up by the shadows of their neighbours.
                img.Put(x + 1, y + 1, C(ramp, 3));
                img.Put(x, y, C(ramp, 15 - y));
            }
    return img;
}

// Two shaded discs, the inner one brighter, form the coin. The symbol is drawn in the darkest and
// brightest steps of the same ramp, so changing the ramp recolours the whole button. Any symbol
// other than 0, 1 or 2 gives the pouch.
ARTIMG Medallion(int ramp, int symbol)
{
    ARTIMG img(26, 26);
    ShadeEllipse(img, 13, 13, 12, 12, ramp, 3, 10);
    ShadeEllipse(img, 13, 13, 9, 9, ramp, 6, 13);
    const int ink = C(ramp, 2), hi = C(ramp, 15);
    switch (symbol)
    {
        case 0: // sword
            DrawLine(img, 7, 19, 18, 8, hi, 2);
            DrawLine(img, 6, 14, 12, 20, ink, 2);
            DrawLine(img, 5, 21, 8, 18, ink, 2);
            break;
        case 1: // flame
            FillPolygon(img, {{13, 5}, {18, 14}, {16, 20}, {10, 20}, {8, 14}}, hi);
            FillPolygon(img, {{13, 11}, {15, 17}, {11, 17}}, ink);
            break;
        case 2: // two joined stars
            for (int k = 0; k < 2; k++)
            {
                // The stars are centred on (9, 11) and (17, 15); the ink line after the loop runs
                // between exactly these two points, so the three have to move together.
                const double cx = 9 + k * 8, cy = 11 + k * 4;
                DrawLine(img, cx - 4, cy, cx + 4, cy, hi, 1.5);
                DrawLine(img, cx, cy - 4, cx, cy + 4, hi, 1.5);
            }
            DrawLine(img, 9, 11, 17, 15, ink);
            break;
        default: // pouch
            ShadeEllipse(img, 13, 15, 6, 5, ramp, 12, 15);
            FillRect(img, 11, 7, 5, 3, hi);
            DrawLine(img, 10, 10, 16, 10, ink);
            break;
    }
    Outline(img, C(kInk, 1));
    return img;
}

// A triangle pointing down, with its flat side along the top row and its tip at the middle of the
// bottom. The highlight follows the left slope.
ARTIMG Arrow(int w, int h, int c, int hi)
{
    ARTIMG img(w, h);
    FillPolygon(img, {{0, 0}, {static_cast<double>(w), 0}, {w / 2.0, static_cast<double>(h)}}, c);
    DrawLine(img, 1, 0, w / 2.0, h - 1, hi);
    return img;
}
} // namespace

// Builds the interface frames in a fixed order. The numbers in the comments are positions in the
// returned list, so a frame added or dropped in the middle renumbers every frame behind it.
std::vector<ARTIMG> DrawUI()
{
    std::vector<ARTIMG> f;
    for (int style = 0; style < 2; style++)
        for (ARTIMG& p : BoxPieces(style)) f.push_back(p);
    // 18: information panel.
    ARTIMG panel(75, 35);
    // The dark fill is one pixel larger on each side than the gradient above it and stays visible
    // as a thin inner line. The border loops start at 1 and stop before the last pixel, so the
    // four corner pixels are left unpainted and the panel looks rounded.
    FillRect(panel, 1, 1, 73, 33, C(kInk, 4));
    GradientRect(panel, 2, 2, 71, 31, kInk, 6, 3);
    for (int x = 1; x < 74; x++) panel.Put(x, 0, C(kSky, 10)), panel.Put(x, 34, C(kSky, 5));
    for (int y = 1; y < 34; y++) panel.Put(0, y, C(kSky, 9)), panel.Put(74, y, C(kSky, 5));
    f.push_back(panel);
    for (int d = 0; d < 10; d++) f.push_back(Glyph(g_rgszDigits[d], kGold)); // 19-28
    for (int d = 0; d < 10; d++) f.push_back(Glyph(g_rgszDigits[d], kBlue)); // 29-38
    const char* const slash[7] = {"    #", "   # ", "   # ", "  #  ", " #   ", " #   ", "#    "};
    f.push_back(Glyph(slash, kGrey));   // 39
    f.push_back(Medallion(kRed, 0));    // 40 attack
    f.push_back(Medallion(kBlue, 1));   // 41 magic
    f.push_back(Medallion(kViolet, 2)); // 42 cooperative magic
    f.push_back(Medallion(kGold, 3));   // 43 miscellaneous
    // 44-46: single-line box.
    {
        std::vector<ARTIMG> p = BoxPieces(0);
        // The tall box is squeezed to 36 rows: 16 of the top pieces, 4 rows cut from the middle
        // pieces and 16 of the bottom pieces. The three bands start at rows 0, 16 and 20 and do
        // not overlap.
        ARTIMG whole(32, 36);
        Blit(whole, p[0], 0, 0), Blit(whole, p[2], 16, 0);
        Blit(whole, Crop(p[6], 0, 0, 16, 16), 0, 20), Blit(whole, Crop(p[8], 0, 0, 16, 16), 16, 20);
        Blit(whole, Crop(p[3], 0, 0, 16, 4), 0, 16), Blit(whole, Crop(p[5], 0, 0, 16, 4), 16, 16);
        ARTIMG mid(16, 36);
        Blit(mid, p[1], 0, 0), Blit(mid, Crop(p[4], 0, 0, 16, 4), 0, 16), Blit(mid, p[7], 0, 20);
        // The end pieces keep just the outer 8 columns of the corners. That still holds a whole
        // stud, which is centred at 4.5 with a radius of 3 and so ends at 7.5.
        f.push_back(Crop(whole, 0, 0, 8, 36));
        f.push_back(mid);
        f.push_back(Crop(whole, 24, 0, 8, 36));
    }
    // 47: marker between old and new values.
    {
        ARTIMG m(9, 9);
        FillPolygon(m, {{0, 2}, {5, 2}, {5, 0}, {9, 4.5}, {5, 9}, {5, 7}, {0, 7}}, C(kGold, 12));
        Outline(m, C(kInk, 1));
        f.push_back(m);
    }
    for (int r = 0; r < 6; r++) f.push_back(DrawMiniFace(r)); // 48-53
    for (int k = 0; k < 2; k++)                               // 54, 55: spare
    {
        // These two frames hold the places 54 and 55, so that the sky-blue digits start at 56.
        ARTIMG s(4, 4);
        FillRect(s, 0, 0, 4, 4, C(kGold, 10));
        f.push_back(s);
    }
    for (int d = 0; d < 10; d++) f.push_back(Glyph(g_rgszDigits[d], kSky)); // 56-65
    f.push_back(Arrow(15, 10, C(kRed, 10), C(kRed, 14)));                   // 66, 67: target cursor
    {
        // The second cursor frame is two rows taller, with its brighter arrow moved down by those
        // two rows. Where both frames are placed by their top left corner, alternating them makes
        // the arrow bob.
        ARTIMG a(15, 12);
        Blit(a, Arrow(15, 10, C(kRed, 13), C(kGrey, 15)), 0, 2);
        f.push_back(a);
    }
    {
        ARTIMG a(9, 6);
        Blit(a, Arrow(9, 6, C(kGold, 10), C(kGold, 15)), 0, 0);
        f.push_back(a);                                       // 68
        f.push_back(Arrow(9, 6, C(kGold, 13), C(kGrey, 15))); // 69
    }
    // 70: frame behind an item picture.
    ARTIMG frame(48, 44);
    // Nested fills, each covering the middle of the last, leave a gold edge and a dark wood line
    // around a 40 x 36 well. A 34 x 30 picture from DrawItem centred in it has 3 pixels to spare
    // on each side.
    FillRect(frame, 0, 0, 48, 44, C(kGold, 9));
    FillRect(frame, 1, 1, 46, 42, C(kGold, 12));
    FillRect(frame, 3, 3, 42, 38, C(kWood, 3));
    GradientRect(frame, 4, 4, 40, 36, kInk, 3, 5);
    f.push_back(frame);
    return f;
}

std::vector<ARTIMG> DrawDialogIcons()
{
    // Painted in the rotating entries 0xF9-0xFE so that they pulse while the dialog waits.
    std::vector<ARTIMG> out;
    for (int k = 0; k < 3; k++)
    {
        ARTIMG img(9, 8);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 9; x++)
            {
                // Shape 0 is a triangle pointing down, with half widths 4, 3, 2, 1, 0, 0 from the
                // integer division. The y < 6 test is needed because division truncates towards
                // zero: row 6 gives -4 / 5 = 0 and would add a stray pixel below the tip. Shape 1
                // is a diamond and shape 2 a ring.
                bool in = false;
                if (k == 0) in = y < 6 && std::abs(x - 4) <= (5 - y) * 4 / 5;
                if (k == 1) in = std::abs(x - 4) + std::abs(y - 4) <= 3;
                if (k == 2)
                    in = (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 9 &&
                         (x - 4) * (x - 4) + (y - 4) * (y - 4) >= 3;
                // The remainder runs from 0 to 5, which keeps the index within 0xF9-0xFE.
                // Neighbouring diagonals are one entry apart, so the rotation makes light travel
                // across the icon instead of blinking it as a whole.
                if (in) img.Put(x, y, 0xF9 + (x + y) % 6);
            }
        out.push_back(img);
    }
    return out;
}

std::vector<ARTIMG> DrawBattleEffects()
{
    // The weapon frames come first and the casting frames after them. Frame i of weapon effect k
    // is at 3 * k + i, and frame i of casting effect k at 3 * kWeaponEffects + 10 * k + i.
    std::vector<ARTIMG> out;
    // Weapon effects 0-4, three frames each.
    for (int k = 0; k < kWeaponEffects; k++)
        for (int i = 0; i < 3; i++)
        {
            ARTIMG img(32, 32);
            // Progress runs 1/3, 2/3, 1, so even the first frame shows part of the effect.
            const double t = (i + 1) / 3.0;
            switch (k)
            {
                case 0: // slash arc
                    // The arc is built from short spokes between radius 10 and 13. A step of 0.05
                    // radians is about 0.65 pixels at the outer end, so the spokes join up.
                    // Brightness falls from 15 where the cut starts to 11 at its far end.
                    for (double a = -1.2; a < -1.2 + 2.4 * t; a += 0.05)
                        DrawLine(img, 16 + std::cos(a) * 13, 16 + std::sin(a) * 13, 16 + std::cos(a) * 10,
                                 16 + std::sin(a) * 10, C(kGrey, 15 - static_cast<int>((a + 1.2) * 2)));
                    break;
                case 1: // thrust burst
                    // In the last frame the tip is at (28, 4) and the burst has radius 5, so it
                    // reaches past the top and right edges of the 32 x 32 picture. The drawing
                    // helpers have to accept such coordinates; the blunt star, with rays up to 18
                    // long from the centre, needs this as well.
                    DrawLine(img, 4, 28, 4 + 24 * t, 28 - 24 * t, C(kGrey, 15), 2);
                    ShadeEllipse(img, 4 + 24 * t, 28 - 24 * t, 3 + i, 3 + i, kGold, 10, 15);
                    break;
                case 2: // blunt star
                    for (int r = 0; r < 8; r++)
                    {
                        const double a = r * 0.785;
                        DrawLine(img, 16, 16, 16 + std::cos(a) * 6 * (i + 1), 16 + std::sin(a) * 6 * (i + 1),
                                 C(kFire, 10 + i));
                    }
                    break;
                case 3: // claw streaks
                    for (int s = 0; s < 3; s++)
                        DrawLine(img, 6 + s * 8, 4, 6 + s * 8 + 8 * t, 4 + 24 * t, C(kRed, 12 - s), 1.6);
                    break;
                default: // sparks
                    for (int s = 0; s < 10; s++)
                    {
                        // The hash takes the spark's number but not the frame's, so each spark
                        // keeps its direction through the three frames and just moves outwards.
                        // The radius is at most 14, which stays inside the picture.
                        const double a = Hash01(s, 0, 4) * 6.28, r = 4 + 10 * t * Hash01(s, 1, 4);
                        img.Put(static_cast<int>(16 + std::cos(a) * r),
                                static_cast<int>(16 + std::sin(a) * r), C(kSky, 15));
                    }
                    break;
            }
            out.push_back(img);
        }
    // Casting effects 0-3, ten frames each: a ring of light rising around the caster.
    const int ramps[kCastEffects] = {kRed, kSky, kGreen, kGold};
    // Over ten frames the ring widens from 10 x 4 to 22 x 8 around (24, 56). Points with a
    // positive sine are lower on the screen and thus nearer to the viewer, so they are drawn
    // brighter than the far half.
    for (int k = 0; k < kCastEffects; k++)
        for (int i = 0; i < 10; i++)
        {
            ARTIMG img(48, 64);
            const double t = i / 9.0;
            const double rx = 10 + 12 * t, ry = 4 + 4 * t;
            for (double a = 0; a < 6.28; a += 0.1)
                img.Put(static_cast<int>(24 + std::cos(a) * rx), static_cast<int>(56 + std::sin(a) * ry),
                        C(ramps[k], std::sin(a) > 0 ? 14 : 10));
            for (int s = 0; s < 12; s++)
            {
                const double x = 24 + (Hash01(s, k, 2) - 0.5) * 2 * rx;
                // Each spark starts at its own height and climbs 40 pixels over the ten frames;
                // the remainder of s * 7 staggers the group by 0 to 9 pixels.
                const double y = 58 - (Hash01(s, k, 3) * 30 + 40 * t) + std::fmod(s * 7.0, 10.0);
                // Sparks that have left the top are dropped. Without the test a y of -0.5 would
                // truncate to 0 and leave sparks stuck in the top row; the next line tests against
                // 1 for the same reason, as it draws one row higher.
                if (y > 0) img.Put(static_cast<int>(x), static_cast<int>(y), C(ramps[k], 12 + s % 4));
                if (y > 1) img.Put(static_cast<int>(x), static_cast<int>(y) - 1, C(ramps[k], 9));
            }
            out.push_back(img);
        }
    return out;
}

std::vector<ARTIMG> DrawMagic(int iEffect)
{
    // The clamp protects just the table lookup. The switch below still gets the number as passed
    // in, so an effect without a case is drawn as the default spark.
    const int n = kFireFrames[std::clamp(iEffect, 0, kFireCount - 1)];
    std::vector<ARTIMG> out;
    for (int i = 0; i < n; i++)
    {
        // Progress from 0 in the first frame to 1 in the last. A one-frame effect would divide by
        // zero here, so it is given the finished state at once.
        const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 1;
        ARTIMG img;
        switch (iEffect)
        {
            case kFireFlame:
            {
                // A pillar of flame: tongues with dark red edges, orange bodies and bright cores.
                img = ARTIMG(80, 96);
                // Growth starts at 0.15, is full a little before the middle (t = 0.47) and drops
                // to 0.55 in the last frame, where the fire dies down.
                const double grow = std::min(1.0, t * 1.8 + 0.15) * (i == n - 1 ? 0.55 : 1);
                // The layers must be drawn from dark to bright. Each is shorter (1, 0.72, 0.44 of
                // the height) and narrower (1, 0.7, 0.4 of the width) than the one before, so the
                // earlier colours remain as edges around it.
                for (int layer = 0; layer < 3; layer++)
                    for (int k = 0; k < 9; k++)
                    {
                        const double x = 40 + (Hash01(k, 0, 12) - 0.5) * 50 * (0.5 + t * 0.6);
                        const double h = (30 + 50 * Hash01(k, 1, 12)) * grow * (1 - layer * 0.28);
                        const double w = (7 + 6 * Hash01(k, 2, 12)) * (1 - layer * 0.3);
                        // Sway is the one hash that includes the frame number: tips flicker from
                        // frame to frame while position, height and width of a tongue come from
                        // fixed values and change smoothly with t.
                        const double sway = (Hash01(k, i, 3) - 0.5) * 10;
                        FillPolygon(img,
                                    {{x - w, 94},
                                     {x - w * 0.6, 94 - h * 0.5},
                                     {x + sway, 94 - h},
                                     {x + w * 0.6, 94 - h * 0.45},
                                     {x + w, 94}},
                                    C(kFire, layer == 0   ? 5
                                             : layer == 1 ? 8
                                                          : 11));
                    }
                FillEllipse(img, 40, 92, 30 * grow + 4, 4, C(kFire, 15));
                break;
            }
            case kFireIce:
                img = ARTIMG(72, 80);
                for (int s = 0; s < 7; s++)
                {
                    // Seven crystals at fixed places grow to their full height of 18 to 48 pixels
                    // in the first half of the effect. Each is drawn whole and then its left half
                    // again in a lighter step, with the same tip, which gives it a lit face.
                    const double x = 10 + s * 9, h = (18 + 30 * Hash01(s, 0, 21)) * std::min(1.0, t * 2);
                    FillPolygon(img, {{x - 5, 78}, {x + 5, 78}, {x + 1, 78 - h}}, C(kSky, 11));
                    FillPolygon(img, {{x - 5, 78}, {x, 78}, {x + 1, 78 - h}}, C(kSky, 14));
                }
                // In the second half white glints appear. Their hash includes the frame number, so
                // they jump to new places each time and seem to twinkle.
                if (i > n / 2)
                    for (int s = 0; s < 20; s++)
                        img.Put(static_cast<int>(Hash01(s, i, 5) * 72),
                                static_cast<int>(Hash01(s, i, 6) * 60), C(kGrey, 15));
                break;
            case kFireThunder:
                img = ARTIMG(48, 160);
                // The bolt shows on even frames and on the last one, so it flashes, while the glow
                // on the ground below grows in every frame.
                if (i % 2 == 0 || i == n - 1)
                {
                    double x = 24;
                    for (int y = 0; y < 156; y += 12)
                    {
                        // Each of the 13 segments starts where the last one ended, which keeps the
                        // bolt in one piece down to row 156. The bend stays within 15 pixels of
                        // the centre, and since the hash includes the frame, each flash takes a
                        // new path.
                        const double nx = 24 + (Hash01(y, i, 7) - 0.5) * 30;
                        DrawLine(img, x, y, nx, y + 12, C(kFire, 12), 3);
                        DrawLine(img, x, y, nx, y + 12, C(kGrey, 15), 1);
                        x = nx;
                    }
                }
                ShadeEllipse(img, 24, 152, 10 + i * 2, 5 + i, kFire, 9, 15);
                break;
            case kFireWind:
                img = ARTIMG(80, 80);
                for (int s = 0; s < 5; s++)
                {
                    // Five open arcs, each wider and 7 pixels higher than the last, form a funnel
                    // that turns by 6 radians, nearly a full circle, over the effect. The angle
                    // step is fixed, so at the largest radius of 34 the dots are about 2.7 pixels
                    // apart and the upper arcs look dotted.
                    const double r = 10 + s * 6;
                    for (double a = 0; a < 4.5; a += 0.08)
                    {
                        const double aa = a + t * 6 + s;
                        img.Put(static_cast<int>(40 + std::cos(aa) * r),
                                static_cast<int>(50 + std::sin(aa) * r * 0.45 - s * 7),
                                C(kGreen, 10 + (s & 3)));
                    }
                }
                break;
            case kFireHeal:
                img = ARTIMG(56, 72);
                for (int s = 0; s < 16; s++)
                {
                    const double x = 6 + Hash01(s, 0, 31) * 44;
                    // A cross rises 60 pixels during the effect and re-enters at the bottom after
                    // 68. With a hash of 0.5 it starts at row 45; at t = 1 the sum is 85, which
                    // wraps to 17 and puts it at row 53.
                    const double y = 70 - std::fmod(Hash01(s, 1, 31) * 50 + t * 60, 68);
                    const double r = 2 + (s % 3);
                    DrawLine(img, x - r, y, x + r, y, C(kGreen, 13));
                    DrawLine(img, x, y - r, x, y + r, C(kGreen, 13));
                    FillEllipse(img, x + 0.5, y + 0.5, 1.2, 1.2, C(kGrey, 15));
                }
                break;
            case kFirePoison:
                img = ARTIMG(72, 64);
                for (int s = 0; s < 9; s++)
                {
                    // The cloud spreads from 25 to 75 pixels wide while its puffs swell and drift
                    // upwards by up to 24 pixels.
                    const double x = 36 + (Hash01(s, 0, 41) - 0.5) * 50 * (0.5 + t);
                    const double y = 44 - Hash01(s, 1, 41) * 24 * t;
                    ShadeEllipse(img, x, y, 8 + 6 * t, 6 + 4 * t, kViolet, 3, 11);
                }
                break;
            case kFireRock:
                img = ARTIMG(64, 96);
                for (int s = 0; s < 5; s++)
                {
                    // Each rock starts 0.08 later than its left neighbour. The first one lands on
                    // row 84 at about t = 0.8 and is held there by the minimum below, while the
                    // fifth has just come down to row 78 in the last frame. Rocks still at -10 or
                    // above have not started and are skipped.
                    const double x = 8 + s * 12, y = -10 + (t * 1.3 - s * 0.08) * 90;
                    if (y > -10) ShadeEllipse(img, x, std::min(84.0, y), 9, 8, kStone, 3, 12);
                }
                break;
            case kFireHolyLight:
                img = ARTIMG(240, 160);
                for (int r = 0; r < 14; r++)
                {
                    // Fourteen rays fan out over the upper half circle; the 0.5 centres them, so
                    // none lies flat on the ground. They reach their full length of 150 at two
                    // thirds of the effect. The outermost ones then run past the sides of the 240
                    // pixel wide picture.
                    const double a = -3.14 * (r + 0.5) / 14;
                    const double len = 40 + 110 * std::min(1.0, t * 1.5);
                    DrawLine(img, 120, 150, 120 + std::cos(a) * len, 150 + std::sin(a) * len * 0.9,
                             C(kFire, 9 + r % 3), 2);
                }
                ShadeEllipse(img, 120, 150, 20 + 30 * t, 8 + 10 * t, kFire, 10, 15);
                break;
            default: // spark
                img = ARTIMG(40, 40);
                for (int r = 0; r < 8; r++)
                {
                    // Eight rays an eighth of a turn apart lengthen from 4 to 18 pixels and turn
                    // by one radian over the effect, while the white core shrinks from radius 4 to
                    // 1.
                    const double a = r * 0.785 + t;
                    DrawLine(img, 20, 20, 20 + std::cos(a) * (4 + 14 * t), 20 + std::sin(a) * (4 + 14 * t),
                             C(kGold, 12 + r % 3));
                }
                FillEllipse(img, 20, 20, 3 * (1 - t) + 1, 3 * (1 - t) + 1, C(kGrey, 15));
                break;
        }
        out.push_back(img);
    }
    return out;
}

// Draws an item on a 34 x 30 picture, the size that the item frame in DrawUI and the slots of the
// status screen leave room for. A number without a case gets the coin pouch.
ARTIMG DrawItem(int iItem)
{
    ARTIMG img(34, 30);
    switch (iItem)
    {
        case kBallHerb:
            for (int k = 0; k < 5; k++)
            {
                // The five blades share one root and fan from slightly left of upright (-1.9) to
                // almost flat on the right (-0.1). Each gets a darker vein over it, so the fill
                // has to come first.
                const double a = -1.9 + k * 0.45;
                const ARTPT tip{17 + std::cos(a) * 13, 26 + std::sin(a) * 22};
                FillPolygon(img, {{17, 27}, {tip.x - 3, tip.y + 6}, tip, {tip.x + 3, tip.y + 6}},
                            C(kGreen, 8 + k % 3));
                DrawLine(img, 17, 27, tip.x, tip.y, C(kLeaf, 5));
            }
            break;
        case kBallRedPotion:
        case kBallBluePotion:
        case kBallAntidote:
        {
            // The three bottles differ just in the ramp of the liquid; glass, stopper and
            // highlights are shared.
            const int ramp = iItem == kBallRedPotion ? kRed : iItem == kBallBluePotion ? kBlue : kGreen;
            ShadeEllipse(img, 17, 19, 10, 9, ramp, 4, 13);
            FillRect(img, 14, 4, 7, 8, C(kSky, 11));
            FillRect(img, 13, 2, 9, 3, C(kWood, 8));
            img.Put(13, 15, C(kGrey, 15)), img.Put(14, 14, C(kGrey, 15));
            break;
        }
        case kBallSword:
            DrawLine(img, 6, 26, 27, 5, C(kGrey, 13), 2.5);
            DrawLine(img, 8, 24, 26, 6, C(kGrey, 15));
            DrawLine(img, 6, 19, 13, 27, C(kGold, 10), 2.5);
            DrawLine(img, 3, 29, 8, 24, C(kWood, 5), 2.5);
            break;
        case kBallStaff:
            DrawLine(img, 6, 28, 26, 6, C(kWood, 8), 2.5);
            ShadeEllipse(img, 26, 6, 4, 4, kSky, 8, 15);
            break;
        case kBallDagger:
            DrawLine(img, 10, 22, 24, 8, C(kGrey, 14), 2.5);
            DrawLine(img, 7, 18, 14, 25, C(kGold, 9), 2);
            DrawLine(img, 5, 27, 10, 22, C(kRed, 6), 2.5);
            break;
        case kBallRobe:
            FillPolygon(img, {{9, 4}, {25, 4}, {31, 12}, {27, 14}, {26, 28}, {8, 28}, {7, 14}, {3, 12}},
                        C(kBlue, 8));
            FillPolygon(img, {{14, 4}, {20, 4}, {17, 12}}, C(kCream, 13));
            DrawLine(img, 8, 18, 26, 18, C(kRed, 9), 2);
            break;
        case kBallHeadband:
            FillEllipse(img, 17, 16, 14, 7, C(kRed, 8));
            // Filling with the clear colour punches a hole through the solid ellipse and leaves a
            // band. It must come before the loose ends, or it could erase parts of them. The key's
            // ring is made the same way.
            FillEllipse(img, 17, 16, 11, 4.5, kClear);
            DrawLine(img, 28, 18, 32, 26, C(kRed, 9), 2);
            DrawLine(img, 27, 19, 29, 28, C(kRed, 7), 2);
            break;
        case kBallBoots:
            FillPolygon(img, {{6, 4}, {14, 4}, {14, 20}, {20, 24}, {20, 28}, {4, 28}}, C(kWood, 7));
            FillPolygon(img, {{18, 4}, {26, 4}, {26, 20}, {32, 24}, {32, 28}, {16, 28}}, C(kWood, 9));
            break;
        case kBallAmulet:
            DrawLine(img, 8, 3, 17, 16, C(kGold, 10));
            DrawLine(img, 26, 3, 17, 16, C(kGold, 10));
            ShadeEllipse(img, 17, 20, 7, 7, kLeaf, 6, 14);
            break;
        case kBallTalisman:
            FillRect(img, 11, 2, 12, 26, C(kGold, 12));
            FillRect(img, 13, 5, 8, 2, C(kRed, 8));
            DrawLine(img, 14, 9, 20, 15, C(kRed, 8));
            DrawLine(img, 20, 9, 14, 15, C(kRed, 8));
            FillRect(img, 13, 19, 8, 6, C(kRed, 8));
            break;
        case kBallDart:
            for (int k = 0; k < 3; k++)
            {
                DrawLine(img, 5 + k * 4, 26 - k * 2, 22 + k * 4, 9 - k * 2, C(kGrey, 12));
                FillPolygon(
                    img,
                    {{22.0 + k * 4, 9.0 - k * 2}, {27.0 + k * 4, 4.0 - k * 2}, {25.0 + k * 4, 10.0 - k * 2}},
                    C(kGrey, 15));
                DrawLine(img, 5 + k * 4, 26 - k * 2, 3 + k * 4, 29 - k * 2, C(kRed, 9), 2);
            }
            break;
        case kBallKey:
            FillEllipse(img, 9, 15, 6, 6, C(kGold, 10));
            FillEllipse(img, 9, 15, 3, 3, kClear);
            FillRect(img, 14, 14, 17, 3, C(kGold, 11));
            FillRect(img, 25, 17, 2, 5, C(kGold, 9)), FillRect(img, 29, 17, 2, 4, C(kGold, 9));
            break;
        case kBallBun:
            ShadeEllipse(img, 17, 18, 13, 10, kCream, 9, 15);
            for (int k = 0; k < 5; k++) DrawLine(img, 17, 10, 11 + k * 3, 14, C(kCream, 8));
            break;
        default: // pouch of coins
            ShadeEllipse(img, 17, 19, 12, 10, kWood, 5, 11);
            FillPolygon(img, {{12, 6}, {22, 6}, {19, 11}, {15, 11}}, C(kWood, 9));
            DrawLine(img, 13, 11, 21, 11, C(kGold, 12), 1.5);
            FillEllipse(img, 26, 26, 3, 2, C(kGold, 12));
            break;
    }
    // The outline comes last so that it follows the finished shape, whichever case has drawn it.
    Outline(img, C(kInk, 1));
    return img;
}

// ---- full-screen pictures

namespace
{
// The choices that make up one landscape. Callers fill it by position, so reordering the fields or
// adding one in the middle would silently change the meaning of their lists.
struct SCENERY
{
    int sky0, sky1; // ramps of the sky: zenith and horizon, dithered into each other
    // Brightness steps at the top of the picture and at the horizon. They may be fractions: the
    // dithering turns 7.25 into a mix of 7 and 8.
    double skyB0, skyB1;
    int mountainRamp;
    int seed;
    bool moon;
    // The row of the sun's centre; its column is fixed at 210. The row may lie below the horizon,
    // as ridges and lake are painted over the sun afterwards.
    double sunY; // < 0: no sun
    bool lake;
    int cloudRamp = kGrey;
};

double Smooth(double t)
{
    // An S-shaped blend that is flat at both ends. Clamping first means that input outside 0 to 1
    // gives exactly 0 or 1.
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A layered landscape over a picture: sky, sun or moon, clouds, three mountain ranges paler
// with distance, mist, and a lake mirroring it all below the waterline.
void Landscape(ARTIMG& img, const SCENERY& s, int horizon)
{
    // The waterline lies 14 rows below the horizon. Without a lake it is the picture's height, so
    // the mountains fill everything down to the bottom and the mirror loop is skipped.
    const int water = s.lake ? horizon + 14 : img.h;
    for (int y = 0; y < water; y++)
    {
        const double t = std::clamp(static_cast<double>(y) / horizon, 0.0, 1.0);
        const double b = s.skyB0 + (s.skyB1 - s.skyB0) * t;
        for (int x = 0; x < img.w; x++)
        {
            // Up to t = 0.35 the whole row uses the zenith ramp and from 0.85 on the horizon ramp.
            // In between, the blend is compared with the dither threshold; at t = 0.6 it is 0.5,
            // so about half of the pixels take each ramp.
            const int ramp = Smooth((t - 0.35) / 0.5) > Bayer(x, y) ? s.sky1 : s.sky0;
            // The dither pattern is shifted here against the one that picks the ramp. With the
            // same offsets, ramp changes and brightness changes would fall on the same pixels and
            // show as a coarse pattern.
            img.Put(x, y, C(ramp, static_cast<int>(std::floor(b + Bayer(x + 1, y + 2)))));
        }
    }
    if (s.moon)
    {
        // Stars are scattered over the upper four fifths of the sky. The moon is drawn after them
        // and hides those behind it.
        for (int k = 0; k < 60; k++)
            img.Put(static_cast<int>(Hash01(k, 0, s.seed) * img.w),
                    static_cast<int>(Hash01(k, 1, s.seed) * horizon * 0.8), C(kGrey, 9 + k % 7));
        FillEllipse(img, 250, 40, 14, 14, C(kCream, 14));
        FillEllipse(img, 245, 37, 4, 3, C(kCream, 12));
        FillEllipse(img, 254, 45, 3, 2, C(kCream, 12));
    }
    if (s.sunY >= 0)
    {
        for (int y = static_cast<int>(s.sunY) - 40; y < s.sunY + 40; y++)
            for (int x = 160; x < 260; x++)
            {
                // A bright disc of radius 12 with a darker rim to 16, then a dithered halo. The
                // share of halo pixels falls from about 0.55 at the rim to 0 at distance 38, so it
                // fades without a visible edge.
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
        // The cloud's centre row is spread over horizon - 80 rows from row 18, so this expects a
        // horizon above 80. A horizon of 96 keeps the centres between rows 18 and 34.
        const double cx = Hash01(k, 3, s.seed) * img.w, cy = 18 + Hash01(k, 4, s.seed) * (horizon - 80);
        const int puffs = 4 + static_cast<int>(Hash01(k, 5, s.seed) * 4);
        for (int p = 0; p < puffs; p++)
        {
            const double px = cx + (p - puffs / 2.0) * 11 + Hash01(k, p, s.seed + 1) * 6;
            // Puffs near the middle of a cluster may grow largest, as the factor falls from 1 in
            // the middle to 0.5 at the first puff.
            const double r = 6 + Hash01(k, p, s.seed + 2) * 7 * (1 - std::fabs(p - puffs / 2.0) / puffs);
            const double py = cy - r * 0.4;
            for (int y = static_cast<int>(py - r); y <= py + r; y++)
                for (int x = static_cast<int>(px - r); x <= px + r; x++)
                {
                    const double dx = (x - px) / r, dy = (y - py) / r;
                    // Pixels more than three rows below the cluster's centre are left out, which
                    // gives the whole cloud a common flat base.
                    if (dx * dx + dy * dy > 1 || y > cy + 3) continue;
                    img.Put(x, y, C(s.cloudRamp, static_cast<int>(13 - (dy + 1) * 2.2 + Bayer(x, y))));
                }
        }
    }
    // Mountain ranges, far to near: each lower on the screen and darker; the lit side of each
    // slope faces the light on the left.
    for (int layer = 0; layer < 3; layer++)
    {
        // For a horizon of 130 the feet of the three ranges are at rows 86, 104 and 122, with
        // heights of up to 46, 34 and 22 pixels. Nearer ranges are lower, so the far ones show
        // above them.
        const double base = horizon - 44 + layer * 18, amp = 46 - layer * 12;
        auto height = [&](double xx)
        {
            // Three quarters of the height come from broad hills, whose width shrinks from 80 to
            // 40 pixels with the layer, and one quarter from fine bumps.
            return SmoothNoise(xx / (80.0 - layer * 20), layer * 3.0, s.seed + layer) * 0.75 +
                   SmoothNoise(xx / 22.0, layer * 5.0, s.seed + 9 + layer) * 0.25;
        };
        for (int x = 0; x < img.w; x++)
        {
            const double n = height(x);
            auto broad = [&](double xx)
            { return SmoothNoise(xx / (80.0 - layer * 20), layer * 3.0, s.seed + layer); };
            // The slope is measured on the broad shape alone, over 8 pixels. With the fine bumps
            // included, light and shade would change every few columns and look like noise. A
            // positive slope rises to the right and so faces the light on the left.
            const double slope = broad(x + 4) - broad(x - 4);
            const int top = static_cast<int>(base - n * amp);
            // Each column is filled from the crest to the waterline, so a nearer range covers the
            // lower part of the farther one. This needs the layers in order from far to near.
            for (int y = std::max(0, top); y < water; y++)
            {
                const double depth = (y - top) / 60.0;
                // The light is limited to 1.6 steps either way and fades out 28 rows below the
                // crest, where just the general darkening with depth remains.
                const double lit = std::tanh(slope * 25) * 1.6 * std::max(0.0, 1 - (y - top) / 28.0);
                double b = 10.5 - layer * 3.2 - depth * 2 + lit + Bayer(x, y) * 0.9;
                // Snow lies on the farthest range alone, on crests above 0.55. Higher peaks get
                // more: a height of 0.8 gives a cap of 7 rows.
                if (layer == 0 && y - top < 2 + n * 6 && n > 0.55) b = 14;
                img.Put(x, y, C(s.mountainRamp, static_cast<int>(std::max(1.0, b))));
            }
        }
    }
    if (s.lake)
        for (int y = water; y < img.h; y++)
        {
            // Row water shows row water - 1, the next one water - 2 and so on. With the waterline
            // at 144, row 199 mirrors row 88. The source is above the waterline, so the loop does
            // not read rows it has already changed.
            const int mirror = std::max(0, 2 * water - y - 1);
            // The ripple grows with the distance from the waterline, by 0.06 pixels a row. The
            // cast drops fractions, so the first 16 rows are mirrored straight and at 50 rows the
            // sway is up to 3 pixels.
            const int shift = static_cast<int>(std::sin(y * 0.8) * (y - water) * 0.06);
            for (int x = 0; x < img.w; x++)
            {
                int c = img.Get(std::clamp(x + shift, 0, img.w - 1), mirror);
                // The reflection keeps the ramp and is three steps darker. For dark pixels the
                // result is below 0, so C has to limit the brightness to the ramp; otherwise the
                // colour would slip into another one.
                c = C(c >> 4, (c & 15) - 3);
                if (Hash01(x / 10, y, s.seed) > 0.97 && (y & 1)) c = C(kSky, 10);
                // The sun's path of glitter on the water.
                const double half = 8 + (y - water) * 0.35;
                // The path starts 8 pixels wide on each side and widens towards the viewer. Dashes
                // of 4 pixels light up when the hash beats a threshold that rises from 0.55 in the
                // middle to 0.95 at the edge, so the glitter thins out sideways.
                if (s.sunY >= 0 && std::fabs(x - 210) < half &&
                    Hash01(x / 4, y, s.seed + 5) > 0.55 + std::fabs(x - 210) / half * 0.4)
                    c = C(kFire, 10 + (y & 1));
                img.Put(x, y, c);
            }
        }
}

void Silhouette(ARTIMG& img, double x, double y, double s, int c, int kind = 0)
{
    // A person seen from behind on a ridge: head with a knot, shoulders, a robe flaring down.
    FillEllipse(img, x, y - 31 * s, 4.5 * s, 5 * s, c);
    // The point (x, y) is the middle of the robe's hem and s scales everything; at s = 1 the
    // figure is about 39 pixels high. Kind 1 has the knot set aside and long hair, kind 2 carries
    // a staff, other values give the plain figure.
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

ARTIMG Battlefield(int kind)
{
    ARTIMG img(320, 200);
    SCENERY s{kSky, kSky, 6, 12, kind == 2 ? kStone : kLeaf, 50 + kind, false, -1, false};
    // The cave replaces the daylight sky by a dark one that brightens a little towards the
    // horizon. This must happen before Landscape reads the settings.
    if (kind == 2) s.sky0 = kInk, s.sky1 = kViolet, s.skyB0 = 3, s.skyB1 = 8;
    Landscape(img, s, 96);
    if (kind == 1)
        for (int k = 0; k < 12; k++)
        {
            // A wall of trees behind the clearing.
            const double x = k * 30 + Hash01(k, 0, 3) * 14;
            FillRect(img, static_cast<int>(x) - 3, 40, 7, 50, C(kWood, 3));
            ShadeEllipse(img, x, 40 + Hash01(k, 1, 3) * 16, 22, 26, kLeaf, 2, 8);
        }
    // Ground plane: texture that grows coarser towards the viewer.
    for (int y = 84; y < 200; y++)
    {
        // Depth from 0 at the far edge of the ground to nearly 1 at the bottom. The noise cells
        // grow with it from 10 x 3 to about 60 x 23 pixels, which gives the flat picture its
        // perspective.
        const double d = (y - 84) / 116.0;
        for (int x = 0; x < 320; x++)
        {
            const double n = SmoothNoise(x / (10 + 50 * d), y / (3 + 20 * d), 70 + kind);
            int c;
            if (kind == 2)
            {
                // The power below 1 packs the paving rows tightly at the back and makes them
                // taller towards the viewer. A pixel is mortar when the next screen row falls into
                // another paving row, or when it lies on a joint between slabs; every other row is
                // shifted by half a slab.
                const int row = static_cast<int>(std::pow(d, 0.7) * 14);
                const double w = 16 + 40 * d;
                const bool mortar = std::fmod(x + (row % 2) * w / 2 + 1000, w) < 1.2 ||
                                    static_cast<int>(std::pow((y - 83) / 116.0, 0.7) * 14) != row;
                c = C(kStone, mortar ? 3 : static_cast<int>(5 + d * 4 + n * 2));
            }
            else
            {
                const int ramp = kind == 0 ? kGreen : kGreen;
                c = C(ramp, static_cast<int>((kind == 0 ? 5 : 3) + d * 5 + n * 3 + Bayer(x, y)));
                // The forest path is centred near column 147 at the far end and winds to about 263
                // at the bottom, while its half width grows from 10 to 40 pixels.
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
        // Grass blades are 2 pixels high at the back and 6 at the front, in keeping with the
        // ground's perspective.
        const int h = 2 + (y - 84) / 25;
        const int c = C(kGreen, 11 + k % 3);
        DrawLine(img, x, y, x - 1, y - h, c);
        DrawLine(img, x + 1, y, x + 2, y - h, c);
        if (kind == 0 && k % 9 == 0) FillEllipse(img, x + 0.5, y - h, 1.5, 1.5, C(k % 2 ? kPink : kGold, 13));
    }
    for (int k = 0; k < 4 && kind == 2; k++)
    {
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
    // The ramp also serves as the seed of the cloud pattern below. The gradient stays within 7 to
    // 3, so raising a pixel by one step cannot run into the next ramp.
    GradientRect(img, 0, 0, 320, 200, ramp, 7, 3);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (SmoothNoise(x / 25.0, y / 8.0, ramp) > 0.72 && Bayer(x, y) < 0.5)
                img.Put(x, y, C(ramp, (img.Get(x, y) & 15) + 1));
    for (int k = 0; k < 3; k++)
    {
        // Of the three nested frame lines the middle one is bright and its neighbours dark, which
        // reads as a rounded moulding.
        const int c = k == 1 ? C(kGold, 11) : C(kGold, 6);
        for (int x = 3 + k; x < 317 - k; x++) img.Put(x, 3 + k, c), img.Put(x, 196 - k, c);
        for (int y = 3 + k; y < 197 - k; y++) img.Put(3 + k, y, c), img.Put(316 - k, y, c);
    }
    // Cloud scrolls in the corners.
    for (int cx : {14, 305})
        for (int cy : {14, 185})
        {
            // The radius grows with the angle, 1.4 pixels per radian, so the dots form a spiral of
            // nearly one turn that ends about 7.7 pixels from its centre.
            for (double a = 0; a < 5.5; a += 0.1)
                img.Put(static_cast<int>(cx + std::cos(a) * a * 1.4),
                        static_cast<int>(cy + std::sin(a) * a * 1.4), C(kGold, 12));
        }
    return img;
}

// A recessed panel with a bevelled gold edge.
void Plate(ARTIMG& img, int x, int y, int w, int h, int ramp, int b)
{
    // Each fill leaves a one pixel strip of the one before: dark gold stays at the top and left,
    // bright gold at the bottom and right. That order makes the plate look sunk. The usable well
    // is 4 pixels smaller than w and h.
    FillRect(img, x, y, w, h, C(kGold, 6));
    FillRect(img, x + 1, y + 1, w - 1, h - 1, C(kGold, 11));
    FillRect(img, x + 1, y + 1, w - 2, h - 2, C(kGold, 8));
    GradientRect(img, x + 2, y + 2, w - 4, h - 4, ramp, b + 1, b - 1);
}

// The title: a 320 x 400 landscape whose lower half is shown first, then the view pans up.
ARTIMG TitleScenery()
{
    ARTIMG img(320, 400);
    Landscape(img, {kViolet, kFire, 4, 12, kInk, 5, false, 226, true, kPink}, 300);
    return img;
}

ARTIMG EndingPicture(int n)
{
    ARTIMG img(320, 200);
    const int k = n - kFbpFirstEnding;
    // Every choice is a remainder of k, so each picture is fixed by its number. For k = 2: sky
    // from step 7, leaf-green mountains, no moon or sun, three people and therefore no lake, a
    // horizon at 140, and birds.
    SCENERY sc{kSky,       kSky, 5.0 + (k % 4), 12, (k % 3 == 0) ? kInk : kLeaf, 80 + k,
               k % 5 == 0, -1,   k % 2 == 0};
    if (k % 4 == 1) sc.sky1 = kFire, sc.sunY = 110, sc.cloudRamp = kPink;
    const int people = k % 4 == 3 ? 0 : 1 + k % 3;
    // The near ridge for the walkers covers the bottom rows, where the lake would be.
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
        const double x0 = 70 + (k * 37) % 140;
        for (int p = 0; p < people; p++)
        {
            const double x = x0 + p * 30;
            // This has to stay the same formula as the ridge above, or the walkers would float or
            // sink. Two extra rows set their feet into the ground.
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
        // The table has letters for A, H, L, O, R and T. Its other entries hold null pointers, so
        // they have to be skipped before a row is read. A skipped character still takes up its
        // width of six blocks and appears as a gap.
        const int li = text[i] - 'A';
        if (li < 0 || li >= 26 || letters[li][0] == nullptr) continue;
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 5; x++)
                if (letters[li][y][x] == '#')
                    FillRect(img, (i * 6 + x) * scale, y * scale, scale, scale, C(ramp, 15 - y));
    }
    return img;
}
} // namespace

ARTIMG DrawBackground(int iFbp)
{
    // The backgrounds with their own case are settled first. Then come the pair 69 and 70 and the
    // range of ending pictures, and what is left gets one of the three battlefields by its
    // remainder.
    switch (iFbp)
    {
        case kFbpStatus:
        {
            // Labels down the left, the portrait in an arch, and an inset for each equipment slot.
            ARTIMG img = MenuFrame(kWood);
            Plate(img, 8, 4, 70, 190, kWood, 4);
            for (int i = 0; i < 4; i++) DrawLine(img, 12, 51 + 22 * i, 72, 51 + 22 * i, C(kWood, 7));
            for (int i = 0; i < 4; i++) DrawLine(img, 12, 135 + 20 * i, 72, 135 + 20 * i, C(kWood, 7));
            // The loop counter a * 50 numbers the steps, and about every third one is drawn, which
            // dots the ellipse at intervals of almost 5 pixels along its flat sides.
            for (double a = 0; a < 6.28; a += 0.02)
                if (static_cast<int>(a * 50) % 3 == 0)
                    img.Put(static_cast<int>(212 + std::cos(a) * 78),
                            static_cast<int>(100 + std::sin(a) * 62), C(kGold, 9));
            Plate(img, 106, 26, 72, 80, kInk, 3);
            const int pos[6][2] = {{190, 0}, {248, 40}, {252, 102}, {202, 134}, {142, 142}, {82, 126}};
            // A 34 x 30 item picture placed at a slot position has one pixel to spare on each side
            // of the plate's well. The minimum of 4 keeps the first slot, which would start at row
            // -3, on the screen.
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
                // Six tiers of branches sit alternately left and right of the trunk, each 15 rows
                // lower and 7 pixels wider to each side than the last, from 18 to 53.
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
            // The whole tall picture is painted for each half. Its noise comes from fixed seeds,
            // so both calls give the same landscape and the halves meet without a break at row
            // 200.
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
        // One tall picture is painted at the first request for either number and kept for later
        // calls; 69 is its upper half and 70 its lower one.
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

std::vector<ARTIMG> DrawTitleSprites(int iMgo)
{
    std::vector<ARTIMG> out;
    if (iMgo == kMgoTitle)
    {
        // The game's name, three characters meaning "a journey through the cloudy mountains",
        // brushed on a vertical red seal: 60 x 150, revealed row by row.
        typedef std::vector<ARTPT> STROKE;
        static const std::vector<STROKE> glyphs[3] = {
            {{{4, 3}, {12, 3}},
             {{2, 7}, {14, 7}},
             {{8.5, 7.5}, {3.5, 13.5}, {12.5, 12.5}},
             {{10.5, 10}, {13, 13.5}}},
            {{{8, 1.5}, {8, 13}}, {{3, 5.5}, {3, 13}}, {{13, 5.5}, {13, 13}}, {{3, 13}, {13, 13}}},
            {{{5.5, 1}, {2, 5}},
             {{6, 5.5}, {2, 9.5}},
             {{4.2, 7.5}, {4.2, 15}},
             {{8, 3}, {14.5, 3}},
             {{7.5, 7}, {15, 7}},
             {{12, 7}, {12, 14}, {9.5, 15}}},
        };
        ARTIMG img(60, 150);
        FillRect(img, 3, 0, 54, 150, C(kRed, 5));
        FillRect(img, 5, 2, 50, 146, C(kRed, 8));
        GradientRect(img, 7, 4, 46, 142, kRed, 10, 7);
        // Each character is drawn twice, a dark red shadow and then a cream face one pixel further
        // right and down. The shadow pass covers all strokes before the face pass starts, so no
        // stroke's shadow falls on another's face. The characters are 47 rows apart, and 2.9
        // scales their grid of about 16 units to that.
        for (int g = 0; g < 3; g++)
            for (int pass = 0; pass < 2; pass++)
                for (const STROKE& st : glyphs[g])
                    for (size_t k = 0; k + 1 < st.size(); k++)
                    {
                        const double ox = 7 + pass, oy = 5 + g * 47 + pass;
                        DrawLine(img, ox + st[k].x * 2.9, oy + st[k].y * 2.9, ox + st[k + 1].x * 2.9,
                                 oy + st[k + 1].y * 2.9, pass == 0 ? C(kRed, 3) : C(kCream, 15), 3.6);
                    }
        Outline(img, C(kInk, 1));
        out.push_back(img);
        return out;
    }
    if (iMgo == kMgoCranes)
    {
        for (int i = 0; i < 9; i++)
        {
            // Eight frames make one wing beat and the ninth repeats the first. The wing tips go
            // from row 8 up to -1 in frame 2 and down to 17 in frame 6. The movies below take
            // their frames modulo 8, so the repeat does not cause a pause there.
            const int k = i % 8;
            ARTIMG img(40, 24);
            const double flap = std::sin(k * 0.785) * 9;
            FillPolygon(img, {{20, 12}, {2, 8 - flap}, {12, 14}}, C(kGrey, 14));
            FillPolygon(img, {{20, 12}, {38, 8 - flap}, {28, 14}}, C(kGrey, 12));
            DrawLine(img, 8, 14, 32, 12, C(kGrey, 15), 2);
            DrawLine(img, 4, 15, 9, 14, C(kInk, 2));
            img.Put(3, 15, C(kRed, 9));
            Outline(img, C(kInk, 2));
            out.push_back(img);
        }
        return out;
    }
    if (iMgo == kMgoEndingFigure)
    {
        // The hero walking away, small: four frames.
        const std::vector<ARTIMG> walk = DrawWalking(kMgoHero);
        // Takes walking frames 6, 7, 6 and 8, a pose between the two steps each time. DrawWalking
        // therefore has to return at least nine frames in groups of three.
        for (int k = 0; k < 4; k++) out.push_back(walk[3 * 2 + (k == 1 ? 1 : k == 3 ? 2 : 0)]);
        return out;
    }
    // 635: petals drifting over the ending pictures.
    for (int i = 0; i < 4; i++)
    {
        ARTIMG img(320, 200);
        for (int p = 0; p < 40; p++)
        {
            // The start position depends on the petal alone, so each one drifts 6 pixels right and
            // 12 down per frame and re-enters at the opposite edge. Sprite numbers not handled
            // above end up here too.
            const double x = std::fmod(Hash01(p, 0, 6) * 320 + i * 6, 320.0);
            const double y = std::fmod(Hash01(p, 1, 6) * 200 + i * 12, 200.0);
            FillEllipse(img, x, y, 2, 1.3, C(kPink, 11 + p % 4));
        }
        out.push_back(img);
    }
    return out;
}

KITBYTES DrawEndingOverlay()
{
    // Frame 0 of a sprite set slides down from above, and a separate bitmap at byte 33860
    // follows it 200 rows lower: two drifting cloud banks.
    auto clouds = [](int seed)
    {
        ARTIMG img(320, 200);
        for (int k = 0; k < 7; k++)
            ShadeEllipse(img, Hash01(k, 0, seed) * 320, 20 + Hash01(k, 1, seed) * 160,
                         30 + Hash01(k, 2, seed) * 30, 8, kCream, 9, 14);
        return img;
    };
    KITBYTES out = ToSpriteSet({clouds(1)});
    if (out.size() > 33860) out.resize(33860);
    // Fills the gap with zeros so that the second bitmap starts at exactly byte 33860, however
    // small the sprite set is.
    out.resize(33860, 0);
    const KITBYTES second = ToRLE(clouds(2));
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

ARTIMG DrawMovieFrame(int iMovie, int iFrame)
{
    ARTIMG img(320, 200);
    if (iMovie == kRngTrademark)
    {
        // Our emblem: a diamond that unfolds from the centre, then the name fades up.
        FillRect(img, 0, 0, 320, 200, kBlack);
        // The diamond unfolds over the first 30 frames, from radius 10 to 50, and then holds
        // still.
        const double t = std::min(1.0, iFrame / 30.0);
        const double r = 10 + 40 * t;
        FillPolygon(img, {{160, 80 - r}, {160 + r, 80}, {160, 80 + r}, {160 - r, 80}},
                    C(kGold, static_cast<int>(4 + 6 * t)));
        FillPolygon(img, {{160, 80 - r * 0.6}, {160 + r * 0.6, 80}, {160, 80 + r * 0.6}, {160 - r * 0.6, 80}},
                    C(kFire, 11));
        DrawLine(img, 160 - r, 80, 160 + r, 80, C(kGrey, 15));
        if (iFrame >= 30)
        {
            ARTIMG name = TextBlocks("HOLTRA", kGold, 3);
            const int fade = std::min(15, (iFrame - 30) / 2);
            // Each pixel stops at its own brightness, so the letters end with their shading
            // intact. At frame 50 the limit is 10: the bottom row, at 9, is finished while the top
            // row still has five steps to go. Clear pixels are negative and are skipped, as
            // masking them would turn them into gold.
            for (int& c : name.px)
                if (c >= 0) c = C(kGold, std::min(c & 15, fade));
            Blit(img, name, 160 - name.w / 2, 150);
        }
        return img;
    }
    if (iMovie == kRngStory)
    {
        // Dawn: the sky warms, the sun climbs over the ridges, and cranes cross the light.
        const double t = static_cast<double>(iFrame) / (kRngStoryFrames - 1);
        // Brightness and sun move smoothly with t, while the ramps switch at set moments: the moon
        // and stars go at 0.25, horizon and clouds turn warm at 0.3 and the zenith turns blue at
        // 0.5. The sun rises from row 200 to 50; the waterline is at 144, so its centre stays
        // hidden at first.
        SCENERY sc{t < 0.5 ? kInk : kSky,
                   t < 0.3 ? kViolet : kFire,
                   2 + 6 * t,
                   5 + 8 * t,
                   kInk,
                   41,
                   t < 0.25,
                   200 - 150 * t,
                   true,
                   t < 0.3 ? kInk : kPink};
        Landscape(img, sc, 130);
        if (iFrame >= 70)
        {
            const std::vector<ARTIMG> cranes = DrawTitleSprites(kMgoCranes);
            // The flock enters from beyond the right edge and moves 4 pixels left per frame. The
            // offset of 3 frames per bird keeps their wings out of step, and each pose lasts two
            // movie frames.
            for (int b = 0; b < 4; b++)
                Blit(img, cranes[(iFrame / 2 + b * 3) % 8], 330 - (iFrame - 70) * 4 + b * 26,
                     30 + b * 10 + (b % 2) * 6);
        }
        return img;
    }
    // Ending movies: 11 the party walking at sunset, 10 cranes over the lake at dawn.
    const double t = static_cast<double>(iFrame) / (kRngEndingFrames - 1);
    if (iMovie == kRngEndingB)
    {
        Landscape(img, {kViolet, kFire, 5, 12, kInk, 61, false, 96 + 24 * t, false, kPink}, 150);
        for (int x = 0; x < 320; x++)
            for (int y = 176 + static_cast<int>(std::sin(x / 50.0) * 4); y < 200; y++)
                img.Put(x, y, C(kInk, 1));
        // The row under each walker uses the same sine as the ground above, taken at the walker's
        // current column, so they follow the rise and fall as they move 120 pixels to the right.
        // The offset of 178 against 176 sets their feet into the ridge.
        for (int p = 0; p < 3; p++)
            Silhouette(img, 60 + p * 26 + t * 120, 178 + std::sin((60 + p * 26 + t * 120) / 50.0) * 4, 1.3,
                       C(kInk, 1), p);
        return img;
    }
    // A movie number not handled above also gets this scene.
    Landscape(img, {kBlue, kSky, 4, 11, kInk, 62, false, -1, true}, 120);
    const std::vector<ARTIMG> cranes = DrawTitleSprites(kMgoCranes);
    for (int b = 0; b < 3; b++)
        Blit(img, cranes[(iFrame + b * 3) % 8], static_cast<int>(300 - t * 260 - b * 30), 40 + b * 14);
    return img;
}
} // namespace art
