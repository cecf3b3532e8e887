// The world's side of an exploration frame on the demo's village map: touch triggers by distance,
// searching by probe and trigger mode, vanish timers, auto scripts, the push-out, the enter
// script, and waiting for a key.
#include "core/play.h"
#include "scene/scene.h"
#include "tests/playtest.h"

#include "core/input.h"
#include "video/video.h"

#include <tuple>

TEST_F(PlayTest, TouchTriggersReachAsFarAsTheirModeAndTurnTheObject)
{
    const struct
    {
        int dx, dy;
        WORD wMode;
        SHORT sState, sVanishTime;
        bool fTriggers;
        WORD wFacing; // with walking frames
    } rgCases[] = {
        {15, 0, 4, 1, 0, true, kDirWest},   {16, 0, 4, 1, 0, false, 0},
        {0, 7, 4, 1, 0, true, kDirWest},    {0, 8, 4, 1, 0, false, 0},
        {-10, 0, 4, 2, 0, true, kDirNorth}, {5, -3, 4, 1, 0, true, kDirSouth},
        {-5, -3, 4, 1, 0, true, kDirEast},  {47, 0, 5, 1, 0, true, kDirWest},
        {48, 0, 5, 1, 0, false, 0},         {0, 71, 8, 1, 0, true, kDirWest},
        {0, 72, 8, 1, 0, false, 0},         {0, 0, 3, 1, 0, false, 0},
        {0, 0, 4, 0, 0, false, 0},          {0, 0, 4, 1, 5, false, 0},
        {0, 0, 4, 1, -5, false, 0},
    };
    for (const auto& c : rgCases)
    {
        EVENTOBJECT& o = Put(1, c.dx, c.dy, c.wMode);
        o.sState = c.sState;
        o.sVanishTime = c.sVanishTime;
        o.nSpriteFrames = 3;
        o.wCurrentFrameNum = 2;
        o.wDirection = 9;
        gpGlobals->dwCash = 0;
        QEL_GameUpdate(TRUE);
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " mode " << c.wMode << " state " << c.sState
                                        << " vanish " << c.sVanishTime);
        EXPECT_EQ(gpGlobals->dwCash, c.fTriggers ? 1u : 0u);
        if (c.fTriggers)
        {
            EXPECT_EQ(o.wDirection, c.wFacing);
            EXPECT_EQ(o.wCurrentFrameNum, 0);
        }
        // The same update with triggers off only keeps the world running.
        gpGlobals->dwCash = 0;
        o.sVanishTime = 0;
        QEL_GameUpdate(FALSE);
        EXPECT_EQ(gpGlobals->dwCash, 0u);
    }
}

TEST_F(PlayTest, SearchProbesReachFartherWithTheTriggerMode)
{
    // Facing east the probes run (16, 8) per step ahead; two points a step apart can share one
    // cell, so an object is found at the first probe whose cell holds it.
    const struct
    {
        int dx, dy;
        bool rgfFound[3]; // modes 1, 2, 3
    } rgCases[] = {
        {0, 0, {true, true, true}},      // probe 0: where the party stands
        {16, 8, {true, true, true}},     // probe 1: directly ahead
        {32, 16, {false, true, true}},   // probe 4: two steps ahead
        {48, 16, {false, true, true}},   // probe 9, in the cell of probe 7
        {64, 32, {false, false, true}},  // probe 10
        {64, 24, {false, false, true}},  // probe 12
        {-16, 8, {false, false, false}}, // behind
    };
    gpGlobals->wPartyDirection = kDirEast;
    for (const auto& c : rgCases)
        for (WORD wMode = 1; wMode <= 3; wMode++)
        {
            EVENTOBJECT& o = Put(1, c.dx, c.dy, wMode);
            o.nSpriteFrames = 3;
            gpGlobals->dwCash = 0;
            QEL_Search();
            EXPECT_EQ(gpGlobals->dwCash, c.rgfFound[wMode - 1] ? 1u : 0u)
                << c.dx << "," << c.dy << " mode " << wMode;
        }

    // The object found turns to the party and the party stands facing it; an object hidden for
    // a while is not found, nor a touch object.
    gpGlobals->wMaxPartyMemberIndex = 2;
    EVENTOBJECT& o = Put(1, 16, 8, 2);
    o.nSpriteFrames = 3;
    o.wCurrentFrameNum = 5;
    Put(2, 16, 8, 2).sState = -1;
    Put(3, 16, 8, 5);
    QEL_Search();
    EXPECT_EQ(gpGlobals->dwCash, 1u);
    EXPECT_EQ(o.wCurrentFrameNum, 0);
    EXPECT_EQ(o.wDirection, kDirWest);
    for (int i = 0; i <= 2; i++) EXPECT_EQ(gpGlobals->rgParty[i].wFrame, kDirEast * 3) << i;
    o.sState = 0;
    gpGlobals->dwCash = 0;
    QEL_Search();
    EXPECT_EQ(gpGlobals->dwCash, 0u);
}

