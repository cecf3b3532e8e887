// The built-in fonts: glyph lookup in both encodings against the Unifont source, encoding
// detection, and drawing with clipping, shadow and the presented rectangle.
#include "tests/testutil.h"
#include "text/font.h"
#include "tools/kit/png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

// The Unifont glyphs of a few code points, as 32 bytes of a 16x16 glyph.
static std::map<uint32_t, std::vector<BYTE>> ReadUnifont(const std::vector<uint32_t>& cps)
{
    // Lines have the form of a hex code point, a colon and the glyph's hex digits. A file that
    // can't be opened reads as empty, so the map comes back empty and the caller must check that
    // its code points are there.
    std::map<uint32_t, std::vector<BYTE>> out;
    std::ifstream in("/usr/share/unifont/unifont.hex");
    std::string line;
    while (std::getline(in, line))
    {
        const uint32_t cp = static_cast<uint32_t>(std::stoul(line.substr(0, line.find(':')), nullptr, 16));
        if (std::find(cps.begin(), cps.end(), cp) == cps.end()) continue;
        std::vector<BYTE>& g = out[cp];
        const std::string hex = line.substr(line.find(':') + 1);
        // Two digits make one byte, and a lone last digit is dropped. A 16-wide glyph gives 32
        // bytes, an 8-wide one 16.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            g.push_back(static_cast<BYTE>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Sets the global encoding flag for the life of the object. The destructor puts the old value back
// even when a failed ASSERT leaves the test early, so one test's encoding can't leak into the
// next.
struct BIG5SCOPE
{
    // This initialiser runs before the constructor body, so it still sees the old flag.
    BOOL fOld = fIsBig5;
    explicit BIG5SCOPE(BOOL f) { fIsBig5 = f; }
    ~BIG5SCOPE() { fIsBig5 = fOld; }
};

// The first byte of the text goes into the low half: Pair(0xB0, 0xA1) is 0xA1B0.
static WORD Pair(BYTE ch1, BYTE ch2)
{
    return static_cast<WORD>(ch1 | (ch2 << 8));
}

TEST(Font, GlyphIndexing)
{
    // A glyph takes 32 bytes. A Big5 lead byte covers 63 + 94 = 157 glyphs and the table has 8
    // bytes in front, so A4 40 is three rows in, 3 * 157 = 471, and A4 A1 comes 63 later at 534. A
    // GB row has 94 glyphs and nothing in front: B0 A1 is 15 * 94 = 1410.
    struct
    {
        BOOL fBig5;
        BYTE ch1, ch2;
        long lOffset; // expected byte offset in the table, -1 for no glyph
    } cases[] = {
        {TRUE, 0xA4, 0x40, 8 + 32 * 471},
        {TRUE, 0xA4, 0xA1, 8 + 32 * 534},
        {TRUE, 0xA1, 0x40, 8},
        {TRUE, 0xFE, 0xFD, 8 + 32 * 14756}, // the last whole glyph
        {TRUE, 0xFE, 0xFE, -1},             // half outside the table
        {TRUE, 0xA0, 0xFE, -1},
        {TRUE, 0x81, 0x40, -1},
        {FALSE, 0xB0, 0xA1, 32 * 1410},
        {FALSE, 0xA1, 0xA1, 0},
        {FALSE, 0xFE, 0xFE, 32 * 8835},
        {FALSE, 0x81, 0x40, -1},
        {FALSE, 0xB0, 0xA0, -1},
        {FALSE, 0xFF, 0xA1, -1},
    };
    for (const auto& c : cases)
    {
        BIG5SCOPE scope(c.fBig5);
        const LPCBYTE table = c.fBig5 ? big5font : gbfont;
        const LPCBYTE glyph = QEL_GetCharGlyph(Pair(c.ch1, c.ch2));
        SCOPED_TRACE(testing::Message()
                     << (c.fBig5 ? "Big5 " : "GB ") << std::hex << int(c.ch1) << " " << int(c.ch2));
        // The pointers themselves are compared, so the lookup has to return an address inside the
        // table and not a copy of the glyph.
        if (c.lOffset < 0)
            EXPECT_EQ(glyph, nullptr);
        else
            EXPECT_EQ(glyph, table + c.lOffset);
    }
}

TEST(Font, GlyphsAreTheUnifontCharacters)
{
    struct
    {
        BOOL fBig5;
        BYTE ch1, ch2;
        uint32_t cp;
    } cases[] = {
        {FALSE, 0xD2, 0xBB, 0x4E00}, {FALSE, 0xB0, 0xA1, 0x554A}, {FALSE, 0xD5, 0xBD, 0x6218},
        {FALSE, 0xA3, 0xC1, 0xFF21}, {TRUE, 0xA4, 0x40, 0x4E00},  {TRUE, 0xBE, 0xD4, 0x6230},
        {TRUE, 0xA5, 0x7C, 0x56DB},  {TRUE, 0xA4, 0xAD, 0x4E94},
    };
    std::vector<uint32_t> cps;
    for (const auto& c : cases) cps.push_back(c.cp);
    cps.push_back('A');
    cps.push_back('g');
    const auto unifont = ReadUnifont(cps);
    // The at() calls below would throw on a missing code point; this stops first and names it.
    for (const uint32_t cp : cps) ASSERT_TRUE(unifont.count(cp)) << "unifont.hex lacks " << std::hex << cp;
    for (const auto& c : cases)
    {
        BIG5SCOPE scope(c.fBig5);
        const LPCBYTE glyph = QEL_GetCharGlyph(Pair(c.ch1, c.ch2));
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(std::vector<BYTE>(glyph, glyph + 32), unifont.at(c.cp)) << std::hex << c.cp;
    }

    // ASCII: 15 rows without Unifont's empty top row, least significant bit leftmost.
    for (const char ch : {'A', 'g'})
    {
        const std::vector<BYTE>& src = unifont.at(static_cast<uint32_t>(ch));
        EXPECT_EQ(src[0], 0) << ch;
        for (int row = 0; row < 15; row++)
        {
            BYTE mirrored = 0;
            // Unifont keeps the leftmost pixel in the top bit, iso_font in the lowest. A source
            // byte 0x40 has its second pixel set and becomes 0x02.
            for (int bit = 0; bit < 8; bit++)
                if (src[row + 1] & (0x80 >> bit)) mirrored |= static_cast<BYTE>(1 << bit);
            EXPECT_EQ(iso_font[15 * ch + row], mirrored) << ch << " row " << row;
        }
    }

    // Unassigned codes and control characters are blank.
    BIG5SCOPE gb(FALSE);
    // The pair lies within the GB range, so it gets a glyph of zero bytes, unlike the out-of-range
    // pairs above, which give a null pointer.
    const LPCBYTE unassigned = QEL_GetCharGlyph(Pair(0xAA, 0xA1));
    EXPECT_TRUE(std::all_of(unassigned, unassigned + 32, [](BYTE b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(iso_font, iso_font + 15 * 32, [](BYTE b) { return b == 0; }));
    EXPECT_EQ(big5font[0] | (big5font[1] << 8) | (big5font[2] << 16), 472240);
}

TEST(Font, EncodingComesFromByte30OfTheWordFile)
{
    // QEL_InitFont takes no path and the test supplies word.dat through the working directory. The
    // old directory is kept so it can be restored before the temporary one is removed.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    const std::string dir = TEST_MakeTempDir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    struct
    {
        const char* lpszCase;
        std::string file; // empty: no word.dat
        BOOL fBig5;
    } cases[] = {
        {"missing", "", FALSE},
        {"Big5 mark", std::string(30, ' ') + "\xAA\xAC", TRUE},
        {"GB2312 set", std::string(30, ' ') + "\xD7\xB4", FALSE},
        {"mark one byte early", std::string(29, ' ') + "\xAA ", FALSE},
        {"too short", std::string(30, ' '), FALSE},
    };
    for (const auto& c : cases)
    {
        // Clears the file of the case before, without which a case that has no file would read
        // stale bytes.
        unlink("word.dat");
        if (!c.file.empty()) TEST_WriteFile(dir + "/word.dat", c.file);
        // Starting from the opposite value shows that QEL_InitFont sets the flag itself, also when
        // the file is missing or too short.
        fIsBig5 = !c.fBig5;
        EXPECT_EQ(QEL_InitFont(), 0) << c.lpszCase;
        EXPECT_EQ(fIsBig5, c.fBig5) << c.lpszCase;
    }
    fIsBig5 = FALSE;
    QEL_FreeFont();
    ASSERT_EQ(chdir(cwd), 0);
    TEST_RemoveTree(dir);
}

// Owns a surface and frees it through SDL when it goes out of scope.
typedef std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> SURFACE;

static SURFACE MakeSurface(int w, int h, BYTE fill)
{
    SURFACE s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0), &SDL_FreeSurface);
    SDL_FillRect(s.get(), nullptr, fill);
    return s;
}

static BYTE Pixel(const SDL_Surface* s, int x, int y)
{
    // Rows are pitch bytes apart, which can be more than the width because SDL may pad them.
    return static_cast<const BYTE*>(s->pixels)[y * s->pitch + x];
}

// The surface a drawing should give: starting from fill, every (x, y) for which paint says so.
static void ExpectPixels(const SDL_Surface* s, BYTE fill, const std::function<int(int, int)>& paint)
{
    // At most five wrong pixels are reported, so a shifted glyph doesn't flood the log. A negative
    // value from paint stands for the untouched background.
    int wrong = 0;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
        {
            const int want = paint(x, y);
            const BYTE expected = want < 0 ? fill : static_cast<BYTE>(want);
            if (Pixel(s, x, y) != expected && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(Pixel(s, x, y)) << ", want "
                              << int(expected);
        }
}

// A position outside the glyph counts as unset, so callers can pass surface coordinates minus the
// origin unchecked. Column 9 of row 3 is mask 0x40 in byte 2 * 3 + 1 = 7.
static bool WideBit(LPCBYTE glyph, int col, int row)
{
    return col >= 0 && col < 16 && row >= 0 && row < 16 && (glyph[2 * row + col / 8] & (0x80 >> (col % 8)));
}

// The same test for the 8x15 letters: one byte a row, with bit 0 leftmost.
static bool AsciiBit(BYTE ch, int col, int row)
{
    return col >= 0 && col < 8 && row >= 0 && row < 15 && (iso_font[15 * ch + row] & (1 << col));
}

TEST(Font, GlyphsClipAtEverySurfaceEdge)
{
    BIG5SCOPE gb(FALSE);
    const WORD wChar = Pair(0xB0, 0xA1);
    const LPCBYTE glyph = QEL_GetCharGlyph(wChar);
    for (const auto& xy :
         std::vector<std::pair<int, int>>{{-9, -7}, {12, 11}, {-3, 10}, {15, -12}, {-16, 0}, {20, 20}})
    {
        // At (12, 11) the 20x18 surface shows columns 0 to 7 and rows 0 to 6 of the wide glyph; at
        // (-16, 0) and (20, 20) it shows nothing, so the background must stay whole.
        const int x = xy.first, y = xy.second;
        SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
        SURFACE s = MakeSurface(20, 18, 7);
        QEL_DrawCharOnSurface(wChar, s.get(), QEL_XY(x, y), 9);
        QEL_DrawASCIICharOnSurface('g', s.get(), QEL_XY(x + 4, y + 2), 3);
        ExpectPixels(s.get(), 7,
                     [&](int px, int py)
                     {
                         // The letter is drawn second and overlaps the wide glyph, so its bits are
                         // asked for first.
                         if (AsciiBit('g', px - x - 4, py - y - 2)) return 3;
                         return WideBit(glyph, px - x, py - y) ? 9 : -1;
                     });
    }
    // A null surface must be accepted; the test has nothing to compare here beyond the calls
    // returning.
    QEL_DrawCharOnSurface(wChar, nullptr, 0, 9);
    QEL_DrawASCIICharOnSurface('A', nullptr, 0, 9);
}

TEST(Font, TextAdvancesWithShadowBehindTheColour)
{
    BIG5SCOPE gb(FALSE);
    // One character, an invalid pair (blank but 16 wide), then ASCII with a high bit cleared.
    const char text[] = "\xD2\xBB\x81\x40"
                        "A";
    const LPCBYTE one = QEL_GetCharGlyph(Pair(0xD2, 0xBB));
    for (const BOOL fShadow : {FALSE, TRUE})
    {
        SURFACE s = MakeSurface(48, 20, 0xEE);
        SDL_Rect rect{};
        QEL_DrawTextOnSurface(text, s.get(), QEL_XY(2, 1), 0x4F, fShadow, FALSE, &rect);
        EXPECT_EQ(rect.w, 0); // nothing presented without fUpdate
        // The text starts at x = 2, and the two pairs take 16 columns apiece, which puts the
        // letter at 2 + 16 + 16 = 34.
        const auto set = [&](int x, int y)
        { return WideBit(one, x - 2, y - 1) || AsciiBit('A', x - 34, y - 1); };
        ExpectPixels(s.get(), 0xEE,
                     [&](int x, int y)
                     {
                         if (set(x, y)) return 0x4F;
                         // A set pixel throws its shadow one to the right and one down-right. The
                         // colour is tested before this, since it covers any shadow in the same
                         // place.
                         if (fShadow && (set(x - 1, y) || set(x - 1, y - 1))) return 0;
                         return -1;
                     });
    }
}

TEST(Font, PresentedRectangle)
{
    // With the shadow the width is the sum of the advances plus one: "abc" gives 3 * 8 + 1 = 25,
    // and from x = 300 only 320 - 300 = 20 fit. Some literals are split because a hex escape would
    // otherwise take the following A as another digit.
    struct
    {
        const char* lpszText;
        int x;
        Uint16 wWidth;
    } cases[] = {
        {"abc", 300, 20}, // 25 cut at the screen's right edge
        {"abc", 10, 25},  // three letters and the shadow column
        {"", 10, 0},      // nothing to present
        {"\xB0\xA1"
         "A",
         0, 25},         // 16 + 8 + 1
        {"A\xB0", 0, 9}, // a lead byte at the end draws nothing
        {"\x81"
         "A",
         0, 17},       // a lead byte swallows the next character
        {"A", 320, 0}, // starts past the edge
    };
    SURFACE s = MakeSurface(320, 200, 0);
    for (const auto& c : cases)
    {
        SDL_Rect rect{};
        QEL_DrawTextOnSurface(c.lpszText, s.get(), QEL_XY(c.x, 50), 1, TRUE, TRUE, &rect);
        EXPECT_EQ(rect.w, c.wWidth) << c.lpszText << " at " << c.x;
        // When nothing is presented just the zero width is checked; the other fields are left
        // open.
        if (c.wWidth > 0)
        {
            EXPECT_EQ(rect.x, c.x);
            EXPECT_EQ(rect.y, 50);
            EXPECT_EQ(rect.h, 17);
        }
    }
}

TEST(Font, RenderCommandDrawsThePreview)
{
    const std::string dir = TEST_MakeTempDir(), out = dir + "/t.png";
    const std::string tool = TEST_Program("holtra-data");
    TESTRUN r = TEST_Run({tool, "font", "render", "一A", out}, dir);
    ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    KITPNG png;
    std::string error;
    ASSERT_TRUE(KIT_ReadPNG(out, &png, &error)) << error;
    // The colour check below compares palette indices, which an RGB picture wouldn't have.
    ASSERT_TRUE(png.fIndexed);
    EXPECT_EQ(png.iWidth, 4 + 16 + 8 + 1 + 4);
    EXPECT_EQ(png.iHeight, 4 + 17 + 4);
    // The GB2312 glyph of 一 at the margin, in the dialog colour.
    BIG5SCOPE gb(FALSE);
    // The tool runs as its own process, so this lookup depends on the flag set here and not on the
    // options given to the tool.
    const LPCBYTE one = QEL_GetCharGlyph(Pair(0xD2, 0xBB));
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (WideBit(one, x, y))
            {
                EXPECT_EQ(png.pixels[(4 + y) * png.iWidth + 4 + x], 0x4F);
            }

    // In Big5 the same text draws with the other table; a character neither encoding has fails.
    r = TEST_Run({tool, "font", "render", "一A", out, "--big5", "--scale", "2"}, dir);
    ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    ASSERT_TRUE(KIT_ReadPNG(out, &png, &error)) << error;
    // The scale applies to the margins too: 33 columns become 66.
    EXPECT_EQ(png.iWidth, 2 * 33);
    r = TEST_Run({tool, "font", "render", "\xF0\x9F\x98\x80", out}, dir);
    EXPECT_NE(r.iStatus, 0);
    EXPECT_NE(r.strStderr.find("TEXT:"), std::string::npos) << r.strStderr;
    TEST_RemoveTree(dir);
}
