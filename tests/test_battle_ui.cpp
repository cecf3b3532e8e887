// The command menu driven by keys on a hand-built battle: icon choice, cancelling back to the
// right menu, the menu key's turn hand-over (time-charging) or step back (turn-based).
#include "core/input.h"
#include "tests/battletest.h"

namespace
{
using namespace battletest;

// Slots 0 and 1 both hold an enemy, so an attack leaves a real choice of target. A test that needs
// a single enemy clears one slot itself.
class BattleUI : public BattleWorld
{
protected:
    void SetUp() override
    {
        BattleWorld::SetUp();
        PlaceEnemy(0, 100);
        PlaceEnemy(1, 100);
    }

    // One UI step with these keys and this held direction.
    static void Step(DWORD dwKeys, QELDIRECTION dir = kDirUnknown)
    {
        // Both inputs are set afresh on each call, so Step(0) is an update without any key. The
        // direction goes back to unknown after the update, so it is held for exactly one step.
        g_InputState.dwKeyPress = dwKeys;
        g_InputState.dir = dir;
        QEL_BattleUIUpdate();
        g_InputState.dir = kDirUnknown;
    }

    // Opens the menu for member i directly, without waiting for the battle to give that member a
    // turn. The fighter's state is set before the UI is told.
    static void Ready(WORD i)
    {
        g_Battle.rgPlayer[i].state = kFighterCom;
        QEL_BattleUIPlayerReady(i);
    }
};

TEST_F(BattleUI, IconsFollowTheHeldDirectionUnlessTheCommandIsInvalid)
{
    Ready(0);
    EXPECT_EQ(g_Battle.UI.wSelectedAction, kBattleUIActionAttack) << "a member starts on attack";
    Step(0, kDirSouth);
    EXPECT_EQ(g_Battle.UI.wSelectedAction, kBattleUIActionMisc);
    Step(0);
    EXPECT_EQ(g_Battle.UI.wSelectedAction, kBattleUIActionMisc) << "no direction keeps the icon";
    Step(0, kDirWest);
    EXPECT_EQ(g_Battle.UI.wSelectedAction, kBattleUIActionMagic);

    // The icon is already on magic here, so holding west again asks for the very command that
    // silence has just made invalid.
    Status(0, kStatusSilence) = 3;
    Step(0, kDirWest);
    EXPECT_EQ(g_Battle.UI.wSelectedAction, kBattleUIActionAttack) << "a silenced member falls back to attack";

    // This is the index of the last member, so 0 means a party of one. Silence is cleared as well,
    // which leaves the party size as the reason why east is refused.
    gpGlobals->wMaxPartyMemberIndex = 0;
    Status(0, kStatusSilence) = 0;
    Step(0, kDirEast);
    EXPECT_EQ(g_Battle.UI.wSelectedAction, kBattleUIActionAttack) << "no cooperative magic alone";
}

TEST_F(BattleUI, AttackTargetsAnEnemyAndCommits)
{
    // Slot 1 is remembered instead of 0, so a cursor that simply started at the first enemy would
    // fail the test.
    g_Battle.UI.wPrevEnemyTarget = 1;
    Ready(0);
    Step(kKeySearch);
    EXPECT_EQ(g_Battle.UI.state, kBattleUISelectTargetEnemy);
    EXPECT_EQ(g_Battle.UI.wSelectedIndex, 1) << "the last target first";
    Step(kKeyLeft);
    EXPECT_EQ(g_Battle.UI.wSelectedIndex, 0);
    Step(kKeyMenu);
    EXPECT_EQ(g_Battle.UI.state, kBattleUISelectMove) << "cancelled back to the icons";
    EXPECT_EQ(g_Battle.UI.MenuState, kBattleMenuMain);
    // The first press opens target selection again and the second confirms. The cursor stood on 0
    // when the choice was cancelled, yet the attack goes to 1: only a confirmed target is
    // remembered.
    Step(kKeySearch);
    Step(kKeySearch);
    EXPECT_EQ(g_Battle.UI.state, kBattleUIWait);
    EXPECT_EQ(g_Battle.rgPlayer[0].state, kFighterAct);
    EXPECT_EQ(g_Battle.rgPlayer[0].action.ActionType, kBattleActionAttack);
    EXPECT_EQ(g_Battle.rgPlayer[0].action.sTarget, 1);
}

TEST_F(BattleUI, CancellingATargetReturnsToTheListItCameFrom)
{
    // Without kMagicFlagUsableToEnemy the magic asks for a party member, so it reaches the same
    // target state as the item does.
    const WORD heal = AddMagic(MAGIC{}, kMagicFlagUsableInBattle);
    Learn(0, heal);
    gpGlobals->rgInventory[0] = {kFirstItemObject, 2, 0};
    gpGlobals->g.rgObject[kFirstItemObject].item.wFlags = kItemFlagUsable;

    Ready(0);
    Step(kKeyUseItem);
    EXPECT_EQ(g_Battle.UI.MenuState, kBattleMenuUseItemSelect);
    Step(kKeySearch);
    EXPECT_EQ(g_Battle.UI.state, kBattleUISelectTargetPlayer);
    Step(kKeyMenu);
    EXPECT_EQ(g_Battle.UI.state, kBattleUISelectMove);
    EXPECT_EQ(g_Battle.UI.MenuState, kBattleMenuUseItemSelect) << "back to the item list";
    Step(kKeyMenu);
    EXPECT_EQ(g_Battle.UI.MenuState, kBattleMenuMain);

    Step(0, kDirWest);
    Step(kKeySearch);
    EXPECT_EQ(g_Battle.UI.MenuState, kBattleMenuMagicSelect);
    Step(kKeySearch);
    EXPECT_EQ(g_Battle.UI.state, kBattleUISelectTargetPlayer);
    Step(kKeyMenu);
    EXPECT_EQ(g_Battle.UI.MenuState, kBattleMenuMain) << "back to the icons after a magic";
}

TEST_F(BattleUI, MiscellaneousMenuWrapsAndFlees)
{
    Ready(0);
    Step(0, kDirSouth);
    Step(kKeySearch);
    EXPECT_EQ(g_Battle.UI.MenuState, kBattleMenuMisc);
    // Flee is reached from above, because going down to entry 3 would never cross the wrap.
    Step(kKeyUp);
    Step(kKeyUp);
    Step(kKeySearch);
    EXPECT_EQ(g_Battle.UI.state, kBattleUIWait);
    EXPECT_EQ(g_Battle.rgPlayer[0].action.ActionType, kBattleActionFlee) << "0 up to 4, then 3";
}

TEST_F(BattleUI, CommandKeysOfTheIconMenu)
{
    MAGIC fire{};
    fire.wCostMP = 5;
    fire.wBaseDamage = 40;
    const WORD w = AddMagic(fire, kMagicFlagUsableInBattle | kMagicFlagUsableToEnemy);
    struct
    {
        QELKEY key;
        BOOL fKnowsMagic;
        BATTLEACTIONTYPE expected;
    } cases[] = {
        {kKeyDefend, FALSE, kBattleActionDefend}, {kKeyFlee, FALSE, kBattleActionFlee},
        {kKeyForce, FALSE, kBattleActionAttack},  {kKeyForce, TRUE, kBattleActionMagic},
        {kKeyRepeat, FALSE, kBattleActionFlee}, // the previous command again
    };
    // All rows share one battle, so their order matters. A learned magic is not taken back, so the
    // kKeyForce row without magic must come before the one with it, and kKeyRepeat needs a command
    // already given.
    for (const auto& c : cases)
    {
        if (c.fKnowsMagic) Learn(0, w);
        Ready(0);
        Step(c.key);
        EXPECT_EQ(g_Battle.UI.state, kBattleUIWait) << c.key;
        EXPECT_EQ(g_Battle.rgPlayer[0].action.ActionType, c.expected) << c.key;
        // The repeat row would otherwise find the magic as the previous command. Planting flee
        // here gives it a known one to bring back.
        if (c.expected == kBattleActionMagic) g_Battle.rgPlayer[0].action = {kBattleActionFlee, 0, 0, 0};
    }
}

#if HOLTRA_CLASSIC_BATTLE
TEST_F(BattleUI, MenuKeyStepsBackAndFreesReservedItems)
{
    gpGlobals->rgInventory[0] = {kFirstItemObject, 1, 0};
    gpGlobals->g.rgObject[kFirstItemObject].item.wFlags = kItemFlagThrowable;
    // Member 0's throw reserves the only copy of the item, which the step back has to release.
    Commit(0, kBattleActionThrowItem, 0, kFirstItemObject);
    ASSERT_EQ(gpGlobals->rgInventory[0].nAmountInUse, 1);

    Ready(1);
    Step(kKeyMenu);
    EXPECT_EQ(g_Battle.UI.state, kBattleUIWait);
    EXPECT_EQ(g_Battle.UI.wCurPlayerIndex, 0);
    EXPECT_EQ(g_Battle.rgPlayer[0].state, kFighterWait);
    EXPECT_EQ(g_Battle.rgPlayer[1].state, kFighterWait);
    EXPECT_EQ(gpGlobals->rgInventory[0].nAmountInUse, 0) << "the throw is taken back";
}

TEST_F(BattleUI, LastEnemyAndLoneMemberAreTargetedAtOnce)
{
    // An object ID of 0 marks the slot as empty. The enemy left is in slot 1, so the expected
    // target is the slot number and not a position among the living.
    g_Battle.rgEnemy[0].wObjectID = 0;
    Ready(0);
    Step(kKeySearch);
    // No key is pressed here: the update after the attack was chosen confirms the only target by
    // itself.
    Step(0);
    EXPECT_EQ(g_Battle.UI.state, kBattleUIWait);
    EXPECT_EQ(g_Battle.rgPlayer[0].action.sTarget, 1);
    EXPECT_EQ(g_Battle.UI.wPrevEnemyTarget, 1);
}
#else
TEST_F(BattleUI, MenuKeyHandsTheTurnToAChargedMember)
{
    // With every other meter at 0, member 0 has nobody to hand the turn to. Its own meter then
    // goes from 100 to 200 and its menu stays open.
    for (BATTLEPLAYER& pl : g_Battle.rgPlayer) pl.flTimeMeter = 0;
    g_Battle.rgPlayer[0].flTimeMeter = 100;
    Ready(0);
    Step(kKeyMenu);
    EXPECT_EQ(g_Battle.UI.state, kBattleUISelectMove) << "nobody else is charged";
    EXPECT_FLOAT_EQ(g_Battle.rgPlayer[0].flTimeMeter, 200);

    // Now members 1 and 2 both count as charged. Member 1, the lower of the two, goes from 120 to
    // 220, and member 0 drops from 200 to 220 - 99 = 121, so it comes after member 1.
    g_Battle.rgPlayer[1].flTimeMeter = 120;
    g_Battle.rgPlayer[2].flTimeMeter = 150;
    Step(kKeyMenu);
    EXPECT_EQ(g_Battle.UI.state, kBattleUIWait);
    EXPECT_EQ(g_Battle.rgPlayer[0].state, kFighterWait);
    EXPECT_FLOAT_EQ(g_Battle.rgPlayer[1].flTimeMeter, 220);
    EXPECT_FLOAT_EQ(g_Battle.rgPlayer[0].flTimeMeter, 220 - 99) << "behind the lowest waiting meter";
}
#endif
} // namespace