TEST_F(PlayTest, VanishTimersCountEverywhereAndAutoScriptsRunOnlyForShownObjects)
{
    // Object 4 belongs to scene 2.
    gpGlobals->g.rgScene[1].wEventObjectIndex = 3;
    const SHORT rgsStart[4] = {3, -2, 0, 2};
    for (WORD id = 1; id <= 4; id++)
    {
        EVENTOBJECT& o = Put(id, 200, 0, 0);
        o.sVanishTime = rgsStart[id - 1];
        o.wAutoScript = kAuto;
    }
    Object(3).sState = 0;
    QEL_GameUpdate(TRUE);
    EXPECT_EQ(Object(1).sVanishTime, 2);
    EXPECT_EQ(Object(2).sVanishTime, -1);
    EXPECT_EQ(Object(4).sVanishTime, 1);
    EXPECT_EQ(gpGlobals->dwCash, 0u); // 1 and 2 still vanished, 3 hidden, 4 elsewhere
    QEL_GameUpdate(TRUE);
    EXPECT_EQ(Object(2).sVanishTime, 0);
    EXPECT_EQ(gpGlobals->dwCash, 100u); // object 2 is back and runs its script
    // Without triggers the timers stand still but the scripts go on.
    QEL_GameUpdate(FALSE);
    EXPECT_EQ(Object(1).sVanishTime, 1);
    EXPECT_EQ(gpGlobals->dwCash, 200u);
}

TEST_F(PlayTest, HiddenObjectsComeBackOutOfSightAndBlockersPushThePartyOut)
{
    const int vx = kLeaderX - 160, vy = kLeaderY - 112;
    const struct
    {
        int x, y;
        bool fBack;
    } rgCases[] = {{vx, vy, false},      {vx + 320, vy + 320, false}, {vx - 1, vy, true},
                   {vx + 321, vy, true}, {vx, vy - 1, true},          {vx, vy + 321, true}};
    for (const auto& c : rgCases)
    {
        EVENTOBJECT& o = Put(1, c.x - kLeaderX, c.y - kLeaderY, 0);
        o.sState = -2;
        o.wCurrentFrameNum = 4;
        QEL_GameUpdate(TRUE);
        EXPECT_EQ(o.sState, c.fBack ? 2 : -2) << c.x << "," << c.y;
        EXPECT_EQ(o.wCurrentFrameNum, c.fBack ? 0 : 4);
    }

    // A blocker with a sprite on the party: out through the direction after its own, or the
    // next one when a second blocker stands there.
    EVENTOBJECT& b = Put(1, 6, 3, 0);
    b.sState = kObjStateBlocker;
    b.wSpriteNum = 1;
    b.wDirection = kDirSouth;
    Put(2, -300, 0, 0);
    QEL_GameUpdate(TRUE);
    EXPECT_EQ(QEL_GetPartyPos(), QEL_XY(kLeaderX - 16, kLeaderY - 8)); // west
    gpGlobals->viewport = QEL_XY(vx, vy);
    EVENTOBJECT& w = Put(2, -16, -8, 0);
    w.sState = kObjStateBlocker;
    QEL_GameUpdate(TRUE);
    EXPECT_EQ(QEL_GetPartyPos(), QEL_XY(kLeaderX + 16, kLeaderY - 8)); // north
    // 13 pixels away, or without a sprite, nobody is pushed.
    gpGlobals->viewport = QEL_XY(vx, vy);
    b.x = kLeaderX + 13;
    b.y = kLeaderY;
    QEL_GameUpdate(TRUE);
    EXPECT_EQ(gpGlobals->viewport, QEL_XY(vx, vy));
    b.x = kLeaderX;
    b.wSpriteNum = 0;
    QEL_GameUpdate(TRUE);
    EXPECT_EQ(gpGlobals->viewport, QEL_XY(vx, vy));
}

