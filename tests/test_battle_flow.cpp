// The battle frame: meters and readiness, time standing still, hiding, dual moves, puppets, the
// end of a battle; then whole battles of the demo data set with scripted commands and fixed rolls.
#include "tests/battletest.h"

#include "core/main.h"
#include "scene/script.h"
#include "text/text.h"
#include "tests/testsession.h"

using namespace battletest;

namespace
{
// Fixture for single frames on a hand-built battle. With the charging unit fixed at 0.5, a meter
// gains half the fighter's dexterity a frame, so tests can work out by hand when it passes 100.
class BattleFrame : public BattleWorld
{
protected:
    void SetUp() override
    {
        BattleWorld::SetUp();
        // Set after the base set-up so that the fixed unit is the one in force when the test body
        // starts.
        g_Battle.flTimeChargingUnit = 0.5f;
    }

    // Stops early once a result is set, so a finished battle is not driven any further.
    static void Frames(int n)
    {
        for (int i = 0; i < n && g_Battle.BattleResult == kBattleResultOnGoing; i++) QEL_BattleStartFrame();
    }

    // Party members that do nothing but charge.
    static void Idle()
    {
        // At this size neighbouring floats are 64 apart, so a gain of a few units is rounded away
        // and the meter stays far from 100 however many frames a test runs.
        for (BATTLEPLAYER& pl : g_Battle.rgPlayer) pl.flTimeMeter = -1e9f;
    }
};

TEST_F(BattleFrame, ClearedFieldIsWonOnTheNextFrame)
{
    // The enemy still has its 10 health, so the win below comes from the cleared flag and not from
    // a count of the living.
    PlaceEnemy(0, 10);
    g_Battle.fEnemyCleared = TRUE;
    QEL_BattleStartFrame();
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultWon);
}

TEST_F(BattleFrame, DefeatUnlessAPuppetStands)
{
    PlaceEnemy(0, 10);
    // An enemy already due to act would strike in the first frame; that it is still in this state
    // after three frames shows that it was held back.
    g_Battle.rgEnemy[0].state = kFighterAct;
    for (WORD r = 0; r < 3; r++) HP(r) = 0;
    Status(1, kStatusPuppet) = 5;
    Frames(3);
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultOnGoing);
    EXPECT_EQ(g_Battle.rgEnemy[0].state, kFighterAct) << "enemies wait while only puppets are left";

    // With the last puppet gone, three members at 0 HP count as a defeat on the very next frame.
    Status(1, kStatusPuppet) = 0;
    QEL_BattleStartFrame();
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultLost);
}

#if !HOLTRA_CLASSIC_BATTLE
TEST_F(BattleFrame, HiddenPartyKeepsEnemiesFromBecomingReady)
{
    Idle();
    PlaceEnemy(0, 10).wDexterity = 10; // 28: 14 a frame
    // 95 + 14 = 109 passes 100 in one frame, so hiding alone decides between a reset to 0 here and
    // readiness in the second half of the test.
    g_Battle.rgEnemy[0].flTimeMeter = 95;
    g_Battle.iHidingTime = 5;
    QEL_BattleStartFrame();
    EXPECT_EQ(g_Battle.rgEnemy[0].state, kFighterWait);
    EXPECT_EQ(g_Battle.rgEnemy[0].flTimeMeter, 0.0f) << "an overflow while hidden drops to 0";
    EXPECT_EQ(g_Battle.iHidingTime, 4);

    // The same starting meter again, now without hiding, to show that the 109 makes the enemy
    // ready.
    g_Battle.iHidingTime = 0;
    g_Battle.rgEnemy[0].flTimeMeter = 95;
    QEL_BattleStartFrame();
    EXPECT_EQ(g_Battle.rgEnemy[0].state, kFighterCom);
}

