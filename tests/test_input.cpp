// Input layer through the game-flow driver: scripted events reach QEL_EventFilter on the
// engine's real pumping path, and all waiting runs on the virtual clock.
#include "core/input.h"
#include "core/main.h"
#include "core/util.h"
#include "data/global.h"
#include "tests/gameflow.h"
#include "tests/videotest.h"
#include "video/video_seam.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

#if HOLTRA_SMOOTH_ZOOM
#define INPUT_SUITE InputZoom
#else
#define INPUT_SUITE InputStretch
#endif

class INPUT_SUITE : public VideoTest
{
protected:
    std::unique_ptr<GLOBALVARS> m_pGlobals;

    void SetUp() override
    {
        VideoTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(VIDEO_Init(640, 400, FALSE), 0);
        GAMEFLOW_Reset(1000);
        QEL_InitInput();
    }

    void TearDown() override
    {
        QEL_ShutdownInput();
        if (gpGlobals == m_pGlobals.get()) gpGlobals = nullptr;
        VideoTest::TearDown();
    }

    void SetInBattle(BOOL fInBattle)
    {
        if (m_pGlobals == nullptr) m_pGlobals = std::make_unique<GLOBALVARS>();
        m_pGlobals->fInBattle = fInBattle;
        gpGlobals = m_pGlobals.get();
    }

    // Schedules the events for now and pumps once: the filter must take every one of them.
    static void Feed(const std::vector<SDL_Event>& events)
    {
        for (const SDL_Event& e : events) GAMEFLOW_Event(GAMEFLOW_Now(), e);
        SDL_Event left;
        EXPECT_EQ(SDL_PollEvent(&left), 0) << "event " << int(left.type) << " reached the queue";
        EXPECT_EQ(GAMEFLOW_PendingEvents(), 0u);
    }

    static SDL_Event Key(Uint8 type, SDLKey key, SDLMod mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        return e;
    }
    static SDL_Event Down(SDLKey key, SDLMod mod = KMOD_NONE) { return Key(SDL_KEYDOWN, key, mod); }
    static SDL_Event Up(SDLKey key) { return Key(SDL_KEYUP, key); }
    static SDL_Event Axis(Uint8 axis, Sint16 value)
    {
        SDL_Event e{};
        e.jaxis.type = SDL_JOYAXISMOTION;
        e.jaxis.axis = axis;
        e.jaxis.value = value;
        return e;
    }
    static SDL_Event Button(Uint8 button)
    {
        SDL_Event e{};
        e.jbutton.type = SDL_JOYBUTTONDOWN;
        e.jbutton.button = button;
        e.jbutton.state = SDL_PRESSED;
        return e;
    }
};

TEST_F(INPUT_SUITE, KeysSetTheirBits)
{
    struct KEYCASE
    {
        std::vector<SDL_Event> events;
        DWORD dwExpected;
    };
    const SDLMod kAlt = KMOD_LALT;
    const std::vector<KEYCASE> cases = {
        {{Down(SDLK_ESCAPE), Down(SDLK_RETURN)}, kKeyMenu | kKeySearch},
        {{Down(SDLK_KP0)}, kKeyMenu},
        {{Down(SDLK_INSERT)}, kKeyMenu},
        {{Down(SDLK_LALT, KMOD_LALT)}, kKeyMenu}, // Alt alone is the menu key
        {{Down(SDLK_RALT, KMOD_RALT)}, kKeyMenu},
        {{Down(SDLK_SPACE)}, kKeySearch},
        {{Down(SDLK_KP_ENTER)}, kKeySearch},
        {{Down(SDLK_LCTRL, KMOD_LCTRL)}, kKeySearch},
        {{Down(SDLK_RCTRL, KMOD_RCTRL)}, 0},
        {{Down(SDLK_PAGEUP), Down(SDLK_KP3)}, kKeyPgUp | kKeyPgDn},
        {{Down(SDLK_KP9), Down(SDLK_PAGEDOWN)}, kKeyPgUp | kKeyPgDn},
        {{Down(SDLK_r), Down(SDLK_7)}, kKeyRepeat},
        {{Down(SDLK_a, KMOD_LSHIFT)}, kKeyAuto}, // letters ignore Shift
        {{Down(SDLK_2)}, kKeyAuto},
        {{Down(SDLK_d), Down(SDLK_e), Down(SDLK_w)}, kKeyDefend | kKeyUseItem | kKeyThrowItem},
        {{Down(SDLK_q, KMOD_CAPS), Down(SDLK_s)}, kKeyFlee | kKeyStatus},
        {{Down(SDLK_f), Down(SDLK_5)}, kKeyForce},
        {{Down(SDLK_s, kAlt)}, kKeyStatus}, // other keys with Alt go on to the map
        {{Down(SDLK_b), Down(SDLK_F4), Down(SDLK_z), Up(SDLK_ESCAPE)}, 0},
        {{Down(SDLK_UP), Down(SDLK_KP2), Down(SDLK_KP4), Down(SDLK_RIGHT)},
         kKeyUp | kKeyDown | kKeyLeft | kKeyRight},
        {{Button(0), Button(2)}, kKeyMenu},
        {{Button(1), Button(7)}, kKeySearch},
    };
    for (size_t i = 0; i < cases.size(); i++)
    {
        QEL_InitInput();
        Feed(cases[i].events);
        EXPECT_EQ(g_InputState.dwKeyPress, cases[i].dwExpected) << "case " << i;
    }
}

