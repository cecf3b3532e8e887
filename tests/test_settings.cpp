// The players' settings: the reader's good and bad lines, where the file is looked for and how
// its problems are reported, keys and joystick controls bound from it, fast-forward on the
// virtual clock, and the OPL emulators the music can run on.
#include "battle/battle.h"
#include "battle/battle_seam.h"
#include "core/game.h"
#include "core/input.h"
#include "core/settings.h"
#include "core/util_seam.h"
#include "data/global.h"
#include "tests/audiotest.h"
#include "tests/gameflow.h"
#include "tests/testsession.h"
#include "tests/videotest.h"

#include <filesystem>
#include <functional>

namespace
{
// The settings a text gives over a file's defaults, and its problems.
struct PARSED
{
    SETTINGS s = QEL_FileDefaultSettings();
    std::vector<std::string> problems;
    explicit PARSED(const std::string& text) { problems = QEL_ParseSettings(text, &s); }
};
} // namespace

TEST(SettingsReader, GoodAndBadLines)
{
    const std::string kLong(300, 'a');
    struct LINECASE
    {
        std::string text;
        std::vector<std::string> problems; // the start of each problem, in order
        std::function<bool(const SETTINGS&)> check;
    };
    const std::vector<LINECASE> cases = {
        {"[video]\nscale = xbr\n", {}, [](const SETTINGS& s) { return s.scale == kScaleXBR; }},
        // Case, blanks, comments, an indented line, Windows line ends and a byte-order mark.
        {"\xEF\xBB\xBF; mine\r\n[Video]\r\n   SCALE=Integer ; sharp\r\n",
         {},
         [](const SETTINGS& s) { return s.scale == kScaleInteger; }},
        {"[video]\nscale = aspect43 # 4:3\n[audio]\nopl = nuked\n",
         {},
         [](const SETTINGS& s) { return s.scale == kScaleAspect43 && s.opl == kOplNuked; }},
        {"# first\n\n[video]\nscale = huge\n",
         {"4: bad value \"huge\" for scale"},
         [](const SETTINGS& s) { return s.scale == kScaleSpecified; }},
        {"[audio]\nopl = fm\nopl = ken\n",
         {"2: bad value \"fm\" for opl"},
         [](const SETTINGS& s) { return s.opl == kOplKen; }},
        {"[game]\nfastforward = 8x\n", {}, [](const SETTINGS& s) { return s.wFastForward == 8; }},
        {"[game]\nfastforward = 0\nfastforward = 17\nfastforward = 2.5\n",
         {"2: bad value", "3: bad value", "4: bad value"},
         [](const SETTINGS& s) { return s.wFastForward == 4; }},
        // A key list replaces the action's keys; a key taken from another action leaves it.
        {"[keys]\nsearch = x, Y escape\n",
         {},
         [](const SETTINGS& s)
         {
             return s.rgKeyAction[SDLK_x] == kActSearch && s.rgKeyAction[SDLK_y] == kActSearch &&
                    s.rgKeyAction[SDLK_ESCAPE] == kActSearch && s.rgKeyAction[SDLK_RETURN] == kActNone &&
                    s.rgKeyAction[SDLK_KP0] == kActMenu;
         }},
        {"[keys]\nmenu = none\nfastforward = f12\nscale = none\n",
         {},
         [](const SETTINGS& s)
         {
             return s.rgKeyAction[SDLK_ESCAPE] == kActNone && s.rgKeyAction[SDLK_F12] == kActFastForward &&
                    s.rgKeyAction[SDLK_TAB] == kActNone && s.rgKeyAction[SDLK_F3] == kActNone;
         }},
        {"[keys]\nsearch = x, nokey\nsearch =\njump = x\n",
         {"2: unknown key name \"nokey\"", "3: no keys for search", "4: unknown key \"jump\" in [keys]"},
         [](const SETTINGS& s)
         { return s.rgKeyAction[SDLK_RETURN] == kActSearch && s.rgKeyAction[SDLK_x] == kActNone; }},
        {"[joystick]\nbutton3 = flee\nbutton1 = left\naxis1 = -vertical\naxis0 = none\naxis7 = horizontal\n",
         {},
         [](const SETTINGS& s)
         {
             return s.rgButtonAction[3] == kActFlee && s.rgButtonAction[1] == kActLeft &&
                    s.rgButtonAction[2] == kActMenu && s.rgAxisUse[1] == kAxisVerticalInverted &&
                    s.rgAxisUse[0] == kAxisNone && s.rgAxisUse[7] == kAxisHorizontal;
         }},
        {"[joystick]\nbutton32 = flee\naxis0 = diagonal\nbutton01 = menu\n",
         {"2: unknown key \"button32\"", "3: bad value \"diagonal\"", "4: unknown key \"button01\""},
         [](const SETTINGS& s) { return s.rgAxisUse[0] == kAxisHorizontal; }},
        {"scale = xbr\n[sound]\nvolume = 3\n",
         {"1: unknown key \"scale\" outside any section", "3: unknown key \"volume\" in [sound]"},
         [](const SETTINGS& s) { return s.scale == kScaleSpecified; }},
        // A broken section header leaves the lines after it outside any section.
        {"[video\nscale = xbr\n",
         {"1: not a [section]", "2: unknown key \"scale\" outside any section"},
         [](const SETTINGS& s) { return s.scale == kScaleSpecified; }},
        {"[video]\nscale\n", {"2: \"scale\" without \"= value\""}, [](const SETTINGS&) { return true; }},
        // A line longer than the reader's buffer still counts as one line.
        {"[video]\nscale = " + kLong + "\nscale = epx\nscale = ?\n",
         {"2: bad value", "2: \"", "4: bad value"},
         [](const SETTINGS& s) { return s.scale == kScaleEPX; }},
    };
    for (const LINECASE& c : cases)
    {
        const PARSED p(c.text);
        ASSERT_EQ(p.problems.size(), c.problems.size())
            << c.text << (p.problems.empty() ? "" : p.problems[0]);
        for (size_t i = 0; i < c.problems.size(); i++)
        {
            EXPECT_EQ(p.problems[i].rfind(c.problems[i], 0), 0u) << c.text << "\n" << p.problems[i];
            EXPECT_NE(p.problems[i].find("; ignored"), std::string::npos) << p.problems[i];
        }
        EXPECT_TRUE(c.check(p.s)) << c.text;
    }
}

