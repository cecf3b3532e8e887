// The interface art: box pieces, digits, medallions and arrows of the UI set, the dialog icons
// and the item pictures.
#include "demo/art/artnumbers.h"
#include "demo/art/artparts.h"

#include <algorithm>

namespace art
{
namespace
{
// A framed box of 3 x 3 pieces (16 | 16 | 16 wide, 16 | 18 | 16 high), cut into nine frames.
std::vector<ARTIMG> BoxPieces(int style)
{
    // Style 0 is the wood and gold box; another value gives the ink and sky one.
    const int fillRamp = style == 0 ? kWood : kInk;
    const int trim = style == 0 ? C(kGold, 11) : C(kSky, 10);
    ARTIMG img(48, 50);
    for (int y = 0; y < 50; y++)
        for (int x = 0; x < 48; x++)
        {
            // Wood grain (style 0) or a quiet night-blue weave (style 1); the noise is periodic
            // in the piece size so that repeated middle pieces join without seams.
            const double g = style == 0 ? std::sin((y % 18) * 0.9 + std::sin((x % 16) * 0.4) * 1.5) : 0;
            // The middle row of pieces starts at y = 16, so y % 18 runs 16, 17, 0 to 15 down it; a
            // copy set below starts again at 16 and carries the pattern on. The same holds for the
            // bottom row at y = 34.
            const double n = Hash01(x % 16, y % 18, 5 + style);
            // Style 0 stays within shades 6 to 9 and style 1 within 4 to 6, since g is 0 there and
            // the two noise steps exclude each other.
            int b = (style == 0 ? 7 : 5) + (g > 0.6 ? 1 : 0) + (n > 0.85 ? 1 : 0) - (n < 0.1 ? 1 : 0);
            img.Put(x, y, C(fillRamp, b));
        }
    // Top and left edges get the brighter trim, bottom and right the darker one, so the box looks
    // lit from the top left. Rows 3 and 4 add an inner shadow below the top edge.
    for (int x = 0; x < 48; x++)
    {
        img.Put(x, 0, C(kInk, 1)), img.Put(x, 49, C(kInk, 1));
        img.Put(x, 1, trim), img.Put(x, 48, C(style == 0 ? kGold : kSky, 6));
        img.Put(x, 2, C(fillRamp, 11)), img.Put(x, 47, C(fillRamp, 3));
        img.Put(x, 3, C(kInk, 2)), img.Put(x, 4, C(fillRamp, 4));
    }
    // The side borders are painted second and win where they cross the horizontal lines. The test
    // on y keeps the inner shadow columns 3 and 4 from cutting through the three border lines at
    // the top and bottom.
    for (int y = 0; y < 50; y++)
    {
        img.Put(0, y, C(kInk, 1)), img.Put(47, y, C(kInk, 1));
        img.Put(1, y, trim), img.Put(46, y, C(style == 0 ? kGold : kSky, 6));
        img.Put(2, y, C(fillRamp, 11)), img.Put(45, y, C(fillRamp, 3));
        if (y > 2 && y < 47) img.Put(3, y, C(kInk, 2)), img.Put(4, y, C(fillRamp, 4));
    }
    // Corner studs; the outermost corner pixels are cut round.
    for (int cx : {4, 43})
        for (int cy : {4, 45}) ShadeEllipse(img, cx + 0.5, cy + 0.5, 3, 3, style == 0 ? kGold : kSky, 6, 14);
    // This has to follow the border loops, which would paint the corner pixels again.
    for (int cx : {0, 47})
        for (int cy : {0, 49}) img.Put(cx, cy, kClear);
    std::vector<ARTIMG> out;
    // Heights and offsets belong together: 16 + 18 + 16 fills the 50 rows. Pieces come out row by
    // row, so 0 is the top left, 4 the centre and 8 the bottom right; DrawUI picks pieces by these
    // numbers.
    const int xs[3] = {0, 16, 32}, ys[3] = {0, 16, 34}, hs[3] = {16, 18, 16};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) out.push_back(Crop(img, xs[c], ys[r], 16, hs[r]));
    return out;
}

// Indexed by the digit itself. Glyph reads seven rows of five characters without checking lengths,
// so rows are padded with blanks to full width.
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

// Draws a 5 x 7 pattern with a drop shadow one pixel right and down, which is why the image is one
// pixel larger each way.
ARTIMG Glyph(const char* const rows[7], int ramp)
{
    ARTIMG img(6, 8);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 5; x++)
            if (rows[y][x] == '#')
            {
                // A shadow falls on a pixel of the next row, which the loop reaches later, so a
                // lit pixel there replaces it. The face fades from shade 15 in the top row to 9 in
                // the bottom one.
                img.Put(x + 1, y + 1, C(ramp, 3));
                img.Put(x, y, C(ramp, 15 - y));
            }
    return img;
}

