// Actions on a hand-built battle: what the party's commands turn into and do, what an enemy's
// blow and magic do to the party, stealing, and the check after an action.
#include "tests/battletest.h"

#include <set>

using namespace battletest;

namespace
{
// Gives the party a fixed attack strength so that the expected damage can be worked out by hand.
// Tests place enemies, let a member act and read the loss from the enemy's health. Damage has a
// random part, so most checks use ranges or repeated tries.
class BattleAction : public BattleWorld
{
protected:
    // Attack 100 against an enemy of defence 0 and level 0 (effective defence 24): 162 a blow.
    static constexpr int kBlow = 162;

    // The strengths are set after the base fixture's own setup, so that they are the values in
    // force when a test starts.
    void SetUp() override
    {
        BattleWorld::SetUp();
        for (WORD r = 0; r < 3; r++) Roles().rgwAttackStrength[r] = 100;
    }

    // The health is read as signed, so a blow that takes it below zero gives the full damage and
    // not a huge wrapped number. This needs starting values of at most 32767.
    static int Loss(int j, WORD wBefore)
    {
        return wBefore - static_cast<SHORT>(g_Battle.rgEnemy[j].e.wHealth);
    }

    // One blow of base b: (b + 1 or 2) x 1 to 1.125, truncated.
    static bool IsBlow(int loss, int b) { return loss >= b + 1 && loss < (b + 2) * 1.125; }
};

TEST_F(BattleAction, AttackOnOneEnemyWithCriticalHits)
{
    // A plain blow takes 163 to 184 and a critical one 489 to 553, so the two ranges cannot be
    // mixed up. Each of the 40 tries gets a new enemy with far more health than one blow can take.
    // Anything between the ranges fails at once, and at the end both kinds must have occurred.
    std::set<int> kinds;
    for (int n = 0; n < 40; n++)
    {
        PlaceEnemy(0, 30000);
        Act(1, kBattleActionAttack, 0);
        const int loss = Loss(0, 30000);
        if (IsBlow(loss, kBlow))
            kinds.insert(1);
        else if (loss >= 3 * (kBlow + 1) && loss < 3 * (kBlow + 2) * 1.125)
            kinds.insert(3);
        else
            ADD_FAILURE() << "a blow of " << loss;
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 3})) << "plain blows and critical ones of three times";

    Status(1, kStatusBravery) = 5;
    PlaceEnemy(0, 30000);
    Act(1, kBattleActionAttack, 0);
    EXPECT_GE(Loss(0, 30000), 3 * (kBlow + 1)) << "bravery makes every blow critical";
#if !HOLTRA_CLASSIC_BATTLE
    EXPECT_EQ(Status(1, kStatusBravery), 4) << "statuses wear off with the member's own action";
#endif
    // The 40 tries and the one blow under bravery each count once towards the attack experience.
    EXPECT_EQ(gpGlobals->Exp.rgAttackExp[1].wCount, 41);

    Status(1, kStatusBravery) = 0;
    Status(1, kStatusDualAttack) = 3;
    PlaceEnemy(0, 30000);
    Act(1, kBattleActionAttack, 0);
    const int loss = Loss(0, 30000);
    EXPECT_TRUE(loss >= 2 * (kBlow + 1)) << "dual attack hits twice: " << loss;
}

TEST_F(BattleAction, BlowSpreadIsTakenExactly)
{
    // Seeds whose spread factor times the blow lies just below an integer: a product rounded to
    // single precision would land one higher.
    const struct
    {
        INT iSeed;
        WORD wAttack;
        int loss;
    } rgCases[] = {
        {1700, 5000, 10365}, // 9963 x 1.0404496
        {2215, 3000, 6670},  // 5964 x 1.1185446
        {1415, 5000, 30567}, // critical: 29889 x 1.0227174
    };
    for (const auto& c : rgCases)
    {
        Roles().rgwAttackStrength[1] = c.wAttack;
        PlaceEnemy(0, 32767);
        // The seed is set after the enemy is placed and right before the action, so the blow draws
        // the same numbers on each run. The first case gives 9963 x 1.0404496 = 10365.9994, which
        // must be cut to 10365. A health of 32767 is the largest the signed reading can take, and
        // it leaves room for the critical blow of 30567.
        UTIL_SetRandomSeedForTest(c.iSeed);
        Act(1, kBattleActionAttack, 0);
        EXPECT_EQ(Loss(0, 32767), c.loss) << "seed " << c.iSeed;
    }
}