// An open sub-menu freezes the meters and holds back an enemy that has not begun its turn, but an
// enemy halfway through a dual move still finishes it.
TEST_F(BattleFrame, SubMenuStopsTimeButNotASecondMove)
{
    PlaceEnemy(0, 10);
    PlaceEnemy(1, 10);
    g_Battle.rgPlayer[0].flTimeMeter = 40;
    // Member 0 is the one choosing, with the magic list open. The main menu would not stop time;
    // the sub-menu does.
    g_Battle.rgPlayer[0].state = kFighterCom;
    g_Battle.UI.state = kBattleUISelectMove;
    g_Battle.UI.MenuState = kBattleMenuMagicSelect;
    g_Battle.UI.wCurPlayerIndex = 0;
    g_Battle.rgPlayer[1].flTimeMeter = 40;
    g_Battle.rgEnemy[0].state = kFighterAct;
    // Below 100 and able to charge, as is member 1 at 40, so any passing of time would show in
    // either meter.
    g_Battle.rgEnemy[1].flTimeMeter = 60;

    QEL_BattleStartFrame();
    EXPECT_EQ(g_Battle.rgPlayer[1].flTimeMeter, 40.0f);
    EXPECT_EQ(g_Battle.rgEnemy[1].flTimeMeter, 60.0f);
    EXPECT_EQ(g_Battle.rgEnemy[0].state, kFighterAct) << "an enemy ready to act waits";

    int nActions = 0;
    // The observer is told of the start and the end of an action. Counting only finished enemy
    // actions adds one per move instead of two.
    BATTLE_SetActionObserverForTest([&](BOOL fEnemy, WORD, BOOL fDone) { nActions += fEnemy && fDone; });
    g_Battle.rgEnemy[0].fDualMove = TRUE; // between the two moves of a dual move
    g_Battle.rgEnemy[0].fFirstMoveDone = TRUE;
    QEL_BattleStartFrame();
    EXPECT_EQ(nActions, 1);
    // The second move closes the turn: the enemy goes back to charging and is marked for its
    // turn-start script.
    EXPECT_EQ(g_Battle.rgEnemy[0].state, kFighterWait);
    EXPECT_TRUE(g_Battle.rgEnemy[0].fTurnStart);
}

// Follows a dual move frame by frame: act, ready script, act again, turn-start script. Each step
// takes a frame of its own, so the order of the calls matters.
TEST_F(BattleFrame, DualMoveActsTwiceThenEndsTheTurn)
{
    Idle();
    PlaceEnemy(0, 10).wDualMove = 2;
    g_Battle.rgEnemy[0].state = kFighterAct;
    int nActions = 0;
    BATTLE_SetActionObserverForTest([&](BOOL fEnemy, WORD, BOOL fDone) { nActions += fEnemy && fDone; });
    QEL_BattleStartFrame();
    EXPECT_EQ(nActions, 1);
    // After the first move the enemy returns to the ready state with a full meter, so the second
    // move needs no charging.
    EXPECT_EQ(g_Battle.rgEnemy[0].state, kFighterCom);
    EXPECT_EQ(g_Battle.rgEnemy[0].flTimeMeter, 100.0f);
    QEL_BattleStartFrame(); // the ready script
    EXPECT_EQ(g_Battle.rgEnemy[0].state, kFighterAct);
    QEL_BattleStartFrame();
    EXPECT_EQ(nActions, 2);
    EXPECT_EQ(g_Battle.rgEnemy[0].state, kFighterWait);
    EXPECT_TRUE(g_Battle.rgEnemy[0].fTurnStart);
    QEL_BattleStartFrame(); // the turn-start script keeps the frame busy
    EXPECT_FALSE(g_Battle.rgEnemy[0].fTurnStart);
}

