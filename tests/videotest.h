// Shared set-up of the video and palette tests: a folder with a small "pat.mkf" and an open
// headless window.
#pragma once

#include "tests/testutil.h"
#include "tools/kit/kitfile.h"
#include "video/video.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

// Palette 0: day and night; 1: day only with 63s; 2: too short; 3: empty; 4: too long.
inline KITBYTES VIDEOTEST_PatMkf()
{
    // One 768-byte block holds a day palette and two hold day and night; 100 and 1537 bytes are
    // neither.
    KITBYTES p0(1536), p1(768, 63), p2(100, 1), p4(1537, 2);
    for (int i = 0; i < 256; i++)
    {
        p0[i * 3] = static_cast<BYTE>(i % 64);
        p0[i * 3 + 1] = static_cast<BYTE>((i / 4) % 64);
        p0[i * 3 + 2] = static_cast<BYTE>(63 - i % 64);
        // Night is half of day, rounded down: entry 5 is (5, 1, 58) by day and (2, 0, 29) by
        // night, so a test can tell the halves apart.
        for (int c = 0; c < 3; c++) p0[768 + i * 3 + c] = static_cast<BYTE>(p0[i * 3 + c] / 2);
    }
    return KIT_BuildMKF({p0, p1, p2, {}, p4});
}

// Runs each test inside a temporary folder, so the relative name "pat.mkf" reaches the archive
// written there.
class VideoTest : public testing::Test
{
protected:
    std::string m_strDir, m_strOldDir;

    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        m_strOldDir = cwd;
        m_strDir = TEST_MakeTempDir();
        std::string error;
        ASSERT_TRUE(KIT_WriteFile(m_strDir + "/pat.mkf", VIDEOTEST_PatMkf(), &error)) << error;
        ASSERT_EQ(chdir(m_strDir.c_str()), 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }

    void TearDown() override
    {
        // VIDEO_Shutdown runs while SDL is still up, and the test leaves the folder before it is
        // deleted.
        VIDEO_Shutdown();
        SDL_Quit();
        EXPECT_EQ(chdir(m_strOldDir.c_str()), 0);
        TEST_RemoveTree(m_strDir);
    }

    static Uint32 WindowPixel(int x, int y)
    {
        const Uint8* p = static_cast<const Uint8*>(gpScreenReal->pixels) + y * gpScreenReal->pitch +
                         x * gpScreenReal->format->BytesPerPixel;
        Uint32 v = 0;
        // v starts at zero, so a pixel format narrower than four bytes leaves the remaining bytes
        // clear.
        memcpy(&v, p, gpScreenReal->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(v, gpScreenReal->format, &r, &g, &b);
        return (r << 16) | (g << 8) | b;
    }

    // Packed as 0xRRGGBB like WindowPixel, so the two compare directly: (255, 128, 0) gives
    // 0xFF8000.
    static Uint32 PaletteRGB(int i)
    {
        const SDL_Color& c = VIDEO_GetPalette()[i];
        return (c.r << 16) | (c.g << 8) | c.b;
    }
};