TEST_F(BattleAction, RoleZeroMayDoubleACriticalHit)
{
    // The status lasts longer than the 150 tries, so each blow is critical. A single critical blow
    // ends at 553, whereas a doubled one starts at 6 x 163 = 978, so one loss of that size is
    // proof. The loop stops at the first.
    Status(0, kStatusBravery) = 1000;
    bool fSix = false;
    for (int n = 0; n < 150 && !fSix; n++)
    {
        PlaceEnemy(0, 30000);
        Act(0, kBattleActionAttack, 0);
        fSix = Loss(0, 30000) >= 6 * (kBlow + 1);
    }
    EXPECT_TRUE(fSix);
}

TEST_F(BattleAction, AttackOnAllEnemiesSharesTheBlow)
{
    gpGlobals->rgEquipmentEffect[kBodyPartHand].rgwAttackAll[1] = 1;
    Status(1, kStatusBravery) = 9; // every blow critical: no mix of kinds
    // Slot 3 is left empty and is also the target given, so the attack can only hit if the aim is
    // dropped in favour of all enemies. With a critical blow of 489 to 553, slot 1 loses 244 to
    // 276 and slots 0 and 4 lose 163 to 184.
    for (int j : {0, 1, 2, 4}) PlaceEnemy(j, 30000);
    Act(1, kBattleActionAttack, 3); // an aimed attack becomes one on all
    EXPECT_EQ(g_Battle.rgPlayer[1].action.sTarget, -1);
    // Slot order 2, 1, 0, 4: full, half, a third, a third.
    EXPECT_TRUE(IsBlow(Loss(2, 30000) / 3, kBlow)) << Loss(2, 30000);
    EXPECT_GE(Loss(1, 30000), 3 * (kBlow + 1) / 2);
    EXPECT_LT(Loss(1, 30000), 3 * (kBlow + 2) / 2 * 1.125);
    for (int j : {0, 4})
    {
        EXPECT_GE(Loss(j, 30000), 3 * (kBlow + 1) / 3) << j;
        EXPECT_LT(Loss(j, 30000), 3 * (kBlow + 2) / 3 * 1.125) << j;
    }
}

TEST_F(BattleAction, EveryBlowDoesAtLeastOne)
{
    // A base damage that wraps negative in 16 bits, critical or not.
    Roles().rgwAttackStrength[1] = 20000;
    for (int n = 0; n < 8; n++)
    {
        // Level 0 adds 24 to the defence of 976. An attack of 20000 gives a base damage of nearly
        // twice that, which is more than the 32767 a signed 16-bit number can hold. The result
        // must still be a loss of one and must not heal the enemy.
        PlaceEnemy(0, 100, 976); // effective defence 1000
        Act(1, kBattleActionAttack, 0);
        EXPECT_EQ(Loss(0, 100), 1);
    }
}

TEST_F(BattleAction, CommandsThatCannotBeDoneAreReplaced)
{
    MAGIC hurt{};
    hurt.wBaseDamage = 30;
    hurt.wCostMP = 5;
    const WORD wHurt = AddMagic(hurt, kMagicFlagUsableToEnemy);
    MAGIC heal{};
    heal.wType = kMagicTypeApplyToPlayer;
    heal.wCostMP = 5;
    const WORD wHeal = AddMagic(heal, 0);
    const WORD wItem = kFirstItemObject;

    // Whatever was aimed at an enemy falls back to an attack, and whatever was meant for the party
    // falls back to defending. The case with two items to throw shows that a possible command is
    // left alone.
    const struct
    {
        const char* what;
        BATTLEACTIONTYPE type;
        WORD wObject;
        int iStatus; // a status of member 1, -1 none
        BOOL fItem;
        BATTLEACTIONTYPE result;
    } rgCases[] = {
        {"silenced, magic on an enemy", kBattleActionMagic, wHurt, kStatusSilence, FALSE,
         kBattleActionAttack},
        {"silenced, magic on the party", kBattleActionMagic, wHeal, kStatusSilence, FALSE,
         kBattleActionDefend},
        {"a magic not learned", kBattleActionMagic, wHeal, -1, FALSE, kBattleActionDefend},
        {"no item to throw", kBattleActionThrowItem, wItem, -1, FALSE, kBattleActionAttack},
        {"no item to use", kBattleActionUseItem, wItem, -1, FALSE, kBattleActionDefend},
        {"an item to throw", kBattleActionThrowItem, wItem, -1, TRUE, kBattleActionThrowItem},
        {"attack a partner, not confused", kBattleActionAttackMate, 0, -1, FALSE, kBattleActionAttack},
    };
    for (const auto& c : rgCases)
    {
        PlaceEnemy(0, 30000);
        // Statuses and items are wiped before each case, so a silence or an item from an earlier
        // row cannot decide a later one.
        memset(gpGlobals->rgPlayerStatus, 0, sizeof(gpGlobals->rgPlayerStatus));
        memset(gpGlobals->rgInventory, 0, sizeof(gpGlobals->rgInventory));
        if (c.iStatus >= 0) Status(1, c.iStatus) = 3;
        if (c.fItem) QEL_AddItemToInventory(wItem, 2);
        if (c.wObject == wHurt) Learn(1, wHurt);
        Act(1, c.type, 0, c.wObject);
        EXPECT_EQ(g_Battle.rgPlayer[1].action.ActionType, c.result) << c.what;
        EXPECT_EQ(g_Battle.rgPlayer[1].state, kFighterWait) << c.what;
    }
}

