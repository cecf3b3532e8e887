// The interpreter's instructions, a row or two each: a short script on a fresh new game of the
// demo, the state it starts from, and what it must have changed. Then the equipment bonuses a
// new game gets from the equip scripts, and operands that name nothing.
#include "battle/battle.h"
#include "scene/scene.h"
#include "tests/scripttest.h"
#include "video/video.h"

#include <functional>

namespace
{
// Operands left out are 0, which many instructions read as "the target" or "use the default", so a
// short call such as E(0x0001) is a complete entry. Negative operands go in as their 16-bit
// pattern: static_cast<WORD>(-3) is 0xFFFD.
SCRIPTENTRY E(WORD op, WORD a = 0, WORD b = 0, WORD c = 0)
{
    return SCRIPTENTRY{op, {a, b, c}};
}

// Object numbers the rows share. Fresh() gives kMagicObj and kPoison the magic number and poison
// level that the checks rely on, while the two item numbers need only differ from each other.
constexpr WORD kItem = 200, kOther = 201, kMagicObj = 300, kPoison = 310;
// Table entries count from 1, so entry 40 is element 39 of the vector Run() builds.
constexpr WORD kJumped = 40; // entries of the fixture script past this are stops

// One table row, filled as an aggregate in member order. Run() calls setup after the fresh state
// and the script are in place, then starts the script at entry 1 and hands its resume point to
// check. A row must supply check: it has no default, and calling an empty std::function throws.
struct OPCASE
{
    const char* name;
    std::vector<SCRIPTENTRY> script; // from entry 1; entry kJumped is a stop-resume-next
    WORD wTarget = 1;                // the event object, or the role of an effect script
    std::function<void()> setup = [] {};
    std::function<void(WORD result)> check;
};

// Runs each row against its own new game, so rows do not depend on their order and none sees what
// another changed. A row's setup needs to state only what differs from Fresh().
class ScriptOps : public ScriptTest
{
protected:
    // A new game, three party members (roles 0 to 2), event objects 1 to 6 in scene 1.
    void Fresh()
    {
        // Pointers and counts are put back in pairs, because each pair describes one table. The
        // demo's tables have to be in place before QEL_InitGameData starts the new game; the small
        // tables of the fixture follow afterwards.
        GAMEDATA& g = gpGlobals->g;
        g.lprgEventObject = m_lpDemoObjects;
        g.nEventObject = m_nDemoObjects;
        g.lprgScriptEntry = m_lpDemoScript;
        g.nScriptEntry = m_nDemoScript;
        QEL_InitGameData(0);
        // Objects 1 to 6 exist from here on. The rows that need a missing object count on this
        // limit: 7 in the 0x0083 row, 9 in the refused operands.
        UseObjects(6);
        // Points the magic object at record 0, which is why the 0x0057 and 0x0088 rows look for
        // their damage in lprgMagic[0].
        g.rgObject[kMagicObj].magic.wMagicNumber = 0;
        // Level 2 lies under the bound of 5 that the 0x002C row passes, so that instruction has to
        // cure it.
        g.rgObject[kPoison].poison.wPoisonLevel = 2;
        // This is the index of the last member, not a count: 2 means three members, and a follower
        // would take place 3.
        gpGlobals->wMaxPartyMemberIndex = 2;
        for (WORD i = 0; i < 3; i++) gpGlobals->rgParty[i].wPlayerRole = i;
        // An empty bag makes the item counts in the checks exact, for instance the single kItem
        // left after one of two is equipped.
        memset(gpGlobals->rgInventory, 0, sizeof(gpGlobals->rgInventory));
        // Starts cleared so that the refused scene changes of 0x0059 can be told from the accepted
        // one, which sets it.
        gpGlobals->fEnteringScene = FALSE;
        // The demo's equip scripts are not in the fixture's table.
        memset(g.PlayerRoles.rgwEquipment, 0, sizeof(g.PlayerRoles.rgwEquipment));
        // Starts as TRUE, so a row that expects FALSE proves that its own script reported the
        // failure.
        g_fScriptSuccess = TRUE;
    }
    // Completes the row's n entries with a stop-resume-next at n + 1 and a second one at kJumped,
    // so the returned resume point tells which way the script went. With one entry, running
    // through stops at 2 and returns 3, while jumping stops at 40 and returns 41. A row must stay
    // shorter than 39 entries, or the landing entry would overwrite part of it.
    void Run(const OPCASE& c)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        std::vector<SCRIPTENTRY> s = c.script;
        s.push_back(E(0x0001));
        // Fills up to 42 entries with plain stops. A trigger script that ends on one of these
        // keeps its old resume point, so a jump to a wrong entry returns neither Done(n) nor
        // kAtJump.
        s.resize(kJumped + 2, E(0x0000));
        s[kJumped - 1] = E(0x0001);
        UseScript(s);
        c.setup();
        const WORD result = Trigger(1, c.wTarget);
        c.check(result);
    }
    static PLAYERROLES& Roles() { return gpGlobals->g.PlayerRoles; }
};

// The result of a script that ran to the stop-resume-next after its own entries, and of one
// that jumped to kJumped.
WORD Done(size_t n)
{
    // For two entries the added stop is entry 3 and the script resumes at 4, hence n + 2.
    return static_cast<WORD>(n + 2);
}
// 41: the stop at entry 40 resumes at the entry after it.
constexpr WORD kAtJump = kJumped + 1;