// Covers two sources of commands that open no menu: fAutoBattle picks magic for a member who knows
// some, while fAutoAttack makes everybody attack, the magic user included.
TEST_F(BattleFrame, AutomaticCommandsWithoutAMenu)
{
    // Health high enough to outlast the attacks and the 50-point magic, so the battle does not end
    // before all three members have acted.
    PlaceEnemy(0, 30000);
    MAGIC m{};
    m.wBaseDamage = 50;
    m.wCostMP = 8;
    const WORD obj = AddMagic(m, kMagicFlagUsableToEnemy);
    Learn(1, obj);
    std::vector<BATTLEACTIONTYPE> acted(3, kBattleActionPass);
    BATTLE_SetActionObserverForTest(
        [&](BOOL fEnemy, WORD i, BOOL fDone)
        {
            // The action is read when it is done, so what gets recorded is what was carried out.
            if (!fEnemy && fDone) acted[i] = g_Battle.rgPlayer[i].action.ActionType;
        });
    // Keeps the enemy from acting, so that no member is hurt or held up while the commands are
    // gathered.
    g_Battle.rgEnemy[0].flTimeMeter = -1e9f;

    // Relies on kBattleActionPass being zero: an entry counts as acted once it holds some other
    // action.
    const auto allActed = [&] { return acted[0] && acted[1] && acted[2]; };
    gpGlobals->fAutoBattle = TRUE; // the scripted automatic battle: the strongest magic, else attack
    for (int n = 0; n < 200 && !allActed(); n++) QEL_BattleStartFrame();
    EXPECT_EQ(acted[0], kBattleActionAttack);
    EXPECT_EQ(acted[1], kBattleActionMagic);
    // The magic costs 8, so paying for it would have left 42 of the 50 MP.
    EXPECT_EQ(MP(1), 50) << "magic costs nothing in an automatic battle";

    gpGlobals->fAutoBattle = FALSE; // the player's auto-attack: everybody attacks
    g_Battle.UI.fAutoAttack = TRUE;
    for (BATTLEPLAYER& pl : g_Battle.rgPlayer)
    {
        pl.state = kFighterWait;
        pl.flTimeMeter = 0;
        // A turn order of -1 means not queued. Together with the empty meter and the waiting state
        // it takes each member back to the start of a turn.
        pl.sTurnOrder = -1;
    }
    // Without this reset the actions of the first half would end the loop below at once.
    acted.assign(3, kBattleActionPass);
    for (int n = 0; n < 300 && !allActed(); n++) QEL_BattleStartFrame();
    EXPECT_EQ(acted, std::vector<BATTLEACTIONTYPE>(3, kBattleActionAttack));
}

TEST_F(BattleFrame, CentreWindowLinesGoToTheMessageLine)
{
    // No key is pressed: a box would wait for one.
    QEL_StartDialog(kDialogCenterWindow, 0, 0, FALSE);
    // The first line is shown right away. The second has to wait behind it, and the third then
    // takes the second's place, since one line can be queued.
    QEL_ShowDialogText("first");
    QEL_ShowDialogText("second");
    QEL_ShowDialogText("third");
    EXPECT_STREQ(g_Battle.UI.szMsg, "first");
    EXPECT_EQ(g_Battle.UI.dwMsgShowTime, GAMEFLOW_Now() + 1400);
    EXPECT_STREQ(g_Battle.UI.szNextMsg, "third") << "a line given meanwhile replaces the queued one";
    QEL_EndDialog();
}

