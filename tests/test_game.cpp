// The exploration loop and frame: one action per frame in the keys' order, the chase-range
// counter, the quit key declined and confirmed, a scene change ending the frame early, and a
// slow frame followed at once by the next one with no burst of frames to catch up.
#include "core/game.h"

#include "core/input.h"
#include "core/util.h"
#include "tests/playtest.h"

#include <vector>

namespace
{
class GameTest : public PlayTest
{
protected:
    // One frame with these keys pending; dialogs and menus it opens are closed by Escape keys.
    static void Frame(DWORD dwKeys)
    {
        const Uint32 t0 = GAMEFLOW_Now();
        for (Uint32 t = 300; t <= 3000; t += 300) GAMEFLOW_Press(t0 + t, SDLK_ESCAPE);
        g_InputState.dwKeyPress = dwKeys;
        ASSERT_EQ(GAMEFLOW_Run(QEL_StartFrame, t0 + 60000), kGameFlowReturned);
        // Let the scheduled keys pass so the next frame starts clean.
        ASSERT_EQ(GAMEFLOW_Run([] { UTIL_Delay(3500); }, GAMEFLOW_Now() + 5000), kGameFlowReturned);
        QEL_ClearKeyState();
    }
};

// The demo as a new game starts it, with the fixture's slow script at hand.
class LoopTest : public ScriptTest
{
};
} // namespace

TEST_F(GameTest, OneActionPerFrameInTheKeysOrder)
{
    // A searchable object in front of the party (facing east); the search adds 1.
    gpGlobals->wPartyDirection = kDirEast;
    Put(1, 16, 8, kTriggerSearchNormal);
    const struct
    {
        DWORD dwKeys;
        bool fSearched;
    } rgCases[] = {
        {kKeySearch, true},
        {kKeySearch | kKeyThrowItem, true},
        {kKeySearch | kKeyForce, true},
        {kKeySearch | kKeyFlee, true},
        {kKeySearch | kKeyUseItem, false}, // the use key comes first: the item list, closed by Escape
        {kKeySearch | kKeyStatus, false},  // the status screen, closed by Escape
        {kKeySearch | kKeyMenu, false},    // the in-game menu, closed by Escape
        {kKeyFlee, false},                 // the confirm menu, cancelled by Escape
    };
    for (const auto& c : rgCases)
    {
        const QEL_POS vp = gpGlobals->viewport;
        gpGlobals->dwCash = 0;
        Frame(c.dwKeys);
        EXPECT_EQ(gpGlobals->dwCash, c.fSearched ? 1u : 0u) << std::hex << c.dwKeys;
        EXPECT_EQ(gpGlobals->viewport, vp);
    }
}

TEST_F(GameTest, TheChaseRangeComesBackAfterItsFrames)
{
    const struct
    {
        WORD wCycles, wRange;
        WORD rgwRange[4];      // after each of four frames
        WORD wCyclesAfterFour; // 16-bit wrap-around
    } rgCases[] = {{3, 0, {0, 0, 1, 1}, 65535}, {1, 3, {1, 1, 1, 1}, 65533}, {0, 3, {3, 3, 3, 3}, 65532}};
    for (const auto& c : rgCases)
    {
        gpGlobals->wChasespeedChangeCycles = c.wCycles;
        gpGlobals->wChaseRange = c.wRange;
        for (int i = 0; i < 4; i++)
        {
            QEL_StartFrame();
            EXPECT_EQ(gpGlobals->wChaseRange, c.rgwRange[i]) << c.wCycles << " frame " << i;
        }
        EXPECT_EQ(gpGlobals->wChasespeedChangeCycles, c.wCyclesAfterFour);
    }
}

TEST_F(GameTest, AScriptThatChangesSceneEndsTheFrameBeforeTheWalk)
{
    Put(1, 0, 0, kTriggerTouchNear).wTriggerScript = kSceneChange;
    g_InputState.dir = kDirEast;
    const QEL_POS vp = gpGlobals->viewport;
    QEL_StartFrame();
    EXPECT_EQ(gpGlobals->wNumScene, 2);
    EXPECT_EQ(gpGlobals->viewport, vp);
    g_InputState.dir = kDirUnknown;
}

