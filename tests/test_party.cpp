// Inventory, HP/MP, equipment layers and stat getters, poisons, statuses, magic and level-ups
// on a bare game state (no archives needed).
#include "data/party.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Gives each test a zeroed game state of its own, with a two-member party and four poison objects.
// Zero means an empty inventory, no poisons and HP 0, so a test that needs a living role must set
// its HP first.
class Party : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gpGlobals = static_cast<LPGLOBALVARS>(calloc(1, sizeof(GLOBALVARS)));
        // Roles 2 and 4 in the party at positions 0 and 1.
        gpGlobals->wMaxPartyMemberIndex = 1;
        // wMaxPartyMemberIndex is the last position, not a count: 1 means two members.
        gpGlobals->rgParty[0].wPlayerRole = 2;
        gpGlobals->rgParty[1].wPlayerRole = 4;
        // Poison objects 10 to 13 with levels 1, 5, 98, 99.
        const WORD levels[] = {1, 5, 98, 99};
        for (int i = 0; i < 4; i++)
        {
            gpGlobals->g.rgObject[10 + i].poison.wPoisonLevel = levels[i];
            gpGlobals->g.rgObject[10 + i].poison.wPlayerScript = static_cast<WORD>(500 + i);
        }
    }
    void TearDown() override
    {
        free(gpGlobals);
        gpGlobals = nullptr;
    }
    PLAYERROLES& Roles() { return gpGlobals->g.PlayerRoles; }
    // The second index is a position in the party, not a role: role 2 is member 0 and role 4 is
    // member 1.
    POISONSTATUS& Poison(int slot, int member) { return gpGlobals->rgPoisonStatus[slot][member]; }
};

TEST_F(Party, InventoryAddRemoveTable)
{
    struct Case
    {
        int held; // amount before (0: not held)
        int delta;
        BOOL result;
        int after;
    };
    // Amounts stop at 99, and a delta of 0 adds one. Taking more than is held empties the item but
    // returns FALSE, as 5 - 100 does, while 5 - 5 returns TRUE. The last row would overflow an int
    // if the delta were simply added to the 3 held.
    const Case cases[] = {
        {60, 50, TRUE, 99},  {0, 0, TRUE, 1},   {0, 150, TRUE, 99},
        {5, -100, FALSE, 0}, {5, -5, TRUE, 0},  {5, -2, TRUE, 3},
        {0, -1, FALSE, 0},   {99, 1, TRUE, 99}, {3, 0x7FFFFFFF, TRUE, 99},
    };
    for (const Case& c : cases)
    {
        // An emptied item keeps its slot, so the list is wiped between cases.
        memset(gpGlobals->rgInventory, 0, sizeof(gpGlobals->rgInventory));
        if (c.held > 0)
        {
            ASSERT_TRUE(QEL_AddItemToInventory(7, c.held));
        }
        EXPECT_EQ(QEL_AddItemToInventory(7, c.delta), c.result) << c.held << " " << c.delta;
        EXPECT_EQ(QEL_GetItemAmount(7), c.after) << c.held << " " << c.delta;
    }
    // Item 0 is refused, since 0 in wItem marks a free slot.
    EXPECT_FALSE(QEL_AddItemToInventory(0, 1));
}

TEST_F(Party, EmptiedSlotsStayUntilCompressed)
{
    QEL_AddItemToInventory(3, 2);
    QEL_AddItemToInventory(4, 5);
    QEL_AddItemToInventory(5, 1);
    EXPECT_FALSE(QEL_AddItemToInventory(4, -100));
    EXPECT_EQ(gpGlobals->rgInventory[1].wItem, 4); // still listed with 0
    // Marks the last entry as in use to show that compressing moves whole entries: item 5 takes
    // its mark along to slot 1, and slot 2 is left cleared.
    gpGlobals->rgInventory[2].nAmountInUse = 1;
    QEL_CompressInventory();
    EXPECT_EQ(gpGlobals->rgInventory[0].wItem, 3);
    EXPECT_EQ(gpGlobals->rgInventory[1].wItem, 5);
    EXPECT_EQ(gpGlobals->rgInventory[1].nAmountInUse, 1);
    EXPECT_EQ(gpGlobals->rgInventory[2].wItem, 0);
    EXPECT_EQ(gpGlobals->rgInventory[2].nAmountInUse, 0);
}