// A summon needs a long preparation while defending needs none, so members 1 and 2 act before
// member 0, although member 0 committed first.
TEST_F(BattleFrame, SummonPreparesLongAndPlayersQueueInOrder)
{
    PlaceEnemy(0, 10);
    g_Battle.rgEnemy[0].flTimeMeter = -1e9f;
    gpGlobals->bBattleSpeed = 1;
    Roles().rgwDexterity[0] = 50;
    // Has to follow the change of dexterity, as the unit is worked out from role 0. It replaces
    // the fixture's 0.5 with about 0.0555, and 50 times that is 2.77 a frame.
    QEL_UpdateTimeChargingUnit();
    MAGIC m{};
    m.wType = kMagicTypeSummon;
    m.wCostMP = 1;
    const WORD obj = AddMagic(m, kMagicFlagUsableToEnemy);
    Learn(0, obj);
    // Keeps members who have acted from filling their meters and asking for another command.
    Idle();

    std::vector<std::pair<int, WORD>> acted; // frame, member
    int nFrame = 0;
    BATTLE_SetActionObserverForTest(
        [&](BOOL fEnemy, WORD wIndex, BOOL fDone)
        {
            // Records the start of an action, not its end. nFrame is captured by reference, so
            // each entry carries the frame then running.
            if (!fEnemy && !fDone) acted.push_back({nFrame, wIndex});
        });
    Commit(0, kBattleActionMagic, 0, obj);
    Commit(1, kBattleActionDefend, 0);
    Commit(2, kBattleActionDefend, 0);
    for (nFrame = 1; nFrame <= 80 && acted.size() < 3; nFrame++) QEL_BattleStartFrame();
    // Fatal on failure, because the lines below index three entries.
    ASSERT_EQ(acted.size(), 3u);
    EXPECT_EQ(acted[0], std::make_pair(1, WORD(1))) << "queued at once, in the order committed";
    EXPECT_EQ(acted[1], std::make_pair(2, WORD(2)));
    // 180 / 2.773 = 64.9, so the summon starts around frame 65; the bounds allow one frame either
    // way for rounding and counting.
    EXPECT_GE(acted[2].first, 64) << "180 units at 2.77 a frame";
    EXPECT_LE(acted[2].first, 66);
}
#endif

// ---- Whole battles in the demo data set -----------------------------------------------------
class DemoBattle : public ::testing::Test
{
protected:
    TESTSESSION m_Session{TESTSESSION_DEMO_DIR};
    // Read each time a member needs a command, so a test may replace the entries after SetUp.
    std::vector<BATTLECOMMAND> m_rgCommands; // what each member does, by party index

    void SetUp() override
    {
        // A fatal failure here also skips the test body, which could do nothing without the demo
        // data.
        ASSERT_TRUE(m_Session.Started());
        GAMEFLOW_Reset(1000);
        // A fixed clock and a fixed seed make the rolls, and so the course of each battle,
        // repeatable.
        UTIL_SetRandomSeedForTest(4711);
        QEL_InitGameData(0);
        // The highest index, not a count: 2 means three members. Set after the game data is
        // initialised so that these values stand.
        gpGlobals->wMaxPartyMemberIndex = 2;
        for (WORD i = 0; i < 3; i++) gpGlobals->rgParty[i].wPlayerRole = i;
        gpGlobals->wNumBattleField = 5;
        m_rgCommands.assign(3, BATTLECOMMAND{kBattleActionAttack, 0, 0});
        BATTLE_SetCommandSourceForTest(
            [this](WORD i, BATTLECOMMAND* lpCommand)
            {
                *lpCommand = m_rgCommands[i];
                // TRUE reports that a command was supplied.
                return TRUE;
            });
    }
    void TearDown() override
    {
        // Both callbacks capture the fixture or locals of the test by address, so they must be
        // gone before those are destroyed.
        BATTLE_SetCommandSourceForTest(nullptr);
        BATTLE_SetActionObserverForTest(nullptr);
    }

    static PLAYERROLES& Roles() { return gpGlobals->g.PlayerRoles; }

    // Runs a battle to its end within 600000 ticks of game time. If it does not return, the check
    // fails and the result stays at ongoing, which no test here expects.
    static BATTLERESULT Fight(WORD wTeam, BOOL fBoss = FALSE)
    {
        BATTLERESULT result = kBattleResultOnGoing;
        EXPECT_EQ(GAMEFLOW_Run([&] { result = QEL_StartBattle(wTeam, fBoss); }, GAMEFLOW_Now() + 600000),
                  kGameFlowReturned);
        return result;
    }