TEST_F(ScriptOps, RolesItemsAndMoney)
{
    // Numbering differs between operands and arrays. A body part operand is 11 above its index, so
    // 12 is layer 1 and 14 is slot 3. A role operand is one above the role, with 0 for the
    // script's target, so 0x001A with 2 writes role 1. Attribute 17 reaches attack strength and 19
    // defense, and amounts are signed: 0xFFFB added to 20 gives 15.
    const OPCASE cases[] = {
        {"0x0017 layer attribute of the target",
         {E(0x0017, 12, 19, 7)},
         1,
         [] {},
         [](WORD) { EXPECT_EQ(gpGlobals->rgEquipmentEffect[1].rgwDefense[1], 7); }},
        {"0x0018 equip, then 0x001A writes the slot's layer",
         {E(0x0018, 14, kItem), E(0x001A, 17, 5)},
         0,
         []
         {
             // The first index is the slot and the second the role. Role 0 starts with another
             // item in slot 3 and a bonus of 9 in that layer, so the checks can tell a replaced
             // item and bonus from merely added ones.
             Roles().rgwEquipment[3][0] = kOther;
             gpGlobals->rgEquipmentEffect[3].rgwAttackStrength[0] = 9;
             QEL_AddItemToInventory(kItem, 2);
         },
         [](WORD r)
         {
             EXPECT_EQ(r, Done(2));
             EXPECT_EQ(Roles().rgwEquipment[3][0], kItem);
             // One of the two copies moved from the bag to the body, and the item it replaced went
             // into the bag.
             EXPECT_EQ(QEL_GetItemAmount(kItem), 1);
             EXPECT_EQ(QEL_GetItemAmount(kOther), 1);
             EXPECT_EQ(gpGlobals->wLastUnequippedItem, kOther);
             // 5 rather than 9 or 14: the old bonus is dropped, not added to.
             EXPECT_EQ(gpGlobals->rgEquipmentEffect[3].rgwAttackStrength[0], 5);
             // The current body part must be unset once the script ends, since 0x001A writes to
             // the slot's layer only while an equip script runs. The next row shows it writing the
             // base record instead.
             EXPECT_EQ(g_iCurEquipPart, -1);
         }},
        {"0x001A outside an equip script writes the base record",
         {E(0x001A, 17, 55, 2)},
         0,
         [] {},
         [](WORD) { EXPECT_EQ(Roles().rgwAttackStrength[1], 55); }},
        {"0x0019 adds",
         {E(0x0019, 17, 0xFFFB)},
         2,
         [] { Roles().rgwAttackStrength[2] = 20; },
         [](WORD) { EXPECT_EQ(Roles().rgwAttackStrength[2], 15); }},
        {"0x001B on a knocked-out target fails",
         {E(0x001B, 0, 50)},
         1,
         [] { Roles().rgwHP[1] = 0; },
         [](WORD)
         {
             // A role with 0 HP is not healed, so the 50 points are not given and the script
             // counts as failed. Bringing a role back is the work of 0x0022.
             EXPECT_FALSE(g_fScriptSuccess);
             EXPECT_EQ(Roles().rgwHP[1], 0);
         }},
        {"0x001B for all",
         {E(0x001B, 1, 0xFFF6)},
         1,
         [] { Roles().rgwHP[0] = Roles().rgwHP[2] = 30; },
         [](WORD)
         {
             // The first operand 1 selects the whole party, and 0xFFF6 is -10, so 30 becomes 20.
             EXPECT_TRUE(g_fScriptSuccess);
             EXPECT_EQ(Roles().rgwHP[0], 20);
             EXPECT_EQ(Roles().rgwHP[2], 20);
         }},
        {"0x001C and 0x001D",
         {E(0x001C, 0, 5), E(0x001D, 0, 3)},
         1,
         [] { Roles().rgwMP[1] = Roles().rgwHP[1] = 10; },
         [](WORD)
         {
             // 0x001C changes MP alone and 0x001D changes HP and MP together: MP goes 10 + 5 + 3 =
             // 18, HP 10 + 3 = 13.
             EXPECT_EQ(Roles().rgwMP[1], 18);
             EXPECT_EQ(Roles().rgwHP[1], 13);
         }},
        {"0x001E too little money jumps",
         {E(0x001E, static_cast<WORD>(-500), kJumped)},
         1,
         [] { gpGlobals->dwCash = 300; },
         [](WORD r)
         {
             EXPECT_EQ(r, kAtJump);
             // A payment that cannot be met in full takes nothing.
             EXPECT_EQ(gpGlobals->dwCash, 300u);
         }},
        {"0x001E pays",
         {E(0x001E, static_cast<WORD>(-500), kJumped)},
         1,
         [] { gpGlobals->dwCash = 500; },
         [](WORD r)
         {
             // Exactly enough money counts as enough: 500 - 500 leaves 0 and the script goes on
             // without the jump.
             EXPECT_EQ(r, Done(1));
             EXPECT_EQ(gpGlobals->dwCash, 0u);
         }},
        {"0x001F gives",
         {E(0x001F, kItem, 3)},
         1,
         [] {},
         [](WORD) { EXPECT_EQ(QEL_GetItemAmount(kItem), 3); }},
        {"0x0020 takes equipped copies too",
         {E(0x0020, kItem, 3, kJumped)},
         1,
         []
         {
             QEL_AddItemToInventory(kItem, 2);
             Roles().rgwEquipment[0][0] = Roles().rgwEquipment[1][1] = Roles().rgwEquipment[2][2] = kItem;
         },
         [](WORD r)
         {
             EXPECT_EQ(r, Done(1));
             // The OR is 0 only if none of the three roles wears the item any longer.
             EXPECT_EQ(Roles().rgwEquipment[0][0] | Roles().rgwEquipment[1][1] | Roles().rgwEquipment[2][2],
                       0);
         }},
        {"0x0020 with too few jumps",
         {E(0x0020, kItem, 3, kJumped)},
         1,
         []
         {
             QEL_AddItemToInventory(kItem, 2);
             Roles().rgwEquipment[4][1] = kItem;
         },
         [](WORD r)
         {
             EXPECT_EQ(r, kAtJump);
             EXPECT_EQ(Roles().rgwEquipment[4][1], 0);
         }},
        {"0x0022 for all with nobody knocked out fails",
         {E(0x0022, 1, 5)},
         1,
         [] {},
         [](WORD) { EXPECT_FALSE(g_fScriptSuccess); }},
        {"0x0022 revives",
         {E(0x0022, 0, 5)},
         1,
         []
         {
             // The second operand counts tenths of the maximum: 5 with a maximum of 100 revives at
             // 50 HP. The sleep status is there to show that reviving also clears a status.
             Roles().rgwHP[1] = 0;
             Roles().rgwMaxHP[1] = 100;
             gpGlobals->rgPlayerStatus[1][kStatusSleep] = 3;
         },
         [](WORD)
         {
             EXPECT_TRUE(g_fScriptSuccess);
             EXPECT_EQ(Roles().rgwHP[1], 50);
             EXPECT_EQ(gpGlobals->rgPlayerStatus[1][kStatusSleep], 0);
         }},
        {"0x0023 unequips member 1's slot",
         {E(0x0023, 1, 2)},
         0,
         [] { Roles().rgwEquipment[1][1] = kItem; },
         [](WORD)
         {
             // The member operand counts from 0 but the slot operand from 1, so slot 2 is index 1.
             // The item taken off returns to the bag.
             EXPECT_EQ(Roles().rgwEquipment[1][1], 0);
             EXPECT_EQ(QEL_GetItemAmount(kItem), 1);
         }},
        {"0x0029 poisons the unresisting, 0x002B cures by kind",
         {E(0x0029, 1, kPoison)},
         0,
         []
         {
             // No resistance against full resistance fixes the expected outcome for both roles,
             // although the instruction is aimed at the whole party.
             Roles().rgwPoisonResistance[0] = 0;
             Roles().rgwPoisonResistance[1] = 100;
         },
         [](WORD)
         {
             EXPECT_TRUE(QEL_IsPlayerPoisonedByKind(0, kPoison));
             EXPECT_FALSE(QEL_IsPlayerPoisonedByKind(1, kPoison));
         }},
        {"0x002B, 0x002C cure",
         {E(0x002B, 0, kPoison), E(0x002C, 1, 5)},
         0,
         []
         {
             // Two poisoned roles for two kinds of cure: 0x002B removes the named poison from the
             // target, role 0, and 0x002C removes poisons by level from the whole party, which
             // reaches role 2.
             QEL_AddPoisonForPlayer(0, kPoison);
             QEL_AddPoisonForPlayer(2, kPoison);
         },
         [](WORD)
         {
             EXPECT_FALSE(QEL_IsPlayerPoisonedByKind(0, kPoison));
             EXPECT_FALSE(QEL_IsPlayerPoisonedByKind(2, kPoison));
         }},
        {"0x002D sets and 0x002F removes a status",
         {E(0x002D, kStatusSilence, 4), E(0x002F, kStatusSleep)},
         2,
         [] { gpGlobals->rgPlayerStatus[2][kStatusSleep] = 2; },
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->rgPlayerStatus[2][kStatusSilence], 4);
             EXPECT_EQ(gpGlobals->rgPlayerStatus[2][kStatusSleep], 0);
         }},
        {"0x0030 extra-layer percentage",
         {E(0x0030, 19, 50, 3)},
         0,
         [] { Roles().rgwDefense[2] = 30; },
         [](WORD) { EXPECT_EQ(gpGlobals->rgEquipmentEffect[kBodyPartExtra].rgwDefense[2], 15); }},
        {"0x0031 trance sprite and 0x0041 fail",
         {E(0x0031, 9), E(0x0041)},
         1,
         [] {},
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->rgEquipmentEffect[kBodyPartExtra].rgwSpriteNumInBattle[1], 9);
             EXPECT_FALSE(g_fScriptSuccess);
         }},
        {"0x0055 learns, 0x0056 forgets",
         {E(0x0055, 450, 2), E(0x0055, 451), E(0x0056, 450, 2)},
         0,
         [] {},
         [](WORD)
         {
             const auto knows = [](WORD r, WORD m)
             {
                 // Rows are spell slots and columns are roles, so a role's spells are found by
                 // walking the rows at its column.
                 for (auto& row : Roles().rgwMagic)
                     if (row[r] == m) return true;
                 return false;
             };
             EXPECT_FALSE(knows(1, 450));
             EXPECT_TRUE(knows(0, 451));
         }},
        {"0x0057 turns MP into damage",
         {E(0x0057, kMagicObj, 0)},
         1,
         [] { Roles().rgwMP[1] = 7; },
         [](WORD)
         {
             // With a factor operand of 0 each MP counts 8 points: 7 * 8 = 56, and the role's MP
             // is used up.
             EXPECT_EQ(gpGlobals->g.lprgMagic[0].wBaseDamage, 56);
             EXPECT_EQ(Roles().rgwMP[1], 0);
         }},
        {"0x0058 jumps with fewer items",
         {E(0x0058, kItem, 3, kJumped)},
         1,
         [] { QEL_AddItemToInventory(kItem, 2); },
         [](WORD r) { EXPECT_EQ(r, kAtJump); }},
        {"0x005A halves, 0x005F kills",
         {E(0x005A)},
         2,
         [] { Roles().rgwHP[2] = 41; },
         [](WORD) { EXPECT_EQ(Roles().rgwHP[2], 20); }},
        {"0x005F kills", {E(0x005F)}, 2, [] {}, [](WORD) { EXPECT_EQ(Roles().rgwHP[2], 0); }},
        {"0x005D and 0x0061 jump unless poisoned",
         {E(0x005D, kPoison, kJumped)},
         1,
         [] {},
         [](WORD r) { EXPECT_EQ(r, kAtJump); }},
        {"0x0061 goes on when poisoned",
         {E(0x0061, kJumped)},
         1,
         [] { QEL_AddPoisonForPlayer(1, kPoison); },
         [](WORD r) { EXPECT_EQ(r, Done(1)); }},
        {"0x0074 jumps when someone is hurt",
         {E(0x0074, kJumped)},
         1,
         []
         {
             // One missing point on a single member is enough for the jump.
             Roles().rgwMaxHP[2] = 100;
             Roles().rgwHP[2] = 99;
         },
         [](WORD r) { EXPECT_EQ(r, kAtJump); }},
        {"0x0086 jumps when nobody wears the item",
         {E(0x0086, kItem, 0, kJumped)},
         1,
         [] {},
         [](WORD r) { EXPECT_EQ(r, kAtJump); }},
        {"0x0086 goes on when worn",
         {E(0x0086, kItem, 0, kJumped)},
         1,
         [] { Roles().rgwEquipment[5][2] = kItem; },
         [](WORD r) { EXPECT_EQ(r, Done(1)); }},
        {"0x0088 spends up to 5000",
         {E(0x0088, kMagicObj)},
         1,
         [] { gpGlobals->dwCash = 12345; },
         [](WORD)
         {
             // At most 5000 is spent, and the damage is two fifths of the sum: 12345 - 5000 = 7345
             // left and 5000 * 2 / 5 = 2000. The next row spends its 7 and gets 14 / 5 = 2,
             // rounded down.
             EXPECT_EQ(gpGlobals->dwCash, 7345u);
             EXPECT_EQ(gpGlobals->g.lprgMagic[0].wBaseDamage, 2000);
         }},
        {"0x0088 with little money",
         {E(0x0088, kMagicObj)},
         1,
         [] { gpGlobals->dwCash = 7; },
         [](WORD) { EXPECT_EQ(gpGlobals->g.lprgMagic[0].wBaseDamage, 2); }},
        {"0x008D levels up, 0x008F halves money",
         {E(0x008D, 2), E(0x008F)},
         1,
         []
         {
             Roles().rgwLevel[1] = 3;
             gpGlobals->dwCash = 9;
         },
         [](WORD)
         {
             // Two levels are added to 3. Halving 9 rounds down to 4.
             EXPECT_EQ(Roles().rgwLevel[1], 5);
             EXPECT_EQ(gpGlobals->dwCash, 4u);
         }},
        {"0x008A auto battle", {E(0x008A)}, 1, [] {}, [](WORD) { EXPECT_TRUE(gpGlobals->fAutoBattle); }},
    };
    for (const OPCASE& c : cases) Run(c);
}