TEST_F(GameTest, TheQuitKeyConfirmedEndsTheGameWithStatusZero)
{
    EXPECT_EXIT(
        {
            const Uint32 t0 = GAMEFLOW_Now();
            GAMEFLOW_Press(t0 + 300, SDLK_RIGHT); // "yes"
            GAMEFLOW_Press(t0 + 600, SDLK_RETURN);
            g_InputState.dwKeyPress = kKeyFlee;
            GAMEFLOW_Run(QEL_StartFrame, t0 + 60000);
            exit(3);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(LoopTest, ASlowFrameIsFollowedAtOnceAndNoFramesCatchUp)
{
    // The game from the opening menu: a new game in the village. At 20 s the party touches an
    // object whose script takes 320 ms; the frames are seen by their counter.
    const Uint32 t0 = GAMEFLOW_Now();
    GAMEFLOW_Press(t0 + 2000, SDLK_RETURN);
    // The two pages of the new game's opening talk.
    GAMEFLOW_Press(t0 + 5000, SDLK_RETURN);
    GAMEFLOW_Press(t0 + 7000, SDLK_RETURN);
    std::vector<std::pair<Uint32, DWORD>> rgFrames; // time at which the counter changed
    GAMEFLOW_Checkpoint(
        t0 + 20000,
        [this]
        {
            // The demo's scripts with the slow one of the fixture behind them.
            std::vector<SCRIPTENTRY> script(m_lpDemoScript + 1, m_lpDemoScript + m_nDemoScript);
            const WORD wSlow = static_cast<WORD>(m_nDemoScript);
            script.insert(script.end(), g_rgPlayScript.begin() + kSlow - 1, g_rgPlayScript.end());
            UseScript(script);
            const QEL_POS p = QEL_GetPartyPos();
            EVENTOBJECT& o = gpGlobals->g.lprgEventObject[9]; // the village's exit, a touch trigger
            o.x = static_cast<WORD>(QEL_X(p));
            o.y = static_cast<WORD>(QEL_Y(p));
            o.wTriggerScript = wSlow;
        });
    for (Uint32 t = 19000; t < 22000; t++)
        GAMEFLOW_Checkpoint(t0 + t,
                            [&rgFrames]
                            {
                                if (rgFrames.empty() || rgFrames.back().second != gpGlobals->dwFrameNum)
                                    rgFrames.push_back({GAMEFLOW_Now(), gpGlobals->dwFrameNum});
                            });
    GAMEFLOW_Checkpoint(t0 + 22000, GAMEFLOW_Stop);
    ASSERT_EQ(GAMEFLOW_Run(QEL_GameMain, t0 + 60000), kGameFlowStopped);

    // A frame every 101 ms (the wait ends one millisecond past its deadline). The slow frame
    // counts 320 ms after its start and the next frame counts in the same millisecond, so that
    // gap holds two frames; after it the 101 ms steps go on without a burst of frames.
    // (The first entry is the counter when watching began, not a change.)
    size_t nSlow = 0;
    for (size_t i = 2; i < rgFrames.size(); i++)
    {
        const Uint32 dwGap = rgFrames[i].first - rgFrames[i - 1].first;
        const DWORD nFrames = rgFrames[i].second - rgFrames[i - 1].second;
        if (dwGap > 101)
        {
            nSlow++;
            EXPECT_EQ(dwGap, 101u + 320u);
            EXPECT_EQ(nFrames, 2u);
        }
        else
        {
            EXPECT_EQ(dwGap, 101u) << i;
            EXPECT_EQ(nFrames, 1u) << i;
        }
    }
    EXPECT_EQ(nSlow, 1u);
    EXPECT_GE(rgFrames.size(), 25u);
}