    // However a battle ended, its buffers and sprites must be released and their pointers cleared,
    // in the unused enemy slots too.
    static void CheckAftermath()
    {
        EXPECT_FALSE(gpGlobals->fInBattle);
        EXPECT_EQ(g_Battle.lpSceneBuf, nullptr);
        EXPECT_EQ(g_Battle.lpBackground, nullptr);
        EXPECT_EQ(g_Battle.lpEffectSprite, nullptr);
        for (const BATTLEENEMY& en : g_Battle.rgEnemy) EXPECT_EQ(en.lpSprite, nullptr);
        for (const BATTLEPLAYER& pl : g_Battle.rgPlayer) EXPECT_EQ(pl.lpSprite, nullptr);
    }
};

constexpr WORD kTeamSlimes = 1; // a slime, a hole, a slime

TEST_F(DemoBattle, WonWithThePayout)
{
    // Strong enough to end the fight quickly, before the slimes can bring down the party.
    for (WORD r = 0; r < 3; r++) Roles().rgwAttackStrength[r] = 400;
    gpGlobals->dwCash = 10;
    Roles().rgwHP[2] = 0; // fights with 1 HP and without its puppet status
    gpGlobals->rgPlayerStatus[2][kStatusPuppet] = 3;
    BOOL fChecked = FALSE;
    BATTLE_SetActionObserverForTest(
        [&](BOOL, WORD, BOOL)
        {
            // The checks describe the field as it was set up, so they run at the first action
            // only; later ones may have moved or killed somebody.
            if (fChecked) return;
            fChecked = TRUE;
            EXPECT_EQ(g_Battle.wMaxEnemyIndex, 2);
            EXPECT_EQ(g_Battle.rgEnemy[1].wObjectID, 0) << "the hole stays empty";
            EXPECT_NE(g_Battle.rgEnemy[2].wObjectID, 0);
            const ENEMYPOSXY& p = gpGlobals->g.EnemyPos.pos[2][2];
            EXPECT_EQ(g_Battle.rgEnemy[2].posOriginal, QEL_XY(p.x, p.y + g_Battle.rgEnemy[2].e.wYPosOffset));
            EXPECT_NE(g_Battle.rgEnemy[2].lpSprite, nullptr);
            EXPECT_EQ(gpGlobals->rgPlayerStatus[2][kStatusPuppet], 0);
        });
    const GAMEDATA& g = gpGlobals->g;
    // The path from team to object to enemy record to cash. Slot 0 stands for both slimes, so the
    // payout is twice this amount.
    const WORD wSlimeCash =
        g.lprgEnemy[g.rgObject[g.lprgEnemyTeam[kTeamSlimes].rgwEnemy[0]].enemy.wEnemyID].wCash;
    const EXPERIENCE before = gpGlobals->Exp.rgPrimaryExp[0];
    const WORD wLevel = Roles().rgwLevel[0];
    EXPECT_EQ(Fight(kTeamSlimes), kBattleResultWon);
    // Guards the observer's checks: had it not been called, they would have been skipped without a
    // failure.
    EXPECT_TRUE(fChecked);
    CheckAftermath();
    EXPECT_EQ(gpGlobals->dwCash, 10u + 2 * wSlimeCash);
    EXPECT_GT(Roles().rgwHP[2], 1) << "half the missing HP back after a victory";
    // A new level can use up experience, so the number alone proves little; a change in either one
    // will do.
    EXPECT_TRUE(gpGlobals->Exp.rgPrimaryExp[0].wExp != before.wExp || Roles().rgwLevel[0] != wLevel)
        << "experience shared out";
}