TEST_F(ScriptOps, EventObjectsPartyAndScenes)
{
    // Event objects and scenes are numbered from 1 in scripts but stored from index 0, so object 2
    // is lprgEventObject[1] and scene 3 is rgScene[2]. Where an instruction names no object, it
    // acts on the row's target.
    const OPCASE cases[] = {
        {"0x000D faces north",
         {E(0x000D)},
         2,
         [] {},
         [](WORD) { EXPECT_EQ(gpGlobals->g.lprgEventObject[1].wDirection, kDirNorth); }},
        {"0x000F keeps what is 0xFFFF",
         {E(0x000F, 0xFFFF, 5)},
         1,
         [] { gpGlobals->g.lprgEventObject[0].wDirection = 3; },
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->g.lprgEventObject[0].wDirection, 3);
             EXPECT_EQ(gpGlobals->g.lprgEventObject[0].wCurrentFrameNum, 5);
         }},
        {"0x0012 by the party, 0x0013 at a place",
         {E(0x0012, 2, 5, static_cast<WORD>(-3)), E(0x0013, 0x9003, 70, 80)},
         1,
         []
         {
             // The party's map position is viewport plus offset, here (260, 312). Adding the
             // operands (5, -3) gives the (265, 309) that object 2 must have.
             gpGlobals->viewport = QEL_XY(100, 200);
             gpGlobals->partyoffset = QEL_XY(160, 112);
         },
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->g.lprgEventObject[1].x, 265);
             EXPECT_EQ(gpGlobals->g.lprgEventObject[1].y, 309);
             // The operand 0x9003 reaches object 3, so the 0x9000 in it does not count towards the
             // number.
             EXPECT_EQ(gpGlobals->g.lprgEventObject[2].x, 70);
             EXPECT_EQ(gpGlobals->g.lprgEventObject[2].y, 80);
         }},
        {"0x0014 frame facing south, 0x0015 party pose",
         {E(0x0014, 4), E(0x0015, 2, 1, 1)},
         1,
         [] {},
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->g.lprgEventObject[0].wCurrentFrameNum, 4);
             EXPECT_EQ(gpGlobals->g.lprgEventObject[0].wDirection, kDirSouth);
             EXPECT_EQ(gpGlobals->wPartyDirection, 2);
             // The frame is direction * 3 + pose: 2 * 3 + 1 = 7, given to member 1 by the third
             // operand.
             EXPECT_EQ(gpGlobals->rgParty[1].wFrame, 7);
         }},
        {"0x0016, 0x0024, 0x0025, 0x0040, 0x007E on object 4",
         {E(0x0016, 4, 1, 2), E(0x0024, 4, 33), E(0x0025, 4, 34), E(0x0040, 4, 5), E(0x007E, 4, 9)},
         1,
         [] {},
         [](WORD)
         {
             const EVENTOBJECT& o = gpGlobals->g.lprgEventObject[3];
             EXPECT_EQ(o.wDirection, 1);
             EXPECT_EQ(o.wCurrentFrameNum, 2);
             EXPECT_EQ(o.wAutoScript, 33);
             EXPECT_EQ(o.wTriggerScript, 34);
             EXPECT_EQ(o.wTriggerMode, 5);
             EXPECT_EQ(o.sLayer, 9);
         }},
        {"0x0038 without a teleport script fails and jumps",
         {E(0x0038, kJumped)},
         1,
         [] { gpGlobals->g.rgScene[0].wScriptOnTeleport = 0; },
         [](WORD r)
         {
             EXPECT_EQ(r, kAtJump);
             EXPECT_FALSE(g_fScriptSuccess);
         }},
        {"0x0038 runs the scene's teleport script and keeps where it stops",
         {E(0x0038, kJumped)},
         1,
         [] { gpGlobals->g.rgScene[0].wScriptOnTeleport = kJumped; },
         [](WORD r)
         {
             // The calling script finishes normally. The teleport script started at entry 40 and
             // stopped there with resume-next, so the scene now holds 41 and would continue from
             // it the next time.
             EXPECT_EQ(r, Done(1));
             EXPECT_EQ(gpGlobals->g.rgScene[0].wScriptOnTeleport, kAtJump);
         }},
        {"0x0046 lines the party up behind the leader",
         {E(0x0046, 10, 20, 1)},
         1,
         []
         {
             gpGlobals->wPartyDirection = kDirNorth;
             gpGlobals->partyoffset = QEL_XY(160, 112);
         },
         [](WORD)
         {
             // Tile (10, 20, 1) is map pixel (10 * 32 + 16, 20 * 16 + 8) = (336, 328), and the
             // viewport is that minus the party's offset. A step north is (16, -8), so member 2,
             // two steps behind the leader, stands at (-32, +16) from it.
             EXPECT_EQ(gpGlobals->viewport, QEL_XY(336 - 160, 328 - 112));
             EXPECT_EQ(gpGlobals->rgParty[2].x, 160 - 32);
             EXPECT_EQ(gpGlobals->rgParty[2].y, 112 + 16);
             EXPECT_EQ(gpGlobals->rgTrail[0].x, 336);
             EXPECT_EQ(gpGlobals->rgTrail[4].wDirection, kDirNorth);
         }},
        {"0x0049, 0x004B, 0x0052",
         {E(0x0049, 3, 2), E(0x004B), E(0x0052, 0)},
         1,
         [] { gpGlobals->g.lprgEventObject[0].sState = 1; },
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->g.lprgEventObject[2].sState, 2);
             EXPECT_EQ(gpGlobals->g.lprgEventObject[0].sState, -1);
             EXPECT_EQ(gpGlobals->g.lprgEventObject[0].sVanishTime, 800);
         }},
        {"0x004C without chase range stays",
         {E(0x004C, 4, 2)},
         1,
         []
         {
             gpGlobals->wChaseRange = 0;
             gpGlobals->g.lprgEventObject[0].x = 50;
         },
         [](WORD) { EXPECT_EQ(gpGlobals->g.lprgEventObject[0].x, 50); }},
        {"0x004C faces the party in reach",
         {E(0x004C, 4, 2, 1)},
         1,
         []
         {
             // The party is at (160, 112) and the object at (140, 130), so the party lies to the
             // upper right, which is the direction called north.
             gpGlobals->wChaseRange = 1;
             gpGlobals->viewport = QEL_XY(0, 0);
             gpGlobals->partyoffset = QEL_XY(160, 112);
             gpGlobals->g.lprgEventObject[0].x = 140;
             gpGlobals->g.lprgEventObject[0].y = 130;
         },
         [](WORD) { EXPECT_EQ(gpGlobals->g.lprgEventObject[0].wDirection, kDirNorth); }},
        {"0x0059 ignores 0, 301 and the current scene",
         {E(0x0059, 0), E(0x0059, 301), E(0x0059, 1)},
         1,
         [] {},
         [](WORD)
         {
             // A refused number has to leave both the scene and the pending entry untouched;
             // Fresh() started in scene 1 with the flag cleared.
             EXPECT_EQ(gpGlobals->wNumScene, 1);
             EXPECT_FALSE(gpGlobals->fEnteringScene);
         }},
        {"0x0059 changes scene",
         {E(0x0059, 2)},
         1,
         [] { gpGlobals->wLayer = 8; },
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->wNumScene, 2);
             EXPECT_TRUE(gpGlobals->fEnteringScene);
             EXPECT_EQ(gpGlobals->wLayer, 0);
         }},
        {"0x0062 and 0x0063",
         {E(0x0062, 5), E(0x0063, 6)},
         1,
         [] {},
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->wChaseRange, 3);
             EXPECT_EQ(gpGlobals->wChasespeedChangeCycles, 6);
         }},
        {"0x0065 walking sprite",
         {E(0x0065, 4, 17)},
         1,
         [] {},
         [](WORD) { EXPECT_EQ(Roles().rgwSpriteNum[4], 17); }},
        {"0x006C and 0x007D move objects",
         {E(0x006C, 2, 3, 4), E(0x007D, 2, static_cast<WORD>(-1), 1)},
         1,
         []
         {
             gpGlobals->g.lprgEventObject[1].x = 10;
             gpGlobals->g.lprgEventObject[1].y = 10;
         },
         [](WORD)
         {
             // The two moves add up: (10, 10) + (3, 4) + (-1, 1) = (12, 15).
             EXPECT_EQ(gpGlobals->g.lprgEventObject[1].x, 12);
             EXPECT_EQ(gpGlobals->g.lprgEventObject[1].y, 15);
         }},
        {"0x006D sets scene scripts, both 0 clears",
         {E(0x006D, 3, 11, 12), E(0x006D, 4)},
         1,
         [] { gpGlobals->g.rgScene[3].wScriptOnEnter = 9; },
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->g.rgScene[2].wScriptOnEnter, 11);
             EXPECT_EQ(gpGlobals->g.rgScene[2].wScriptOnTeleport, 12);
             EXPECT_EQ(gpGlobals->g.rgScene[3].wScriptOnEnter, 0);
         }},
        {"0x006E one manual step",
         {E(0x006E, 16, 8, 1)},
         1,
         []
         {
             // With the view at the origin the party starts at (160, 112), and this old position
             // must become the newest trail point once the view has moved by (16, 8). The layer
             // operand 1 is stored as 8.
             gpGlobals->viewport = QEL_XY(0, 0);
             gpGlobals->partyoffset = QEL_XY(160, 112);
         },
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->viewport, QEL_XY(16, 8));
             EXPECT_EQ(gpGlobals->rgTrail[0].x, 160);
             EXPECT_EQ(gpGlobals->wLayer, 8);
         }},
        {"0x006F copies a matching state",
         {E(0x006F, 2, 5)},
         1,
         [] { gpGlobals->g.lprgEventObject[1].sState = 5; },
         [](WORD) { EXPECT_EQ(gpGlobals->g.lprgEventObject[0].sState, 5); }},
        {"0x0075 with no roles leaves role 0 alone",
         {E(0x0075)},
         1,
         [] {},
         [](WORD)
         {
             // Three zero operands still leave a party of one, role 0, so the last index is 0 and
             // does not wrap below it.
             EXPECT_EQ(gpGlobals->wMaxPartyMemberIndex, 0);
             EXPECT_EQ(gpGlobals->rgParty[0].wPlayerRole, 0);
         }},
        {"0x0075 sets the party",
         {E(0x0075, 3, 0, 1)},
         1,
         []
         {
             QEL_AddPoisonForPlayer(0, kPoison);
             // Marks each battle place with a magic command beforehand, so the check can see which
             // places the new party reset and which it left.
             for (BATTLEPLAYER& p : g_Battle.rgPlayer) p.action.ActionType = kBattleActionMagic;
         },
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->wMaxPartyMemberIndex, 1);
             // Role operands count from 1 and a 0 is skipped without leaving a gap: 3, 0, 1 gives
             // roles 2 and 0 in places 0 and 1.
             EXPECT_EQ(gpGlobals->rgParty[0].wPlayerRole, 2);
             EXPECT_EQ(gpGlobals->rgParty[1].wPlayerRole, 0);
             EXPECT_FALSE(QEL_IsPlayerPoisonedByKind(0, kPoison));
             // The new members' battle commands start as attacks; the empty place keeps its own.
             EXPECT_EQ(g_Battle.rgPlayer[0].action.ActionType, kBattleActionAttack);
             EXPECT_EQ(g_Battle.rgPlayer[1].action.ActionType, kBattleActionAttack);
             EXPECT_EQ(g_Battle.rgPlayer[2].action.ActionType, kBattleActionMagic);
         }},
        {"0x0079 jumps for a member's name",
         {E(0x0079, 0, kJumped)},
         1,
         []
         {
             // Only the last of the three members carries the name 0 that is asked for, so the
             // search has to go through the whole party.
             Roles().rgwName[2] = 0;
             Roles().rgwName[0] = Roles().rgwName[1] = 77;
         },
         [](WORD r) { EXPECT_EQ(r, kAtJump); }},
        {"0x0081 out of range fails and jumps",
         {E(0x0081, 3, 1, kJumped)},
         1,
         []
         {
             gpGlobals->viewport = QEL_XY(0, 0);
             gpGlobals->partyoffset = QEL_XY(160, 112);
             // 240 pixels to the right of the party, which is out of reach for a range operand of
             // 1.
             gpGlobals->g.lprgEventObject[2].x = 400;
         },
         [](WORD r)
         {
             EXPECT_EQ(r, kAtJump);
             EXPECT_FALSE(g_fScriptSuccess);
         }},
        {"0x0081 in front sets the trigger mode",
         {E(0x0081, 3, 1, kJumped)},
         1,
         []
         {
             gpGlobals->wPartyDirection = kDirEast;
             gpGlobals->viewport = QEL_XY(0, 0);
             gpGlobals->partyoffset = QEL_XY(160, 112);
             // One step east of (160, 112) is (176, 120), so the object stands exactly where the
             // party is facing.
             gpGlobals->g.lprgEventObject[2].x = 176;
             gpGlobals->g.lprgEventObject[2].y = 120;
         },
         [](WORD r)
         {
             EXPECT_EQ(r, Done(1));
             EXPECT_EQ(gpGlobals->g.lprgEventObject[2].wTriggerMode, 6);
         }},
        {"0x0083 near and far",
         {E(0x0083, 2, 1, kJumped), E(0x0083, 7, 1, kJumped)},
         1,
         [] { gpGlobals->g.lprgEventObject[1].x = 40; },
         [](WORD r) { EXPECT_EQ(r, kAtJump) << "object 7 is not in the scene"; }},
        {"0x0084 blocked in front fails and jumps",
         {E(0x0084, 2, 3, kJumped)},
         1,
         []
         {
             // A step south is (-16, 8). From (0, 0) it ends at x = -16, off the map, which the
             // obstacle test treats as blocked.
             gpGlobals->wPartyDirection = kDirSouth;
             gpGlobals->viewport = QEL_XY(0, 0);
             gpGlobals->partyoffset = QEL_XY(0, 0);
         },
         [](WORD r)
         {
             EXPECT_EQ(r, kAtJump);
             EXPECT_FALSE(g_fScriptSuccess);
         }},
        {"0x0084 puts the object in front of the party",
         {E(0x0084, 2, 3, kJumped)},
         1,
         []
         {
             // The map of scene 1, and a free place with the leader a step north-east of it.
             QEL_SetLoadFlags(kLoadScene);
             // The search below tests real map tiles, so the scene's map must be loaded before the
             // first obstacle test.
             QEL_LoadResources();
             gpGlobals->wPartyDirection = kDirSouth;
             gpGlobals->partyoffset = QEL_XY(160, 112);
             for (int y = 200; y < 2000; y += 8)
                 for (int x = 200; x < 2000; x += 16)
                     if (!QEL_CheckObstacle(QEL_XY(x, y), FALSE, 0))
                     {
                         // Puts the party at (x + 16, y - 8), so that one step south, (-16, +8),
                         // lands on the free place found. The offset is subtracted because the
                         // viewport is the party's position minus it.
                         gpGlobals->viewport = QEL_XY(x + 16 - 160, y - 8 - 112);
                         return;
                     }
             // FAIL returns from this lambda only: the failure is recorded, but Run() still starts
             // the script afterwards.
             FAIL() << "no free place on the map";
         },
         [](WORD r)
         {
             EXPECT_EQ(r, Done(1));
             const QEL_POS p = QEL_GetPartyPos();
             EXPECT_EQ(gpGlobals->g.lprgEventObject[1].x, QEL_X(p) - 16);
             EXPECT_EQ(gpGlobals->g.lprgEventObject[1].y, QEL_Y(p) + 8);
             EXPECT_EQ(gpGlobals->g.lprgEventObject[1].sState, 3);
         }},
        {"0x0090 patches an object word",
         {E(0x0090, 250, 99, 1)},
         1,
         [] {},
         [](WORD) { EXPECT_EQ(gpGlobals->g.rgObject[250].rgwData[3], 99); }},
        {"0x0094 and 0x0095 jump",
         {E(0x0094, 2, 4, 0), E(0x0095, 1, kJumped)},
         1,
         [] {},
         [](WORD r) { EXPECT_EQ(r, kAtJump); }},
        {"0x0098 follower at the fourth trail place",
         {E(0x0098, 12)},
         1,
         []
         {
             // The follower takes the place after the last member, index 3, and the fourth trail
             // point. Its screen x is 110 - 10 = 100, and its frame is the first of the direction
             // west, 1 * 3.
             gpGlobals->viewport = QEL_XY(10, 20);
             gpGlobals->rgTrail[3] = {110, 220, kDirWest};
         },
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->nFollower, 1);
             EXPECT_EQ(gpGlobals->rgParty[3].wPlayerRole, 12);
             EXPECT_EQ(gpGlobals->rgParty[3].x, 100);
             EXPECT_EQ(gpGlobals->rgParty[3].wFrame, 3);
         }},
        {"0x0099 sets another scene's map",
         {E(0x0099, 5, 9)},
         1,
         [] {},
         [](WORD) { EXPECT_EQ(gpGlobals->g.rgScene[4].wMapNum, 9); }},
        {"0x009A with a reversed range changes nothing",
         {E(0x009A, 5, 3, 7), E(0x009A, 2, 3, 9)},
         1,
         [] {},
         [](WORD)
         {
             // A first object above the last is an empty range and is not swapped round. In the
             // second instruction both ends, 2 and 3, belong to the range.
             EXPECT_EQ(gpGlobals->g.lprgEventObject[4].sState, 0);
             EXPECT_EQ(gpGlobals->g.lprgEventObject[1].sState, 9);
             EXPECT_EQ(gpGlobals->g.lprgEventObject[2].sState, 9);
         }},
        {"0x00A1 resets the trail",
         {E(0x00A1)},
         1,
         []
         {
             gpGlobals->viewport = QEL_XY(0, 0);
             gpGlobals->partyoffset = QEL_XY(160, 112);
             gpGlobals->rgParty[0].x = 160;
             gpGlobals->rgParty[0].y = 112;
         },
         [](WORD)
         {
             // The farthest trail point falls together with the leader's position, while the other
             // members are placed one row above the leader's 112.
             EXPECT_EQ(gpGlobals->rgTrail[4].x, 160);
             EXPECT_EQ(gpGlobals->rgParty[2].y, 111);
         }},
    };
    for (const OPCASE& c : cases) Run(c);
}