TEST_F(Party, FullInventoryRefusesNewItems)
{
    // Items 1 to MAX_INVENTORY fill the slots, so 256 is already held while 300 would need a new
    // one.
    for (int i = 0; i < MAX_INVENTORY; i++) ASSERT_TRUE(QEL_AddItemToInventory(static_cast<WORD>(i + 1), 1));
    EXPECT_FALSE(QEL_AddItemToInventory(300, 1));
    EXPECT_TRUE(QEL_AddItemToInventory(256, 1)); // a held one still stacks
    EXPECT_EQ(QEL_GetItemAmount(256), 2);
}

TEST_F(Party, HPMPClampAndKnockedOut)
{
    Roles().rgwHP[1] = 120;
    Roles().rgwMaxHP[1] = 200;
    Roles().rgwMP[1] = 10;
    Roles().rgwMaxMP[1] = 50;
    EXPECT_TRUE(QEL_IncreaseHPMP(1, 500, 100));
    EXPECT_EQ(Roles().rgwHP[1], 200);
    EXPECT_EQ(Roles().rgwMP[1], 50);
    EXPECT_TRUE(QEL_IncreaseHPMP(1, -500, -60));
    EXPECT_EQ(Roles().rgwHP[1], 0);
    EXPECT_EQ(Roles().rgwMP[1], 0);
    // With HP at 0 the role is knocked out: neither HP nor MP can be raised this way, and the call
    // returns FALSE.
    EXPECT_FALSE(QEL_IncreaseHPMP(1, 50, 50));
    EXPECT_EQ(Roles().rgwHP[1], 0);
    EXPECT_EQ(Roles().rgwMP[1], 0);
    EXPECT_FALSE(QEL_IncreaseHPMP(MAX_PLAYER_ROLES, 1, 1));
}

// Getters add equipment layers to the base value, each by its own rule. Attack is 100 + 20 + 5 =
// 125; dexterity leaves out the extra layer, 100 + 10 = 110; poison resistance, 60 + 30 + 30 =
// 120, stops at 100. The battle sprite is not a sum: the wear layer's 12 wins over the body
// layer's 11 and the base 7.
TEST_F(Party, StatGettersOverLayers)
{
    const WORD r = 3;
    Roles().rgwAttackStrength[r] = 100;
    Roles().rgwDexterity[r] = 100;
    Roles().rgwPoisonResistance[r] = 60;
    Roles().rgwElementalResistance[2][r] = 90;
    Roles().rgwSpriteNumInBattle[r] = 7;
    Roles().rgwAttackAll[r] = 1; // the base value does not count
    auto* layers = gpGlobals->rgEquipmentEffect;
    layers[kBodyPartHand].rgwAttackStrength[r] = 20;
    layers[kBodyPartExtra].rgwAttackStrength[r] = 5;
    layers[kBodyPartFeet].rgwDexterity[r] = 10;
    layers[kBodyPartExtra].rgwDexterity[r] = 50;
    layers[kBodyPartBody].rgwPoisonResistance[r] = 30;
    layers[kBodyPartExtra].rgwPoisonResistance[r] = 30;
    layers[kBodyPartHead].rgwElementalResistance[2][r] = 20;
    layers[kBodyPartBody].rgwSpriteNumInBattle[r] = 11;
    layers[kBodyPartWear].rgwSpriteNumInBattle[r] = 12;

    EXPECT_EQ(QEL_GetPlayerAttackStrength(r), 125);
    EXPECT_EQ(QEL_GetPlayerDexterity(r), 110);
    EXPECT_EQ(QEL_GetPlayerPoisonResistance(r), 100);
    EXPECT_EQ(QEL_GetPlayerElementalResistance(r, 2), 100);
    EXPECT_EQ(QEL_GetPlayerElementalResistance(r, 5), 0);
    EXPECT_EQ(QEL_GetPlayerBattleSprite(r), 12);
    EXPECT_EQ(QEL_GetPlayerBattleSprite(2), 0);
    EXPECT_FALSE(QEL_PlayerCanAttackAll(r));
    layers[kBodyPartExtra].rgwAttackAll[r] = 1;
    EXPECT_TRUE(QEL_PlayerCanAttackAll(r));

    // No equipment is worn in this state, so updating leaves the layers empty and the getters fall
    // back to the base values.
    QEL_UpdateEquipments();
    EXPECT_EQ(QEL_GetPlayerAttackStrength(r), 100);
    EXPECT_EQ(QEL_GetPlayerBattleSprite(r), 7);
}

