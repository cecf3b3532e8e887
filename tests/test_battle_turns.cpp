// The turn-based rules' order of action: the queue drawn from dexterity and the command, dual
// moves, ties, and fighters who die or flee during the round.
#include "tests/battletest.h"

#include <algorithm>

namespace
{
using namespace battletest;

class BattleTurns : public BattleWorld
{
protected:
    // One enemy with plenty of health stands in slot 0, so a round has at least one enemy entry to
    // queue.
    void SetUp() override
    {
        BattleWorld::SetUp();
        PlaceEnemy(0, 500);
    }

    // Every member has committed; one frame builds the queue of the round.
    static void BuildQueue()
    {
        // The frame below leaves the phase at performing, so it has to be set back for each new
        // round; otherwise the next frame would carry out actions instead of drawing a queue.
        g_Battle.Phase = kBattlePhaseSelectAction;
        g_Battle.UI.state = kBattleUIWait;
        for (BATTLEPLAYER& pl : g_Battle.rgPlayer) pl.state = kFighterAct;
        QEL_BattleStartFrame();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(g_Battle.Phase, kBattlePhasePerformAction);
    }

    // Position of a fighter's first entry in the queue, where a smaller number acts earlier, or -1
    // if it has none. Unused entries carry dexterity 0xFFFF and are passed over, since their other
    // fields mean nothing.
    static int Place(BOOL fEnemy, WORD wIndex)
    {
        for (int n = 0; n < MAX_ACTIONQUEUE_ITEMS; n++)
            if (g_Battle.ActionQueue[n].wDexterity != 0xFFFF && g_Battle.ActionQueue[n].fIsEnemy == fEnemy &&
                g_Battle.ActionQueue[n].wIndex == wIndex)
                return n;
        return -1;
    }