#if !HOLTRA_CLASSIC_BATTLE
TEST_F(DemoBattle, AnEnemyThatHealsThePartyFindsTheFallenStoodUp)
{
    GAMEDATA& g = gpGlobals->g;
    // The record has to change before the battle is set up, because a health of 32760 marks an
    // enemy that heals the party.
    g.lprgEnemy[g.rgObject[g.lprgEnemyTeam[kTeamSlimes].rgwEnemy[0]].enemy.wEnemyID].wHealth = 32760;
    Roles().rgwHP[2] = 0;
    gpGlobals->rgPlayerStatus[2][kStatusPuppet] = 3;
    // Sets up without running a frame, so the HP read below cannot have been lowered by a blow.
    // BATTLE_EndForTest must release what this call allocates.
    ASSERT_TRUE(BATTLE_SetUpForTest(kTeamSlimes, FALSE));
    EXPECT_EQ(Roles().rgwHP[2], Roles().rgwMaxHP[2]);
    EXPECT_EQ(gpGlobals->rgPlayerStatus[2][kStatusPuppet], 0) << "stood up before being healed";
    BATTLE_EndForTest();
}
#endif

TEST_F(DemoBattle, LostWhenTheWholePartyFalls)
{
    for (WORD r = 0; r < 3; r++)
    {
        // At 1 HP and without defense a single point of damage fells a member, even one who
        // defends.
        Roles().rgwHP[r] = 1;
        Roles().rgwDefense[r] = 0;
    }
    m_rgCommands.assign(3, BATTLECOMMAND{kBattleActionDefend, 0, 0});
    EXPECT_EQ(Fight(kTeamSlimes), kBattleResultLost);
    CheckAftermath();
    for (WORD r = 0; r < 3; r++) EXPECT_EQ(Roles().rgwHP[r], 0) << "no recovery after a defeat";
}

TEST_F(DemoBattle, FledWhenTheFlightSucceeds)
{
    for (WORD r = 0; r < 3; r++) Roles().rgwFleeRate[r] = 5000;
    m_rgCommands.assign(3, BATTLECOMMAND{kBattleActionFlee, 0, 0});
    EXPECT_EQ(Fight(kTeamSlimes), kBattleResultFleed);
    CheckAftermath();
}

TEST_F(DemoBattle, TerminatedWhenTheEnemiesRunAway)
{
    // What the script instruction that makes enemies escape does, at the first command.
    BOOL fEscaped = FALSE;
    // Replaces the fixture's command source. It is asked once for each member's command, so
    // fEscaped limits the escape to the first call.
    BATTLE_SetCommandSourceForTest(
        [&](WORD, BATTLECOMMAND* lpCommand)
        {
            if (!fEscaped)
            {
                fEscaped = TRUE;
                QEL_BattleEnemyEscape();
                for (const BATTLEENEMY& en : g_Battle.rgEnemy)
                {
                    // Object 0 marks an empty slot, which has no enemy to move.
                    if (en.wObjectID == 0) continue;
                    EXPECT_LE(QEL_X(en.pos), 0) << "ran off to the left";
                }
            }
            *lpCommand = {kBattleActionPass, 0, 0};
            return TRUE;
        });
    EXPECT_EQ(Fight(kTeamSlimes), kBattleResultTerminated);
    CheckAftermath();
}

TEST_F(DemoBattle, TeamsThatDoNotExistAreRefused)
{
    // Teams are numbered from 0, so the count itself is the first number past the end.
    EXPECT_EQ(Fight(static_cast<WORD>(gpGlobals->g.nEnemyTeam)), kBattleResultTerminated);
    EXPECT_FALSE(gpGlobals->fInBattle);
}
} // namespace

// ---- The demo's monkey, fought from its own event script -------------------------------------
namespace
{
constexpr WORD kTeamMonkey = 6;

// Runs the fight through its trigger script, so the tests see both the battle's result and the
// branch the script takes afterwards.
class DemoMonkey : public DemoBattle
{
protected:
    WORD m_wObject = 0; // the monkey's event object
    WORD m_wScript = 0;