TEST_F(ScriptOps, RandomJumpAndViewScroll)
{
    Fresh();
    // 0x00A2 with 3 goes on at one of the next three entries, 2 to 4. Each of these stops with
    // resume-next, so the possible results are 3, 4 and 5.
    UseScript({E(0x00A2, 3), E(0x0001), E(0x0001), E(0x0001), E(0x0001)});
    bool seen[6] = {};
    // With an even draw, the chance that 60 runs miss one of the three results is about 3 *
    // (2/3)^60, less than one in a billion.
    for (int i = 0; i < 60; i++)
    {
        const WORD r = Trigger(1, 1);
        // Must come before the write to seen, as it keeps the index inside the array.
        ASSERT_TRUE(r >= 3 && r <= 5) << r;
        seen[r] = true;
    }
    EXPECT_TRUE(seen[3] && seen[4] && seen[5]);

    UseScript({E(0x007F, 2, 0, 10), E(0x0000)});
    gpGlobals->viewport = QEL_XY(100, 100);
    gpGlobals->partyoffset = QEL_XY(160, 112);
    const Uint32 t0 = GAMEFLOW_Now();
    Trigger(1, 1);
    // Ten frames of 2 pixels move the view by 20 and the offset by -20, so the sum stays 260. At
    // 100 ms a frame this takes the second checked below.
    EXPECT_EQ(gpGlobals->viewport, QEL_XY(120, 100));
    EXPECT_EQ(gpGlobals->partyoffset, QEL_XY(140, 112)) << "the party keeps its map place";
    EXPECT_GE(GAMEFLOW_Now() - t0, 1000u);
}