TEST(SettingsFile, FoundInTheConfigFolderAndReportedWithItsPath)
{
    const std::string dir = TEST_MakeTempDir();
    const std::string oldXdg = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
    const std::string oldHome = getenv("HOME") != nullptr ? getenv("HOME") : "";

    // A relative config folder is not used; the home folder's is.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", dir.c_str(), 1);
    EXPECT_EQ(QEL_SettingsPath(), dir + "/.config/holtra/settings.ini");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const std::string path = dir + "/holtra/settings.ini";
    EXPECT_EQ(QEL_SettingsPath(), path);

    // No file: the standard behaviour, where Tab and F3 do nothing.
    testing::internal::CaptureStderr();
    QEL_LoadSettings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const SETTINGS standard = QEL_DefaultSettings();
    EXPECT_EQ(memcmp(g_Settings.rgKeyAction, standard.rgKeyAction, sizeof(standard.rgKeyAction)), 0);
    EXPECT_EQ(g_Settings.rgKeyAction[SDLK_TAB], kActNone);

    // A file: its defaults with the keys of the additions, its good lines, its problems.
    std::filesystem::create_directories(dir + "/holtra");
    TEST_WriteFile(path, "[video]\nscale = epx\nfilter = on\n");
    testing::internal::CaptureStderr();
    QEL_LoadSettings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              path + ":3: unknown key \"filter\" in [video]; ignored\n");
    EXPECT_EQ(g_Settings.scale, kScaleEPX);
    EXPECT_EQ(g_Settings.rgKeyAction[SDLK_TAB], kActFastForward);
    EXPECT_EQ(g_Settings.rgKeyAction[SDLK_F3], kActScaleMode);

    // A folder in its place cannot be read: one line, and the standard settings.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    testing::internal::CaptureStderr();
    QEL_LoadSettings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              path + ": cannot be read; the standard settings stay\n");
    EXPECT_EQ(g_Settings.scale, kScaleSpecified);

    g_Settings = QEL_DefaultSettings();
    setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);
    TEST_RemoveTree(dir);
}

