// The engine started on the demo data set with a new game, whose script table and event objects a
// test can replace by small ones of its own. Waits run on the game-flow driver's clock.
#pragma once

#include "data/global.h"
#include "data/res.h"
#include "scene/script.h"
#include "tests/gameflow.h"
#include "tests/testsession.h"
#include "video/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

class ScriptTest : public testing::Test
{
protected:
    // The fixture's tables are plain heap blocks like the engine's, since a fatal error in a
    // death test shuts the engine down with them in place.
    LPSCRIPTENTRY m_lpScript = nullptr;
    LPEVENTOBJECT m_lpObjects = nullptr;
    LPSCRIPTENTRY m_lpDemoScript = nullptr;
    int m_nDemoScript = 0;
    LPEVENTOBJECT m_lpDemoObjects = nullptr;
    int m_nDemoObjects = 0;

    std::unique_ptr<TESTSESSION> m_pSession;

    void SetUp() override
    {
        GAMEFLOW_Reset(1000);
        m_pSession = std::make_unique<TESTSESSION>(TESTSESSION_DEMO_DIR);
        ASSERT_TRUE(m_pSession->Started());
        QEL_InitGameData(0);
        QEL_SetPalette(0, FALSE);
        GAMEDATA& g = gpGlobals->g;
        m_lpDemoScript = g.lprgScriptEntry;
        m_nDemoScript = g.nScriptEntry;
        m_lpDemoObjects = g.lprgEventObject;
        m_nDemoObjects = g.nEventObject;
    }
    void TearDown() override
    {
        GAMEDATA& g = gpGlobals->g;
        g.lprgScriptEntry = m_lpDemoScript;
        g.nScriptEntry = m_nDemoScript;
        g.lprgEventObject = m_lpDemoObjects;
        g.nEventObject = m_nDemoObjects;
        m_pSession.reset();
        free(m_lpScript);
        free(m_lpObjects);
    }

    // The script table becomes entry 0 (never run) followed by these entries from 1 on.
    void UseScript(const std::vector<SCRIPTENTRY>& entries)
    {
        free(m_lpScript);
        m_lpScript = static_cast<LPSCRIPTENTRY>(calloc(entries.size() + 1, sizeof(SCRIPTENTRY)));
        std::copy(entries.begin(), entries.end(), m_lpScript + 1);
        gpGlobals->g.lprgScriptEntry = m_lpScript;
        gpGlobals->g.nScriptEntry = static_cast<int>(entries.size() + 1);
    }
    // n plain event objects, all of them in scene 1, which becomes the current scene.
    void UseObjects(int n)
    {
        free(m_lpObjects);
        m_lpObjects = static_cast<LPEVENTOBJECT>(calloc(n, sizeof(EVENTOBJECT)));
        gpGlobals->g.lprgEventObject = m_lpObjects;
        gpGlobals->g.nEventObject = n;
        gpGlobals->wNumScene = 1;
        gpGlobals->g.rgScene[0].wEventObjectIndex = 0;
        gpGlobals->g.rgScene[1].wEventObjectIndex = static_cast<WORD>(n);
    }
    EVENTOBJECT& Object(WORD id) { return m_lpObjects[id - 1]; }

    // Runs a trigger script on the virtual clock, pressing Return every 500 ms for dialogs.
    static WORD Trigger(WORD wEntry, WORD wEventObjectID, Uint32 dwLimit = 600000)
    {
        WORD result = 0xDEAD;
        for (Uint32 t = 500; t < 20000; t += 500) GAMEFLOW_Press(GAMEFLOW_Now() + t, SDLK_RETURN);
        EXPECT_EQ(GAMEFLOW_Run([&] { result = QEL_RunTriggerScript(wEntry, wEventObjectID); },
                               GAMEFLOW_Now() + dwLimit),
                  kGameFlowReturned);
        return result;
    }
};
