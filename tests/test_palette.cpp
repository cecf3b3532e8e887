/*
 * Checks how palette chunks become SDL colours, the arithmetic that dims, mixes, steps and tints
 * them, and the fades that bring them to the screen over time. The screen cases share a fixture
 * that opens 320 x 200 video and points gpGlobals at its own GLOBALVARS; the PaletteMath cases
 * need neither. Timed cases run on the GAMEFLOW clock: reset it to 5000, register checkpoints,
 * then start the fade. The fade call returns only when its time is over, so a checkpoint is what
 * lets a case see the colours halfway.
 */
#include "data/global.h"
#include "tests/gameflow.h"
#include "tests/videotest.h"
#include "video/palette.h"

#include <algorithm>
#include <string>
#include <vector>

// Packs a colour as 0xRRGGBB to compare it with PaletteRGB and WindowPixel in one value. The
// unused byte is left out, so a case that cares about it needs its own check.
static Uint32 RGB(const SDL_Color& c)
{
    return (c.r << 16) | (c.g << 8) | c.b;
}

class Palette : public VideoTest
{
protected:
    GLOBALVARS m_globals = {};

    void SetUp() override
    {
        VideoTest::SetUp();
        ASSERT_EQ(VIDEO_Init(320, 200, FALSE), 0);
        gpGlobals = &m_globals;
    }
    void TearDown() override
    {
        // The pointer leads into this fixture object, so it is cleared before the object goes
        // away.
        gpGlobals = nullptr;
        VideoTest::TearDown();
    }
};

TEST_F(Palette, ChunksConvertToSdlColours)
{
    struct CHUNKCASE
    {
        INT iNum;
        BOOL fNight;
        bool fFound;
        int iEntry;
        Uint32 rgb;
    };
    const CHUNKCASE cases[] = {
        {0, FALSE, true, 63, (252u << 16) | (60u << 8)}, // 6-bit values times 4
        {0, TRUE, true, 63, (124u << 16) | (28u << 8)},  // the night set after byte 768
        {1, FALSE, true, 200, 0xFCFCFC},                 // 63 becomes 252, never 255
        {1, TRUE, true, 200, 0xFCFCFC},                  // a day-only chunk ignores night
        {2, FALSE, false, 0, 0},                         // too short for 256 colours
        {3, FALSE, false, 0, 0},                         // empty
        {4, FALSE, false, 0, 0},                         // longer than day and night
        {99, FALSE, false, 0, 0},                        // no such chunk
        {-1, FALSE, false, 0, 0},
    };
    for (const CHUNKCASE& c : cases)
    {
        const SDL_Color* p = QEL_GetPalette(c.iNum, c.fNight);
        ASSERT_EQ(p != nullptr, c.fFound) << c.iNum;
        if (p != nullptr)
        {
            EXPECT_EQ(RGB(p[c.iEntry]), c.rgb) << c.iNum << " night " << c.fNight;
            EXPECT_EQ(p[c.iEntry].unused, 0);
        }
    }
}

TEST_F(Palette, SetPaletteShowsItAndIgnoresMissingOnes)
{
    QEL_SetPalette(1, FALSE);
    EXPECT_EQ(PaletteRGB(5), 0xFCFCFCu);
    EXPECT_EQ(WindowPixel(0, 0), 0xFCFCFCu); // the window was redrawn
    QEL_SetPalette(2, FALSE);
    EXPECT_EQ(PaletteRGB(5), 0xFCFCFCu);
    EXPECT_EQ(RGB(gpScreenBak->format->palette->colors[5]), 0xFCFCFCu);
}

// The level is the time left divided by 10 * delay, rounded toward zero: 599 / 10 gives 59, -9 /
// 10 still gives 0 and -10 / 10 gives -1. The time left is a difference modulo 2^32, so an end of
// 100 seen from 0xFFFFFF00 is 356 ms away, which is level 35.
TEST(PaletteMath, FadeLevelsAndScaling)
{
    struct LEVELCASE
    {
        Sint32 iLeft; // end - now
        INT iDelay, iLevel;
    };
    // 60 at the start; level 0 lasts until 10 * delay ms past the end.
    const LEVELCASE cases[] = {{600, 1, 60}, {599, 1, 59}, {1200, 2, 60}, {5, 1, 0},
                               {-9, 1, 0},   {-10, 1, -1}, {-19, 2, 0},   {-20, 2, -1}};
    for (const LEVELCASE& c : cases)
        EXPECT_EQ(QEL_FadeLevel(1000 + c.iLeft, 1000, c.iDelay), c.iLevel) << c.iLeft << "/" << c.iDelay;
    // Across the wrap of the millisecond counter too.
    EXPECT_EQ(QEL_FadeLevel(100, 0xFFFFFF00u, 1), 35);

    SDL_Color src[256] = {}, out[256];
    src[0] = {252, 64, 1, 0};
    // Each component becomes value * level / 64, rounded down: 252 * 60 / 64 = 236, 64 gives 60
    // and 1 drops to 0. Level 60 is therefore still darker than the source.
    QEL_ScalePalette(src, 60, out);
    EXPECT_EQ(RGB(out[0]), (236u << 16) | (60u << 8) | 0u);
    QEL_ScalePalette(src, 0, out);
    EXPECT_EQ(RGB(out[0]), 0u);

    SDL_Color dst[256] = {};
    dst[0] = {0, 128, 252, 0};
    QEL_MixPalette(src, dst, 0, out);
    EXPECT_EQ(RGB(out[0]), RGB(src[0]));
    QEL_MixPalette(src, dst, 31, out);
    EXPECT_EQ(RGB(out[0]), RGB(dst[0]));
    // Step n weighs the source by 31 - n and the goal by n, over 31: here red is 5292 / 31 = 170
    // and blue 2541 / 31 = 81.
    QEL_MixPalette(src, dst, 10, out);
    EXPECT_EQ(out[0].r, 252 * 21 / 31);
    EXPECT_EQ(out[0].b, (1 * 21 + 252 * 10) / 31);
}