TEST_F(INPUT_SUITE, DirectionsFollowHeldKeys)
{
    struct STEP
    {
        bool fDown;
        SDLKey key;
        QELDIRECTION dir, prevdir;
    };
    struct DIRCASE
    {
        BOOL fInBattle;
        std::vector<STEP> steps;
    };
    const std::vector<DIRCASE> cases = {
        // The second key walks, its release resumes the first.
        {FALSE,
         {{true, SDLK_UP, kDirNorth, kDirUnknown},
          {true, SDLK_RIGHT, kDirEast, kDirNorth},
          {false, SDLK_RIGHT, kDirNorth, kDirUnknown},
          {false, SDLK_UP, kDirUnknown, kDirUnknown}}},
        // Releasing the first key while the second walks only forgets the first.
        {FALSE,
         {{true, SDLK_KP8, kDirNorth, kDirUnknown},
          {true, SDLK_KP6, kDirEast, kDirNorth},
          {false, SDLK_KP8, kDirEast, kDirUnknown},
          {false, SDLK_KP6, kDirUnknown, kDirUnknown}}},
        // Other keys leave the directions alone.
        {FALSE,
         {{true, SDLK_LEFT, kDirWest, kDirUnknown},
          {true, SDLK_SPACE, kDirWest, kDirUnknown},
          {false, SDLK_SPACE, kDirWest, kDirUnknown},
          {true, SDLK_DOWN, kDirSouth, kDirWest},
          {false, SDLK_KP2, kDirWest, kDirUnknown}}},
        // In battle nothing is remembered, so releasing the second key stops.
        {TRUE,
         {{true, SDLK_UP, kDirNorth, kDirUnknown},
          {true, SDLK_RIGHT, kDirEast, kDirUnknown},
          {false, SDLK_RIGHT, kDirUnknown, kDirUnknown}}},
    };
    for (size_t i = 0; i < cases.size(); i++)
    {
        SetInBattle(cases[i].fInBattle);
        QEL_InitInput();
        for (size_t j = 0; j < cases[i].steps.size(); j++)
        {
            const STEP& s = cases[i].steps[j];
            Feed({s.fDown ? Down(s.key) : Up(s.key)});
            EXPECT_EQ(g_InputState.dir, s.dir) << "case " << i << " step " << j;
            EXPECT_EQ(g_InputState.prevdir, s.prevdir) << "case " << i << " step " << j;
        }
    }

    // Clearing the keys keeps the walk.
    QEL_InitInput();
    Feed({Down(SDLK_UP)});
    QEL_ClearKeyState();
    EXPECT_EQ(g_InputState.dwKeyPress, 0u);
    EXPECT_EQ(g_InputState.dir, kDirNorth);
}

