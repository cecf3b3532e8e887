// Audio tests: a temporary data folder holding fixture archives, the device opened on SDL's
// dummy driver with its thread paused so the callback is driven by hand, and a test clock.
#pragma once

#include "audio/audio_seam.h"
#include "audio/rixplay.h"
#include "audio/sound.h"
#include "tests/testutil.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/rix.h"
#include "tools/kit/wave.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

inline DWORD g_dwTestTicks = 1000;
inline DWORD AUDIOTEST_Ticks()
{
    return g_dwTestTicks;
}

// A WAVE image of n samples at one level (-1 .. 1), or a sine of hz when hz > 0.
inline KITBYTES AUDIOTEST_Wave(int rate, int bits, int n, float level, double hz = 0)
{
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
        s[static_cast<size_t>(i)] =
            hz > 0 ? level * static_cast<float>(std::sin(2 * M_PI * hz * i / rate)) : level;
    KITBYTES out;
    std::string error;
    EXPECT_TRUE(KIT_BuildWave(rate, bits, s, &out, &error)) << error;
    return out;
}

// A song of one held note per entry of lengths (ticks); chunk 0 is a short silent song.
inline KITBYTES AUDIOTEST_SongArchive(const std::vector<DWORD>& lengths)
{
    KITINSTRUMENT a;
    a.strName = "a";
    a.rgwModulator = {0, 1, 0, 15, 0, 1, 0, 5, 63, 0, 0, 0, 0};
    a.rgwCarrier = {0, 1, 0, 15, 0, 1, 0, 5, 0, 0, 0, 0, 0};
    std::vector<KITBYTES> chunks;
    std::string error;
    KITBYTES silent;
    EXPECT_TRUE(KIT_BuildRix(KIT_SilentSong(2), &silent, &error)) << error;
    chunks.push_back(silent);
    for (DWORD len : lengths)
    {
        KITSONG song;
        song.instruments = {a};
        song.channels.resize(1);
        song.channels[0].notes.push_back({0, len, 60, 127});
        song.dwLength = len;
        KITBYTES rix;
        EXPECT_TRUE(KIT_BuildRix(song, &rix, &error)) << error;
        chunks.push_back(rix);
    }
    return KIT_BuildMKF(chunks);
}

class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Headless whatever the runner passes on: no sound card is touched.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // CD-ROM support as start-up asks for it; without it the drive scan finds nothing.
        if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_CDROM) != 0)
        {
            ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        }
        m_strOld = getcwd(m_szCwd, sizeof(m_szCwd)) != nullptr ? m_szCwd : ".";
        m_strDir = TEST_MakeTempDir();
        ASSERT_FALSE(m_strDir.empty());
        ASSERT_EQ(chdir(m_strDir.c_str()), 0);
        g_fNoSound = FALSE;
        g_fNoMusic = FALSE;
        g_dwTestTicks = 1000;
        RIX_SetClockForTest(AUDIOTEST_Ticks);
    }
    void TearDown() override
    {
        SOUND_CloseAudio();
        RIX_SetClockForTest(nullptr);
        MIDI_SetDriverForTest(nullptr);
        g_fNoSound = FALSE;
        g_fNoMusic = FALSE;
        EXPECT_EQ(chdir(m_strOld.c_str()), 0);
        TEST_RemoveTree(m_strDir);
        SDL_Quit();
    }

    void Write(const std::string& name, const KITBYTES& bytes)
    {
        std::string error;
        ASSERT_TRUE(KIT_WriteFile(name, bytes, &error)) << error;
    }
    // Opens the device and stops SDL's own calls of the callback.
    void Open()
    {
        ASSERT_EQ(SOUND_OpenAudio(), 0);
        SDL_PauseAudio(1);
        SDL_LockAudio(); // waits out a callback that was already running
        SDL_UnlockAudio();
    }
    // One device buffer (1024 samples) through the callback, from SDL's silence.
    std::vector<SHORT> Fill(int samples = 1024)
    {
        std::vector<SHORT> out(static_cast<size_t>(samples), 0);
        SOUND_FillAudio(nullptr, reinterpret_cast<LPBYTE>(out.data()), samples * 2);
        return out;
    }
    static int Peak(const std::vector<SHORT>& v)
    {
        int m = 0;
        for (SHORT s : v) m = std::max(m, std::abs(static_cast<int>(s)));
        return m;
    }

    std::string m_strDir, m_strOld;
    char m_szCwd[4096] = {};
};