TEST_F(ScriptOps, Presentation)
{
    const OPCASE cases[] = {
        {"0x0036, 0x0045, 0x004A, 0x0053, 0x0071",
         {E(0x0036, 4), E(0x0045, 8), E(0x004A, 3), E(0x0054), E(0x0053),
          E(0x0071, 6, static_cast<WORD>(-1))},
         1,
         [] {},
         [](WORD)
         {
             EXPECT_EQ(gpGlobals->iCurPlayingRNG, 4);
             EXPECT_EQ(gpGlobals->wNumBattleMusic, 8);
             EXPECT_EQ(gpGlobals->wNumBattleField, 3);
             // The script runs 0x0054 before 0x0053, so the flag must end as the later of the two
             // leaves it.
             EXPECT_FALSE(gpGlobals->fNightPalette);
             EXPECT_EQ(gpGlobals->wScreenWave, 6);
             EXPECT_EQ(gpGlobals->sWaveProgression, -1);
         }},
        {"0x0043 music, 0x0077 stops it",
         {E(0x0043, 6), E(0x0077)},
         1,
         [] {},
         [](WORD) { EXPECT_EQ(gpGlobals->wNumMusic, 0); }},
        {"0x0043 music", {E(0x0043, 6)}, 1, [] {}, [](WORD) { EXPECT_EQ(gpGlobals->wNumMusic, 6); }},
        {"0x0050 asks for a fade-in, 0x008B only records the palette then",
         {E(0x0050, 1), E(0x008B, 2)},
         1,
         [] {},
         [](WORD)
         {
             // While a fade-in is pending, a palette change must not show at once: the number
             // becomes 2 and the flag stays set for the fade to come.
             EXPECT_TRUE(gpGlobals->fNeedToFadeIn);
             EXPECT_EQ(gpGlobals->wNumPalette, 2);
         }},
        {"0x0051 fades in",
         {E(0x0050, 1), E(0x0051, 0)},
         1,
         [] {},
         [](WORD) { EXPECT_FALSE(gpGlobals->fNeedToFadeIn); }},
        {"0x0093 fading out leaves a fade-in pending",
         {E(0x0093, 0xFFFE)},
         1,
         [] {},
         [](WORD) { EXPECT_TRUE(gpGlobals->fNeedToFadeIn); }},
        {"0x008C clears it",
         {E(0x0050, 1), E(0x008C, 5, 1, 1)},
         1,
         [] {},
         [](WORD) { EXPECT_FALSE(gpGlobals->fNeedToFadeIn); }},
        {"0x0076 blackens the screen",
         {E(0x0076)},
         1,
         [] { SDL_FillRect(gpScreen, nullptr, 9); },
         [](WORD) { EXPECT_EQ(static_cast<const BYTE*>(gpScreen->pixels)[1234], 0); }},
        {"0x0080 toggles night",
         {E(0x0080, 1)},
         1,
         [] {},
         [](WORD) { EXPECT_TRUE(gpGlobals->fNightPalette); }},
        {"no-ops, 0x00A6, 0x0035 and 0x0047 change no state",
         {E(0x0078), E(0x0096), E(0x00A4), E(0x00A5), E(0x00A6), E(0x0035, 0), E(0x0047, 1), E(0x009B),
          E(0x0073, 1)},
         1,
         [] {},
         [](WORD r) { EXPECT_EQ(r, Done(9)); }},
    };
    for (const OPCASE& c : cases) Run(c);

    Fresh();
    UseScript({E(0x0085, 5), E(0x0000)});
    const Uint32 t0 = GAMEFLOW_Now();
    Trigger(1, 1);
    // The operand counts units of 80 ms: 5 * 80 = 400. Only the lower bound is checked.
    EXPECT_GE(GAMEFLOW_Now() - t0, 400u);
}

