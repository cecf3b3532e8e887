#include "tests/gameflow.h"
#include "tests/videotest.h"
#include "video/video_seam.h"
#include "video/zoom.h"

#include <sys/stat.h>

#include <random>
#include <vector>

#if HOLTRA_SMOOTH_ZOOM
#define VIDEO_SUITE VideoZoom
#else
#define VIDEO_SUITE VideoStretch
#endif

static constexpr Uint32 kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00;

class VIDEO_SUITE : public VideoTest
{
protected:
    void Open(WORD w, WORD h, BOOL fFull = FALSE)
    {
        ASSERT_EQ(VIDEO_Init(w, h, fFull), 0);
#if HOLTRA_SMOOTH_ZOOM
        RotoMode = 0; // exact colours for the geometry checks; smoothing has its own test
#endif
        SDL_Color pal[256] = {};
        pal[1] = {255, 255, 255, 0};
        pal[2] = {255, 0, 0, 0};
        pal[3] = {0, 255, 0, 0};
        VIDEO_SetPalette(pal);
    }

    static void Fill(BYTE b)
    {
        SDL_FillRect(gpScreen, nullptr, b);
    }
    static void Put(int x, int y, BYTE b)
    {
        static_cast<LPBYTE>(gpScreen->pixels)[y * gpScreen->pitch + x] = b;
    }

    // Bounding box of the window pixels that are not black.
    static SDL_Rect Lit()
    {
        int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
        for (int y = 0; y < gpScreenReal->h; y++)
            for (int x = 0; x < gpScreenReal->w; x++)
                if (WindowPixel(x, y) != kBlack)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        if (x1 < 0) return {0, 0, 0, 0};
        return {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0 + 1),
                static_cast<Uint16>(y1 - y0 + 1)};
    }
};

TEST_F(VIDEO_SUITE, InitOpensTheRequestedWindowWithPaletteZero)
{
    ASSERT_EQ(VIDEO_Init(640, 400, FALSE), 0);
    EXPECT_EQ(gpScreenReal->w, 640);
    EXPECT_EQ(gpScreenReal->h, 400);
    EXPECT_EQ(gpScreen->w, 320);
    EXPECT_EQ(gpScreen->format->BitsPerPixel, 8);
    EXPECT_EQ(gpScreenBak->format->BitsPerPixel, 8);
    EXPECT_EQ(PaletteRGB(63), (252u << 16) | (60u << 8) | 0u);
    // The black screen is shown in palette 0's colour 0.
    EXPECT_EQ(WindowPixel(639, 399), PaletteRGB(0));
}

TEST_F(VIDEO_SUITE, ShutdownToleratesNoInit)
{
    VIDEO_Shutdown();
    VIDEO_UpdateScreen(nullptr);
    EXPECT_EQ(gpScreen, nullptr);
}

TEST_F(VIDEO_SUITE, LogicalPixelsScaleIndependentlyPerAxis)
{
    struct SCALECASE
    {
        WORD w, h;
        int x, y, minW, maxW, hgt;
    };
    // 640x400 gives 2x2 blocks; 800x600 gives 2.5 x 3 (two or three columns, three rows).
    for (const SCALECASE& c : {SCALECASE{640, 400, 20, 20, 2, 2, 2}, SCALECASE{800, 600, 25, 30, 2, 3, 3}})
    {
        Open(c.w, c.h);
        Fill(0);
        Put(10, 10, 1);
        VIDEO_UpdateScreen(nullptr);
        const SDL_Rect lit = Lit();
        EXPECT_NEAR(lit.x, c.x, 1) << c.w;
        EXPECT_NEAR(lit.y, c.y, 1) << c.w; // the zoom's fixed-point steps may round down
        EXPECT_GE(lit.w, c.minW) << c.w;
        EXPECT_LE(lit.w, c.maxW) << c.w;
        EXPECT_EQ(lit.h, c.hgt) << c.w;
        VIDEO_Shutdown();
    }
}