    // Counts entries, not enemies: one that moves twice is counted twice.
    static int EnemyEntries()
    {
        return static_cast<int>(
            std::count_if(std::begin(g_Battle.ActionQueue), std::end(g_Battle.ActionQueue),
                          [](const ACTIONQUEUE& q) { return q.fIsEnemy && q.wDexterity != 0xFFFF; }));
    }
};

TEST_F(BattleTurns, DualMovesGiveASecondEntry)
{
    struct
    {
        // At 0 there is never a second move and at 3 there is one each round. At 1 chance decides,
        // so the bounds are wide enough for an unlucky run of draws.
        WORD wDualMove;
        int nMin, nMax; // second moves in 40 rounds
    } cases[] = {{0, 0, 0}, {1, 5, 35}, {3, 40, 40}};
    for (const auto& c : cases)
    {
        g_Battle.rgEnemy[0].e.wDualMove = c.wDualMove;
        int nSecond = 0;
        for (int round = 0; round < 40; round++)
        {
            BuildQueue();
            // With a single enemy placed, what exceeds one entry is its second move.
            nSecond += EnemyEntries() - 1;
        }
        EXPECT_GE(nSecond, c.nMin) << "dual move " << c.wDualMove;
        EXPECT_LE(nSecond, c.nMax) << "dual move " << c.wDualMove;
    }
}

TEST_F(BattleTurns, DexterityByStatusAndCommand)
{
    gpGlobals->wMaxPartyMemberIndex = 0;
    // The two magics differ only in the flag for use on enemies, and that flag decides between
    // triple and plain speed.
    const WORD forParty = AddMagic(MAGIC{}, kMagicFlagUsableInBattle);
    const WORD onEnemy = AddMagic(MAGIC{}, kMagicFlagUsableInBattle | kMagicFlagUsableToEnemy);
    struct
    {
        const char* what;
        WORD wDexterity;
        BOOL fHaste, fDying;
        BATTLEACTIONTYPE type;
        WORD wObject;
        // Haste triples: 400 becomes 1200, is capped at 999 and then multiplied by 10 for
        // cooperative magic, giving 9990. With 21900 the product 65700 wraps to 65700 - 65536 =
        // 164, which the cap no longer touches. The dying flight goes 100, 50, 25, 12, rounded
        // down each time.
        int base; // before the random factor of 0.9 to 1.1
    } cases[] = {
        {"attack", 100, FALSE, FALSE, kBattleActionAttack, 0, 100},
        {"defend", 100, FALSE, FALSE, kBattleActionDefend, 0, 500},
        {"magic for the party", 100, FALSE, FALSE, kBattleActionMagic, forParty, 300},
        {"magic on enemies", 100, FALSE, FALSE, kBattleActionMagic, onEnemy, 100},
        {"use item", 100, FALSE, FALSE, kBattleActionUseItem, 0, 300},
        {"hasted cooperative magic, capped first", 400, TRUE, FALSE, kBattleActionCoopMagic, 0, 9990},
        {"hasted, wrapped in 16 bits before the cap", 21900, TRUE, FALSE, kBattleActionAttack, 0, 164},
        {"dying attack, halved twice", 100, FALSE, TRUE, kBattleActionAttack, 0, 25},
        {"dying flight, halved three times", 100, FALSE, TRUE, kBattleActionFlee, 0, 12},
    };
    for (const auto& c : cases)
    {
        SetRole(0, 100, 50, 30, 20, c.wDexterity);
        if (c.fDying) HP(0) = 10;
        Status(0, kStatusHaste) = c.fHaste ? 3 : 0;
        g_Battle.rgPlayer[0].action = {c.type, c.wObject, 0, 0};
        for (int round = 0; round < 10; round++)
        {
            BuildQueue();
            const int d = g_Battle.ActionQueue[Place(FALSE, 0)].wDexterity;
            // One point of slack on each side covers the integer divisions. For a base of 25 the
            // accepted range is 21 to 28.
            EXPECT_GE(d, c.base * 9 / 10 - 1) << c.what;
            EXPECT_LE(d, c.base * 11 / 10 + 1) << c.what;
        }
    }

    SetRole(0, 100, 50, 30, 20, 100);
    Status(0, kStatusHaste) = 0;
    Status(0, kStatusSleep) = 2;
    BuildQueue();
    // 0 still differs from the 0xFFFF of an unused entry, which counts as -1 in a signed
    // comparison and so sorts behind it.
    EXPECT_EQ(g_Battle.ActionQueue[Place(FALSE, 0)].wDexterity, 0) << "an asleep member acts last";
}

TEST_F(BattleTurns, SpeedSpreadIsTakenExactly)
{
    // Seeds whose factor times 9990 lies just below an integer: a product rounded to single
    // precision would land one higher.
    gpGlobals->wMaxPartyMemberIndex = 0;
    // 400 with haste and cooperative magic gives the base of 9990, as in the table of the test
    // above.
    SetRole(0, 100, 50, 30, 20, 400);
    Status(0, kStatusHaste) = 3;
    g_Battle.rgPlayer[0].action = {kBattleActionCoopMagic, 0, 0, 0};
    const struct
    {
        INT iSeed;
        WORD wDexterity;
    } rgCases[] = {
        {776, 10295},  // 9990 x 1.0306306
        {2134, 9963},  // 9990 x 0.99739736
    };
    for (const auto& c : rgCases)
    {
        // Seeded right before the frame, so that the same draws fall on the same fighters each
        // time. For seed 776 the product is about 10295.9997, which must be cut to 10295; single
        // precision would round it to 10296 first.
        UTIL_SetRandomSeedForTest(c.iSeed);
        BuildQueue();
        EXPECT_EQ(g_Battle.ActionQueue[Place(FALSE, 0)].wDexterity, c.wDexterity) << "seed " << c.iSeed;
    }
}

TEST_F(BattleTurns, DefenderActsBeforeAnAttackerOfTheSameSpeed)
{
    // Defending multiplies speed by five, so even its lowest draw, 4.5 times the speed, beats the
    // attacker's highest of 1.1. The defender is the later member, so party order alone would fail
    // here.
    g_Battle.rgPlayer[0].action = {kBattleActionAttack, 0, 0, 0};
    g_Battle.rgPlayer[1].action = {kBattleActionDefend, 0, 0, 0};
    for (int round = 0; round < 20; round++)
    {
        BuildQueue();
        EXPECT_LT(Place(FALSE, 1), Place(FALSE, 0));
    }
}

TEST_F(BattleTurns, EqualSpeedsFollowTheExchangeRule)
{
    // Three entries of one value and a faster last one: the exchanges move the first entry of
    // the ties behind the others, which no stable sort would.
    for (ACTIONQUEUE& q : g_Battle.ActionQueue) q = {FALSE, 0xFFFF, 0xFFFF};
    g_Battle.ActionQueue[0] = {FALSE, 10, 0};
    g_Battle.ActionQueue[1] = {FALSE, 10, 1};
    g_Battle.ActionQueue[2] = {FALSE, 10, 2};
    g_Battle.ActionQueue[3] = {TRUE, 20, 0};
    // The exchange at i = 0 swaps the enemy's 20 with member 0's 10, which sends member 0 to the
    // fourth place. The comparison is strict, so ties are not exchanged afterwards. It is also
    // signed, which keeps the unused 0xFFFF entries at the end.
    for (int i = 0; i < MAX_ACTIONQUEUE_ITEMS; i++)
        for (int j = i; j < MAX_ACTIONQUEUE_ITEMS; j++)
            if (static_cast<SHORT>(g_Battle.ActionQueue[i].wDexterity) <
                static_cast<SHORT>(g_Battle.ActionQueue[j].wDexterity))
                std::swap(g_Battle.ActionQueue[i], g_Battle.ActionQueue[j]);
    // The first 0 is the enemy and the last one member 0; the check of fIsEnemy below tells them
    // apart.
    const WORD order[] = {0, 1, 2, 0};
    for (int n = 0; n < 4; n++) EXPECT_EQ(g_Battle.ActionQueue[n].wIndex, order[n]) << n;
    EXPECT_TRUE(g_Battle.ActionQueue[0].fIsEnemy);
}

TEST_F(BattleTurns, FightersWhoFallMidRoundDoNotAct)
{
    std::vector<std::pair<BOOL, WORD>> acted;
    BATTLE_SetActionObserverForTest(
        [&](BOOL fEnemy, WORD wIndex, BOOL fDone)
        {
            // Keeps only the call made before an action is done, so each action is noted once.
            if (!fDone) acted.emplace_back(fEnemy, wIndex);
        });
    PlaceEnemy(1, 500);
    g_Battle.Phase = kBattlePhasePerformAction;
    for (ACTIONQUEUE& q : g_Battle.ActionQueue) q = {FALSE, 0xFFFF, 0xFFFF};
    // The queue is written by hand in falling order, so no random factor can change who comes
    // when.
    g_Battle.ActionQueue[0] = {FALSE, 30, 0};
    g_Battle.ActionQueue[1] = {TRUE, 20, 0};
    g_Battle.ActionQueue[2] = {FALSE, 10, 1};
    g_Battle.ActionQueue[3] = {TRUE, 5, 1};
    g_Battle.iCurAction = 0;
    for (BATTLEPLAYER& pl : g_Battle.rgPlayer) pl.state = kFighterAct;
    g_Battle.rgPlayer[0].action = {kBattleActionDefend, 0, 0, 0};
    g_Battle.rgPlayer[1].action = {kBattleActionAttack, 0, 1, 0};

    QEL_BattleStartFrame();
    // Object 0 marks the slot as empty. Its entry stays in the queue and uses up the next frame,
    // but the observer is not called for it.
    g_Battle.rgEnemy[0].wObjectID = 0; // killed before its entry
    QEL_BattleStartFrame();
    HP(1) = 0; // fallen before its entry: it passes
    QEL_BattleStartFrame();
    EXPECT_EQ(g_Battle.rgPlayer[1].action.ActionType, kBattleActionPass);
    QEL_BattleStartFrame();
    // The removed enemy 0 is missing, while the fallen member 1 is listed: passing still counts as
    // its action.
    const std::vector<std::pair<BOOL, WORD>> expected = {{FALSE, 0}, {FALSE, 1}, {TRUE, 1}};
    EXPECT_EQ(acted, expected);
    EXPECT_EQ(Health(1), 500) << "the fallen member's attack was not carried out";
}
} // namespace
