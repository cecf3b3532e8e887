// The presentation modes: where the picture lands, what the pixel-art filters make of edges and
// flat areas, and partial updates that redraw only their own part of the window in every mode.
#include "tests/videotest.h"
#include "video/pixelart.h"
#include "video/scale.h"

#include <random>

#if HOLTRA_SMOOTH_ZOOM
#define SCALE_SUITE ScaleZoom
#else
#define SCALE_SUITE ScaleStretch
#endif

TEST(ScalePicture, RectangleOfEachMode)
{
    struct RECTCASE
    {
        SCALEMODE mode;
        int w, h;
        SDL_Rect r;
    };
    const RECTCASE cases[] = {
        {kScaleSpecified, 800, 480, {0, 0, 800, 480}},   {kScaleEPX, 333, 777, {0, 0, 333, 777}},
        {kScaleInteger, 800, 480, {80, 40, 640, 400}},   {kScaleInteger, 1000, 700, {20, 50, 960, 600}},
        {kScaleInteger, 640, 399, {160, 99, 320, 200}},  {kScaleInteger, 300, 180, {0, 0, 300, 180}},
        {kScaleAspect43, 800, 480, {80, 0, 640, 480}},   {kScaleAspect43, 640, 400, {53, 0, 533, 400}},
        {kScaleAspect43, 640, 1000, {0, 260, 640, 480}},
    };
    for (const RECTCASE& c : cases)
    {
        const SDL_Rect r = VIDEO_PictureRect(c.mode, c.w, c.h);
        EXPECT_TRUE(r.x == c.r.x && r.y == c.r.y && r.w == c.r.w && r.h == c.r.h)
            << c.mode << " " << c.w << "x" << c.h << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

class SCALE_SUITE : public VideoTest
{
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(VIDEO_Init(640, 400, FALSE), 0);
        // Entries 5 and 6 are one colour; the others differ.
        SDL_Color pal[256];
        for (int i = 0; i < 256; i++) pal[i] = {Uint8(i), Uint8(255 - i), Uint8(i * 7), 0};
        pal[6] = pal[5];
        VIDEO_SetPalette(pal);
    }
    static LPBYTE Pixels() { return static_cast<LPBYTE>(gpScreen->pixels); }
    static std::vector<Uint8> Window()
    {
        const Uint8* p = static_cast<const Uint8*>(gpScreenReal->pixels);
        return std::vector<Uint8>(p, p + gpScreenReal->pitch * gpScreenReal->h);
    }
    // The doubled picture's pixel as 0xRRGGBB.
    static Uint32 Doubled(const std::vector<Uint8>& out, int x, int y)
    {
        const Uint8* p = out.data() + y * kDoubledPitch + x * 3;
        Uint8 r, g, b;
        SDL_GetRGB(p[0] | (p[1] << 8) | (p[2] << 16), gpScreenReal->format, &r, &g, &b);
        return (r << 16) | (g << 8) | b;
    }
    static std::vector<Uint8> Double(SCALEMODE mode)
    {
        std::vector<Uint8> out(static_cast<size_t>(kDoubledPitch) * kDoubledHeight);
        VIDEO_DoublePicture(mode, gpScreen, {0, 0, 320, 200}, gpScreenReal->format, out.data());
        return out;
    }
};

TEST_F(SCALE_SUITE, FiltersFollowDiagonalsAndLeaveFlatAreasAlone)
{
    // Colour 1 on and below the diagonal x = y (rows 10 to 30), colour 5 elsewhere, and a
    // block of colour 6 (the same colour as 5) that must not count as an edge.
    memset(Pixels(), 5, 320 * 200);
    for (int y = 10; y < 30; y++)
        for (int x = 0; x <= y; x++) Pixels()[y * 320 + x] = 1;
    for (int y = 100; y < 110; y++) memset(Pixels() + y * 320 + 100, 6, 10);

    for (SCALEMODE mode : {kScaleEPX, kScaleXBR})
    {
        const std::vector<Uint8> out = Double(mode);
        const Uint32 c1 = PaletteRGB(1), c5 = PaletteRGB(5);
        // Pixel (21, 20) lies just above the diagonal: its lower-left quarter is pulled
        // towards the colour below and left of it, its upper-right quarter is not.
        const Uint32 lowerLeft = Doubled(out, 42, 41), upperRight = Doubled(out, 43, 40);
        EXPECT_NE(lowerLeft, c5) << mode;
        EXPECT_EQ(upperRight, c5) << mode;
        if (mode == kScaleEPX)
        {
            EXPECT_EQ(lowerLeft, c1);
        }
        // Far from the edge, and over the block of the same colour, plain doubling.
        for (int y = 190; y < 220; y++)
            for (int x = 190; x < 230; x++) ASSERT_EQ(Doubled(out, x, y), c5) << mode << " " << x << "," << y;
        EXPECT_EQ(Doubled(out, 0, 40), c1);
        EXPECT_EQ(Doubled(out, 639, 399), c5);
    }
}

// Every mode in windows of several sizes: the pixels away from a partial update's rectangle
// (beyond the neighbours a filter reads) stay as they were, and in the integer and filter modes
// the pixels over it are those of a whole update.
TEST_F(SCALE_SUITE, PartialUpdatesRedrawOnlyTheirRectangle)
{
    std::mt19937 rng(5);
    struct SIZE
    {
        WORD w, h;
    };
    for (const SIZE& size : {SIZE{640, 400}, SIZE{800, 480}, SIZE{1000, 700}, SIZE{300, 180}})
    {
        VIDEO_Resize(size.w, size.h);
        for (SCALEMODE mode : {kScaleSpecified, kScaleInteger, kScaleAspect43, kScaleEPX, kScaleXBR})
        {
            VIDEO_SetScaleMode(mode);
            const SDL_Rect R = VIDEO_PictureRect(mode, size.w, size.h);
            // The build's own scaling draws a partial rectangle the size its formula gives,
            // which need not meet a whole update's pixels; only the modes that scale with the
            // engine's own code promise that.
            const bool fOwn = mode == kScaleInteger || mode == kScaleEPX || mode == kScaleXBR;
            for (int step = 0; step < 4; step++)
            {
                for (int i = 0; i < 320 * 200; i++) Pixels()[i] = static_cast<BYTE>(rng() % 4 ? 5 : rng());
                VIDEO_UpdateScreen(nullptr);
                const std::vector<Uint8> before = Window();
                const SDL_Rect r = {Sint16(rng() % 300), Sint16(rng() % 180), Uint16(1 + rng() % 40),
                                    Uint16(1 + rng() % 30)};
                for (int y = r.y; y < std::min(r.y + r.h, 200); y++)
                    for (int x = r.x; x < std::min(r.x + r.w, 320); x++) Pixels()[y * 320 + x] = BYTE(rng());
                VIDEO_UpdateScreen(&r);
                const std::vector<Uint8> partial = Window();
                VIDEO_UpdateScreen(nullptr);
                const std::vector<Uint8> whole = Window();
                for (int y = 0; y < size.h; y++)
                    for (int x = 0; x < size.w; x++)
                    {
                        // The logical pixel under this window pixel, by the mode's rectangle.
                        const int lx = (x - R.x) * 320 / R.w, ly = (y - R.y) * 200 / R.h;
                        const size_t at = static_cast<size_t>(y) * gpScreenReal->pitch +
                                          x * gpScreenReal->format->BytesPerPixel;
                        // Over the rectangle: every window pixel from where its first logical pixel
                        // starts to where the pixel after its last starts.
                        const int rx1 = std::min(r.x + r.w, 320), ry1 = std::min(r.y + r.h, 200);
                        const bool fInside = fOwn && x >= R.x + r.x * R.w / 320 &&
                                             x < R.x + rx1 * R.w / 320 && y >= R.y + r.y * R.h / 200 &&
                                             y < R.y + ry1 * R.h / 200;
                        const bool fAway =
                            lx < r.x - 3 || lx > r.x + r.w + 2 || ly < r.y - 3 || ly > r.y + r.h + 2;
                        if (fInside)
                        {
                            ASSERT_EQ(memcmp(&partial[at], &whole[at], 3), 0)
                                << mode << " " << size.w << "x" << size.h << " inside at " << x << "," << y
                                << " logical " << lx << "," << ly << " rect " << r.x << "," << r.y << " "
                                << r.w << "x" << r.h;
                        }
                        if (fAway)
                        {
                            ASSERT_EQ(memcmp(&partial[at], &before[at], 3), 0)
                                << mode << " " << size.w << "x" << size.h << " away at " << x << "," << y;
                        }
                    }
            }
        }
    }
}

TEST_F(SCALE_SUITE, BordersAreBlackAndShakesStayInsideThePicture)
{
    VIDEO_Resize(800, 480);
    memset(Pixels(), 7, 320 * 200);
    for (SCALEMODE mode : {kScaleInteger, kScaleAspect43, kScaleXBR})
    {
        VIDEO_SetScaleMode(mode);
        const SDL_Rect R = VIDEO_PictureRect(mode, 800, 480);
        VIDEO_ShakeScreen(1, 20); // odd: lifted, the bottom band uncovered
        VIDEO_UpdateScreen(nullptr);
        const int band = 20 * R.h / 200;
        EXPECT_EQ(WindowPixel(R.x + R.w / 2, R.y + 1), PaletteRGB(7)) << mode;
        EXPECT_EQ(WindowPixel(R.x + R.w / 2, R.y + R.h - band / 2), 0u) << mode;
        EXPECT_EQ(WindowPixel(R.x > 0 ? R.x / 2 : 400, R.y > 0 ? R.y / 2 : 240),
                  R.x + R.y > 0 ? 0u : PaletteRGB(7))
            << mode;
        VIDEO_UpdateScreen(nullptr);
        EXPECT_EQ(WindowPixel(R.x + R.w / 2, R.y + R.h - band / 2), PaletteRGB(7)) << mode;
    }
}
