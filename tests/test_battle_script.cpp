// The script instructions over a running battle, on a hand-built battle: what they do to the
// enemies and the battle state, where they jump, and how division, summons and transformations
// fill the enemy slots.
#include "tests/battletest.h"

#include "scene/script.h"

using namespace battletest;

namespace
{
// The fixture owns the script table and lends it to the globals by raw pointer, so a script can
// run only while the fixture object lives.
class BattleScript : public BattleWorld
{
protected:
    // Storage behind lprgScriptEntry. Growing it could move the entries and leave that pointer
    // stale; an entry written in place is seen by the next run.
    std::vector<SCRIPTENTRY> m_rgScript;

    // Runs the instructions as a script of enemy slot wTarget (entries from 1; jumps to 9 and
    // beyond land on a stop); returns the entry the last instruction went on with.
    WORD Run(const std::vector<SCRIPTENTRY>& entries, WORD wTarget)
    {
        // Refilled with zero entries on each call, so nothing of an earlier script is left behind
        // the new one. Twelve entries with the first unused leave room for eleven instructions.
        m_rgScript.assign(12, SCRIPTENTRY{});
        for (size_t i = 0; i < entries.size(); i++) m_rgScript[1 + i] = entries[i];
        gpGlobals->g.lprgScriptEntry = m_rgScript.data();
        gpGlobals->g.nScriptEntry = static_cast<int>(m_rgScript.size());
        // For a single instruction the tests expect 2 when it goes on to the next entry, and 9
        // when it takes the jump given in its operand.
        return QEL_InterpretInstruction(1, wTarget);
    }
    static SCRIPTENTRY E(WORD op, WORD a = 0, WORD b = 0, WORD c = 0) { return {op, {a, b, c}}; }
};

TEST_F(BattleScript, HealthChanges)
{
    // Slot 1 is left out, so the form that hits all enemies has to pass over a gap.
    for (int j : {0, 2, 3}) PlaceEnemy(j, 100);
    Run({E(0x0021, 0, 30)}, 2);
    EXPECT_EQ(Health(2), 70);
    EXPECT_EQ(Health(0), 100) << "op0 0: the target alone";
    // With op0 1 the target no longer matters: slots 0 and 3 go from 100 to 90, slot 2 from 70 to
    // 60.
    Run({E(0x0021, 1, 10)}, 2);
    EXPECT_EQ(Health(0), 90);
    EXPECT_EQ(Health(2), 60);
    EXPECT_EQ(Health(3), 90);

    // Slot 0 has 90 left: half is 45, plus one makes 46, so the 500 asked is cut to 46 and 44
    // remain. The 4 asked next is below the new limit of 23 and is taken whole.
    Run({E(0x005B, 500)}, 0); // at most half the health and one
    EXPECT_EQ(Health(0), 44);
    Run({E(0x005B, 4)}, 0);
    EXPECT_EQ(Health(0), 40);

    // The drain finds its gainer through this index. Member 1 would reach 95 + 20 = 115 and stops
    // at 100, while the enemy still loses the full 20.
    g_Battle.wMovingPlayerIndex = 1;
    HP(1) = 95;
    Run({E(0x0039, 20)}, 3); // drain: the acting member gains up to its maximum
    EXPECT_EQ(Health(3), 70);
    EXPECT_EQ(HP(1), 100);

    Run({E(0x0060)}, 3);
    EXPECT_EQ(Health(3), 0);
}

TEST_F(BattleScript, ConditionsJumpOrGoOn)
{
    ENEMY& e = PlaceEnemy(0, 100);
    e.wCollectValue = 0;
    PlaceEnemy(1, 100).wCollectValue = 3;
    g_Battle.rgEnemy[1].wObjectID = g_Battle.rgEnemy[0].wObjectID; // a twin
    g_Battle.rgEnemy[1].e.wHealth = 55;                            // of 100 in its record
    // Put in the fourth poison slot, so a check that looked at the first one alone would miss it.
    g_Battle.rgEnemy[0].rgPoisons[3].wPoisonID = 301;

    // All cases share the state set up above. An expected 9 means the condition took its jump, 2
    // that the script went on. With 55 of 100 health, 0x0064 jumps for 50 but not for 55: the
    // comparison is strict.
    const struct
    {
        SCRIPTENTRY e;
        WORD wTarget;
        WORD expected;
    } rgCases[] = {
        {E(0x0064, 50, 9), 1, 9},  {E(0x0064, 55, 9), 1, 2},  {E(0x0064, 60, 9), 1, 2}, // health above op0 %
        {E(0x0091, 9), 0, 9},                                 // another slot holds the same enemy
        {E(0x005E, 301, 9), 0, 2}, {E(0x005E, 300, 9), 0, 9}, // poisoned by that kind?
        {E(0x0068, 9), 0, 2},                                 // no enemy is acting
        {E(0x0033, 9), 0, 9},      {E(0x0033, 9), 1, 2},      // collect: nothing to collect jumps
    };
    for (const auto& c : rgCases)
        EXPECT_EQ(Run({c.e}, c.wTarget), c.expected)
            << std::hex << c.e.wOperation << " " << c.e.rgwOperand[0];
    // Only the case on slot 1 had something to collect, and its 3 went into the party's total; the
    // jump on slot 0 added nothing.
    EXPECT_EQ(gpGlobals->wCollectValue, 3);

    g_Battle.rgEnemy[0].wObjectID = kFirstEnemyObject + 4;
    EXPECT_EQ(Run({E(0x0091, 9)}, 0), 2) << "no twin left";
    g_Battle.fEnemyMoving = TRUE;
    EXPECT_EQ(Run({E(0x0068, 9)}, 0), 9);
}

TEST_F(BattleScript, StatusesAndPoisonsMeetResistance)
{
    PlaceEnemy(0, 100);
    // Resistance is read from the object, not from the battle slot, so changing it here affects an
    // enemy that is already placed.
    const WORD obj = g_Battle.rgEnemy[0].wObjectID;
    gpGlobals->g.rgObject[obj].enemy.wResistanceToSorcery = 10; // resists everything
    // A resisted status takes the jump, but a resisted poison goes on to entry 2 as a successful
    // one does. Only the empty poison slot tells them apart.
    EXPECT_EQ(Run({E(0x002E, kStatusSleep, 3, 9)}, 0), 9);
    EXPECT_EQ(Run({E(0x0028, 0, 300)}, 0), 2);
    EXPECT_EQ(g_Battle.rgEnemy[0].rgPoisons[0].wPoisonID, 0);

    gpGlobals->g.rgObject[obj].enemy.wResistanceToSorcery = 0;
    EXPECT_EQ(Run({E(0x002E, kStatusSleep, 3, 9)}, 0), 2);
    EXPECT_EQ(g_Battle.rgEnemy[0].rgwStatus[kStatusSleep], 3);
    EXPECT_EQ(Run({E(0x002E, kStatusSleep, 5, 9)}, 0), 9) << "a status it has already";

    Run({E(0x0028, 0, 300)}, 0);
    Run({E(0x0028, 0, 300)}, 0);
    Run({E(0x0028, 0, 301)}, 0);
    EXPECT_EQ(g_Battle.rgEnemy[0].rgPoisons[0].wPoisonID, 300);
    EXPECT_EQ(g_Battle.rgEnemy[0].rgPoisons[1].wPoisonID, 301) << "one slot per kind";
    // The cure empties the slot of that kind and does not move the others up: 301 stays in the
    // second slot.
    Run({E(0x002A, 0, 300)}, 0);
    EXPECT_EQ(g_Battle.rgEnemy[0].rgPoisons[0].wPoisonID, 0);
    EXPECT_EQ(g_Battle.rgEnemy[0].rgPoisons[1].wPoisonID, 301);
}

TEST_F(BattleScript, DivisionFillsEmptySlotsWithCopies)
{
    PlaceEnemy(0, 100);
    // Opens slots 1 to 3 for copies. Health and script are then changed on the running enemy
    // alone, so finding 64 and 7 in the copies shows they come from the divider's slot and not
    // from its records.
    g_Battle.wMaxEnemyIndex = 3;
    g_Battle.rgEnemy[0].e.wHealth = 64;
    g_Battle.rgEnemy[0].wScriptOnTurnStart = 7;
    EXPECT_EQ(Run({E(0x009C, 2)}, 0), 2);
    for (int j : {1, 2})
    {
        const BATTLEENEMY& en = g_Battle.rgEnemy[j];
        EXPECT_EQ(en.wObjectID, g_Battle.rgEnemy[0].wObjectID) << j;
        EXPECT_EQ(en.e.wHealth, 64) << "the divider's health as it is";
        EXPECT_EQ(en.wScriptOnTurnStart, 7);
        EXPECT_EQ(en.pos, en.posOriginal) << "back at its own place";
    }
    EXPECT_EQ(g_Battle.rgEnemy[3].wObjectID, 0) << "two copies";
    EXPECT_EQ(Run({E(0x009C, 1, 9)}, 0), 9) << "with more than one standing it does not divide";
}

TEST_F(BattleScript, SummonsNeedRoomAndAnAwakeSummoner)
{
    PlaceEnemy(1, 100);
    // Slots 0 to 2 are in use and the summoner stands in the middle one, which leaves room for
    // exactly two.
    g_Battle.wMaxEnemyIndex = 2;
    m_rgEnemy[4].wHealth = 77; // the summoned kind's record
    const WORD wKind = kFirstEnemyObject + 4;
    // The object names its enemy record by number; health comes from that record, the ready script
    // from the object itself.
    gpGlobals->g.rgObject[wKind].enemy.wEnemyID = 4;
    gpGlobals->g.rgObject[wKind].enemy.wScriptOnReady = 5;

    EXPECT_EQ(Run({E(0x009E, wKind, 3, 9)}, 1), 9) << "three asked, two slots empty";
    g_Battle.rgEnemy[1].rgwStatus[kStatusConfused] = 2;
    EXPECT_EQ(Run({E(0x009E, wKind, 2, 9)}, 1), 9) << "a confused summoner";
    g_Battle.rgEnemy[1].rgwStatus[kStatusConfused] = 0;
    // This run needs both slots empty, so it also shows that the two refused summons placed
    // nobody.
    EXPECT_EQ(Run({E(0x009E, wKind, 2, 9)}, 1), 2);
    for (int j : {0, 2})
    {
        EXPECT_EQ(g_Battle.rgEnemy[j].wObjectID, wKind);
        EXPECT_EQ(g_Battle.rgEnemy[j].e.wHealth, 77) << "full health";
        EXPECT_EQ(g_Battle.rgEnemy[j].wScriptOnReady, 5);
        EXPECT_EQ(g_Battle.rgEnemy[j].iColorShift, 0);
    }
}

TEST_F(BattleScript, TransformationKeepsTheHealth)
{
    PlaceEnemy(0, 100).wLevel = 1;
    // Three different healths could end up in the slot: 100 at placing, 40 now and 300 in the new
    // kind's record. The level has to change from 1 to 9 while the 40 stays.
    g_Battle.rgEnemy[0].e.wHealth = 40;
    const WORD wKind = kFirstEnemyObject + 4;
    gpGlobals->g.rgObject[wKind].enemy.wEnemyID = 4;
    m_rgEnemy[4].wLevel = 9;
    m_rgEnemy[4].wHealth = 300;
    g_Battle.iHidingTime = 5;
    Run({E(0x009F, wKind)}, 0);
    EXPECT_NE(g_Battle.rgEnemy[0].wObjectID, wKind) << "nothing while the party hides";
    g_Battle.iHidingTime = 0;
    Run({E(0x009F, wKind)}, 0);
    EXPECT_EQ(g_Battle.rgEnemy[0].wObjectID, wKind);
    EXPECT_EQ(g_Battle.rgEnemy[0].e.wLevel, 9);
    EXPECT_EQ(g_Battle.rgEnemy[0].e.wHealth, 40);
}

TEST_F(BattleScript, BattleStateInstructions)
{
    PlaceEnemy(0, 100);
    Run({E(0x005C, 4)}, 0);
    EXPECT_EQ(g_Battle.iHidingTime, -4) << "a request the hiding item turns into frames";
    // The operand is an unsigned word read as a signed one: 0xFFFD is 65533, or -3.
    Run({E(0x006B, 0xFFFD)}, 0);
    EXPECT_EQ(g_Battle.iBlow, -3);
    // A rate operand of 0 is stored as 10.
    Run({E(0x0067, kFirstMagicObject, 0)}, 0);
    EXPECT_EQ(g_Battle.rgEnemy[0].e.wMagic, kFirstMagicObject);
    EXPECT_EQ(g_Battle.rgEnemy[0].e.wMagicRate, 10);

    g_Battle.fIsBoss = TRUE;
    EXPECT_EQ(Run({E(0x003A, 9)}, 0), 9) << "no escape from a boss";
    g_Battle.fIsBoss = FALSE;
    Run({E(0x003A, 9)}, 0);
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultFleed);
    // Overwrites the flight set just before: the operand becomes the battle result as it is.
    Run({E(0x0089, kBattleResultTerminated)}, 0);
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultTerminated);
}
} // namespace

