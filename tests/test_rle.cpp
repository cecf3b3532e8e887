// RLE bitmaps, sprite sets and FBP pictures: the engine's blits and checks, the toolkit's writers.
#include "data/bytes.h"
#include "data/qelcommon.h"
#include "tools/kit/rle.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace
{
struct SURFACEFREE
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
typedef std::unique_ptr<SDL_Surface, SURFACEFREE> SURFACE;

// An 8-bit surface filled with 0xEE, with its pitch padded past the width so that a write
// off the right edge would land in the row instead of crashing.
SURFACE MakeSurface(int w, int h)
{
    SURFACE s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0));
    memset(s->pixels, 0xEE, static_cast<size_t>(s->pitch) * h);
    return s;
}

BYTE At(const SURFACE& s, int x, int y)
{
    return static_cast<LPCBYTE>(s->pixels)[y * s->pitch + x];
}

// Surface rows as text, '.' for untouched pixels and the low hex digit otherwise.
std::string Rows(const SURFACE& s)
{
    std::string r;
    for (int y = 0; y < s->h; y++)
    {
        for (int x = 0; x < s->w; x++)
        {
            const BYTE v = At(s, x, y);
            r += v == 0xEE ? '.' : "0123456789ABCDEF"[v & 15];
        }
        r += '\n';
    }
    return r;
}
} // namespace

TEST(RLE, HeaderMarkerRule)
{
    const BYTE marked[] = {2, 0, 0, 0, 3, 0, 1, 0, 3, 1, 2, 3};
    EXPECT_EQ(QEL_RLEGetWidth(marked), 3u);
    EXPECT_EQ(QEL_RLEGetHeight(marked), 1u);
    const BYTE plain[] = {2, 0, 1, 0, 2, 7, 8};
    EXPECT_EQ(QEL_RLEGetWidth(plain), 2u);
    EXPECT_EQ(QEL_RLEGetHeight(plain), 1u);
    auto s = MakeSurface(4, 1);
    EXPECT_EQ(QEL_RLEBlitToSurface(plain, s.get(), QEL_XY(0, 0)), 0);
    EXPECT_EQ(Rows(s), "78..\n");
    EXPECT_EQ(QEL_RLEBlitToSurface(marked, s.get(), QEL_XY(1, 0)), 0);
    EXPECT_EQ(Rows(s), "7123\n");
    EXPECT_EQ(QEL_RLEGetWidth(nullptr), 0u);
    EXPECT_EQ(QEL_RLEBlitToSurface(nullptr, s.get(), 0), -1);
    EXPECT_EQ(QEL_RLEBlitToSurface(plain, nullptr, 0), -1);
}

TEST(RLE, ControlBytes)
{
    // 0 is skipped, 0x80 skips nothing, 0x80 + n skips n (here across a row end), and in a
    // 10-wide picture 0x8B is a literal run of 139 pixels.
    KITBYTES rle = {10, 0, 2, 0, 0, 0x80, 2, 1, 2, 0x8A, 6, 3, 4, 5, 6, 7, 8, 0x82};
    auto s = MakeSurface(10, 2);
    QEL_RLEBlitToSurface(rle.data(), s.get(), 0);
    EXPECT_EQ(Rows(s), "12........\n..345678..\n");

    KITBYTES narrow = {10, 0, 14, 0, 0x8B};
    for (int i = 0; i < 139; i++) narrow.push_back(static_cast<BYTE>(i % 16));
    narrow.push_back(0x81);
    EXPECT_TRUE(QEL_RLEIsValid(narrow.data(), static_cast<DWORD>(narrow.size())));
    auto t = MakeSurface(10, 14);
    QEL_RLEBlitToSurface(narrow.data(), t.get(), 0);
    EXPECT_EQ(At(t, 8, 13), 138 % 16);
    EXPECT_EQ(At(t, 9, 13), 0xEE);
}