TEST_F(BattleAction, ConfusedMemberStrikesAPartner)
{
    PlaceEnemy(0, 30000);
    Status(1, kStatusConfused) = 4;
    // With member 2 down, the random choice of a partner has one candidate. That makes the three
    // steps certain: a defence of 1000 still lets one point through, a weak partner loses no more
    // than the 3 HP left, and with nobody standing the blow goes to the enemy.
    HP(2) = 0; // the only partner standing is member 0
    Roles().rgwDefense[0] = 1000;
    Act(1, kBattleActionAttackMate, 0);
    EXPECT_EQ(HP(0), 99) << "at least 1";
    EXPECT_EQ(Loss(0, 30000), 0);

    HP(0) = 3;
    Roles().rgwDefense[0] = 0;
    Act(1, kBattleActionAttackMate, 0);
    EXPECT_EQ(HP(0), 0) << "at most the partner's HP";

    Act(1, kBattleActionAttackMate, 0);
    EXPECT_EQ(g_Battle.rgPlayer[1].action.ActionType, kBattleActionAttack) << "nobody left to strike";
    EXPECT_GT(Loss(0, 30000), 0);
}

TEST_F(BattleAction, MagicCostsItsMpExceptInAnAutomaticBattle)
{
    MAGIC m{};
    m.wBaseDamage = 40;
    m.wCostMP = 12;
    const WORD obj = AddMagic(m, kMagicFlagUsableToEnemy);
    Learn(2, obj);
    PlaceEnemy(0, 30000);
    Act(2, kBattleActionMagic, 0, obj);
    EXPECT_EQ(MP(2), 38);
    EXPECT_GE(Loss(0, 30000), 1);
    EXPECT_EQ(gpGlobals->Exp.rgMagicPowerExp[2].wCount, 1);

    // The second cast costs nothing, so the MP stay at the 38 left from 50 - 12.
    gpGlobals->fAutoBattle = TRUE;
    Act(2, kBattleActionMagic, 0, obj);
    EXPECT_EQ(MP(2), 38);
}

TEST_F(BattleAction, CooperativeMagicIsPaidInHitPoints)
{
    MAGIC m{};
    m.wType = kMagicTypeAttackAll;
    m.wBaseDamage = 100;
    m.wCostMP = 50;
    const WORD obj = AddMagic(m, kMagicFlagUsableToEnemy | kMagicFlagApplyToAll);
    for (WORD r = 0; r < 3; r++) Roles().rgwCooperativeMagic[r] = obj;
    PlaceEnemy(0, 30000);
    PlaceEnemy(1, 30000);
    // Full meters make the partners ready, so they cannot be the reason for a refusal. They are
    // filled again before the second attempt, which leaves member 2's 1 HP, below the limit of 140
    // / 5 = 28, as the cause of the change to an attack.
    for (BATTLEPLAYER& pl : g_Battle.rgPlayer) pl.flTimeMeter = 100;
    Roles().rgwMaxHP[2] = 140; // 30 HP left of 140 is not dying (limit 28)
    HP(2) = 30;

    Act(0, kBattleActionCoopMagic, 0xFFFF, obj);
    EXPECT_EQ(g_Battle.rgPlayer[0].action.ActionType, kBattleActionCoopMagic);
    // The magic's cost of 50 is taken from HP: member 0 goes from 100 to 50. Member 2 has just 30
    // and would fall below zero, so the cost stops at 1.
    EXPECT_EQ(HP(0), 50);
    EXPECT_EQ(HP(2), 1) << "left at 1, not dead";
    EXPECT_GT(Loss(0, 30000), 0);
    EXPECT_GT(Loss(1, 30000), 0);
    for (const SHOWNUM& n : g_Battle.UI.rgShowNum)
    {
        // A number of 0 marks a free entry. Damage shown over enemies is allowed, so just the
        // height at which a member's own number would appear is ruled out.
        if (n.wNum == 0) continue;
        for (const BATTLEPLAYER& pl : g_Battle.rgPlayer)
            EXPECT_NE(QEL_Y(n.pos), QEL_Y(pl.pos) - 75) << "the HP cost shows no number";
    }
#if !HOLTRA_CLASSIC_BATTLE
    EXPECT_EQ(g_Battle.rgPlayer[2].flTimeSpeedModifier, 2.0f);
#endif

    // A partner who is now dying turns the next one into an attack.
    for (BATTLEPLAYER& pl : g_Battle.rgPlayer) pl.flTimeMeter = 100;
    Act(0, kBattleActionCoopMagic, 0xFFFF, obj);
    EXPECT_EQ(g_Battle.rgPlayer[0].action.ActionType, kBattleActionAttack);
}