// Lays a brighter disc over a darker one to leave a rim three pixels wide, then draws the symbol
// in the lightest and a dark shade of the same ramp. Symbols other than 0 to 2 get the pouch.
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
                // The centres come to (9, 11) and (17, 15). The joining line below repeats these
                // numbers, so both must change together.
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

// A triangle pointing down, with its left edge highlighted. The casts are needed because a braced
// list does not accept an int variable where a floating-point value is expected.
ARTIMG Arrow(int w, int h, int c, int hi)
{
    ARTIMG img(w, h);
    FillPolygon(img, {{0, 0}, {static_cast<double>(w), 0}, {w / 2.0, static_cast<double>(h)}}, c);
    DrawLine(img, 1, 0, w / 2.0, h - 1, hi);
    return img;
}
} // namespace

// A frame's number is its position in the returned vector, so the order of the push_back calls
// matters: adding or dropping one in the middle renumbers all that follow. The result holds 71
// frames, 0 to 70.
std::vector<ARTIMG> DrawUI()
{
    std::vector<ARTIMG> f;
    // Style 0 becomes frames 0-8 and style 1 frames 9-17.
    for (int style = 0; style < 2; style++)
        for (ARTIMG& p : BoxPieces(style)) f.push_back(p);
    // 18: information panel.
    ARTIMG panel(75, 35);
    FillRect(panel, 1, 1, 73, 33, C(kInk, 4));
    GradientRect(panel, 2, 2, 71, 31, kInk, 6, 3);
    // Both edge loops leave out the four corner pixels, which rounds the panel's outline.
    for (int x = 1; x < 74; x++) panel.Put(x, 0, C(kSky, 10)), panel.Put(x, 34, C(kSky, 5));
    for (int y = 1; y < 34; y++) panel.Put(0, y, C(kSky, 9)), panel.Put(74, y, C(kSky, 5));
    f.push_back(panel);
    for (int d = 0; d < 10; d++) f.push_back(Glyph(g_rgszDigits[d], kGold)); // 19-28
    for (int d = 0; d < 10; d++) f.push_back(Glyph(g_rgszDigits[d], kBlue)); // 29-38
    // Same 5 x 7 layout as the digits, so Glyph can draw it.
    const char* const slash[7] = {"    #", "   # ", "   # ", "  #  ", " #   ", " #   ", "#    "};
    f.push_back(Glyph(slash, kGrey));   // 39
    f.push_back(Medallion(kRed, 0));    // 40 attack
    f.push_back(Medallion(kBlue, 1));   // 41 magic
    f.push_back(Medallion(kViolet, 2)); // 42 cooperative magic
    f.push_back(Medallion(kGold, 3));   // 43 miscellaneous
    // 44-46: single-line box.
    {
        // The box is made from the style 0 pieces with the middle row cut from 18 rows to 4,
        // giving 16 + 4 + 16 = 36. The left and right columns are assembled side by side in one
        // image first.
        std::vector<ARTIMG> p = BoxPieces(0);
        ARTIMG whole(32, 36);
        Blit(whole, p[0], 0, 0), Blit(whole, p[2], 16, 0);
        Blit(whole, Crop(p[6], 0, 0, 16, 16), 0, 20), Blit(whole, Crop(p[8], 0, 0, 16, 16), 16, 20);
        Blit(whole, Crop(p[3], 0, 0, 16, 4), 0, 16), Blit(whole, Crop(p[5], 0, 0, 16, 4), 16, 16);
        ARTIMG mid(16, 36);
        Blit(mid, p[1], 0, 0), Blit(mid, Crop(p[4], 0, 0, 16, 4), 0, 16), Blit(mid, p[7], 0, 20);
        // Eight columns are enough for an end piece: the left corner studs are centred at x = 4.5
        // with radius 3 and so end at 7.5. The right end mirrors this from column 24.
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
    // These squares keep places 54 and 55 filled, so that the next digits start at 56.
    for (int k = 0; k < 2; k++)                               // 54, 55: spare
    {
        ARTIMG s(4, 4);
        FillRect(s, 0, 0, 4, 4, C(kGold, 10));
        f.push_back(s);
    }
    for (int d = 0; d < 10; d++) f.push_back(Glyph(g_rgszDigits[d], kSky)); // 56-65
    f.push_back(Arrow(15, 10, C(kRed, 10), C(kRed, 14)));                   // 66, 67: target cursor
    {
        // The second cursor frame is two rows taller and holds the arrow two rows lower, in
        // brighter colours.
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
    // Each fill covers the inside of the one before, leaving a dark gold rim of one pixel, a
    // bright one of two and a wood line of one. The 40 x 36 field left over gives a centred 34 x
    // 30 item picture three pixels on each side.
    FillRect(frame, 0, 0, 48, 44, C(kGold, 9));
    FillRect(frame, 1, 1, 46, 42, C(kGold, 12));
    FillRect(frame, 3, 3, 42, 38, C(kWood, 3));
    GradientRect(frame, 4, 4, 40, 36, kInk, 3, 5);
    f.push_back(frame);
    return f;
}

// Returns three 9 x 8 icons in fixed order: a triangle pointing down, a diamond and a ring.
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
                bool in = false;
                // Integer division sets the half width: y = 0 to 5 gives 4, 3, 2, 1, 0, 0, so the
                // rows are 9, 7, 5, 3, 1 and 1 pixels wide.
                if (k == 0) in = y < 6 && std::abs(x - 4) <= (5 - y) * 4 / 5;
                if (k == 1) in = std::abs(x - 4) + std::abs(y - 4) <= 3;
                // Squared distances avoid a root. The lower limit of 3 opens a 3 x 3 hole, as its
                // corners have distance 2.
                if (k == 2)
                    in = (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 9 &&
                         (x - 4) * (x - 4) + (y - 4) * (y - 4) >= 3;
                // The remainder keeps the index within the six rotating entries, and pixels on one
                // diagonal share an entry. For x = 8, y = 0 it is 0xF9 + 2 = 0xFB.
                if (in) img.Put(x, y, 0xF9 + (x + y) % 6);
            }
        out.push_back(img);
    }
    return out;
}