TEST(RLE, ClippingOnEveryEdge)
{
    // A 4x3 picture with pixel values 1 to 12, drawn over each edge of a 3x3 surface.
    KITBYTES rle = {4, 0, 3, 0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct CASE
    {
        int x, y;
        const char* rows;
    } cases[] = {
        {-2, 0, "34.\n78.\nBC.\n"}, // left: columns from 2 on
        {1, 0, ".12\n.56\n.9A\n"},  // right: each row keeps its first columns
        {0, -2, "9AB\n...\n...\n"}, // top
        {0, 1, "...\n123\n567\n"},  // bottom: ends at the first row below
        {-1, -1, "678\nABC\n...\n"}, {5, 0, "...\n...\n...\n"},
        {0, 40, "...\n...\n...\n"},  {-40, -40, "...\n...\n...\n"},
    };
    for (const CASE& c : cases)
    {
        auto s = MakeSurface(3, 3);
        EXPECT_EQ(QEL_RLEBlitToSurface(rle.data(), s.get(), QEL_XY(c.x, c.y)), 0);
        EXPECT_EQ(Rows(s), c.rows) << "at " << c.x << "," << c.y;
        // Nothing beyond the visible width either (the pitch may be wider).
        for (int y = 0; y < 3; y++)
            for (int x = 3; x < s->pitch; x++) EXPECT_EQ(At(s, x, y), 0xEE);
    }
}

TEST(RLE, ShiftedAndMonoColours)
{
    const BYTE rle[] = {3, 0, 1, 0, 3, 0x37, 0x30, 0x3F};
    auto s = MakeSurface(3, 1);
    QEL_RLEBlitWithColorShift(rle, s.get(), 0, 20);
    EXPECT_EQ(At(s, 0, 0), 0x3F);
    QEL_RLEBlitWithColorShift(rle, s.get(), 0, -9);
    EXPECT_EQ(At(s, 0, 0), 0x30);
    EXPECT_EQ(At(s, 2, 0), 0x36);
    QEL_RLEBlitMonoColor(rle, s.get(), 0, 0x5A, 0);
    EXPECT_EQ(At(s, 0, 0), 0x57);
    EXPECT_EQ(At(s, 1, 0), 0x50);
    QEL_RLEBlitMonoColor(rle, s.get(), 0, 0x5A, -1);
    EXPECT_EQ(At(s, 2, 0), 0x5E);
    QEL_RLEBlitWithColorShift(rle, s.get(), 0, INT32_MIN);
    EXPECT_EQ(At(s, 2, 0), 0x30);
    QEL_RLEBlitMonoColor(rle, s.get(), 0, 0x12, INT32_MAX);
    EXPECT_EQ(At(s, 1, 0), 0x1F);
}

TEST(RLE, ValidationOfUntrustedPictures)
{
    const KITBYTES good = {2, 0, 2, 0, 0x82, 2, 5, 6};
    EXPECT_TRUE(QEL_RLEIsValid(good.data(), 8));
    EXPECT_FALSE(QEL_RLEIsValid(good.data(), 7)) << "literal data past the end";
    EXPECT_FALSE(QEL_RLEIsValid(good.data(), 5)) << "runs stop short of the pixels";
    EXPECT_FALSE(QEL_RLEIsValid(good.data(), 3));
    const KITBYTES marker = {2, 0, 0, 0, 0, 0};
    EXPECT_FALSE(QEL_RLEIsValid(marker.data(), 6));
    const KITBYTES empty = {0, 0, 0, 0};
    EXPECT_TRUE(QEL_RLEIsValid(empty.data(), 4));

    // Sprite sets: entry 0 is the table length; every frame lookup accepts must be inside.
    KITBYTES set = {3, 0, 5, 0, 8, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 9, 0, 0, 0, 0};
    EXPECT_TRUE(QEL_SpriteIsValid(set.data(), static_cast<DWORD>(set.size())));
    EXPECT_EQ(QEL_SpriteGetNumFrames(set.data()), 2);
    EXPECT_EQ(QEL_SpriteGetFrame(set.data(), 1), set.data() + 10);
    EXPECT_EQ(QEL_SpriteGetFrame(set.data(), 2), set.data() + 16);
    EXPECT_EQ(QEL_SpriteGetFrame(set.data(), 3), nullptr);
    EXPECT_EQ(QEL_SpriteGetFrame(set.data(), -1), nullptr);
    EXPECT_FALSE(QEL_SpriteIsValid(set.data(), 16)) << "last frame at the chunk end";
    EXPECT_TRUE(QEL_SpriteIsValid(set.data(), 16 + QEL_SPRITE_PADDING)) << "... unless padded";
    set[4] = 200; // frame 2 far outside
    EXPECT_FALSE(QEL_SpriteIsValid(set.data(), static_cast<DWORD>(set.size())));
    set[4] = 8;
    set[12] = 2; // frame 1 now needs two pixels, its runs stop after one
    EXPECT_FALSE(QEL_SpriteIsValid(set.data(), static_cast<DWORD>(set.size())));
    const KITBYTES noTable = {0, 0, 0, 0};
    EXPECT_FALSE(QEL_SpriteIsValid(noTable.data(), 4));
    const KITBYTES longTable = {9, 0, 2, 0};
    EXPECT_FALSE(QEL_SpriteIsValid(longTable.data(), 4));
    EXPECT_EQ(QEL_SpriteGetNumFrames(nullptr), 0);
}

TEST(RLE, SpriteSetValidationStaysLinear)
{
    // Bytes of 1 read from any even offset form a valid 257x257 bitmap whose runs (literal 1,
    // pixel 1, ...) take 132 KB. Entries that all point at one such frame are walked once and
    // pass; entries that each start a little further into it would cross it once per entry
    // (billions of steps), so the set is refused.
    const DWORD n = 30000;
    KITBYTES set(4 * n + 2 * 257 * 257 + 16, 1);
    for (DWORD i = 0; i < n; i++) QEL_SetLE16(&set[2 * i], static_cast<WORD>(n));
    EXPECT_TRUE(QEL_SpriteIsValid(set.data(), static_cast<DWORD>(set.size())));
    for (DWORD i = 1; i < n; i++) QEL_SetLE16(&set[2 * i], static_cast<WORD>(n + i));
    EXPECT_FALSE(QEL_SpriteIsValid(set.data(), static_cast<DWORD>(set.size())));
}

TEST(FBP, BlitHonoursPitchAndSize)
{
    KITBYTES fbp(QEL_FBP_SIZE);
    for (size_t i = 0; i < fbp.size(); i++) fbp[i] = static_cast<BYTE>(i / 320 + i % 7);
    auto s = MakeSurface(320, 200);
    ASSERT_EQ(QEL_FBPBlitToSurface(fbp.data(), s.get()), 0);
    EXPECT_EQ(At(s, 319, 199), fbp[63999]);
    EXPECT_EQ(At(s, 5, 100), fbp[100 * 320 + 5]);
    auto big = MakeSurface(640, 400);
    EXPECT_EQ(QEL_FBPBlitToSurface(fbp.data(), big.get()), -1);
    EXPECT_EQ(At(big, 0, 0), 0xEE);
    EXPECT_EQ(QEL_FBPBlitToSurface(nullptr, s.get()), -1);
}

TEST(RLEEncode, RoundTripsThroughTheEngine)
{
    std::mt19937 rng(3);
    struct CASE
    {
        int w, h, transparentPercent;
    } cases[] = {{1, 1, 0},    {1, 1, 100},  {5, 40, 50}, {10, 30, 10},
                 {64, 64, 30}, {200, 3, 90}, {300, 2, 0}, {0, 5, 0}};
    for (const CASE& c : cases)
    {
        KITBYTES pixels(static_cast<size_t>(c.w) * c.h);
        for (size_t i = 0; i < pixels.size(); i++)
        {
            // Long stretches of both kinds, so runs cross rows and reach their limits.
            const bool clear = static_cast<int>((i / 97 * 31 + i / 13) % 100) < c.transparentPercent;
            pixels[i] = clear ? 0 : static_cast<BYTE>(1 + rng() % 255);
        }
        const KITBYTES rle = KIT_EncodeRLE(c.w, c.h, pixels.data(), 0);
        KITIMAGE image;
        ASSERT_TRUE(KIT_DecodeRLE(rle.data(), rle.size(), &image)) << c.w << "x" << c.h;
        ASSERT_EQ(image.iWidth, c.w);
        for (size_t i = 0; i < pixels.size(); i++)
        {
            ASSERT_EQ(image.opaque[i] != 0, pixels[i] != 0) << i;
            if (pixels[i] != 0)
            {
                ASSERT_EQ(image.pixels[i], pixels[i]);
            }
        }
    }
}

TEST(RLEEncode, ShortestRuns)
{
    // 300 opaque pixels in a 10-wide picture: two long literal runs (e.g. 150 + 150) instead
    // of three short ones; 25 transparent pixels: runs of at most the width (10 + 10 + 5).
    KITBYTES pixels(300, 7);
    KITBYTES rle = KIT_EncodeRLE(10, 30, pixels.data(), 0);
    EXPECT_EQ(rle.size(), 4u + 2 + 300);
    KITBYTES clear(25, 0);
    rle = KIT_EncodeRLE(25, 1, clear.data(), 0);
    EXPECT_EQ(rle, (KITBYTES{25, 0, 1, 0, 0x80 + 25}));
    rle = KIT_EncodeRLE(5, 5, clear.data(), 0);
    EXPECT_EQ(rle, (KITBYTES{5, 0, 5, 0, 0x85, 0x85, 0x85, 0x85, 0x85}));
}

TEST(SpriteSet, WriterMatchesTheEngineLookup)
{
    const BYTE a[] = {1, 2, 3};
    const std::vector<KITBYTES> frames = {KIT_EncodeRLE(3, 1, a, 0), KIT_EncodeRLE(1, 1, a, 0),
                                          KIT_EncodeRLE(1, 3, a, 9)};
    const KITBYTES set = KIT_BuildSpriteSet(frames);
    ASSERT_TRUE(QEL_SpriteIsValid(set.data(), static_cast<DWORD>(set.size())));
    EXPECT_EQ(QEL_SpriteGetNumFrames(set.data()), 3);
    const LPCBITMAPRLE extra = QEL_SpriteGetFrame(set.data(), 3);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(QEL_RLEGetWidth(extra), 0u);
    std::vector<KITIMAGE> back;
    ASSERT_TRUE(KIT_DecodeSpriteSet(set.data(), set.size(), &back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2].iHeight, 3);
    EXPECT_EQ(back[0].pixels, (KITBYTES{1, 2, 3}));

    // Entries may all name one frame: 3000 copies of a 128x128 frame are more pixels than the
    // toolkit expands, refused before any is decoded.
    KITBYTES repeated = KIT_BuildSpriteSet({KIT_EncodeRLE(128, 128, KITBYTES(128 * 128, 0).data(), 0)});
    KITBYTES table;
    for (int i = 0; i < 3000; i++) QEL_PutLE16(table, 3000);
    repeated.erase(repeated.begin(), repeated.begin() + 4);
    repeated.insert(repeated.begin(), table.begin(), table.end());
    ASSERT_TRUE(QEL_SpriteIsValid(repeated.data(), static_cast<DWORD>(repeated.size())));
    EXPECT_FALSE(KIT_DecodeSpriteSet(repeated.data(), repeated.size(), &back));

    EXPECT_EQ(KIT_BuildSpriteSet({}).size(), 2u + 4);
    EXPECT_TRUE(KIT_BuildSpriteSet(std::vector<KITBYTES>(2, KITBYTES(70000, 0))).empty());
}