TEST_F(BattleAction, FleeingFromABossAlwaysFails)
{
    PlaceEnemy(0, 100);
    // The rate is so high that the boss flag alone can explain the first failure. The second
    // attempt keeps the rate and clears the flag. A failed attempt still earns two counts of
    // experience.
    Roles().rgwFleeRate[0] = 30000;
    g_Battle.fIsBoss = TRUE;
    Act(0, kBattleActionFlee, 0);
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultOnGoing);
    EXPECT_EQ(gpGlobals->Exp.rgFleeExp[0].wCount, 2);

    g_Battle.fIsBoss = FALSE;
    Act(0, kBattleActionFlee, 0);
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultFleed);
    EXPECT_EQ(g_Battle.rgPlayer[1].pos, QEL_XY(9999, 9999)) << "the party left the field";
}

TEST_F(BattleAction, ItemsAreUsedUpAndHidingStarts)
{
    const WORD wHerb = kFirstItemObject, wStone = kFirstItemObject + 1;
    gpGlobals->g.rgObject[wHerb].item.wFlags = kItemFlagUsable | kItemFlagConsuming;
    gpGlobals->g.rgObject[wStone].item.wFlags = kItemFlagThrowable;
    QEL_AddItemToInventory(wHerb, 2);
    QEL_AddItemToInventory(wStone, 2);
    PlaceEnemy(0, 100);

    // A negative value is a request in units of the script. The action turns it into a positive
    // countdown, in turns or in frames depending on the rules built in.
    g_Battle.iHidingTime = -3; // what a hiding item's script asks for
    Act(0, kBattleActionUseItem, 1, wHerb);
    EXPECT_EQ(QEL_GetItemAmount(wHerb), 1) << "used up though its script did nothing";
#if HOLTRA_CLASSIC_BATTLE
    EXPECT_EQ(g_Battle.iHidingTime, 3) << "turn ends";
#else
    EXPECT_EQ(g_Battle.iHidingTime, 90) << "3 x 20 frames x 1.5 at battle speed 2";
#endif
    Act(0, kBattleActionThrowItem, 0, wStone);
    EXPECT_EQ(QEL_GetItemAmount(wStone), 1) << "a thrown item is gone even without consuming";
}