// Starts the new game directly instead of through Fresh(), which would wipe the worn equipment and
// swap in the small tables, leaving no bonuses to check.
TEST_F(ScriptOps, NewGameEquipmentGivesItsBonuses)
{
    // The demo's hero wears a headband (+3) and a robe (+6); the heroine a robe and a dagger
    // (+10 attack, +5 dexterity).
    QEL_InitGameData(0);
    // Headband 3 plus robe 6 makes 9 on top of the base record. The last check finds the
    // headband's 3 alone in the head layer, so bonuses are kept apart by body part.
    EXPECT_EQ(QEL_GetPlayerDefense(0), Roles().rgwDefense[0] + 9);
    EXPECT_EQ(QEL_GetPlayerAttackStrength(1), Roles().rgwAttackStrength[1] + 10);
    EXPECT_EQ(QEL_GetPlayerDexterity(1), Roles().rgwDexterity[1] + 5);
    EXPECT_EQ(gpGlobals->rgEquipmentEffect[kBodyPartHead].rgwDefense[0], 3);
}

// The engine runs an audio thread: the dying child starts afresh instead of inheriting it.
class ScriptOpsDeath : public ScriptOps
{
protected:
    // The style has to be set before the first EXPECT_EXIT. With "threadsafe" the child runs the
    // test again from its start, so the set-up is repeated there too.
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ScriptOps::SetUp();
    }
};