TEST(PaletteMath, StepsOfFourReachTheGoalIn64Steps)
{
    SDL_Color work[256], goal[256];
    for (int i = 0; i < 256; i++)
    {
        // Masking with 0xFC keeps each value a multiple of 4, so moves of 4 land exactly on the
        // goal.
        work[i] = {Uint8(i & 0xFC), 252, 0, 0};
        goal[i] = {Uint8(252 - (i & 0xFC)), 0, 252, 0};
    }
    for (int s = 0; s < 62; s++) QEL_StepPaletteToward(work, goal);
    EXPECT_EQ(work[0].g, 4); // 252 takes 63 steps
    // Step 63 brings the widest gap, 252, to zero; step 64 must leave finished components alone
    // rather than overshoot.
    QEL_StepPaletteToward(work, goal);
    QEL_StepPaletteToward(work, goal);
    for (int i = 0; i < 256; i++) EXPECT_EQ(RGB(work[i]), RGB(goal[i])) << i;
}

TEST(PaletteMath, RedTintKeepsEntry79AndReddensGreys)
{
    SDL_Color base[256], work[256];
    for (int i = 0; i < 256; i++) base[i] = {Uint8(i & 0xFC), Uint8(i & 0xFC), Uint8(i & 0xFC), 0};
    memcpy(work, base, sizeof(work));
    for (int s = 0; s < 32; s++) QEL_RedTintStep(base, work);
    EXPECT_EQ(RGB(work[79]), RGB(base[79]));
    EXPECT_EQ(RGB(work[252]), 253u << 16);                     // (3 * 252 >> 2) + 64
    EXPECT_EQ(RGB(work[128]), static_cast<Uint32>(160) << 16); // (3 * 128 >> 2) + 64
    EXPECT_EQ(RGB(work[0]), 64u << 16);
}

TEST_F(Palette, TimedFadesRunTheirLevelsForTheirTime)
{
    // A new level every 10 ms, from 60; level 0 stays until 10 x delay ms past the end time.
    struct TIMEDCASE
    {
        BOOL fIn;
        INT iDelay;
        Uint32 dwTotal;
        Uint32 dwSample; // a time into the fade ...
        Uint32 dwShown;  // ... and the brightness shown then, in 64ths
    };
    // At 305 the level set at 300 still stands: (600 - 300) / 10 = 30. With a delay of 2 the fade
    // lasts 1200 + 20 ms, and a fade in shows 60 minus the level: at 95 that is 60 - 1105 / 20 =
    // 5.
    const TIMEDCASE cases[] = {
        {FALSE, 1, 610, 305, 30}, {FALSE, 2, 1220, 615, 29}, {FALSE, 0, 610, 5, 60}, // 0 is taken as 1
        {TRUE, 1, 610, 305, 30},  {TRUE, 2, 1220, 95, 5},
    };
    for (const TIMEDCASE& c : cases)
    {
        QEL_SetPalette(1, FALSE); // 252 everywhere
        GAMEFLOW_Reset(5000);
        Uint32 dwSeen = 0;
        GAMEFLOW_Checkpoint(5000 + c.dwSample, [&] { dwSeen = VIDEO_GetPalette()[9].r; });
        if (c.fIn)
            QEL_FadeIn(1, FALSE, c.iDelay);
        else
            QEL_FadeOut(c.iDelay);
        const std::string what = std::string(c.fIn ? "in " : "out ") + std::to_string(c.iDelay);
        EXPECT_EQ(GAMEFLOW_Now() - 5000, c.dwTotal) << what;
        EXPECT_EQ(dwSeen, (252 * c.dwShown) >> 6) << what;
        // A fade in must finish on the full 252, not on the 236 that its top level of 60 would
        // leave.
        const Uint32 dwEnd = c.fIn ? 0xFCFCFC : 0;
        for (int i = 0; i < 256; i++) ASSERT_EQ(PaletteRGB(i), dwEnd) << what << " " << i;
        EXPECT_EQ(WindowPixel(0, 0), dwEnd) << what;
    }
}