TEST_F(INPUT_SUITE, JoystickAxesWalkAndCentre)
{
    struct STICKCASE
    {
        std::vector<SDL_Event> events;
        QELDIRECTION dir, prevdir;
        DWORD dwKeys;
    };
    const std::vector<STICKCASE> cases = {
        // A stick held right reports many values: one key bit.
        {{Axis(0, 25000), Axis(0, 30000), Axis(0, 32767)}, kDirEast, kDirUnknown, kKeyRight},
        // ... and walks on after them, stopping when centred.
        {{Axis(0, 25000), Axis(0, 30000), Axis(0, 0)}, kDirUnknown, kDirUnknown, kKeyRight},
        // The threshold itself counts as centred.
        {{Axis(0, 20000), Axis(0, -20000), Axis(1, 20000)}, kDirUnknown, kDirUnknown, 0},
        {{Axis(0, 20001)}, kDirEast, kDirUnknown, kKeyRight},
        {{Axis(0, -20001), Axis(1, 20001)}, kDirSouth, kDirWest, kKeyLeft | kKeyDown},
        {{Axis(1, -30000)}, kDirNorth, kDirUnknown, kKeyUp},
        // Centring the second axis resumes the first; centring that one stops.
        {{Axis(0, 30000), Axis(1, -30000), Axis(1, 100)}, kDirEast, kDirUnknown, kKeyRight | kKeyUp},
        {{Axis(0, 30000), Axis(1, -30000), Axis(1, 100), Axis(0, 0)},
         kDirUnknown,
         kDirUnknown,
         kKeyRight | kKeyUp},
        // Centring the first axis while the second walks only forgets the first.
        {{Axis(0, 30000), Axis(1, -30000), Axis(0, 0)}, kDirNorth, kDirUnknown, kKeyRight | kKeyUp},
        // Jitter of the idle axis does not stop the walk.
        {{Axis(0, 30000), Axis(1, 300), Axis(1, -250), Axis(0, 31000)}, kDirEast, kDirUnknown, kKeyRight},
        // Flicked from left to right without a centred report, then released: stops.
        {{Axis(0, -30000), Axis(0, 30000), Axis(0, 0)}, kDirUnknown, kDirUnknown, kKeyLeft | kKeyRight},
        // Other axes are ignored.
        {{Axis(2, 30000), Axis(3, -30000)}, kDirUnknown, kDirUnknown, 0},
    };
    for (size_t i = 0; i < cases.size(); i++)
    {
        QEL_InitInput();
        Feed(cases[i].events);
        EXPECT_EQ(g_InputState.dir, cases[i].dir) << "case " << i;
        EXPECT_EQ(g_InputState.prevdir, cases[i].prevdir) << "case " << i;
        EXPECT_EQ(g_InputState.dwKeyPress, cases[i].dwKeys) << "case " << i;
    }
}

TEST_F(INPUT_SUITE, WindowKeysActWithoutKeyBits)
{
    // Alt+Return toggles full screen both ways, never searching.
    const Uint32 full = VIDEO_GetModeFlagsForTest() & SDL_FULLSCREEN;
    Feed({Down(SDLK_RETURN, KMOD_LALT)});
    EXPECT_NE(VIDEO_GetModeFlagsForTest() & SDL_FULLSCREEN, full);
    Feed({Down(SDLK_RETURN, KMOD_RALT)});
    EXPECT_EQ(VIDEO_GetModeFlagsForTest() & SDL_FULLSCREEN, full);
    EXPECT_EQ(g_InputState.dwKeyPress, 0u);

    // P and # each save a screenshot into the working folder.
    Feed({Down(SDLK_p)});
    Feed({Down(SDLK_HASH)});
    struct stat st;
    EXPECT_EQ(stat("scrn0000.bmp", &st), 0);
    EXPECT_EQ(stat("scrn0001.bmp", &st), 0);
    EXPECT_NE(stat("scrn0002.bmp", &st), 0);

    // A resized window gets the new size.
    SDL_Event resize{};
    resize.resize.type = SDL_VIDEORESIZE;
    resize.resize.w = 960;
    resize.resize.h = 600;
    Feed({resize});
    ASSERT_NE(gpScreenReal, nullptr);
    EXPECT_EQ(gpScreenReal->w, 960);
    EXPECT_EQ(gpScreenReal->h, 600);

    // F2 switches the zoom filter and redraws, only where there is one.
    SDL_FillRect(gpScreen, nullptr, 100);
    ASSERT_NE(WindowPixel(10, 10), PaletteRGB(100));
#if HOLTRA_SMOOTH_ZOOM
    const int iRotoMode = RotoMode;
    Feed({Down(SDLK_F2)});
    EXPECT_EQ(RotoMode, iRotoMode == 1 ? 0 : 1);
    EXPECT_EQ(WindowPixel(10, 10), PaletteRGB(100));
    Feed({Down(SDLK_F2)});
    EXPECT_EQ(RotoMode, iRotoMode);
#else
    // The plain stretch has no filter to switch.
    Feed({Down(SDLK_F2)});
    EXPECT_NE(WindowPixel(10, 10), PaletteRGB(100));
#endif
    EXPECT_EQ(g_InputState.dwKeyPress, 0u);
}