TEST_F(BattleAction, EnemyMagicRateAndLostTurns)
{
    MAGIC m{};
    m.wBaseDamage = 500;
    const WORD obj = AddMagic(m, kMagicFlagUsableToEnemy);
    for (WORD r = 0; r < 3; r++)
    {
        SetRole(r, 9999, 0, 0, 30000, 10); // a blow does 1, the magic a lot
        Status(r, kStatusSlow) = 1000;     // never fends anything off
    }
    // The target is random, so the loss is summed over the party. One point in total then means a
    // blow, and more than 100 means magic.
    const auto lost = []
    {
        int n = 0;
        for (WORD r = 0; r < 3; r++) n += 9999 - HP(r);
        return n;
    };
    // HP and the enemy are renewed for each turn, so losses do not add up and a silence from one
    // run does not reach the next. The result holds one loss per turn.
    const auto run = [&](WORD wMagic, WORD wRate, BOOL fSilenced, int nTurns)
    {
        std::vector<int> losses;
        for (int t = 0; t < nTurns; t++)
        {
            for (WORD r = 0; r < 3; r++) HP(r) = 9999;
            ENEMY& e = PlaceEnemy(0, 100);
            e.wMagic = wMagic;
            e.wMagicRate = wRate;
            e.wMagicStrength = 200;
            if (fSilenced) g_Battle.rgEnemy[0].rgwStatus[kStatusSilence] = 50;
            QEL_BattleEnemyPerformAction(0);
            losses.push_back(lost());
        }
        return losses;
    };
    for (int loss : run(obj, 10, FALSE, 8)) EXPECT_GT(loss, 100) << "rate 10 always casts";
    for (int loss : run(obj, 0, FALSE, 8)) EXPECT_EQ(loss, 1) << "rate 0 never does";
    for (int loss : run(obj, 10, TRUE, 8)) EXPECT_EQ(loss, 1) << "silenced";
    int nLost = 0;
    // A turn without any loss is one the enemy gave up. About 20 of 40 are expected, and the wide
    // bounds of 10 and 30 allow for chance.
    for (int loss : run(0xFFFF, 5, FALSE, 40)) nLost += loss == 0;
    EXPECT_GT(nLost, 10) << "magic 0xFFFF at rate 5 loses about half the turns";
    EXPECT_LT(nLost, 30);
}

TEST_F(BattleAction, EnemyBlowAgainstDefenceAndProtection)
{
    // A party of one leaves the enemy no choice of target, so the loss of member 0 is the whole
    // effect of the blow.
    gpGlobals->wMaxPartyMemberIndex = 0;
    Status(0, kStatusSlow) = 1000; // never fends off a blow
    Roles().rgwDefense[0] = 40;
    // Attack 0 at level 4 strikes with 60 to 62: 28 to 31 against defence 40, 6 to 8 against 80.
    const auto blow = [&](BOOL fDefending, BOOL fProtect)
    {
        HP(0) = 100;
        Status(0, kStatusProtect) = fProtect ? 5 : 0;
        g_Battle.rgPlayer[0].fDefending = fDefending;
        PlaceEnemy(0, 100, 0, 4);
        QEL_BattleEnemyPerformAction(0);
        return 100 - HP(0);
    };
    for (int n = 0; n < 10; n++)
    {
        const int plain = blow(FALSE, FALSE);
        EXPECT_GE(plain, 28);
        EXPECT_LE(plain, 31);
        // Defending doubles the defence from 40 to 80 before the damage is worked out, which takes
        // off far more than half. Protection instead halves the finished damage, 28 to 31, and
        // gives 14 or 15.
        const int defended = blow(TRUE, FALSE);
        EXPECT_GE(defended, 6);
        EXPECT_LE(defended, 8);
        const int protectedBlow = blow(FALSE, TRUE);
        EXPECT_GE(protectedBlow, 14);
        EXPECT_LE(protectedBlow, 15);
    }
}

TEST_F(BattleAction, EnemyMagicDivisorsAndHealingElements)
{
    MAGIC m{};
    m.wBaseDamage = 200;
    const WORD obj = AddMagic(m, kMagicFlagUsableToEnemy);
    gpGlobals->wMaxPartyMemberIndex = 0;
    Status(0, kStatusSlow) = 1000; // never dodges
    const auto cast = [&](BOOL fDefending, BOOL fProtect)
    {
        SetRole(0, 5000, 0, 0, 0, 10);
        Status(0, kStatusProtect) = fProtect ? 5 : 0;
        g_Battle.rgPlayer[0].fDefending = fDefending;
        ENEMY& e = PlaceEnemy(0, 100);
        e.wMagic = obj;
        e.wMagicRate = 10;
        QEL_BattleEnemyPerformAction(0);
        return 5000 - HP(0);
    };
    // Strength 36 against defence 0: 18 to 19 plus 200.
    const int plain = cast(FALSE, FALSE);
    EXPECT_GE(plain, 218);
    EXPECT_LE(plain, 219);
    // Exact values can be compared although each cast draws its own number: 218 and 219 both give
    // 109 when halved and 54 when divided by four. Defending and protection each halve magic, and
    // together they multiply.
    EXPECT_EQ(cast(TRUE, FALSE), plain / 2);
    EXPECT_EQ(cast(TRUE, TRUE), plain / 4);

    m_rgMagic[0].wElemental = 2;
    // Elements count from 1 and the field's table from 0, so element 2 reads entry 1.
    m_rgField[0].rgsMagicEffect[1] = -20; // a field that turns the element around
    EXPECT_LT(cast(FALSE, FALSE), 0) << "a negative damage raises HP";
}