TEST_F(ScriptOpsDeath, OperandsNamingNothingAreRefused)
{
    // The messages are regular expressions matched against the error output, hence the escaped
    // parentheses. Some name an operand after conversion: role operand 7 is reported as role 6,
    // and word operand 1 of 0x0090 as word 3.
    struct Case
    {
        SCRIPTENTRY e;
        WORD wTarget;
        const char* message;
    } cases[] = {
        {E(0x0013, 9, 1, 1), 1, "no event object 9 at    1"},
        {E(0x0014, 1), 0, "no event object 0 for the script"},
        {E(0x0017, 30, 1, 1), 1, "no equipment layer"},
        {E(0x0019, 75, 1), 1, "attribute 75 does not exist"},
        {E(0x001A, 1, 1, 7), 1, "role 6 does not exist"},
        {E(0x005F), 9, "target 9 is no player role"},
        {E(0x0057, 600), 1, "object 600 has no magic record"},
        {E(0x0090, 600, 1, 1), 1, "object 600 has no word 3"},
        {E(0x009A, 2, 9, 1), 1, "event objects of the range do not exist"},
        {E(0x0026, 99), 1, "store 99 does not exist at    1: \\(  26"},
        {E(0x0021, 1, 5), 1, "no battle is running at    1: \\(  21"},
    };
    for (const Case& c : cases)
    {
        Fresh();
        // The refused instruction is the first entry, which is why the messages that give a place
        // say entry 1. Nothing from the child's run reaches this process, so the loop can go on to
        // the next row.
        UseScript({c.e, E(0x0000)});
        EXPECT_EXIT(QEL_RunTriggerScript(1, c.wTarget), testing::ExitedWithCode(255), c.message) << c.message;
    }
}
} // namespace