namespace
{
// A partner's friend-death script and a member's dying script, run as pauses after an enemy's
// action: script 1 heals its event object (the role given) by 7 and moves on to entry 3 next time.
class PartyScripts : public BattleScript
{
protected:
    static constexpr WORD kPlayerObject = 70; // player objects 70 + role

    void SetUp() override
    {
        BattleScript::SetUp();
        PlaceEnemy(0, 100);
        // The role's name number is also its object number, and through that object the battle
        // finds the role's scripts.
        for (WORD r = 0; r < 3; r++) Roles().rgwName[r] = static_cast<WORD>(kPlayerObject + r);
        // Makes role 1 the one whose friend-death script answers when member 0 falls.
        Roles().rgwCoveredBy[0] = 1;
        // These tests start scripts through the battle's own check and not through Run, so the
        // table has to be in place beforehand.
        m_rgScript.assign(12, SCRIPTENTRY{});
        m_rgScript[1] = E(0x001B, 0, 7);
        m_rgScript[2] = E(0x0001);
        gpGlobals->g.lprgScriptEntry = m_rgScript.data();
        gpGlobals->g.nScriptEntry = static_cast<int>(m_rgScript.size());
    }
    static OBJECT_PLAYER& Player(WORD r) { return gpGlobals->g.rgObject[kPlayerObject + r].player; }
};

TEST_F(PartyScripts, FriendDeathRunsTheCoversScript)
{
    Player(1).wScriptOnFriendDeath = 1;
    HP(1) = 50;
    // The check compares health with this backup, so it must be taken while member 0 still stands;
    // taken after the fall, there would be no change to see.
    QEL_BattleBackupStat();
    HP(0) = 0; // member 0 falls
    QEL_BattlePostActionCheck(FALSE);
    EXPECT_EQ(HP(1), 50) << "not after the party's own actions";
    QEL_BattlePostActionCheck(TRUE);
    EXPECT_EQ(HP(1), 57) << "the cover's script, with the cover as its object";
    EXPECT_EQ(Player(1).wScriptOnFriendDeath, 3) << "the entry it returns is kept";
    EXPECT_EQ(g_Battle.BattleResult, kBattleResultOnGoing);

    // The run above left the field at entry 3, an empty one. Without going back to 1 the health
    // would stay at 50 even with an awake cover.
    Player(1).wScriptOnFriendDeath = 1;
    Status(1, kStatusSleep) = 2; // an asleep cover does nothing
    HP(1) = 50;
    QEL_BattlePostActionCheck(TRUE);
    EXPECT_EQ(HP(1), 50);
}

TEST_F(PartyScripts, PauseScriptThatEndsTheBattleKeepsItsResult)
{
    const struct
    {
        SCRIPTENTRY e;
        BATTLERESULT result;
    } rgCases[] = {
        {E(0x001B, 0, 7), kBattleResultOnGoing}, // the pause is taken back
        {E(0x0089, kBattleResultTerminated), kBattleResultTerminated},
        {E(0x003A, 9), kBattleResultFleed}, // the party carries its fallen away
    };
    for (const auto& c : rgCases)
    {
        // Replaces the first instruction in place; the globals still point at this table.
        m_rgScript[1] = c.e;
        g_Battle.BattleResult = kBattleResultOnGoing;
        // Each case needs the script entry, both healths and then the backup set anew, in that
        // order before the fall, because the case before it changed them.
        Player(1).wScriptOnFriendDeath = 1;
        HP(0) = HP(1) = 50;
        QEL_BattleBackupStat();
        HP(0) = 0;
        QEL_BattlePostActionCheck(TRUE);
        EXPECT_EQ(g_Battle.BattleResult, c.result) << std::hex << c.e.wOperation;
    }
}

TEST_F(PartyScripts, DyingRunsTheMembersOwnScript)
{
    Player(0).wScriptOnDying = 1;
    HP(0) = 30; // at least a fifth of 100
    QEL_BattleBackupStat();
    // A fifth of 100 is 20: the backup holds 30, above that line, and 12 is below it, so this
    // action is the one that made the member dying.
    HP(0) = 12;
    gpGlobals->fAutoBattle = TRUE;
    QEL_BattlePostActionCheck(TRUE);
    EXPECT_EQ(HP(0), 12) << "not in an automatic battle";
    gpGlobals->fAutoBattle = FALSE;
    // The refused check used up neither the backup nor the script entry, so the same fall still
    // triggers here: 12 + 7 = 19.
    QEL_BattlePostActionCheck(TRUE);
    EXPECT_EQ(HP(0), 19);
    EXPECT_EQ(Player(0).wScriptOnDying, 3);
}
} // namespace
