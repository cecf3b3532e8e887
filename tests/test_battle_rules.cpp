// The battle's arithmetic with fixed inputs: base, physical and magic damage, charging rates and
// dexterities, the retuning of enemy records, default targets, the stat snapshot, preparation
// times and who becomes ready.
#include "tests/battletest.h"

#include <cmath>

using namespace battletest;

namespace
{
// Adds nothing to BattleWorld; it gives these tests a suite name. The BattleDamage tests do
// without it, as their functions depend on their arguments alone.
class BattleRules : public BattleWorld
{
};

// The rows fit three ranges. With a above d the damage is 2a - 1.6d, as in 200 - 80 = 120. From
// there down to 0.6d it is a - 0.6d, as in 50 - 30 = 20. At 0.6d or less it is 0, which is why 30
// against 50 gives nothing and 31 gives 1.
TEST(BattleDamage, BaseDamage)
{
    const struct
    {
        WORD a, d;
        SHORT expected;
    } rgCases[] = {
        {100, 50, 120},        {50, 50, 20},          {30, 50, 0}, {0, 0, 0}, {1, 0, 2},
        {31, 50, 1},           {65535, 65535, 26214}, // A = D takes the second branch
        {40000, 0, 14464},                            // 80000 stored in 16 bits
        {20000, 1000, -27136},                        // 38400 wraps to negative
    };
    for (const auto& c : rgCases) EXPECT_EQ(QEL_CalcBaseDamage(c.a, c.d), c.expected) << c.a << " vs " << c.d;
}

// The base damage divided by the resistance, where 0 leaves it whole just as 1 does: 120 / 7 = 17
// and -27136 / 3 = -9045. Read as signed, 65535 would be -1 and give -120 instead of 0.
TEST(BattleDamage, PhysicalDamage)
{
    const struct
    {
        WORD a, d, r;
        SHORT expected;
    } rgCases[] = {
        {100, 50, 0, 120},   {100, 50, 1, 120},       {100, 50, 2, 60},
        {100, 50, 7, 17},    {20000, 1000, 3, -9045}, // a wrapped negative base truncates towards zero
        {100, 50, 65535, 0},                          // the resistance divides as an unsigned value
    };
    for (const auto& c : rgCases)
        EXPECT_EQ(QEL_CalcPhysicalAttackDamage(c.a, c.d, c.r), c.expected) << c.a << " " << c.d << " " << c.r;
}

// Attack strength is 0 against a defense of 500, so the magic's own base damage is all that is
// left. The rows fit base x (10 - resistance) / 5, then x (10 + field) / 10 for elements 1 to 5:
// 40 with resistance 5 and field 2 gives 40 x 12 / 10 = 48. Elements above 5 use the poison
// resistance.
TEST_F(BattleRules, MagicDamageElementsPoisonAndField)
{
    const struct
    {
        WORD wBase, wElement, wResistance; // resistance of that element (or the poison resistance)
        SHORT sField;                      // the battle field's effect on the element
        SHORT expected;
    } rgCases[] = {
        {37, 0, 0, 0, 37}, {0, 0, 0, 0, 0}, // no element: exactly the base damage
        {40, 6, 10, 0, 0}, {40, 6, 5, 0, 40},     {40, 6, 0, 0, 80},     {40, 7, 15, 0, -40},
        {40, 1, 10, 0, 0}, {40, 1, 5, 0, 40},     {40, 1, 0, 0, 80},     {40, 3, 5, -10, 0},
        {40, 3, 5, 5, 60}, {40, 5, 5, 2, 48},     {20000, 1, 0, 0, 678}, // 200000 in signed 16 bits is 3392
        {7, 1, 7, 0, 4},   {0xFFF9, 1, 7, 0, -4},                        // divisions truncate towards zero
    };
    for (const auto& c : rgCases)
    {
        // Each row starts from an empty table, so the object made below refers to this row's
        // record.
        m_rgMagic.clear();
        MAGIC m{};
        m.wBaseDamage = c.wBase;
        m.wElemental = c.wElement;
        const WORD obj = AddMagic(m, kMagicFlagUsableToEnemy);
        // A resistance of 5 is neutral, since (10 - 5) / 5 = 1. If the wrong entry were read, the
        // row's own resistance would have no effect and the result would show it.
        WORD res[5] = {5, 5, 5, 5, 5};
        if (c.wElement >= 1 && c.wElement <= 5) res[c.wElement - 1] = c.wResistance;
        // Elements 0, 6 and 7 have no entry of their own. They are clamped to a valid index, and
        // the rows that use them have a field effect of 0.
        m_rgField[0].rgsMagicEffect[std::min<int>(std::max<int>(c.wElement, 1), 5) - 1] = c.sField;
        const WORD wPoison = c.wElement > 5 ? c.wResistance : 5;
        EXPECT_EQ(QEL_CalcMagicDamage(0, 500, res, wPoison, obj), c.expected)
            << "base " << c.wBase << " element " << c.wElement << " resistance " << c.wResistance;
        // Clears the field effect, which would otherwise carry over into rows for the same
        // element.
        m_rgField[0] = BATTLEFIELD{};
    }
}

TEST_F(BattleRules, MagicDamageStrengthVariesUpToTenPercent)
{
    MAGIC m{};
    m.wBaseDamage = 10;
    const WORD obj = AddMagic(m, kMagicFlagUsableToEnemy);
    const WORD res[5] = {5, 5, 5, 5, 5};
    // Both start outside the possible range, so the first draw replaces them.
    int lo = 1000, hi = 0;
    // There are ten possible strengths, so 400 draws all but surely include both the lowest and
    // the highest.
    for (int n = 0; n < 400; n++)
    {
        const int d = QEL_CalcMagicDamage(100, 0, res, 5, obj);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    // Strength 100..109 against no defence gives 2s / 4 = 50..54, plus the base damage.
    EXPECT_EQ(lo, 60);
    // The top value is cut down: 218 / 4 = 54.5 counts as 54, and the base of 10 makes 64.
    EXPECT_EQ(hi, 64);
    gpGlobals->g.rgObject[599].magic.wMagicNumber = 50;
    EXPECT_EQ(QEL_CalcMagicDamage(0, 0, res, 5, 599), 0) << "an object without a magic record";
    EXPECT_EQ(QEL_CalcMagicDamage(0, 0, res, 5, MAX_OBJECTS), 0) << "no such object";
}

TEST_F(BattleRules, EffectiveDefenseAndAutoTarget)
{
    ENEMY e{};
    e.wDefense = 10;
    e.wLevel = 5;
    // The level adds (5 + 6) x 4 = 44, so 10 becomes 54. Below, 0xFFF0 stands for -16, and -16 +
    // 44 = 28.
    EXPECT_EQ(QEL_EnemyEffectiveDefense(e), 54);
    e.wDefense = 0xFFF0; // 16-bit wrap
    EXPECT_EQ(QEL_EnemyEffectiveDefense(e), 28);

    EXPECT_EQ(QEL_BattleSelectAutoTarget(), -1) << "no enemy at all";
    PlaceEnemy(1, 0); // present but at 0 health
    PlaceEnemy(2, 30);
    PlaceEnemy(4, 30);
    // The previous target is kept while it is alive, even though enemy 2 comes first in the order.
    g_Battle.UI.wPrevEnemyTarget = 4;
    EXPECT_EQ(QEL_BattleSelectAutoTarget(), 4);
    // Enemy 1 has no health, so the choice falls to the first living enemy. The same happens with
    // 9, where no enemy was placed.
    g_Battle.UI.wPrevEnemyTarget = 1;
    EXPECT_EQ(QEL_BattleSelectAutoTarget(), 2);
    g_Battle.UI.wPrevEnemyTarget = 9;
    EXPECT_EQ(QEL_BattleSelectAutoTarget(), 2);
    // Without an object the slot counts as empty, whatever health is left in it.
    g_Battle.rgEnemy[2].wObjectID = 0;
    g_Battle.rgEnemy[4].wObjectID = 0;
    EXPECT_EQ(QEL_BattleSelectAutoTarget(), -1);
}

TEST_F(BattleRules, StatChangesShowNumbers)
{
    PlaceEnemy(0, 100);
    g_Battle.rgEnemy[0].pos = QEL_XY(60, 100);
    // Taken after the enemy is placed, so that the enemy's 100 health is part of the snapshot and
    // not seen as a change.
    QEL_BattleBackupStat();
    EXPECT_FALSE(QEL_BattleDisplayStatChange());

    MP(1) = 20; // a loss of MP changes something but shows nothing
    EXPECT_TRUE(QEL_BattleDisplayStatChange());
    EXPECT_EQ(g_Battle.UI.rgShowNum[0].wNum, 0);

    // A new snapshot takes in the MP loss, so the next comparison sees just the three changes made
    // below.
    QEL_BattleBackupStat();
    // A loss of 100 - 70 = 30 for the enemy. The gains are 120 - 100 = 20 HP for member 0 and 80 -
    // 50 = 30 MP for member 2.
    g_Battle.rgEnemy[0].e.wHealth = 70;
    HP(0) = 120; // a gain
    MP(2) = 80;
    EXPECT_TRUE(QEL_BattleDisplayStatChange());
    // Enemies are handled before members, so the slots fill in that order, each kind of change
    // with a colour of its own.
    const SHOWNUM* n = g_Battle.UI.rgShowNum;
    EXPECT_EQ(n[0].wNum, 30);
    EXPECT_EQ(n[0].color, kNumColorBlue);
    EXPECT_EQ(n[0].pos, QEL_XY(60 - 9 - 15, 10)) << "never above row 10";
    EXPECT_EQ(n[1].wNum, 20);
    EXPECT_EQ(n[1].color, kNumColorYellow);
    // Numbers sit 24 to the left of the fighter. A member's HP number is 75 above the position and
    // the MP number 67 above, so the two stand on separate rows.
    EXPECT_EQ(n[1].pos, QEL_XY(180 - 9 - 15, 180 - 75));
    EXPECT_EQ(n[2].wNum, 30);
    EXPECT_EQ(n[2].color, kNumColorCyan);
    EXPECT_EQ(n[2].pos, QEL_XY(270 - 9 - 15, 146 - 67));
}

// Once all 16 slots are taken, further numbers are dropped and do not push out older ones: 17 to
// 20 appear nowhere.
TEST_F(BattleRules, SixteenFloatingNumbersAtMost)
{
    for (int i = 0; i < 20; i++)
        QEL_BattleUIShowNum(static_cast<WORD>(i + 1), QEL_XY(100, 100), kNumColorYellow);
    EXPECT_EQ(g_Battle.UI.rgShowNum[15].wNum, 16);
    for (const SHOWNUM& n : g_Battle.UI.rgShowNum) EXPECT_LE(n.wNum, 16);
}

TEST_F(BattleRules, CommittedMagicNeedsPreparationOrIsReplaced)
{
    // The times fit cost + 5 for normal magic, 12 + 5 = 17, and cost / 3 + 5 for magic that helps
    // the party, 12 / 3 + 5 = 9. A summon takes a flat 180. MP equal to the cost is enough; one
    // point short turns helping magic into defending and attacking magic into an attack.
    const struct
    {
        WORD wType, wCost, wMP;
        BATTLEACTIONTYPE result;
        float flPrep;
        SHORT sTarget;
    } rgCases[] = {
        {kMagicTypeSummon, 1, 10, kBattleActionMagic, 180, -1},
        {kMagicTypeNormal, 1, 10, kBattleActionMagic, 6, -1},
        {kMagicTypeNormal, 12, 20, kBattleActionMagic, 17, -1},
        {kMagicTypeApplyToParty, 12, 20, kBattleActionMagic, 9, -1},
        {kMagicTypeTrance, 30, 30, kBattleActionMagic, 15, -1},
        {kMagicTypeApplyToPlayer, 30, 29, kBattleActionDefend, 0, -1},
        {kMagicTypeAttackAll, 30, 29, kBattleActionAttack, 0, 0}, // aimed at enemy 0
    };
    for (const auto& c : rgCases)
    {
        m_rgMagic.clear();
        MAGIC m{};
        m.wType = c.wType;
        m.wCostMP = c.wCost;
        const WORD obj = AddMagic(m, 0);
        MP(1) = c.wMP;
        g_Battle.rgPlayer[1] = BATTLEPLAYER{};
        // An empty record would have turn order 0, which means first in the queue, so not queued
        // has to be set by hand.
        g_Battle.rgPlayer[1].sTurnOrder = -1;
        // 0xFFFF becomes -1 in the signed target field, which stands for no single target.
        Commit(1, kBattleActionMagic, 0xFFFF, obj);
        const BATTLEPLAYER& pl = g_Battle.rgPlayer[1];
        EXPECT_EQ(pl.state, kFighterAct);
        EXPECT_EQ(pl.action.ActionType, c.result) << "type " << c.wType << " cost " << c.wCost;
        EXPECT_EQ(pl.action.sTarget, c.sTarget) << "type " << c.wType;
#if !HOLTRA_CLASSIC_BATTLE
        EXPECT_EQ(pl.action.flRemainingTime, c.flPrep) << "type " << c.wType << " cost " << c.wCost;
        // An action without preparation enters the queue on commit. One that must prepare stays
        // out until its time has run down.
        EXPECT_EQ(pl.sTurnOrder, c.flPrep > 0 ? -1 : 0) << "queued at once without preparation";
#endif
    }
}

// Committing with TRUE takes the action stored for the member in place of a menu choice. A stored
// pass becomes an attack without a fixed target, and the menu closes.
TEST_F(BattleRules, RepeatTurnsAPassIntoAnAttack)
{
    g_Battle.rgPlayer[0].action = {kBattleActionPass, 0, 2, 0};
    g_Battle.UI.wCurPlayerIndex = 0;
    QEL_BattleCommitAction(TRUE);
    EXPECT_EQ(g_Battle.rgPlayer[0].action.ActionType, kBattleActionAttack);
    EXPECT_EQ(g_Battle.rgPlayer[0].action.sTarget, -1);
    EXPECT_EQ(g_Battle.UI.state, kBattleUIWait);
}

#if !HOLTRA_CLASSIC_BATTLE
TEST_F(BattleRules, ChargingUnitFromRoleZeroAndBattleSpeed)
{
    Roles().rgwDexterity[0] = 50;
    // The unit is (dexterity + 5)^0.3 / dexterity, divided by a number that depends on the battle
    // speed. For 50 that is 3.327 / 50 = 0.0665, and 0.0665 / 1.2 = 0.0555. A higher speed setting
    // has a larger divisor and so charges more slowly; 0 counts as 1.
    const double u = std::pow(55.0, 0.3) / 50;
    const struct
    {
        BYTE bSpeed;
        double divisor;
    } rgCases[] = {{0, 1.2}, {1, 1.2}, {2, 1.5}, {3, 2.0}, {4, 2.5}, {5, 3.0}};
    for (const auto& c : rgCases)
    {
        gpGlobals->bBattleSpeed = c.bSpeed;
        QEL_UpdateTimeChargingUnit();
        EXPECT_NEAR(g_Battle.flTimeChargingUnit, u / c.divisor, 1e-6) << int(c.bSpeed);
    }
    gpGlobals->bBattleSpeed = 1;
    QEL_UpdateTimeChargingUnit();
    EXPECT_NEAR(g_Battle.flTimeChargingUnit, 0.055457, 1e-6);
    // The gain is dexterity times unit: 50 x 0.055457 = 2.773 a frame.
    EXPECT_NEAR(QEL_GetTimeChargingSpeed(50), 2.773, 1e-3);
}

TEST_F(BattleRules, TimeStandsStillInSubMenusAndMessages)
{
    g_Battle.flTimeChargingUnit = 0.5f;
    EXPECT_FLOAT_EQ(QEL_GetTimeChargingSpeed(10), 5.0f);
    g_Battle.UI.state = kBattleUISelectMove;
    g_Battle.UI.MenuState = kBattleMenuMagicSelect;
    EXPECT_EQ(QEL_GetTimeChargingSpeed(10), 0.0f);
    // The main menu lets time run on; only the lists opened from it stop the clock.
    g_Battle.UI.MenuState = kBattleMenuMain;
    EXPECT_FLOAT_EQ(QEL_GetTimeChargingSpeed(10), 5.0f);
    // A message holds time until its end is reached. One tick before, nothing charges; at the very
    // tick, charging resumes.
    g_Battle.UI.dwMsgShowTime = GAMEFLOW_Now() + 1;
    EXPECT_EQ(QEL_GetTimeChargingSpeed(9999), 0.0f);
    g_Battle.UI.dwMsgShowTime = GAMEFLOW_Now();
    EXPECT_GT(QEL_GetTimeChargingSpeed(9999), 0.0f);

    gpGlobals->fAutoBattle = TRUE; // three times as fast, in 16 bits
    EXPECT_FLOAT_EQ(QEL_GetTimeChargingSpeed(10), 15.0f);
    // 3 x 30000 = 90000 does not fit in 16 bits and leaves 90000 - 65536 = 24464, which is then
    // multiplied by the unit.
    EXPECT_FLOAT_EQ(QEL_GetTimeChargingSpeed(30000), 0.5f * 24464);
}

// Haste gives 6/5 and slow 2/3, with fractions cut off: 50 becomes 60 or 33. In the overflowing
// row 120000 - 65536 = 54464, and a fifth of that is 10892.
TEST_F(BattleRules, PlayerAndEnemyDexterity)
{
    const struct
    {
        WORD wDex, wHP;
        int iStatus;
        WORD expected;
    } rgPlayers[] = {
        {50, 100, -1, 50},
        {50, 100, kStatusHaste, 60},
        {50, 100, kStatusSlow, 33},
        {50, 19, -1, 40},
        {50, 19, kStatusHaste, 48},        // dying: four fifths
        {20000, 100, kStatusHaste, 10892}, // 120000 taken as 16 bits before the division
    };
    for (const auto& c : rgPlayers)
    {
        SetRole(0, 100, 10, 10, 10, c.wDex);
        // Set after the role, so that the row's HP stands. 19 of 100 is low enough to count as
        // dying, which takes 50 to 40.
        HP(0) = c.wHP;
        // Removes the status of the row before, which would otherwise add to this one.
        memset(gpGlobals->rgPlayerStatus, 0, sizeof(gpGlobals->rgPlayerStatus));
        if (c.iStatus >= 0) Status(0, c.iStatus) = 3;
        EXPECT_EQ(QEL_GetPlayerActualDexterity(0), c.expected) << c.wDex << " " << c.iStatus;
    }

    const struct
    {
        WORD wDex, wLevel;
        int iStatus;
        SHORT expected;
    } rgEnemies[] = {
        {10, 2, -1, 34},
        {0xFFEC, 0, -1, 20},
        {0xFF00, 0, -1, 20}, // at least 20
        {10, 2, kStatusHaste, 40},
        {10, 2, kStatusSlow, 22},
        {6000, 0, kStatusHaste, -5885}, // 6 x 6018 in signed 16 bits
    };
    // The level adds (level + 6) x 3, so 10 at level 2 gives 34, then 34 x 6 / 5 = 40 with haste.
    // The minimum of 20 applies before haste, which is why the overflowing row can still end at
    // -5885.
    for (const auto& c : rgEnemies)
    {
        ENEMY& e = PlaceEnemy(0, 10, 0, c.wLevel);
        e.wDexterity = c.wDex;
        if (c.iStatus >= 0) g_Battle.rgEnemy[0].rgwStatus[c.iStatus] = 2;
        // Cast because the function's result is compared as a signed number; unsigned, -5885 would
        // read as 59651.
        EXPECT_EQ(static_cast<SHORT>(QEL_GetEnemyDexterity(0)), c.expected) << c.wDex << " " << c.iStatus;
    }
}

// One member at a time is offered a command. Among those with a full meter the highest goes first,
// and a tie goes to the lower index.
TEST_F(BattleRules, OnlyTheFullestMeterBecomesReady)
{
    g_Battle.rgPlayer[0].flTimeMeter = 100.0f;
    g_Battle.rgPlayer[1].flTimeMeter = 104.0f;
    g_Battle.rgPlayer[2].flTimeMeter = 104.0f;
    g_Battle.rgPlayer[1].fDefending = TRUE;
    QEL_BattlePlayerCheckReady();
    EXPECT_EQ(g_Battle.rgPlayer[1].state, kFighterCom) << "the first of two equal meters";
    // Defending ends when the member's next turn comes up.
    EXPECT_FALSE(g_Battle.rgPlayer[1].fDefending);
    EXPECT_EQ(g_Battle.rgPlayer[2].state, kFighterWait);
    QEL_BattlePlayerCheckReady();
    EXPECT_EQ(g_Battle.rgPlayer[2].state, kFighterWait) << "one member chooses at a time";

    // Committing takes member 1 out of the choosing state, which lets the next member come
    // forward.
    Commit(1, kBattleActionDefend, 0);
    QEL_BattlePlayerCheckReady();
    EXPECT_EQ(g_Battle.rgPlayer[2].state, kFighterCom);

    // The meter is well past 100 and nobody is choosing, so the waiting cooperative magic is what
    // holds member 0 back.
    g_Battle.rgPlayer[0].flTimeMeter = 200.0f;
    g_Battle.rgPlayer[2].state = kFighterAct;
    g_Battle.rgPlayer[2].action.ActionType = kBattleActionCoopMagic;
    QEL_BattlePlayerCheckReady();
    EXPECT_EQ(g_Battle.rgPlayer[0].state, kFighterWait) << "nobody while a cooperative magic waits";
}
#endif

// Each row changes one condition at a time. A dexterity of 164 becomes 164 / 6 = 27 for a lone
// member but 164 / 3 = 54 for three. In scene 220, level 19 rises by 15 to 34 and dexterity to 35,
// while level 20 is left alone.
TEST_F(BattleRules, EnemyRecordsRetunedForTimeCharging)
{
    const struct
    {
        WORD wDex, wLevel, wExp, wCash, wScene;
        WORD wParty;  // highest party index
        WORD wLevel0; // role 0's level
        SHORT dex;    // expected by the time-charging rules
        WORD level;
    } rgCases[] = {
        {164, 1, 0, 0, 1, 0, 1, 27, 1},    {164, 1, 0, 0, 1, 2, 1, 54, 1},
        {0xFFE0, 1, 0, 0, 1, 2, 1, 0, 1},  {20, 1, 0, 0, 1, 2, 10, 8, 1},
        {20, 1, 0, 0, 1, 2, 20, 20, 1},    {30, 1, 250, 1100, 1, 2, 1, 42, 1},
        {0xFFC4, 1, 0, 0, 1, 2, 1, 15, 1}, {0xFFE2, 1, 0, 0, 1, 2, 1, -10, 1},
        {0xFFF0, 1, 0, 0, 1, 2, 1, 0, 1},  {0xFFEC, 1, 0, 0, 1, 2, 1, -8, 1},
        {10, 19, 0, 0, 220, 2, 1, 35, 34}, {10, 20, 0, 0, 220, 2, 1, 10, 20},
        {10, 1, 0, 0, 144, 2, 1, 35, 1},   {10, 2, 0, 48, 1, 2, 1, 18, 2},
        {10, 4, 0, 240, 1, 2, 1, 28, 4},   {10, 3, 0, 48, 1, 2, 1, 10, 3},
    };
    for (const auto& c : rgCases)
    {
        gpGlobals->wMaxPartyMemberIndex = c.wParty;
        gpGlobals->wNumScene = c.wScene;
        Roles().rgwLevel[0] = c.wLevel0;
        // A fresh record for each row. Its health stays 0, so the healing rule tested at the end
        // does not come into play here.
        ENEMY e{};
        e.wDexterity = c.wDex;
        e.wLevel = c.wLevel;
        e.wExp = c.wExp;
        e.wCash = c.wCash;
        BATTLE_AdjustEnemyForTest(e);
#if HOLTRA_CLASSIC_BATTLE
        EXPECT_EQ(e.wDexterity, c.wDex) << "the turn-based rules keep the record";
        EXPECT_EQ(e.wLevel, c.wLevel);
#else
        // Compared as signed, because some results are below zero, such as -10 from 0xFFE2.
        EXPECT_EQ(static_cast<SHORT>(e.wDexterity), c.dex) << c.wDex << " level " << c.wLevel;
        EXPECT_EQ(e.wLevel, c.level) << c.wDex << " level " << c.wLevel;
#endif
    }

    // Role 4's progress decides the third value of dexterity 20.
    Roles().rgwLevel[0] = 20;
    // With role 0 at level 20 the table gave 20 for this dexterity; experience on role 4 turns it
    // into 60. Scene 1 and the party of three still hold from the last row.
    gpGlobals->Exp.rgPrimaryExp[4].wExp = 3;
    ENEMY e{};
    e.wDexterity = 20;
    e.wHealth = 32760; // heals every role
    // Well below the maximum, so that the healing shows.
    HP(1) = 5;
    BATTLE_AdjustEnemyForTest(e);
#if !HOLTRA_CLASSIC_BATTLE
    EXPECT_EQ(e.wDexterity, 60);
    EXPECT_EQ(HP(1), Roles().rgwMaxHP[1]);
#endif
}
} // namespace