TEST_F(PlayTest, TheEnterScriptRunsOnceAndAScriptThatChangesSceneEndsTheUpdate)
{
    gpGlobals->g.rgScene[0].wScriptOnEnter = kEnter;
    gpGlobals->fEnteringScene = TRUE;
    Put(1, 200, 0, 0).wAutoScript = kAuto;
    QEL_GameUpdate(TRUE);
    EXPECT_FALSE(gpGlobals->fEnteringScene);
    EXPECT_EQ(gpGlobals->g.rgScene[0].wScriptOnEnter, kEnter + 2); // continues after the 0x0001
    EXPECT_EQ(gpGlobals->dwCash, 1100u);
    QEL_GameUpdate(TRUE);
    EXPECT_EQ(gpGlobals->dwCash, 1200u);

    // A touch script that leaves the scene: no later object runs and the frame is not counted.
    const DWORD dwFrame = gpGlobals->dwFrameNum;
    Put(1, 0, 0, 4).wTriggerScript = kSceneChange;
    Put(2, 200, 0, 0).wAutoScript = kAuto;
    gpGlobals->dwCash = 0;
    QEL_GameUpdate(TRUE);
    EXPECT_TRUE(gpGlobals->fEnteringScene);
    EXPECT_EQ(gpGlobals->wNumScene, 2);
    EXPECT_EQ(gpGlobals->dwCash, 0u);
    EXPECT_EQ(gpGlobals->dwFrameNum, dwFrame);
}

TEST_F(PlayTest, AScriptThatReloadsTheGameLeavesTheLoadedPointersAlone)
{
    // The demo's own table (its equip scripts run on the reload) with a game over after it.
    std::vector<SCRIPTENTRY> script(m_lpDemoScript + 1, m_lpDemoScript + m_nDemoScript);
    const WORD wGameOver = static_cast<WORD>(m_nDemoScript);
    script.push_back({0x004E, {0, 0, 0}});
    UseScript(script);
    const WORD wEnter = gpGlobals->g.rgScene[0].wScriptOnEnter, wTouch = m_lpDemoObjects[0].wTriggerScript;
    gpGlobals->bCurrentSaveSlot = 0; // the reload starts a new game

    const struct
    {
        const char* name;
        bool fEnter;
    } rgCases[] = {{"enter script", true}, {"touch script", false}};
    for (const auto& c : rgCases)
    {
        SCOPED_TRACE(c.name);
        UseObjects(4);
        gpGlobals->viewport = QEL_XY(kLeaderX - 160, kLeaderY - 112);
        gpGlobals->fGameStart = FALSE;
        gpGlobals->fEnteringScene = c.fEnter;
        if (c.fEnter)
            gpGlobals->g.rgScene[0].wScriptOnEnter = wGameOver;
        else
            Put(1, 0, 0, kTriggerTouchNear).wTriggerScript = wGameOver;
        QEL_GameUpdate(TRUE);
        EXPECT_TRUE(gpGlobals->fGameStart);
        EXPECT_EQ(gpGlobals->g.rgScene[0].wScriptOnEnter, wEnter);
        EXPECT_EQ(Object(1).wTriggerScript, wTouch);
    }
}

TEST_F(PlayTest, WaitForKeyEndsOnTheMenuOrSearchKeyOrItsTimeOut)
{
    const struct
    {
        WORD wTimeOut;
        Uint32 dwKeyAt; // 0: no key
        SDLKey key;
        Uint32 dwEnd;
    } rgCases[] = {{0, 5000, SDLK_RETURN, 5000},
                   {0, 7000, SDLK_ESCAPE, 7000},
                   {3000, 0, SDLK_UNKNOWN, 3000},
                   {3000, 1000, SDLK_SPACE, 1000},
                   {3000, 1000, SDLK_UP, 3000}};
    for (const auto& c : rgCases)
    {
        const Uint32 t0 = GAMEFLOW_Now();
        if (c.dwKeyAt != 0) GAMEFLOW_Press(t0 + c.dwKeyAt, c.key);
        ASSERT_EQ(GAMEFLOW_Run([&] { QEL_WaitForKey(c.wTimeOut); }, t0 + 20000), kGameFlowReturned)
            << c.wTimeOut;
        EXPECT_GE(GAMEFLOW_Now() - t0, c.dwEnd);
        EXPECT_LE(GAMEFLOW_Now() - t0, c.dwEnd + 10) << c.wTimeOut << " " << c.dwKeyAt;
        QEL_ProcessEvent(); // the key's release
        g_InputState.dir = kDirUnknown;
    }
}