TEST_F(BattleAction, DyingMemberIsCoveredByAFitPartner)
{
    gpGlobals->wMaxPartyMemberIndex = 1;
    Roles().rgwCoveredBy[0] = 1;
    int nCovered = 0;
    for (int n = 0; n < 40; n++)
    {
        HP(0) = 10; // dying: below 100 / 5
        HP(1) = 100;
        PlaceEnemy(0, 100, 0, 4);
        QEL_BattleEnemyPerformAction(0); // the target is member 0 about half the time

        // Neither member lost HP: the dying one was spared and the partner took no harm in
        // stepping in. The bounds are wide because both the target and the cover depend on chance.
        if (HP(0) == 10 && HP(1) == 100) nCovered++;
    }
    EXPECT_GT(nCovered, 2) << "about 7 times in 34";
    EXPECT_LT(nCovered, 25);
}

#if !HOLTRA_CLASSIC_BATTLE // the turn-based rules tell a theft in a box that waits for a key
TEST_F(BattleAction, StealingItemsAndMoney)
{
    gpGlobals->wMaxPartyMemberIndex = 0;
    const WORD wHerb = kFirstItemObject;
    ENEMY& e = PlaceEnemy(0, 100);
    e.wStealItem = wHerb;
    e.nStealItem = 2;
    g_Battle.wMovingPlayerIndex = 0;
    QEL_BattleStealFromEnemy(0, 0); // rate 0 always succeeds
    // One piece is taken at a time, so the enemy keeps one of its two.
    EXPECT_EQ(QEL_GetItemAmount(wHerb), 1);
    EXPECT_EQ(g_Battle.rgEnemy[0].e.nStealItem, 1);

    g_Battle.rgEnemy[0].e.wStealItem = 0; // money
    g_Battle.rgEnemy[0].e.nStealItem = 1;
    QEL_BattleStealFromEnemy(0, 0);
    EXPECT_EQ(gpGlobals->dwCash, 0u) << "1 divided by 2 or 3";
    EXPECT_EQ(g_Battle.UI.dwMsgShowTime, 0u) << "no message for nothing";

    g_Battle.rgEnemy[0].e.nStealItem = 60;
    QEL_BattleStealFromEnemy(0, 0);
    // Half or a third of the money is taken: 60 / 2 = 30 or 60 / 3 = 20. What the thief gains must
    // be exactly what the enemy loses.
    EXPECT_TRUE(gpGlobals->dwCash == 20 || gpGlobals->dwCash == 30) << gpGlobals->dwCash;
    EXPECT_EQ(g_Battle.rgEnemy[0].e.nStealItem, 60 - gpGlobals->dwCash);
    EXPECT_GT(g_Battle.UI.dwMsgShowTime, GAMEFLOW_Now()) << "the theft is told on the message line";
    EXPECT_EQ(g_Battle.rgPlayer[0].pos, g_Battle.rgPlayer[0].posOriginal) << "the thief is back home";
}
#endif

TEST_F(BattleAction, KillingTheLastEnemyClearsTheField)
{
    // Both enemies have 5 HP, so even a third of a plain blow, 54, kills them in one action.
    // Experience 7 + 10 and cash 3 + 4 must be added up, and the cleared object numbers mark the
    // slots as empty, which leaves the automatic choice of a target with -1.
    ENEMY& e0 = PlaceEnemy(0, 5);
    e0.wExp = 7;
    e0.wCash = 3;
    ENEMY& e2 = PlaceEnemy(2, 5);
    e2.wExp = 10;
    e2.wCash = 4;
    gpGlobals->rgEquipmentEffect[kBodyPartHand].rgwAttackAll[1] = 1;
    Act(1, kBattleActionAttack, 0xFFFF);
    EXPECT_EQ(g_Battle.rgEnemy[0].wObjectID, 0);
    EXPECT_EQ(g_Battle.rgEnemy[2].wObjectID, 0);
    EXPECT_TRUE(g_Battle.fEnemyCleared);
    EXPECT_EQ(g_Battle.iExpGained, 17);
    EXPECT_EQ(g_Battle.iCashGained, 7);
    EXPECT_EQ(QEL_BattleSelectAutoTarget(), -1);
}
} // namespace