namespace
{
class SettingsInput : public VideoTest
{
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(VIDEO_Init(640, 400, FALSE), 0);
    }
    void TearDown() override
    {
        g_Settings = QEL_DefaultSettings();
        QEL_ShutdownInput();
        VideoTest::TearDown();
    }
    static void Use(const std::string& text)
    {
        g_Settings = PARSED(text).s;
        QEL_InitInput();
    }
    static void Send(Uint8 type, int code, Sint16 value = 0)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_KEYDOWN || type == SDL_KEYUP) e.key.keysym.sym = static_cast<SDLKey>(code);
        if (type == SDL_JOYBUTTONDOWN || type == SDL_JOYBUTTONUP) e.jbutton.button = static_cast<Uint8>(code);
        if (type == SDL_JOYAXISMOTION)
        {
            e.jaxis.axis = static_cast<Uint8>(code);
            e.jaxis.value = value;
        }
        QEL_EventFilter(&e);
    }
};
} // namespace

TEST_F(SettingsInput, BoundKeysButtonsAndAxesActAsTheirActions)
{
    Use("[keys]\nsearch = x\nup = i\n[joystick]\nbutton0 = flee\nbutton1 = left\naxis0 = -vertical\naxis1 = "
        "none\n");
    struct STEP
    {
        Uint8 type;
        int code;
        Sint16 value;
        DWORD dwKeys; // after the step, then cleared
        QELDIRECTION dir;
    };
    const STEP steps[] = {
        {SDL_KEYDOWN, SDLK_x, 0, kKeySearch, kDirUnknown},
        {SDL_KEYDOWN, SDLK_RETURN, 0, 0, kDirUnknown}, // no longer a search key
        {SDL_KEYDOWN, SDLK_ESCAPE, 0, kKeyMenu, kDirUnknown},
        {SDL_KEYDOWN, SDLK_i, 0, kKeyUp, kDirNorth},
        {SDL_KEYDOWN, SDLK_UP, 0, 0, kDirNorth},
        {SDL_KEYUP, SDLK_i, 0, 0, kDirUnknown},
        {SDL_JOYBUTTONDOWN, 0, 0, kKeyFlee, kDirUnknown},
        {SDL_JOYBUTTONDOWN, 2, 0, kKeyMenu, kDirUnknown}, // buttons not named keep their map
        {SDL_JOYBUTTONDOWN, 40, 0, kKeyMenu, kDirUnknown},
        {SDL_JOYBUTTONDOWN, 1, 0, kKeyLeft, kDirWest},
        {SDL_JOYBUTTONUP, 1, 0, 0, kDirUnknown},
        {SDL_JOYAXISMOTION, 0, 30000, kKeyUp, kDirNorth}, // inverted: pushed down walks north
        {SDL_JOYAXISMOTION, 0, 0, 0, kDirUnknown},
        {SDL_JOYAXISMOTION, 1, 30000, 0, kDirUnknown},
    };
    for (size_t i = 0; i < std::size(steps); i++)
    {
        Send(steps[i].type, steps[i].code, steps[i].value);
        EXPECT_EQ(g_InputState.dwKeyPress, steps[i].dwKeys) << "step " << i;
        EXPECT_EQ(g_InputState.dir, steps[i].dir) << "step " << i;
        QEL_ClearKeyState();
    }
}

TEST_F(SettingsInput, FastForwardAndTheModeKeyOnlyWithASettingsFile)
{
    // The standard map: Tab and F3 are keys like any other unused one.
    g_Settings = QEL_DefaultSettings();
    QEL_InitInput();
    Send(SDL_KEYDOWN, SDLK_TAB);
    Send(SDL_KEYDOWN, SDLK_F3);
    EXPECT_EQ(QEL_FrameTime(100), 100u);
    EXPECT_EQ(VIDEO_GetScaleMode(), kScaleSpecified);

    Use("[game]\nfastforward = 3\n");
    Send(SDL_KEYDOWN, SDLK_TAB);
    EXPECT_EQ(QEL_FrameTime(100), 33u);
    EXPECT_EQ(QEL_FrameTime(2), 1u); // never a frame without any wait
    Send(SDL_KEYUP, SDLK_TAB);
    EXPECT_EQ(QEL_FrameTime(40), 40u);
    for (int mode : {kScaleInteger, kScaleAspect43, kScaleEPX, kScaleXBR, kScaleSpecified})
    {
        Send(SDL_KEYDOWN, SDLK_F3);
        EXPECT_EQ(VIDEO_GetScaleMode(), mode);
    }
    EXPECT_EQ(g_InputState.dwKeyPress, 0u);
}