namespace
{
bool SameColours(const SDL_Color* a, const SDL_Color* b)
{
    for (int i = 0; i < 256; i++)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
    return true;
}
} // namespace

TEST_F(PlayTest, SceneFadesRunAWorldFramePerStepAndEndOnTheLastLevel)
{
    // Level sequence by step: frames of 100 ms, each with a world frame, and the last level.
    const struct
    {
        INT iStep;
        DWORD nFrames;
        int iLastLevel;
    } rgCases[] = {{0, 64, 63}, {1, 64, 63}, {4, 16, 60}, {-2, 32, 1}, {-64, 1, 63}, {100, 1, 0}};
    SDL_Color target[256], expect[256];
    memcpy(target, QEL_GetPalette(0, FALSE), sizeof(target));
    for (const auto& c : rgCases)
    {
        gpGlobals->fNeedToFadeIn = TRUE;
        const DWORD dwFrame = gpGlobals->dwFrameNum;
        const Uint32 t0 = GAMEFLOW_Now();
        ASSERT_EQ(GAMEFLOW_Run([&] { QEL_SceneFade(0, FALSE, c.iStep); }, t0 + 20000), kGameFlowReturned);
        EXPECT_EQ(gpGlobals->dwFrameNum - dwFrame, c.nFrames) << c.iStep;
        EXPECT_GE(GAMEFLOW_Now() - t0, 100 * c.nFrames) << c.iStep;
        EXPECT_LT(GAMEFLOW_Now() - t0, 100 * c.nFrames + 20) << c.iStep;
        EXPECT_FALSE(gpGlobals->fNeedToFadeIn);
        QEL_ScalePalette(target, c.iLastLevel, expect);
        EXPECT_TRUE(SameColours(VIDEO_GetPalette(), expect)) << c.iStep;
    }
    // A palette that cannot be read changes nothing, the request included.
    gpGlobals->fNeedToFadeIn = TRUE;
    QEL_SceneFade(999, FALSE, 1);
    EXPECT_TRUE(gpGlobals->fNeedToFadeIn);
    gpGlobals->fNeedToFadeIn = FALSE;

    // The cross-fade: 32 steps of 25 ms, or of 100 ms world frames that forget the keys held.
    for (const BOOL fScene : {FALSE, TRUE})
    {
        const DWORD dwFrame = gpGlobals->dwFrameNum;
        const Uint32 t0 = GAMEFLOW_Now();
        GAMEFLOW_KeyDown(t0 + 300, SDLK_LEFT);
        ASSERT_EQ(GAMEFLOW_Run([&] { QEL_PaletteFade(0, TRUE, fScene); }, t0 + 20000), kGameFlowReturned);
        EXPECT_EQ(gpGlobals->dwFrameNum - dwFrame, fScene ? 32u : 0u);
        EXPECT_GE(GAMEFLOW_Now() - t0, fScene ? 3200u : 800u);
        EXPECT_LT(GAMEFLOW_Now() - t0, fScene ? 3220u : 820u);
        EXPECT_TRUE(SameColours(VIDEO_GetPalette(), QEL_GetPalette(0, TRUE)));
        EXPECT_EQ(g_InputState.dir, fScene ? kDirUnknown : kDirWest);
        GAMEFLOW_KeyUp(GAMEFLOW_Now(), SDLK_LEFT);
        QEL_ProcessEvent();
        g_InputState.dir = kDirUnknown;
    }
}