TEST_F(Party, RemovingEquipmentEffects)
{
    // Taking off worn equipment drops the member's poisons of level 99 and keeps the rest, in
    // order; another layer leaves poisons alone.
    gpGlobals->rgEquipmentEffect[kBodyPartWear].rgwDefense[4] = 9;
    gpGlobals->rgEquipmentEffect[kBodyPartWear].rgwDefense[2] = 8;
    // Role 4 holds poisons of level 99, 5, 99 and 98 in slots 0 to 3. Removing the wear layer must
    // drop both entries of poison 13 and close the gaps, so 11 and 12 end in slots 0 and 1 with
    // their scripts.
    Poison(0, 1) = {13, 1};
    Poison(1, 1) = {11, 2};
    Poison(2, 1) = {13, 3};
    Poison(3, 1) = {12, 4};
    QEL_RemoveEquipmentEffect(4, kBodyPartHead);
    EXPECT_EQ(Poison(0, 1).wPoisonID, 13);
    QEL_RemoveEquipmentEffect(4, kBodyPartWear);
    EXPECT_EQ(gpGlobals->rgEquipmentEffect[kBodyPartWear].rgwDefense[4], 0);
    EXPECT_EQ(gpGlobals->rgEquipmentEffect[kBodyPartWear].rgwDefense[2], 8);
    EXPECT_EQ(Poison(0, 1).wPoisonID, 11);
    EXPECT_EQ(Poison(1, 1).wPoisonID, 12);
    EXPECT_EQ(Poison(1, 1).wPoisonScript, 4);
    EXPECT_EQ(Poison(2, 1).wPoisonID, 0);

    // Removing the hand layer also ends the dual attack status, however many rounds are left.
    gpGlobals->rgPlayerStatus[4][kStatusDualAttack] = 3;
    QEL_RemoveEquipmentEffect(4, kBodyPartHand);
    EXPECT_EQ(gpGlobals->rgPlayerStatus[4][kStatusDualAttack], 0);
    QEL_RemoveEquipmentEffect(4, 7); // not a layer
}

TEST_F(Party, PoisonsByKindAndLevel)
{
    QEL_AddPoisonForPlayer(4, 11);
    // A poison already held is not added again, so the three kinds take slots 0 to 2 and slot 3
    // stays free.
    QEL_AddPoisonForPlayer(4, 11);
    QEL_AddPoisonForPlayer(4, 12);
    QEL_AddPoisonForPlayer(4, 13);
    EXPECT_EQ(Poison(0, 1).wPoisonID, 11);
    EXPECT_EQ(Poison(0, 1).wPoisonScript, 501);
    EXPECT_EQ(Poison(1, 1).wPoisonID, 12);
    EXPECT_EQ(Poison(3, 1).wPoisonID, 0);
    QEL_AddPoisonForPlayer(1, 11); // not in the party
    for (int m : {0, 2}) EXPECT_EQ(Poison(0, m).wPoisonID, 0);

    struct Query
    {
        WORD wMinLevel;
        BOOL result;
    };
    // Levels held 5, 98, 99: 99 never counts as a poison by level.
    for (const Query& q : {Query{1, TRUE}, Query{98, TRUE}, Query{99, FALSE}})
        EXPECT_EQ(QEL_IsPlayerPoisonedByLevel(4, q.wMinLevel), q.result) << q.wMinLevel;
    // Asking by kind still finds poison 13, though its level of 99 hides it from the query by
    // level.
    EXPECT_TRUE(QEL_IsPlayerPoisonedByKind(4, 13));
    EXPECT_FALSE(QEL_IsPlayerPoisonedByKind(2, 13));

    // Cures levels up to and including 98: poisons 11 and 12 go, and 13 stays where it was, in
    // slot 2, with two holes before it.
    QEL_CurePoisonByLevel(4, 98);
    EXPECT_FALSE(QEL_IsPlayerPoisonedByKind(4, 11));
    EXPECT_FALSE(QEL_IsPlayerPoisonedByKind(4, 12));
    EXPECT_TRUE(QEL_IsPlayerPoisonedByKind(4, 13));
    QEL_AddPoisonForPlayer(4, 10); // fills the first hole, no compaction
    EXPECT_EQ(Poison(0, 1).wPoisonID, 10);
    EXPECT_EQ(Poison(2, 1).wPoisonID, 13);
    QEL_CurePoisonByKind(4, 13);
    EXPECT_FALSE(QEL_IsPlayerPoisonedByKind(4, 13));
    EXPECT_EQ(Poison(2, 1).wPoisonScript, 0);

    // A poison number past the object table has no level and no script.
    QEL_AddPoisonForPlayer(2, 0xFFFF);
    EXPECT_EQ(Poison(0, 0).wPoisonScript, 0);
    EXPECT_FALSE(QEL_IsPlayerPoisonedByLevel(2, 1));
}