namespace
{
// What a run of the exploration loop leaves behind.
struct LOOPSTATE
{
    Uint32 dwTime = 0;
    DWORD dwFrames = 0;
    QEL_POS viewport = 0;
    INT iSeed = 0;
    std::vector<BYTE> objects, trail, screen;
    bool operator==(const LOOPSTATE& o) const
    {
        return dwFrames == o.dwFrames && viewport == o.viewport && iSeed == o.iSeed && objects == o.objects &&
               trail == o.trail && screen == o.screen;
    }
};

// A new game from the opening menu, left to run until frame nFrames; Tab held from the start
// when fFast. The people of the village walk their random ways meanwhile.
LOOPSTATE QEL_RunVillage(bool fFast, DWORD nFrames)
{
    LOOPSTATE st;
    TESTSESSION session(TESTSESSION_DEMO_DIR);
    if (!session.Started()) return st;
    g_Settings = QEL_FileDefaultSettings();
    GAMEFLOW_Reset(0);
    UTIL_SetRandomSeedForTest(7);
    if (fFast) GAMEFLOW_KeyDown(0, SDLK_TAB);
    // A new game, then the two pages of its opening talk, which the first frame starts.
    for (Uint32 t : {1000, 4000, 6000}) GAMEFLOW_Press(t, SDLK_RETURN);
    std::function<void()> watch = [&]
    {
        if (gpGlobals->dwFrameNum < nFrames || gpGlobals->fGameStart)
        {
            GAMEFLOW_Checkpoint(GAMEFLOW_Now() + 1, watch);
            return;
        }
        st.dwTime = GAMEFLOW_Now();
        st.dwFrames = gpGlobals->dwFrameNum;
        st.viewport = gpGlobals->viewport;
        st.iSeed = UTIL_GetRandomSeedForTest();
        const auto bytes = [](const void* p, size_t n)
        { return std::vector<BYTE>(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n); };
        st.objects = bytes(gpGlobals->g.lprgEventObject, sizeof(EVENTOBJECT) * gpGlobals->g.nEventObject);
        st.trail = bytes(gpGlobals->rgTrail, sizeof(gpGlobals->rgTrail));
        st.screen = bytes(gpScreen->pixels, static_cast<size_t>(gpScreen->pitch) * gpScreen->h);
        GAMEFLOW_Stop();
    };
    GAMEFLOW_Checkpoint(7000, watch);
    EXPECT_EQ(GAMEFLOW_Run(QEL_GameMain, 600000), kGameFlowStopped);
    g_Settings = QEL_DefaultSettings();
    return st;
}
} // namespace

TEST(SettingsFastForward, SameFramesAndStateInLessVirtualTime)
{
    TEST_SKIP_WITHOUT_DEMO();
    const LOOPSTATE normal = QEL_RunVillage(false, 120);
    const LOOPSTATE fast = QEL_RunVillage(true, 120);
    ASSERT_EQ(normal.dwFrames, 120u);
    EXPECT_TRUE(normal == fast);
    // 120 frames of 100 ms against 120 of 25 ms, after the same start of the game.
    EXPECT_GE(normal.dwTime - fast.dwTime, 120u * 75 - 200) << normal.dwTime << " " << fast.dwTime;
}