TEST_F(PlayTest, ScriptedWalksStepAtTheirSpeedOneFrameEach)
{
    // Tile (11, 29, 0) is map pixel (352, 464); the leader starts (20, 7) short of it. At speed 3
    // a frame moves at most 6 across and 3 up: (+6, -3), (+6, -3), (+6, -1), (+2, 0).
    const int rgX[] = {332, 338, 344, 350}, rgY[] = {471, 468, 465, 464};
    for (const bool fRide : {false, true})
    {
        gpGlobals->viewport = QEL_XY(332 - 160, 471 - 112);
        gpGlobals->wPartyDirection = kDirSouth;
        EVENTOBJECT& o = Put(1, 100, 100, 0);
        o.wAutoScript = kAuto; // the world runs on during the walk
        gpGlobals->rgParty[0].wFrame = 77;
        gpGlobals->dwCash = 0;
        const Uint32 t0 = GAMEFLOW_Now();
        ASSERT_EQ(GAMEFLOW_Run(
                      [fRide]
                      {
                          if (fRide)
                              QEL_PartyRideEventObject(1, 11, 29, 0, 3);
                          else
                              QEL_PartyWalkTo(11, 29, 0, 3);
                      },
                      t0 + 5000),
                  kGameFlowReturned);
        SCOPED_TRACE(fRide ? "ride" : "walk");
        EXPECT_EQ(QEL_GetPartyPos(), QEL_XY(352, 464));
        EXPECT_GE(GAMEFLOW_Now() - t0, 300u);
        EXPECT_LT(GAMEFLOW_Now() - t0, 420u);
        EXPECT_EQ(gpGlobals->dwCash, 400u);
        EXPECT_EQ(gpGlobals->wPartyDirection, kDirEast); // the last move has no y offset
        // A walk records where each frame started, a ride where it arrived; the object rides
        // along and the party keeps its frames.
        for (int i = 0; i < 4; i++) // newest first
        {
            const int k = fRide ? 4 - i : 3 - i;
            EXPECT_EQ(gpGlobals->rgTrail[i].x, k == 4 ? 352 : rgX[k]) << i;
            EXPECT_EQ(gpGlobals->rgTrail[i].y, k == 4 ? 464 : rgY[k]) << i;
        }
        if (fRide)
        {
            EXPECT_EQ(std::tie(o.x, o.y),
                      std::make_tuple(WORD{kLeaderX + 100 + 20}, WORD{kLeaderY + 100 - 7}));
            EXPECT_EQ(gpGlobals->rgParty[0].wFrame, 77);
        }
        else
            EXPECT_EQ(gpGlobals->rgParty[0].wFrame, kDirEast * 3);
    }
}

TEST_F(PlayTest, AnAutoScriptsWorldFramesDoNotStartItsInstructionAgain)
{
    // Object 1's auto script runs an instruction with world frames of its own; object 2 adds 100
    // in every frame. Its frames once ran object 1's instruction again inside itself, without end.
    const struct
    {
        const char* lpszName;
        SCRIPTENTRY instruction;
        int nFrames;
    } rgCases[] = {
        {"night with the scene", {0x0080, {0, 0, 0}}, 32},
        {"scene fade", {0x0093, {8, 0, 0}}, 8},
        {"view", {0x007F, {1, 0, 5}}, 5},
        {"party walk", {0x0070, {kLeaderX / 32 + 1, kLeaderY / 16, 0}}, 8},
        {"wait in a called script", {0x0004, {16, 0, 0}}, 3},
    };
    for (const auto& c : rgCases)
    {
        SCOPED_TRACE(c.lpszName);
        std::vector<SCRIPTENTRY> script = g_rgPlayScript;
        script.push_back(c.instruction);               // 14
        script.push_back({0x0000, {0, 0, 0}});         // 15
        script.push_back({0x0009, {3, 0, 0}});         // 16
        script.push_back({0x0000, {0, 0, 0}});         // 17
        UseScript(script);
        Put(1, 200, 0, 0).wAutoScript = 14;
        Put(2, -200, 0, 0).wAutoScript = kAuto;
        gpGlobals->viewport = QEL_XY(kLeaderX - 160, kLeaderY - 112);
        gpGlobals->partyoffset = QEL_XY(160, 112);
        gpGlobals->fNightPalette = FALSE;
        gpGlobals->dwCash = 0;
        ASSERT_EQ(GAMEFLOW_Run([] { QEL_GameUpdate(FALSE); }, GAMEFLOW_Now() + 60000), kGameFlowReturned);
        EXPECT_EQ(Object(1).wAutoScript, 15);
        EXPECT_EQ(gpGlobals->dwCash, 100u * (c.nFrames + 1));
        EXPECT_EQ(gpGlobals->fNightPalette, c.instruction.wOperation == 0x0080); // toggled once
    }
}

TEST_F(PlayTest, AutoScriptsNestedTooDeepStopTheProgram)
{
    // Each object's fade runs the next object's fade in its first frame.
    std::vector<SCRIPTENTRY> script = g_rgPlayScript;
    script.push_back({0x0080, {0, 0, 0}});
    UseScript(script);
    UseObjects(40);
    for (WORD id = 1; id <= 40; id++) Put(id, 200, 0, 0).wAutoScript = 14;
    EXPECT_EXIT(GAMEFLOW_Run([] { QEL_GameUpdate(FALSE); }, GAMEFLOW_Now() + 600000), testing::ExitedWithCode(255),
                "auto scripts run inside one another more than 32 deep at    e \\(object 33\\)");
}