TEST_F(VIDEO_SUITE, UpdateRectanglesAreClippedToTheScreen)
{
    struct CLIPCASE
    {
        SDL_Rect rect;
        SDL_Rect lit; // window area expected to change
    };
    const CLIPCASE cases[] = {
        {{300, 190, 50, 50}, {600, 380, 40, 20}},
        {{10, 20, 30, 40}, {20, 40, 60, 80}},
        {{320, 0, 10, 10}, {0, 0, 0, 0}},
        {{0, 200, 10, 10}, {0, 0, 0, 0}},
        {{5, 5, 0, 10}, {0, 0, 0, 0}},
        {{-10, -6, 30, 26}, {0, 0, 40, 40}},       // left of and above: only the visible part
        {{-30, 0, 20, 10}, {0, 0, 0, 0}},          // wholly left of the screen
        {{-20000, 5, 20010, 10}, {0, 10, 20, 20}}, // far left: window x would not fit 16 bits
    };
    Open(640, 400);
    for (const CLIPCASE& c : cases)
    {
        Fill(0);
        VIDEO_UpdateScreen(nullptr);
        Fill(1);
        VIDEO_UpdateScreen(&c.rect);
        const SDL_Rect lit = Lit();
        EXPECT_EQ(lit.x, c.lit.x) << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(lit.y, c.lit.y) << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(lit.w, c.lit.w) << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(lit.h, c.lit.h) << c.rect.x << "," << c.rect.y;
    }
}

TEST_F(VIDEO_SUITE, ShakeAlternatesLoweredAndLiftedAndSurvivesPaletteChanges)
{
    Open(640, 400);
    Fill(1);
    for (int x = 0; x < 320; x++) Put(x, 0, 2), Put(x, 199, 3);
    enum
    {
        kNormal,
        kLowered,
        kLifted
    };
    auto frame = [&]() -> int
    {
        if (WindowPixel(0, 0) == kRed && WindowPixel(0, 399) == kGreen) return kNormal;
        // Lowered by 10 rows: black band above, logical row 0 at window row 20.
        if (WindowPixel(0, 19) == kBlack && WindowPixel(0, 20) == kRed && WindowPixel(0, 399) == kWhite)
            return kLowered;
        // Lifted: logical row 10 at the top, row 199 just above the black band.
        if (WindowPixel(0, 0) == kWhite && WindowPixel(0, 379) == kGreen && WindowPixel(0, 380) == kBlack)
            return kLifted;
        return -1;
    };
    VIDEO_ShakeScreen(4, 10);
    std::vector<int> seen;
    for (int i = 0; i < 5; i++)
    {
        VIDEO_UpdateScreen(nullptr);
        seen.push_back(frame());
        if (i == 1)
        {
            VIDEO_SetPalette(VIDEO_GetPalette());
            seen.push_back(frame());
            const SDL_Rect r = {0, 0, 8, 8};
            VIDEO_UpdateScreen(&r); // partial updates neither show nor count the shake
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{kLowered, kLifted, kNormal, kLowered, kLifted, kNormal}));
    EXPECT_EQ(VIDEO_GetShakeTimeForTest(), 0);

    // A level beyond the screen leaves a black frame.
    VIDEO_ShakeScreen(1, 500);
    VIDEO_UpdateScreen(nullptr);
    EXPECT_EQ(Lit().w, 0);
}

TEST_F(VIDEO_SUITE, FullScreenToggleSwapsTheDefaultSizes)
{
    struct TOGGLECASE
    {
        WORD w, h;
        BOOL fFull;
        int w1, h1, w2, h2;
    };
    const TOGGLECASE cases[] = {
        {640, 400, FALSE, 640, 480, 640, 400},
        {640, 480, TRUE, 640, 400, 640, 480},
        {800, 500, FALSE, 800, 500, 800, 500},
    };
    for (const TOGGLECASE& c : cases)
    {
        Open(c.w, c.h, c.fFull);
        VIDEO_ToggleFullscreen();
        ASSERT_NE(gpScreenReal, nullptr);
        EXPECT_EQ(gpScreenReal->w, c.w1) << c.w << "x" << c.h;
        EXPECT_EQ(gpScreenReal->h, c.h1) << c.w << "x" << c.h;
        EXPECT_EQ((gpScreenReal->flags & SDL_FULLSCREEN) != 0, !c.fFull);
        VIDEO_ToggleFullscreen();
        EXPECT_EQ(gpScreenReal->w, c.w2) << c.w << "x" << c.h;
        EXPECT_EQ(gpScreenReal->h, c.h2) << c.w << "x" << c.h;
        VIDEO_Shutdown();
    }
}