    void SetUp() override
    {
        DemoBattle::SetUp();
        const GAMEDATA& g = gpGlobals->g;
        for (int i = 0; i < g.nEventObject && m_wObject == 0; i++)
        {
            const WORD s = g.lprgEventObject[i].wTriggerScript;
            // Script 0 means the object has none; the upper bound keeps the lookup inside the
            // table.
            if (s == 0 || s >= g.nScriptEntry) continue;
            const SCRIPTENTRY& e = g.lprgScriptEntry[s];
            if (e.wOperation == 0x0007 && e.rgwOperand[0] == kTeamMonkey)
            {
                // Event objects are numbered from 1, which leaves 0 free to mean not found.
                // Monkey() takes the 1 off again.
                m_wObject = static_cast<WORD>(i + 1);
                m_wScript = s;
            }
        }
        // Fatal, because Monkey() would index entry -1 if the search had found nothing.
        ASSERT_NE(m_wObject, 0) << "the demo's monkey fight";
        gpGlobals->wNumBattleField = 6;
        gpGlobals->dwCash = 100;
    }

    EVENTOBJECT& Monkey() { return gpGlobals->g.lprgEventObject[m_wObject - 1]; }

    // Runs the monkey's trigger script, answering every box with Return.
    void Touch()
    {
        // Key presses are queued ahead, one every 500 ticks up to 59500, so each box finds a
        // Return without the test stepping in.
        for (Uint32 t = 500; t < 60000; t += 500) GAMEFLOW_Press(GAMEFLOW_Now() + t, SDLK_RETURN);
        EXPECT_EQ(GAMEFLOW_Run([&] { QEL_RunTriggerScript(m_wScript, m_wObject); }, GAMEFLOW_Now() + 600000),
                  kGameFlowReturned);
    }
};

TEST_F(DemoMonkey, BeatenItLeavesTheForest)
{
    for (WORD r = 0; r < 3; r++) Roles().rgwAttackStrength[r] = 999;
    Touch();
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultWon);
    EXPECT_EQ(Monkey().sState, 0);
    // The bound is 110: one grab of 30 is allowed for, and without one the cash would be 140.
    EXPECT_GE(gpGlobals->dwCash, 100u + 40 - 30) << "its money, less what it grabbed";
}

TEST_F(DemoMonkey, LeftAloneItGrabsMoneyAndRunsOff)
{
    m_rgCommands.assign(3, BATTLECOMMAND{kBattleActionPass, 0, 0});
    for (WORD r = 0; r < 3; r++) gpGlobals->rgPlayerStatus[r][kStatusSlow] = 1000; // no dodging
    Touch();
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultTerminated) << "its turn-start script makes it escape";
    // Starting from 100, 100 - 2 x 30 = 40. A single dodged blow would leave 70, hence the slow
    // status above.
    EXPECT_EQ(gpGlobals->dwCash, 40u) << "two landed blows took 30 each";
    EXPECT_EQ(Monkey().sState, 0);
}

TEST_F(DemoMonkey, LosingToItIsNoGameOver)
{
    // A party of one at 1 HP, so the first blow that lands loses the battle.
    gpGlobals->wMaxPartyMemberIndex = 0;
    Roles().rgwHP[0] = 1;
    gpGlobals->rgPlayerStatus[0][kStatusSlow] = 1000;
    m_rgCommands.assign(3, BATTLECOMMAND{kBattleActionPass, 0, 0});
    Touch();
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultLost);
    EXPECT_EQ(Roles().rgwHP[0], Roles().rgwMaxHP[0] / 2) << "the script's lost branch revives the party";
    EXPECT_EQ(Monkey().sState, 0);
}

TEST_F(DemoMonkey, FleeingFromItHidesItForAWhile)
{
    for (WORD r = 0; r < 3; r++) Roles().rgwFleeRate[r] = 5000;
    m_rgCommands.assign(3, BATTLECOMMAND{kBattleActionFlee, 0, 0});
    // Saved before the script runs, as fleeing flips the sign of the state and the last check
    // compares with the old value.
    const SHORT sState = Monkey().sState;
    Touch();
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultFleed);
    EXPECT_EQ(Monkey().sVanishTime, 60) << "the fled branch";
    EXPECT_EQ(Monkey().sState, -sState);
}
} // namespace
