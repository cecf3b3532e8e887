// The victory payout on a hand-built battle: money, levels with their HP and MP, the level-99
// surplus, stat growth shared by the kinds of action used, magic learned, and the recovery of
// half the missing HP and MP (the fallen stand up again).
#include "tests/battletest.h"

#include <vector>

namespace
{
using namespace battletest;

class BattlePayout : public BattleWorld
{
protected:
    std::vector<LEVELUPMAGIC_ALL> m_rgLearn;

    void SetUp() override
    {
        BattleWorld::SetUp();
        for (LEVELUPEXP& w : gpGlobals->g.rgLevelUpExp) w = 100;
    }
};

TEST_F(BattlePayout, MoneyLevelsAndRecovery)
{
    g_Battle.iExpGained = 250;
    g_Battle.iCashGained = 40;
    gpGlobals->dwCash = 5;
    HP(0) = 60; // of 100: one level, full again
    HP(1) = 0;  // fallen: no experience, half its HP back
    MP(2) = 10; // of 50
    Roles().rgwLevel[2] = MAX_PLAYER_LEVEL;
    QEL_BattleWon();

    EXPECT_EQ(gpGlobals->dwCash, 45u);
    EXPECT_EQ(Roles().rgwLevel[0], 3) << "250 experience over thresholds of 100";
    EXPECT_EQ(gpGlobals->Exp.rgPrimaryExp[0].wExp, 50);
    EXPECT_EQ(HP(0), Roles().rgwMaxHP[0]);
    EXPECT_EQ(Roles().rgwLevel[1], 1);
    EXPECT_EQ(gpGlobals->Exp.rgPrimaryExp[1].wExp, 0);
    EXPECT_EQ(HP(1), 50) << "half of the maximum";
    EXPECT_EQ(Roles().rgwLevel[2], MAX_PLAYER_LEVEL) << "no level beyond 99";
    EXPECT_EQ(gpGlobals->Exp.rgPrimaryExp[2].wExp, 50) << "the surplus is only reduced";
    EXPECT_EQ(MP(2), 30) << "half the missing MP";
}

TEST_F(BattlePayout, NoExperienceStillPaysAndLearns)
{
    LEVELUPMAGIC_ALL learn{};
    learn.m[0] = {1, kFirstMagicObject};
    learn.m[1] = {5, kFirstMagicObject + 1};
    m_rgLearn.push_back(learn);
    gpGlobals->g.lprgLevelUpMagic = m_rgLearn.data();
    gpGlobals->g.nLevelUpMagic = 1;
    g_Battle.iCashGained = 7;
    QEL_BattleWon();

    EXPECT_EQ(gpGlobals->dwCash, 7u);
    EXPECT_EQ(Roles().rgwMagic[0][0], kFirstMagicObject) << "level 1 is reached already";
    EXPECT_EQ(Roles().rgwMagic[0][1], 0) << "level 5 is not";
}

TEST_F(BattlePayout, StatGrowthFollowsTheKindsOfActionUsed)
{
    gpGlobals->wMaxPartyMemberIndex = 0;
    ALLEXPERIENCE& x = gpGlobals->Exp;
    x.rgAttackExp[0].wCount = 3;
    x.rgDefenseExp[0].wCount = 1;
    // The member's own level 1 is out of reach; the kinds of action stand at level 2.
    gpGlobals->g.rgLevelUpExp[1] = 1000;
    x.rgAttackExp[0].wLevel = x.rgDefenseExp[0].wLevel = 2;
    g_Battle.iExpGained = 100;
    const WORD wAttack = Roles().rgwAttackStrength[0], wDefense = Roles().rgwDefense[0];
    QEL_BattleWon();

    // 2 x (3 x 100 / 4) = 150 for attack: one step of 1 or 2, 50 left; 2 x 25 = 50 for defense.
    EXPECT_GE(Roles().rgwAttackStrength[0] - wAttack, 1);
    EXPECT_LE(Roles().rgwAttackStrength[0] - wAttack, 2);
    EXPECT_EQ(x.rgAttackExp[0].wExp, 50);
    EXPECT_EQ(x.rgAttackExp[0].wLevel, 3);
    EXPECT_EQ(Roles().rgwDefense[0], wDefense);
    EXPECT_EQ(x.rgDefenseExp[0].wExp, 50);
}
} // namespace