TEST_F(VIDEO_SUITE, ResizeScalesToTheNewWindow)
{
    Open(640, 400);
    Fill(0);
    Put(319, 199, 1);
    VIDEO_Resize(960, 600);
    ASSERT_NE(gpScreenReal, nullptr);
    EXPECT_EQ(gpScreenReal->w, 960);
    const SDL_Rect lit = Lit();
    EXPECT_NEAR(lit.x, 957, 1);
    EXPECT_NEAR(lit.y, 597, 1);
    // The window stays resizable (the surface itself does not report that flag).
    EXPECT_TRUE(VIDEO_GetModeFlagsForTest() & SDL_RESIZABLE);
    VIDEO_Resize(700, 500);
    EXPECT_EQ(gpScreenReal->w, 700);
    EXPECT_TRUE(VIDEO_GetModeFlagsForTest() & SDL_RESIZABLE);
}

TEST_F(VIDEO_SUITE, ScreenshotTakesTheFirstFreeNumber)
{
    Open(640, 400);
    TEST_WriteFile("scrn0000.bmp", "x");
    TEST_WriteFile("scrn0002.bmp", "x");
    VIDEO_SaveScreenshot();
    SDL_Surface* shot = SDL_LoadBMP("scrn0001.bmp");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 400);
    SDL_FreeSurface(shot);
    VIDEO_SaveScreenshot();
    struct stat st;
    EXPECT_EQ(stat("scrn0003.bmp", &st), 0);
}

TEST_F(VIDEO_SUITE, SwitchScreenDissolvesIntoTheNewPicture)
{
    Open(640, 400);
    Fill(2);
    VIDEO_BackupScreen();
    Fill(1);
    const Uint32 t0 = GAMEFLOW_Now();
    VIDEO_SwitchScreen(2);
    EXPECT_EQ(GAMEFLOW_Now() - t0, 6u * 30); // six steps of 2 x 10 + 10 ms
    EXPECT_EQ(memcmp(gpScreen->pixels, gpScreenBak->pixels, 320 * 200), 0);
    EXPECT_EQ(WindowPixel(300, 200), kWhite);

    // Restore brings the backup back over a changed screen.
    Fill(3);
    VIDEO_RestoreScreen();
    EXPECT_EQ(static_cast<LPBYTE>(gpScreen->pixels)[12345], 1);
}

#if HOLTRA_SMOOTH_ZOOM // build-independent; checked once
TEST(VideoRampFade, PixelMovesOneBrightnessStepPerCycle)
{
    // 0x35 -> 0x5A: the new ramp at once, then one brightness step per cycle.
    const BYTE expected[] = {0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5A};
    BYTE o = 0x35;
    for (int r = 0; r < 7; r++)
    {
        o = VIDEO_RampFadePixel(0x5A, o, r);
        EXPECT_EQ(o, expected[r]) << "cycle " << r;
    }
    EXPECT_EQ(VIDEO_RampFadePixel(0x50, 0x3A, 1), 0x59);
}
#endif

TEST_F(VIDEO_SUITE, FadeScreenMorphsRampsAndEndsOnTheNewPicture)
{
    Open(640, 400);
    SDL_Color pal[256] = {};
    pal[0x2B] = {255, 0, 0, 0};
    pal[0x2F] = {255, 255, 255, 0};
    VIDEO_SetPalette(pal);
    Fill(0x35);
    for (int y = 90; y < 110; y++)
        for (int x = 0; x < 320; x++) Put(x, y, 0x20);
    VIDEO_BackupScreen();
    Fill(0x5A);
    for (int y = 90; y < 110; y++)
        for (int x = 0; x < 320; x++) Put(x, y, 0x2F);
    VIDEO_ShakeScreen(100, 2);
    VIDEO_FadeScreen(0);
    const LPCBYTE bak = static_cast<LPCBYTE>(gpScreenBak->pixels);
    EXPECT_EQ(bak[1], 0x5A);
    EXPECT_EQ(bak[100 * 320], 0x2B); // 11 steps were not enough for 15
    // The last frame shows the new picture itself, not the nearly faded backup.
    EXPECT_EQ(WindowPixel(100, 200), kWhite);
    // One shake step per presented pass (72), and one for the final picture.
    EXPECT_EQ(VIDEO_GetShakeTimeForTest(), 100 - 73);
}