TEST_F(Party, PoisonColumnFull)
{
    // Each slot of role 2's column is taken, so the new poison is dropped.
    for (int s = 0; s < MAX_POISONS; s++) Poison(s, 0) = {static_cast<WORD>(100 + s), 0};
    QEL_AddPoisonForPlayer(2, 11);
    EXPECT_FALSE(QEL_IsPlayerPoisonedByKind(2, 11));
}

TEST_F(Party, MagicList)
{
    EXPECT_TRUE(QEL_AddMagic(0, 40));
    EXPECT_FALSE(QEL_AddMagic(0, 40));
    EXPECT_TRUE(QEL_AddMagic(0, 41));
    // Removal leaves a hole in slot 0 and does not shift magic 41; the next new magic then takes
    // that hole.
    QEL_RemoveMagic(0, 40);
    EXPECT_EQ(Roles().rgwMagic[0][0], 0);
    EXPECT_EQ(Roles().rgwMagic[1][0], 41);
    EXPECT_TRUE(QEL_AddMagic(0, 42));
    EXPECT_EQ(Roles().rgwMagic[0][0], 42);
    for (int i = 2; i < MAX_PLAYER_MAGICS; i++) ASSERT_TRUE(QEL_AddMagic(0, static_cast<WORD>(100 + i)));
    EXPECT_FALSE(QEL_AddMagic(0, 300));
    EXPECT_EQ(Roles().rgwMagic[0][1], 0); // another role untouched
}

TEST_F(Party, StatusRules)
{
    struct Case
    {
        const char* name;
        bool alive;
        WORD status, before, rounds;
        WORD otherStatus, otherBefore; // a second status set first
        WORD after, otherAfter;
    };
    // kStatusAll is not a status that can be set, so it can stand for no second status.
    constexpr WORD none = kStatusAll;
    // Confusion already running keeps its 2 rounds, bravery takes the larger number, 5 over 2 but
    // 6 over 5, and puppet works only on a role with 0 HP. Without HOLTRA_CLASSIC_BATTLE haste and
    // slow cancel each other, leaving both at 0, except that a haste of 1000 stays and blocks
    // slow.
    const Case cases[] = {
        {"confuse living", true, kStatusConfused, 0, 3, none, 0, 3, 0},
        {"confuse not prolonged", true, kStatusConfused, 2, 5, none, 0, 2, 0},
        {"sleep knocked out", false, kStatusSleep, 0, 3, none, 0, 0, 0},
        {"puppet living", true, kStatusPuppet, 0, 3, none, 0, 0, 0},
        {"puppet knocked out", false, kStatusPuppet, 2, 5, none, 0, 5, 0},
        {"bravery raised", true, kStatusBravery, 2, 5, none, 0, 5, 0},
        {"bravery not lowered", true, kStatusBravery, 6, 5, none, 0, 6, 0},
        {"protect knocked out", false, kStatusProtect, 0, 5, none, 0, 0, 0},
#if HOLTRA_CLASSIC_BATTLE
        {"paralysis beside haste", true, kStatusParalyzed, 0, 3, kStatusHaste, 4, 3, 4},
        {"haste beside paralysis", true, kStatusHaste, 0, 3, kStatusParalyzed, 4, 3, 4},
#else
        {"slow cancels haste", true, kStatusSlow, 0, 3, kStatusHaste, 4, 0, 0},
        {"permanent haste blocks slow", true, kStatusSlow, 0, 3, kStatusHaste, 1000, 0, 1000},
        {"haste cancels slow", true, kStatusHaste, 0, 3, kStatusSlow, 4, 0, 0},
        {"haste alone", true, kStatusHaste, 0, 3, none, 0, 3, 0},
#endif
    };
    for (const Case& c : cases)
    {
        memset(gpGlobals->rgPlayerStatus, 0, sizeof(gpGlobals->rgPlayerStatus));
        Roles().rgwHP[5] = c.alive ? 10 : 0;
        gpGlobals->rgPlayerStatus[5][c.status] = c.before;
        if (c.otherStatus != none) gpGlobals->rgPlayerStatus[5][c.otherStatus] = c.otherBefore;
        QEL_SetPlayerStatus(5, c.status, c.rounds);
        EXPECT_EQ(gpGlobals->rgPlayerStatus[5][c.status], c.after) << c.name;
        if (c.otherStatus != none)
        {
            EXPECT_EQ(gpGlobals->rgPlayerStatus[5][c.otherStatus], c.otherAfter) << c.name;
        }
    }
}

