// A hand-built battle for tests: a bare game state with small tables, three party members, the
// battle's two surfaces on a 320x200 screen and enemies placed by the test, on the game-flow
// driver's virtual clock (link tests/gameflow.cpp) so battle frames cost no time. No archive
// is open: fighters have no sprites and scripts are object 0's, none.
#pragma once

#include "battle/battle_seam.h"
#include "battle/fight.h"
#include "core/util_seam.h"
#include "data/party.h"
#include "tests/gameflow.h"
#include "video/video.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include <vector>

namespace battletest
{
constexpr WORD kFirstEnemyObject = 400; // enemy slot j is object 400 + j, record j
constexpr WORD kFirstMagicObject = 200; // magic object 200 + n uses record n
constexpr WORD kFirstItemObject = 100;

class BattleWorld : public ::testing::Test
{
protected:
    std::vector<MAGIC> m_rgMagic;
    std::vector<ENEMY> m_rgEnemy = std::vector<ENEMY>(MAX_ENEMIES_IN_BATTLE);
    std::vector<BATTLEFIELD> m_rgField = std::vector<BATTLEFIELD>(1);

    std::string m_strOldDir;

    void SetUp() override
    {
        // The window needs the palettes of a data set; the battle reads nothing else from it.
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        m_strOldDir = cwd;
        ASSERT_EQ(chdir(HOLTRA_BINARY_DIR "/demo-data"), 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(VIDEO_Init(320, 200, FALSE), 0);
        gpGlobals = static_cast<LPGLOBALVARS>(calloc(1, sizeof(GLOBALVARS)));
        GAMEDATA& g = gpGlobals->g;
        g.lprgEnemy = m_rgEnemy.data();
        g.nEnemy = static_cast<int>(m_rgEnemy.size());
        g.lprgBattleField = m_rgField.data();
        g.nBattleField = 1;
        gpGlobals->bBattleSpeed = 2;
        gpGlobals->fInBattle = TRUE;

        gpGlobals->wMaxPartyMemberIndex = 2;
        for (WORD i = 0; i < MAX_PLAYERS_IN_PARTY; i++)
        {
            gpGlobals->rgParty[i].wPlayerRole = i;
            SetRole(i, 100, 50, 30, 20, 50);
        }

        g_Battle = BATTLE{};
        g_Battle.lpSceneBuf = SDL_CreateRGBSurface(0, 320, 200, 8, 0, 0, 0, 0);
        g_Battle.lpBackground = SDL_CreateRGBSurface(0, 320, 200, 8, 0, 0, 0, 0);
        g_Battle.BattleResult = kBattleResultOnGoing;
        g_Battle.wMaxEnemyIndex = 0;
        for (int i = 0; i < MAX_PLAYERS_IN_PARTY; i++)
        {
            const PLAYERPOS& p = g_rgPlayerPos[2][i];
            g_Battle.rgPlayer[i].pos = g_Battle.rgPlayer[i].posOriginal = QEL_XY(p.x, p.y);
            g_Battle.rgPlayer[i].sTurnOrder = -1;
            g_Battle.rgPlayer[i].flTimeSpeedModifier = 1.0f;
            g_Battle.rgPlayer[i].action.sTarget = -1;
        }
        GAMEFLOW_Reset(1000);
        UTIL_SetRandomSeedForTest(12345);
    }

    void TearDown() override
    {
        BATTLE_SetCommandSourceForTest(nullptr);
        BATTLE_SetActionObserverForTest(nullptr);
        QEL_FreeBattleSprites();
        SDL_FreeSurface(g_Battle.lpSceneBuf);
        SDL_FreeSurface(g_Battle.lpBackground);
        g_Battle = BATTLE{};
        free(gpGlobals);
        gpGlobals = nullptr;
        VIDEO_Shutdown();
        SDL_Quit();
        EXPECT_EQ(chdir(m_strOldDir.c_str()), 0);
    }

    static PLAYERROLES& Roles() { return gpGlobals->g.PlayerRoles; }
    static WORD& HP(WORD r) { return Roles().rgwHP[r]; }
    static WORD& MP(WORD r) { return Roles().rgwMP[r]; }
    static WORD& Status(WORD r, int s) { return gpGlobals->rgPlayerStatus[r][s]; }

    static void SetRole(WORD r, WORD hp, WORD mp, WORD attack, WORD defense, WORD dexterity)
    {
        PLAYERROLES& pr = Roles();
        pr.rgwHP[r] = pr.rgwMaxHP[r] = hp;
        pr.rgwMP[r] = pr.rgwMaxMP[r] = mp;
        pr.rgwAttackStrength[r] = attack;
        pr.rgwMagicStrength[r] = attack;
        pr.rgwDefense[r] = defense;
        pr.rgwDexterity[r] = dexterity;
        pr.rgwFleeRate[r] = 10;
        pr.rgwCoveredBy[r] = r;
        pr.rgwLevel[r] = 1;
    }

    // An enemy in slot j (object 400 + j, record j), with everything not given at 0.
    ENEMY& PlaceEnemy(int j, WORD wHealth, WORD wDefense = 0, WORD wLevel = 0)
    {
        ENEMY e{};
        e.wIdleFrames = 1;
        e.wIdleAnimSpeed = 1;
        e.wHealth = wHealth;
        e.wDefense = wDefense;
        e.wLevel = wLevel;
        m_rgEnemy[j] = e;
        const WORD obj = static_cast<WORD>(kFirstEnemyObject + j);
        gpGlobals->g.rgObject[obj].enemy.wEnemyID = static_cast<WORD>(j);
        BATTLEENEMY& en = g_Battle.rgEnemy[j];
        en = BATTLEENEMY{};
        en.wObjectID = obj;
        en.e = e;
        en.pos = en.posOriginal = QEL_XY(60 + 20 * j, 120);
        if (j > g_Battle.wMaxEnemyIndex) g_Battle.wMaxEnemyIndex = static_cast<WORD>(j);
        return en.e;
    }

    // Magic object 200 + n with record n.
    WORD AddMagic(const MAGIC& m, WORD wFlags)
    {
        const WORD n = static_cast<WORD>(m_rgMagic.size());
        m_rgMagic.push_back(m);
        gpGlobals->g.lprgMagic = m_rgMagic.data();
        gpGlobals->g.nMagic = static_cast<int>(m_rgMagic.size());
        const WORD obj = static_cast<WORD>(kFirstMagicObject + n);
        gpGlobals->g.rgObject[obj].magic.wMagicNumber = n;
        gpGlobals->g.rgObject[obj].magic.wFlags = wFlags;
        return obj;
    }

    static void Learn(WORD r, WORD wMagic) { QEL_AddMagic(r, wMagic); }

    // Commits a command for party member i through the battle's own commit.
    static void Commit(WORD i, BATTLEACTIONTYPE type, WORD wTarget, WORD wObject = 0)
    {
        g_Battle.UI.wCurPlayerIndex = i;
        g_Battle.UI.wActionType = static_cast<WORD>(type);
        g_Battle.UI.wSelectedIndex = wTarget;
        g_Battle.UI.wObjectID = wObject;
        QEL_BattleCommitAction(FALSE);
    }

    // Commits and carries out at once.
    static void Act(WORD i, BATTLEACTIONTYPE type, WORD wTarget, WORD wObject = 0)
    {
        Commit(i, type, wTarget, wObject);
        QEL_BattlePlayerPerformAction(i);
    }

    static SHORT Health(int j) { return static_cast<SHORT>(g_Battle.rgEnemy[j].e.wHealth); }
};
} // namespace battletest