namespace
{
// What a battle of the demo's slimes leaves behind, fought with Tab held when fFast.
struct BATTLESTATE
{
    BATTLERESULT result = kBattleResultOnGoing;
    Uint32 dwTime = 0;
    INT iSeed = 0;
    std::vector<BYTE> roles, exp;
    bool operator==(const BATTLESTATE& o) const
    {
        return result == o.result && iSeed == o.iSeed && roles == o.roles && exp == o.exp;
    }
};

BATTLESTATE QEL_RunBattle(bool fFast)
{
    BATTLESTATE st;
    TESTSESSION session(TESTSESSION_DEMO_DIR);
    if (!session.Started()) return st;
    g_Settings = QEL_FileDefaultSettings();
    GAMEFLOW_Reset(1000);
    UTIL_SetRandomSeedForTest(4711);
    QEL_InitGameData(0);
    gpGlobals->wMaxPartyMemberIndex = 2;
    for (WORD i = 0; i < 3; i++) gpGlobals->rgParty[i].wPlayerRole = i;
    gpGlobals->wNumBattleField = 5;
    BATTLE_SetCommandSourceForTest(
        [](WORD, BATTLECOMMAND* lpCommand)
        {
            *lpCommand = BATTLECOMMAND{kBattleActionAttack, 0, 0};
            return TRUE;
        });
    if (fFast) GAMEFLOW_KeyDown(1000, SDLK_TAB);
    EXPECT_EQ(GAMEFLOW_Run([&] { st.result = QEL_StartBattle(1, FALSE); }, GAMEFLOW_Now() + 600000),
              kGameFlowReturned);
    BATTLE_SetCommandSourceForTest(nullptr);
    st.dwTime = GAMEFLOW_Now();
    st.iSeed = UTIL_GetRandomSeedForTest();
    const PLAYERROLES& roles = gpGlobals->g.PlayerRoles;
    st.roles.assign(reinterpret_cast<const BYTE*>(&roles),
                    reinterpret_cast<const BYTE*>(&roles) + sizeof(roles));
    st.exp.assign(reinterpret_cast<const BYTE*>(&gpGlobals->Exp),
                  reinterpret_cast<const BYTE*>(&gpGlobals->Exp) + sizeof(gpGlobals->Exp));
    g_Settings = QEL_DefaultSettings();
    return st;
}
} // namespace

TEST(SettingsFastForward, BattleEndsTheSameInLessVirtualTime)
{
    TEST_SKIP_WITHOUT_DEMO();
    const BATTLESTATE normal = QEL_RunBattle(false);
    const BATTLESTATE fast = QEL_RunBattle(true);
    EXPECT_EQ(normal.result, kBattleResultWon);
    EXPECT_TRUE(normal == fast);
    // The frames and the actions' animations run four times as fast; the victory screens do not.
    EXPECT_LT(fast.dwTime - 1000, (normal.dwTime - 1000) * 3 / 4) << normal.dwTime << " " << fast.dwTime;
}

namespace
{
class SettingsOpl : public AudioTest
{
};
} // namespace

TEST_F(SettingsOpl, EachCoreSoundsAndDiffersFromTheStandardOne)
{
    TEST_SKIP_WITHOUT_DEMO();
    std::filesystem::copy_file(HOLTRA_BINARY_DIR "/demo-data/mus.mkf", "mus.mkf");
    Write("sounds.mkf", KIT_BuildMKF({AUDIOTEST_Wave(44100, 16, 10, 0.1f)}));
    std::vector<std::vector<SHORT>> rendered;
    for (OPLCORE core : {kOplEmu, kOplNuked, kOplWoody, kOplKen})
    {
        g_Settings.opl = core;
        Open();
        ASSERT_TRUE(RIX_IsReadyForTest());
        RIX_Play(3, TRUE, 0);
        Fill();
        std::vector<SHORT> song;
        for (int i = 0; i < 80; i++) // about two seconds
        {
            const std::vector<SHORT> b = Fill();
            song.insert(song.end(), b.begin(), b.end());
        }
        SOUND_CloseAudio();
        EXPECT_GT(Peak(song), 100) << "core " << core;
        rendered.push_back(song);
    }
    g_Settings = QEL_DefaultSettings();
    for (size_t i = 1; i < rendered.size(); i++)
    {
        size_t nDiffer = 0;
        for (size_t k = 0; k < rendered[0].size(); k++) nDiffer += rendered[i][k] != rendered[0][k];
        EXPECT_GT(nDiffer, rendered[0].size() / 4) << "core " << i;
    }
}
