// The demo's village with a small script table and four event objects of a test's own, for the
// tests of the exploration frame. The scripts add money, so the cash tells which ones ran.
#pragma once

#include "scene/scene.h"
#include "tests/scripttest.h"

// Entry 1: +1 and stop; 3: +100 each frame (auto); 5: +1000 once, then 7: +10000 (enter);
// 9: a scene change; 11: a pause of 320 ms, after which the object hides.
inline const std::vector<SCRIPTENTRY> g_rgPlayScript = {
    {0x001E, {1, 0, 0}},    {0x0000, {0, 0, 0}}, {0x001E, {100, 0, 0}},   {0x0003, {3, 0, 0}},
    {0x001E, {1000, 0, 0}}, {0x0001, {0, 0, 0}}, {0x001E, {10000, 0, 0}}, {0x0000, {0, 0, 0}},
    {0x0059, {2, 0, 0}},    {0x0000, {0, 0, 0}}, {0x0085, {4, 0, 0}},     {0x0049, {0xFFFF, 0, 0}},
    {0x0000, {0, 0, 0}},
};
constexpr WORD kTrigger = 1, kAuto = 3, kEnter = 5, kSceneChange = 9, kSlow = 11;
// The party leader stands on the village's start cell.
constexpr int kLeaderX = 320, kLeaderY = 480;

class PlayTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        if (HasFatalFailure()) return;
        UseScript(g_rgPlayScript);
        UseObjects(4);
        QEL_SetLoadFlags(kLoadScene);
        QEL_LoadResources();
        GLOBALVARS& gv = *gpGlobals;
        gv.viewport = QEL_XY(kLeaderX - 160, kLeaderY - 112);
        gv.fEnteringScene = gv.fGameStart = FALSE;
        gv.dwCash = 0;
    }

    // Object wID at the leader's position plus (dx, dy), shown and with a trigger script.
    EVENTOBJECT& Put(WORD wID, int dx, int dy, WORD wTriggerMode)
    {
        EVENTOBJECT& o = Object(wID);
        o = EVENTOBJECT{};
        o.x = static_cast<WORD>(kLeaderX + dx);
        o.y = static_cast<WORD>(kLeaderY + dy);
        o.sState = kObjStateNormal;
        o.wTriggerMode = wTriggerMode;
        o.wTriggerScript = kTrigger;
        return o;
    }
};