// Every item is painted on the same 34 x 30 canvas. Cases end with break rather than return so
// that they reach the shared Outline call; numbers without a case get the pouch.
ARTIMG DrawItem(int iItem)
{
    ARTIMG img(34, 30);
    switch (iItem)
    {
        case kBallHerb:
            for (int k = 0; k < 5; k++)
            {
                // The angles run from -1.9 to -0.1, and y grows downwards, so the leaves fan from
                // nearly upright, tip near (13, 5), to nearly flat on the right, tip near (30,
                // 24).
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
            // The three bottles differ in colour ramp alone; the antidote takes the green one.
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
            // Clearing a smaller ellipse inside the first turns it into a band, three pixels thick
            // at the sides. The loose ends are drawn afterwards so that the clearing cannot cut
            // them.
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
                // Each dart is the one before moved 4 right and 2 up: the second shaft runs from
                // (9, 24) to (26, 7). Point and tail use the same offsets.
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
            // The hole is cut before the shaft is drawn, which starts at x = 14, outside the
            // hole's edge at 12.
            FillEllipse(img, 9, 15, 3, 3, kClear);
            FillRect(img, 14, 14, 17, 3, C(kGold, 11));
            FillRect(img, 25, 17, 2, 5, C(kGold, 9)), FillRect(img, 29, 17, 2, 4, C(kGold, 9));
            break;
        case kBallBun:
            ShadeEllipse(img, 17, 18, 13, 10, kCream, 9, 15);
            for (int k = 0; k < 5; k++) DrawLine(img, 17, 10, 11 + k * 3, 14, C(kCream, 8));
            break;
        case kBallCharm: // a jade disc on a red cord
            DrawLine(img, 17, 2, 17, 9, C(kRed, 9), 2);
            // The disc begins at y = 8 and covers the lower end of the cord, which therefore seems
            // to pass behind it.
            ShadeEllipse(img, 17, 18, 11, 10, kLeaf, 6, 14);
            FillEllipse(img, 17, 18, 3.5, 3.5, kClear);
            DrawLine(img, 14, 28, 17, 27, C(kRed, 9), 2), DrawLine(img, 20, 28, 17, 27, C(kRed, 9), 2);
            break;
        case kBallScroll:
            FillRect(img, 6, 9, 22, 14, C(kCream, 13));
            for (int k = 0; k < 3; k++) DrawLine(img, 9, 13 + 3 * k, 24, 13 + 3 * k, C(kInk, 6));
            // The rollers come after the sheet and overlap its ends: the left one reaches x = 8,
            // while the sheet starts at 6.
            ShadeEllipse(img, 5, 16, 3, 9, kWood, 6, 10);
            ShadeEllipse(img, 29, 16, 3, 9, kWood, 6, 10);
            break;
        case kBallCloak:
            FillPolygon(img, {{11, 4}, {23, 4}, {31, 26}, {17, 29}, {3, 26}}, C(kRed, 7));
            // The collar is painted over the cloth and shares its top edge, so the two polygons
            // must move together.
            FillPolygon(img, {{11, 4}, {23, 4}, {20, 9}, {14, 9}}, C(kGold, 11));
            DrawLine(img, 17, 9, 17, 28, C(kRed, 5));
            break;
        default: // pouch of coins
            ShadeEllipse(img, 17, 19, 12, 10, kWood, 5, 11);
            FillPolygon(img, {{12, 6}, {22, 6}, {19, 11}, {15, 11}}, C(kWood, 9));
            DrawLine(img, 13, 11, 21, 11, C(kGold, 12), 1.5);
            FillEllipse(img, 26, 26, 3, 2, C(kGold, 12));
            break;
    }
    Outline(img, C(kInk, 1));
    return img;
}
} // namespace art