TEST_F(INPUT_SUITE, DelayRunsOnTheVirtualClockAndRecordsKeys)
{
    for (const Uint32 dwStart : {1000u, 0xFFFFF000u}) // also across the 32-bit wrap
    {
        GAMEFLOW_Reset(dwStart);
        QEL_InitInput();
        GAMEFLOW_KeyDown(dwStart + 2000, SDLK_UP);
        GAMEFLOW_KeyDown(dwStart + 3000, SDLK_RIGHT);
        bool fChecked = false;
        GAMEFLOW_Checkpoint(dwStart + 3500,
                            [&]
                            {
                                EXPECT_EQ(g_InputState.dir, kDirEast);
                                EXPECT_EQ(g_InputState.prevdir, kDirNorth);
                                fChecked = true;
                            });
        GAMEFLOW_KeyUp(dwStart + 6000, SDLK_RIGHT);
        GAMEFLOW_Press(dwStart + 7000, SDLK_ESCAPE);
        GAMEFLOW_KeyDown(dwStart + 20000, SDLK_SPACE); // after the wait: still pending

        UTIL_Delay(10000);
        EXPECT_EQ(GAMEFLOW_Now(), dwStart + 10000); // the engine waited on the virtual clock
        EXPECT_TRUE(fChecked);
        EXPECT_EQ(g_InputState.dir, kDirNorth);
        EXPECT_EQ(g_InputState.dwKeyPress, DWORD{kKeyUp | kKeyRight | kKeyMenu});
        EXPECT_EQ(GAMEFLOW_PendingEvents(), 1u);
    }

    // A delay of 0 and the plain pump still hand over what is due, without moving the clock.
    GAMEFLOW_Reset(500);
    QEL_InitInput();
    GAMEFLOW_KeyDown(500, SDLK_s);
    UTIL_Delay(0);
    EXPECT_EQ(g_InputState.dwKeyPress, DWORD{kKeyStatus});
    GAMEFLOW_KeyDown(500, SDLK_d);
    QEL_ProcessEvent();
    EXPECT_EQ(g_InputState.dwKeyPress, DWORD{kKeyStatus | kKeyDefend});
    EXPECT_EQ(GAMEFLOW_Now(), 500u);
}

TEST_F(INPUT_SUITE, RunEndsByCheckpointOrLimit)
{
    const auto forever = []
    {
        for (;;) UTIL_Delay(100);
    };
    GAMEFLOW_Checkpoint(GAMEFLOW_Now() + GAMEFLOW_Frame(30), GAMEFLOW_Stop);
    EXPECT_EQ(GAMEFLOW_Run(forever, GAMEFLOW_Now() + 60000), kGameFlowStopped);
    EXPECT_EQ(GAMEFLOW_Now(), 1000u + 3000u);
    EXPECT_EQ(GAMEFLOW_Run(forever, GAMEFLOW_Now() + 5000), kGameFlowTimedOut);
    EXPECT_EQ(GAMEFLOW_Run([] { UTIL_Delay(50); }, GAMEFLOW_Now() + 5000), kGameFlowReturned);
}

TEST(InputDeathTest, WindowCloseAndAltF4ShutDownWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto closeDuringWait = [](const SDL_Event& e)
    {
        SDL_Init(SDL_INIT_VIDEO);
        GAMEFLOW_Reset(0);
        QEL_InitInput();
        GAMEFLOW_Event(2000, e);
        UTIL_Delay(5000);
        fprintf(stderr, "still running\n");
        exit(1);
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EXIT(closeDuringWait(quit), testing::ExitedWithCode(0), "^$");
    SDL_Event altF4{};
    altF4.key.type = SDL_KEYDOWN;
    altF4.key.state = SDL_PRESSED;
    altF4.key.keysym.sym = SDLK_F4;
    altF4.key.keysym.mod = KMOD_RALT;
    EXPECT_EXIT(closeDuringWait(altF4), testing::ExitedWithCode(0), "^$");
}