TEST_F(Palette, FadeInEndsOnTheExactPalette)
{
    QEL_FadeOut(1);
    QEL_FadeIn(0, TRUE, 1);
    const SDL_Color* night = QEL_GetPalette(0, TRUE);
    for (int i = 0; i < 256; i++) ASSERT_EQ(PaletteRGB(i), RGB(night[i])) << i;
}

TEST_F(Palette, PaletteFadeCrossesInThirtyTwoShortSteps)
{
    GAMEFLOW_Reset(5000);
    QEL_PaletteFade(1, FALSE, FALSE);
    EXPECT_EQ(GAMEFLOW_Now(), 5000u + 32 * 25);
    EXPECT_EQ(PaletteRGB(17), 0xFCFCFCu);
    // A missing palette changes nothing and returns at once.
    QEL_PaletteFade(3, FALSE, FALSE);
    EXPECT_EQ(GAMEFLOW_Now(), 5000u + 32 * 25);
    EXPECT_EQ(PaletteRGB(17), 0xFCFCFCu);
}

TEST_F(Palette, ColorFadeStepsToAndFromOneSceneColour)
{
    m_globals.wNumPalette = 0;
    m_globals.fNightPalette = FALSE;
    SDL_Color day[256];
    memcpy(day, QEL_GetPalette(0, FALSE), sizeof(day));
    ASSERT_EQ(day[63].r, 252); // entry 15's red is 60: 48 moves of 4 away
    ASSERT_EQ(day[15].r, 60);
    struct COLORCASE
    {
        INT iDelay;
        BOOL fFrom;
        Uint32 dwStep; // the wait after each of the 64 steps
    };
    // A delay of 0 gives the shortest step, and so does a negative one rather than an endless wait.
    const COLORCASE cases[] = {{7, FALSE, 70}, {0, TRUE, 10}, {-3, FALSE, 10}};
    for (const COLORCASE& c : cases)
    {
        VIDEO_SetPalette(day);
        GAMEFLOW_Reset(5000);
        // Entry 63's red in the middle of each step's wait: one move of 4 per step, then still.
        std::vector<int> seen, want;
        for (Uint32 k = 0; k < 64; k++)
        {
            // The checkpoint sits half a step after move k + 1. Going to entry 15, the red reads
            // 248 first and arrives at 60 on move 48, since 252 - 48 * 4 = 60; the other 16 steps
            // pass without change.
            GAMEFLOW_Checkpoint(5000 + k * c.dwStep + c.dwStep / 2,
                                [&] { seen.push_back(VIDEO_GetPalette()[63].r); });
            const int moved = 4 * static_cast<int>(k + 1);
            want.push_back(c.fFrom ? std::min(60 + moved, 252) : std::max(252 - moved, 60));
        }
        QEL_ColorFade(c.iDelay, 15, c.fFrom);
        const std::string what = std::to_string(c.iDelay) + (c.fFrom ? " from" : " to");
        EXPECT_EQ(GAMEFLOW_Now() - 5000, 64 * c.dwStep) << what;
        EXPECT_EQ(seen, want) << what;
        for (int i = 0; i < 256; i++)
            ASSERT_EQ(PaletteRGB(i), RGB(day[c.fFrom ? i : 15])) << what << " " << i;
    }
}

// Index 79 is an entry the red tint leaves alone, so picture pixels using it move to 78 and redden
// with the picture, while another index such as 0x30 stays.
TEST_F(Palette, FadeToRedFreesIndex79FromThePicture)
{
    m_globals.wNumPalette = 0;
    SDL_FillRect(gpScreen, nullptr, 0x4F);
    static_cast<LPBYTE>(gpScreen->pixels)[7] = 0x30;
    QEL_FadeToRed();
    const LPCBYTE px = static_cast<LPCBYTE>(gpScreen->pixels);
    EXPECT_EQ(px[0], 0x4E);
    EXPECT_EQ(px[7], 0x30);
    const SDL_Color* day = QEL_GetPalette(0, FALSE);
    EXPECT_EQ(PaletteRGB(0x4F), RGB(day[0x4F]));
    EXPECT_EQ(VIDEO_GetPalette()[0x4E].g, 0);
    EXPECT_EQ(VIDEO_GetPalette()[0x4E].b, 0);

    // Without a scene palette nothing happens.
    m_globals.wNumPalette = 3;
    SDL_FillRect(gpScreen, nullptr, 0x4F);
    // Chunk 3 is empty, so the call must give up before it touches the pixels: 0x4F stays 0x4F.
    QEL_FadeToRed();
    EXPECT_EQ(px[0], 0x4F);
}