#if HOLTRA_SMOOTH_ZOOM
// Runs the same updates through the fast path and through whole-picture zoomSurface calls and
// compares every window pixel after each step.
TEST_F(VIDEO_SUITE, FastZoomEqualsWholePictureZoom)
{
    struct ZOOMCASE
    {
        WORD w, h;
        SCALEMODE mode = kScaleSpecified;
    };
    // 639x399 puts source pixels exactly halfway between window pixels every other step.
    // The 4:3 mode zooms into a centred rectangle of the window instead.
    for (const ZOOMCASE& c : {ZOOMCASE{640, 400}, ZOOMCASE{800, 600}, ZOOMCASE{1920, 1200},
                              ZOOMCASE{333, 777}, ZOOMCASE{200, 150}, ZOOMCASE{639, 399},
                              ZOOMCASE{640, 400, kScaleAspect43}, ZOOMCASE{1000, 600, kScaleAspect43}})
    {
        // The fast path with the processor's byte shuffle, zoomSurface, the fast path without it.
        std::vector<std::vector<Uint8>> frames[3];
        for (int direct = 0; direct < 3; direct++)
        {
            VIDEO_SetDirectZoomForTest(direct == 1);
            VIDEO_ZoomPlainGatherForTest(direct == 2);
            RotoMode = 1;
            ASSERT_EQ(VIDEO_Init(c.w, c.h, FALSE), 0);
            VIDEO_SetScaleMode(c.mode);
            std::mt19937 rng(42);
            SDL_Color pal[256];
            for (SDL_Color& col : pal)
                col = {Uint8(rng() & 0xFC), Uint8(rng() & 0xFC), Uint8(rng() & 0xFC), 0};
            VIDEO_SetPalette(pal);
            auto snapshot = [&]()
            {
                const Uint8* p = static_cast<const Uint8*>(gpScreenReal->pixels);
                frames[direct].emplace_back(p, p + gpScreenReal->pitch * gpScreenReal->h);
            };
            for (int step = 0; step < 24; step++)
            {
                const LPBYTE px = static_cast<LPBYTE>(gpScreen->pixels);
                const int op = step % 6;
                if (op == 0)
                {
                    for (int i = 0; i < 320 * 200; i++) px[i] = static_cast<BYTE>(rng());
                    VIDEO_UpdateScreen(nullptr);
                }
                else if (op <= 3)
                {
                    // Small and edge rectangles over changed pixels, with stale ones around them.
                    SDL_Rect r = {Sint16(rng() % 330), Sint16(rng() % 205), Uint16(1 + rng() % 40),
                                  Uint16(1 + rng() % 30)};
                    if (op == 3) r = {312, 185, 8, 15};
                    for (int i = 0; i < 320 * 200; i++) px[i] = static_cast<BYTE>(rng());
                    VIDEO_UpdateScreen(&r);
                }
                else if (op == 4)
                {
                    VIDEO_ShakeScreen(2, static_cast<WORD>(rng() % 30));
                    VIDEO_UpdateScreen(nullptr);
                    snapshot();
                    VIDEO_UpdateScreen(nullptr);
                }
                else
                    VIDEO_ToggleRotoMode();
                snapshot();
            }
            VIDEO_Shutdown();
        }
        VIDEO_SetDirectZoomForTest(FALSE);
        VIDEO_ZoomPlainGatherForTest(FALSE);
        for (int variant = 0; variant < 3; variant += 2)
        {
            ASSERT_EQ(frames[variant].size(), frames[1].size());
            for (size_t i = 0; i < frames[1].size(); i++)
                ASSERT_TRUE(frames[variant][i] == frames[1][i])
                    << c.w << "x" << c.h << " mode " << c.mode << " frame " << i << " variant " << variant;
        }
    }
}
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIDEOTEST_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VIDEOTEST_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>

// tests/test_main.cpp turns on the slow unwinder, so stacks go through SDL and the leak checker
// excuses only the window surface SDL keeps.
SDL_Surface* volatile gpLostSurface = nullptr;

// Loses a surface: nothing keeps a pointer to it once this returns.
static __attribute__((noinline)) void VIDEOTEST_LoseSurface()
{
    gpLostSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    gpLostSurface = nullptr;
}

// The leak checker excuses only the window surface SDL keeps: a full open and close is clean,
// a surface the program forgets is still reported.
TEST_F(VIDEO_SUITE, LeakCheckerStillSeesForgottenSurfaces)
{
    for (const bool fLose : {false, true})
    {
        EXPECT_EXIT(
            {
                VIDEO_Init(640, 400, FALSE);
                VIDEO_Shutdown();
                if (fLose) VIDEOTEST_LoseSurface();
                SDL_Quit();
                _exit(__lsan_do_recoverable_leak_check() != 0 ? 3 : 0);
            },
            testing::ExitedWithCode(fLose ? 3 : 0), "")
            << (fLose ? "a forgotten surface" : "open and close");
    }
}
#endif