TEST_F(Party, StatusOutOfRangeIsIgnored)
{
    // The role is alive, so a refusal here comes from the range of the arguments and not from the
    // HP.
    Roles().rgwHP[0] = 10;
    QEL_SetPlayerStatus(0, kStatusAll, 3);
    QEL_SetPlayerStatus(MAX_PLAYER_ROLES, kStatusSleep, 3);
    QEL_RemovePlayerStatus(0, 0xFFFF);
    for (const auto& role : gpGlobals->rgPlayerStatus)
        for (WORD w : role) EXPECT_EQ(w, 0);
}

TEST_F(Party, PermanentStatusesSurviveRemoval)
{
    // A status becomes permanent at 1000 rounds: 999 can still be removed, but 1000 survives its
    // own removal and 2000 survives the call that clears all roles.
    gpGlobals->rgPlayerStatus[0][kStatusSilence] = 1000;
    gpGlobals->rgPlayerStatus[0][kStatusSleep] = 999;
    gpGlobals->rgPlayerStatus[5][kStatusProtect] = 2000;
    QEL_RemovePlayerStatus(0, kStatusSilence);
    QEL_RemovePlayerStatus(0, kStatusSleep);
    EXPECT_EQ(gpGlobals->rgPlayerStatus[0][kStatusSilence], 1000);
    EXPECT_EQ(gpGlobals->rgPlayerStatus[0][kStatusSleep], 0);
    gpGlobals->rgPlayerStatus[3][kStatusConfused] = 4;
    QEL_ClearAllPlayerStatus();
    EXPECT_EQ(gpGlobals->rgPlayerStatus[3][kStatusConfused], 0);
    EXPECT_EQ(gpGlobals->rgPlayerStatus[5][kStatusProtect], 2000);
}

TEST_F(Party, LevelUpCaps)
{
    // At 98, three levels reach only 99 but still give three rounds of increases.
    Roles().rgwLevel[1] = 98;
    Roles().rgwMaxHP[1] = 100;
    Roles().rgwFleeRate[1] = 10;
    gpGlobals->Exp.rgPrimaryExp[1].wExp = 55;
    // The bounds allow 10 to 18 max HP a round, 130 to 154 after three, and the flee rate gains 2
    // a round, 10 + 3 * 2 = 16. The rounds follow the levels asked for, not the one level gained.
    QEL_PlayerLevelUp(1, 3);
    EXPECT_EQ(Roles().rgwLevel[1], 99);
    EXPECT_GE(Roles().rgwMaxHP[1], 130);
    EXPECT_LE(Roles().rgwMaxHP[1], 154);
    EXPECT_EQ(Roles().rgwFleeRate[1], 16);
    EXPECT_EQ(gpGlobals->Exp.rgPrimaryExp[1].wExp, 0);
    EXPECT_EQ(gpGlobals->Exp.rgPrimaryExp[1].wLevel, 99);

    // Stats stop at 999, also for a level-up of 0 levels; many levels do not wrap around.
    Roles().rgwMaxMP[2] = 1500;
    Roles().rgwDefense[2] = 990;
    QEL_PlayerLevelUp(2, 0);
    EXPECT_EQ(Roles().rgwMaxMP[2], 999);
    EXPECT_EQ(Roles().rgwDefense[2], 990);
    // 60000 rounds of even 2 points would exceed 65535, the most a WORD holds, so the limit of 999
    // must apply before a total can wrap.
    QEL_PlayerLevelUp(2, 60000);
    EXPECT_EQ(Roles().rgwLevel[2], 99);
    for (WORD w :
         {Roles().rgwMaxHP[2], Roles().rgwMaxMP[2], Roles().rgwAttackStrength[2], Roles().rgwMagicStrength[2],
          Roles().rgwDefense[2], Roles().rgwDexterity[2], Roles().rgwFleeRate[2]})
        EXPECT_EQ(w, 999);
}
} // namespace
