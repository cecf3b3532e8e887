/*
 * Applies the party rules to the shared state in gpGlobals: inventory, HP and MP, equipment
 * effects, poisons, magics, statuses and level-ups. Most functions index the role tables by role
 * number, but poisons are stored by party position, so the poison functions first translate the
 * role with QEL_PartyIndex and do nothing for a role outside the party. Equipment leaves the base
 * stats alone: its effects sit in separate layers that the getters combine with the base value on
 * each read. The global record must exist before any call.
 */
#include "data/party.h"

#include "core/util.h"
#include "scene/script.h"

#include <algorithm>

static bool QEL_ValidRole(WORD wPlayerRole)
{
    return wPlayerRole < MAX_PLAYER_ROLES;
}

// The role's word in one PLAYERROLES record viewed as 75 arrays of six.
static WORD& QEL_RoleWord(PLAYERROLES& pr, size_t iArray, WORD wPlayerRole)
{
    // Works because the record consists of WORDs only, with no padding. Array 6 (rgwLevel) for
    // role 2 is word 6 * 6 + 2 = 38. Callers check the role first, as nothing is checked here.
    return reinterpret_cast<LPWORD>(&pr)[iArray * MAX_PLAYER_ROLES + wPlayerRole];
}

static constexpr size_t kRoleArrays = sizeof(PLAYERROLES) / sizeof(PLAYERS);
static_assert(kRoleArrays == 75);

// Party position of a role, or -1 when the role is not a party member.
static int QEL_PartyIndex(WORD wPlayerRole)
{
    // The field holds the last index, not a count, so 0 still means one member. The clamp keeps
    // the scan inside rgParty.
    const int last = std::min<int>(gpGlobals->wMaxPartyMemberIndex, MAX_PARTY_ENTRIES - 1);
    for (int i = 0; i <= last; i++)
        if (gpGlobals->rgParty[i].wPlayerRole == wPlayerRole) return i;
    return -1;
}

// Strength of a poison; a number past the object table has none.
static WORD QEL_PoisonLevel(WORD wPoisonID)
{
    return wPoisonID < MAX_OBJECTS ? gpGlobals->g.rgObject[wPoisonID].poison.wPoisonLevel : 0;
}

BOOL QEL_AddItemToInventory(WORD wObjectID, INT iNum)
{
    // Item 0 marks the end of the list, so it can't be stored as an item.
    if (wObjectID == 0) return FALSE;
    if (iNum == 0) iNum = 1;

    INVENTORY* inv = gpGlobals->rgInventory;
    // Stops at the item's own slot or at the first free one, whichever comes first; i equals
    // MAX_INVENTORY when the list is full and lacks the item.
    int i = 0;
    while (i < MAX_INVENTORY && inv[i].wItem != 0 && inv[i].wItem != wObjectID) i++;

    if (i < MAX_INVENTORY && inv[i].wItem == wObjectID)
    {
        if (iNum > 0)
        {
            // The inner limit keeps the INT sum from overflowing for a huge iNum; the outer one
            // applies the stack limit.
            inv[i].nAmount =
                static_cast<USHORT>(std::min<INT>(inv[i].nAmount + std::min(iNum, 0xFFFF), MAX_ITEM_AMOUNT));
            return TRUE;
        }
        // Widened before negating, since the lowest INT has no positive counterpart. Taking 5 from
        // a stack of 3 empties it and returns FALSE.
        if (static_cast<long long>(-static_cast<long long>(iNum)) > inv[i].nAmount)
        {
            inv[i].nAmount = 0;
            return FALSE;
        }
        // A stack that reaches 0 keeps its item number, so the list has no hole before
        // QEL_CompressInventory drops the slot.
        inv[i].nAmount = static_cast<USHORT>(inv[i].nAmount + iNum);
        return TRUE;
    }

    if (iNum < 0 || i >= MAX_INVENTORY) return FALSE;
    inv[i].wItem = wObjectID;
    inv[i].nAmount = static_cast<USHORT>(std::min(iNum, MAX_ITEM_AMOUNT));
    return TRUE;
}

INT QEL_GetItemAmount(WORD wItem)
{
    for (const INVENTORY& slot : gpGlobals->rgInventory)
    {
        // The first empty slot ends the list; anything behind it is not counted.
        if (slot.wItem == 0) break;
        if (slot.wItem == wItem) return slot.nAmount;
    }
    return 0;
}

void QEL_CompressInventory()
{
    INVENTORY* inv = gpGlobals->rgInventory;
    // Compacts in place and keeps the order: kept never passes i, so no unread slot is
    // overwritten. Amounts 5, 0, 2 become 5, 2 and the tail is cleared.
    int kept = 0;
    for (int i = 0; i < MAX_INVENTORY && inv[i].wItem != 0; i++)
        if (inv[i].nAmount > 0) inv[kept++] = inv[i];
    for (int i = kept; i < MAX_INVENTORY; i++) inv[i] = INVENTORY{};
}

// Adds a signed change in 16-bit arithmetic: a result negative as SHORT becomes 0, one above
// the maximum the maximum.
static WORD QEL_ChangeWithin(WORD wValue, SHORT sDelta, WORD wMax)
{
    // 30 with a change of -50 wraps to 65516, which is -20 as SHORT and so gives 0. 90 with +30
    // and a maximum of 100 gives 100.
    const WORD w = static_cast<WORD>(wValue + sDelta);
    if (static_cast<SHORT>(w) < 0) return 0;
    return std::min(w, wMax);
}

BOOL QEL_IncreaseHPMP(WORD wPlayerRole, SHORT sHP, SHORT sMP)
{
    if (!QEL_ValidRole(wPlayerRole)) return FALSE;
    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    // A role with 0 HP gets neither HP nor MP here, so reviving has to set HP some other way. TRUE
    // only says that the role was alive, not that a value changed.
    if (pr.rgwHP[wPlayerRole] == 0) return FALSE;
    pr.rgwHP[wPlayerRole] = QEL_ChangeWithin(pr.rgwHP[wPlayerRole], sHP, pr.rgwMaxHP[wPlayerRole]);
    pr.rgwMP[wPlayerRole] = QEL_ChangeWithin(pr.rgwMP[wPlayerRole], sMP, pr.rgwMaxMP[wPlayerRole]);
    return TRUE;
}

void QEL_UpdateEquipments()
{
    // Emptied first so that effects of equipment no longer worn disappear.
    memset(gpGlobals->rgEquipmentEffect, 0, sizeof(gpGlobals->rgEquipmentEffect));
    // The equip scripts refill the layers; each keeps the entry it returns, like any script.
    for (WORD role = 0; role < MAX_PLAYER_ROLES; role++)
        for (int part = 0; part < MAX_PLAYER_EQUIPMENTS; part++)
        {
            const WORD item = gpGlobals->g.PlayerRoles.rgwEquipment[part][role];
            if (item == 0 || item >= MAX_OBJECTS) continue;
            // The reference writes the returned entry into the item's object record, which all
            // roles share: the next wearer of the same item starts from that entry.
            WORD& script = gpGlobals->g.rgObject[item].item.wScriptOnEquip;
            if (script != 0) script = QEL_RunTriggerScript(script, role);
        }
}

void QEL_RemoveEquipmentEffect(WORD wPlayerRole, WORD wEquipPart)
{
    // The limit is the number of layers, 7, not the 6 equipment parts, so layer 6 can be cleared
    // too.
    if (!QEL_ValidRole(wPlayerRole) || wEquipPart >= NUM_EQUIPMENT_EFFECT_LAYERS) return;
    PLAYERROLES& layer = gpGlobals->rgEquipmentEffect[wEquipPart];
    // Only this role's column is zeroed, across all 75 arrays; the other roles' effects in the
    // layer stay.
    for (size_t a = 0; a < kRoleArrays; a++) QEL_RoleWord(layer, a, wPlayerRole) = 0;

    // Zeroed directly because QEL_RemovePlayerStatus would leave a permanent value standing.
    if (wEquipPart == kBodyPartHand) gpGlobals->rgPlayerStatus[wPlayerRole][kStatusDualAttack] = 0;

    // Poisons of EQUIPMENT_POISON_LEVEL and above are tied to the worn item and go with it.
    if (wEquipPart == kBodyPartWear)
    {
        const int i = QEL_PartyIndex(wPlayerRole);
        if (i < 0) return;
        auto& col = gpGlobals->rgPoisonStatus;
        int kept = 0;
        for (int s = 0; s < MAX_POISONS && col[s][i].wPoisonID != 0; s++)
            if (QEL_PoisonLevel(col[s][i].wPoisonID) < EQUIPMENT_POISON_LEVEL) col[kept++][i] = col[s][i];
        for (int s = kept; s < MAX_POISONS; s++) col[s][i] = POISONSTATUS{};
    }
}

void QEL_AddPoisonForPlayer(WORD wPlayerRole, WORD wPoisonID)
{
    const int i = QEL_PartyIndex(wPlayerRole);
    if (i < 0) return;
    auto& col = gpGlobals->rgPoisonStatus;
    for (int s = 0; s < MAX_POISONS; s++)
    {
        // Meeting the same poison again leaves its slot untouched, so its script entry is not set
        // back to the start.
        if (col[s][i].wPoisonID == wPoisonID) return;
        if (col[s][i].wPoisonID == 0)
        {
            col[s][i].wPoisonID = wPoisonID;
            // The entry is copied into the slot, so each party position holds its own. A number
            // past the object table gets no script.
            col[s][i].wPoisonScript =
                wPoisonID < MAX_OBJECTS ? gpGlobals->g.rgObject[wPoisonID].poison.wPlayerScript : 0;
            return;
        }
    }
}

void QEL_CurePoisonByKind(WORD wPlayerRole, WORD wPoisonID)
{
    const int i = QEL_PartyIndex(wPlayerRole);
    if (i < 0) return;
    // Matching slots are cleared in place; the others keep their positions.
    for (int s = 0; s < MAX_POISONS; s++)
        if (gpGlobals->rgPoisonStatus[s][i].wPoisonID == wPoisonID)
            gpGlobals->rgPoisonStatus[s][i] = POISONSTATUS{};
}

void QEL_CurePoisonByLevel(WORD wPlayerRole, WORD wMaxLevel)
{
    const int i = QEL_PartyIndex(wPlayerRole);
    if (i < 0) return;
    for (int s = 0; s < MAX_POISONS; s++)
    {
        POISONSTATUS& p = gpGlobals->rgPoisonStatus[s][i];
        // The limit is inclusive. A poison number past the object table counts as level 0, so it
        // is cured at every limit.
        if (QEL_PoisonLevel(p.wPoisonID) <= wMaxLevel) p = POISONSTATUS{};
    }
}

BOOL QEL_IsPlayerPoisonedByLevel(WORD wPlayerRole, WORD wMinLevel)
{
    const int i = QEL_PartyIndex(wPlayerRole);
    if (i < 0) return FALSE;
    for (int s = 0; s < MAX_POISONS; s++)
    {
        const WORD level = QEL_PoisonLevel(gpGlobals->rgPoisonStatus[s][i].wPoisonID);
        // The upper bound leaves out poisons that come from equipment, so they don't make a role
        // count as poisoned.
        if (level >= wMinLevel && level < EQUIPMENT_POISON_LEVEL) return TRUE;
    }
    return FALSE;
}

BOOL QEL_IsPlayerPoisonedByKind(WORD wPlayerRole, WORD wPoisonID)
{
    const int i = QEL_PartyIndex(wPlayerRole);
    if (i < 0) return FALSE;
    for (int s = 0; s < MAX_POISONS; s++)
        if (gpGlobals->rgPoisonStatus[s][i].wPoisonID == wPoisonID) return TRUE;
    return FALSE;
}

// Base value plus the layers [0, nLayers), 16-bit wrap-around.
static WORD QEL_StatSum(const PLAYERS PLAYERROLES::*field, WORD wPlayerRole, int nLayers)
{
    // The member pointer picks the stat, so one routine serves all plain sums. Wrap-around lets a
    // layer hold a penalty: base 50 plus 65531 (-5) gives 45.
    if (!QEL_ValidRole(wPlayerRole)) return 0;
    WORD w = (gpGlobals->g.PlayerRoles.*field)[wPlayerRole];
    for (int k = 0; k < nLayers; k++)
        w = static_cast<WORD>(w + (gpGlobals->rgEquipmentEffect[k].*field)[wPlayerRole]);
    return w;
}

WORD QEL_GetPlayerAttackStrength(WORD r)
{
    return QEL_StatSum(&PLAYERROLES::rgwAttackStrength, r, NUM_EQUIPMENT_EFFECT_LAYERS);
}
WORD QEL_GetPlayerMagicStrength(WORD r)
{
    return QEL_StatSum(&PLAYERROLES::rgwMagicStrength, r, NUM_EQUIPMENT_EFFECT_LAYERS);
}
WORD QEL_GetPlayerDefense(WORD r)
{
    return QEL_StatSum(&PLAYERROLES::rgwDefense, r, NUM_EQUIPMENT_EFFECT_LAYERS);
}
WORD QEL_GetPlayerDexterity(WORD r)
{
    return QEL_StatSum(&PLAYERROLES::rgwDexterity, r, kBodyPartExtra); // layer 6 does not count
}
WORD QEL_GetPlayerFleeRate(WORD r)
{
    return QEL_StatSum(&PLAYERROLES::rgwFleeRate, r, NUM_EQUIPMENT_EFFECT_LAYERS);
}
WORD QEL_GetPlayerPoisonResistance(WORD r)
{
    // The cap applies to the total, not to the single layers.
    return std::min<WORD>(QEL_StatSum(&PLAYERROLES::rgwPoisonResistance, r, NUM_EQUIPMENT_EFFECT_LAYERS),
                          MAX_RESISTANCE);
}

WORD QEL_GetPlayerElementalResistance(WORD r, INT iAttrib)
{
    if (!QEL_ValidRole(r) || iAttrib < 0 || iAttrib >= NUM_MAGIC_ELEMENTAL) return 0;
    // Repeats the sum of QEL_StatSum because this field has a second dimension, which its member
    // pointer type can't address.
    WORD w = gpGlobals->g.PlayerRoles.rgwElementalResistance[iAttrib][r];
    for (const PLAYERROLES& layer : gpGlobals->rgEquipmentEffect)
        w = static_cast<WORD>(w + layer.rgwElementalResistance[iAttrib][r]);
    return std::min<WORD>(w, MAX_RESISTANCE);
}

// The base value replaced by every non-zero layer value in layer order (the last one wins).
static WORD QEL_StatOverride(const PLAYERS PLAYERROLES::*field, WORD wPlayerRole)
{
    if (!QEL_ValidRole(wPlayerRole)) return 0;
    // Base 3 with layers 0, 0, 0, 7, 0, 9, 0 gives 9. Zero means "no override", so a layer can't
    // force the value to 0.
    WORD w = (gpGlobals->g.PlayerRoles.*field)[wPlayerRole];
    for (const PLAYERROLES& layer : gpGlobals->rgEquipmentEffect)
        if ((layer.*field)[wPlayerRole] != 0) w = (layer.*field)[wPlayerRole];
    return w;
}

WORD QEL_GetPlayerBattleSprite(WORD r)
{
    return QEL_StatOverride(&PLAYERROLES::rgwSpriteNumInBattle, r);
}
WORD QEL_GetPlayerCooperativeMagic(WORD r)
{
    return QEL_StatOverride(&PLAYERROLES::rgwCooperativeMagic, r);
}

BOOL QEL_PlayerCanAttackAll(WORD r)
{
    if (!QEL_ValidRole(r)) return FALSE;
    // Only the layers decide; the base record's rgwAttackAll is not consulted.
    for (const PLAYERROLES& layer : gpGlobals->rgEquipmentEffect)
        if (layer.rgwAttackAll[r] != 0) return TRUE;
    return FALSE;
}

BOOL QEL_AddMagic(WORD wPlayerRole, WORD wMagic)
{
    if (!QEL_ValidRole(wPlayerRole)) return FALSE;
    auto& m = gpGlobals->g.PlayerRoles.rgwMagic;
    // All slots are searched before one is filled, because QEL_RemoveMagic leaves gaps and a free
    // slot may come before the one that already holds the magic.
    for (int i = 0; i < MAX_PLAYER_MAGICS; i++)
        if (m[i][wPlayerRole] == wMagic) return FALSE;
    for (int i = 0; i < MAX_PLAYER_MAGICS; i++)
        if (m[i][wPlayerRole] == 0)
        {
            m[i][wPlayerRole] = wMagic;
            return TRUE;
        }
    return FALSE;
}

void QEL_RemoveMagic(WORD wPlayerRole, WORD wMagic)
{
    if (!QEL_ValidRole(wPlayerRole)) return;
    auto& m = gpGlobals->g.PlayerRoles.rgwMagic;
    for (int i = 0; i < MAX_PLAYER_MAGICS; i++)
        if (m[i][wPlayerRole] == wMagic)
        {
            // The gap stays, so the other magics keep their slots. One match is enough, as
            // QEL_AddMagic adds no duplicates.
            m[i][wPlayerRole] = 0;
            return;
        }
}

void QEL_SetPlayerStatus(WORD wPlayerRole, WORD wStatusID, WORD wNumRound)
{
    // Statuses come from script operands: an unknown one is ignored rather than trusted.
    if (!QEL_ValidRole(wPlayerRole) || wStatusID >= kStatusAll) return;
    WORD* st = gpGlobals->rgPlayerStatus[wPlayerRole];
    const bool fAlive = gpGlobals->g.PlayerRoles.rgwHP[wPlayerRole] != 0;

#if !HOLTRA_CLASSIC_BATTLE
    // Slow and haste cancel each other instead of stacking.
    if (wStatusID == kStatusSlow || wStatusID == kStatusHaste)
    {
        const WORD other = wStatusID == kStatusSlow ? kStatusHaste : kStatusSlow;
        if (st[other] != 0)
        {
            // The new status only uses up its opposite and is not set itself: slow for 5 rounds on
            // a role with 3 rounds of haste leaves neither. A permanent opposite stays and blocks
            // the new one.
            if (st[other] < PERMANENT_STATUS) st[other] = 0;
            return;
        }
    }
#endif

    switch (wStatusID)
    {
        case kStatusConfused:
        // Value 1 is also kStatusParalyzed, so this case covers both meanings.
        case kStatusSlow:
        case kStatusSleep:
        case kStatusSilence:
            // A running status is not prolonged.
            if (fAlive && st[wStatusID] == 0) st[wStatusID] = wNumRound;
            break;
        case kStatusPuppet:
            // The one status that needs a role with 0 HP; the others need a living one.
            if (!fAlive && st[wStatusID] < wNumRound) st[wStatusID] = wNumRound;
            break;
        default: // bravery, protect, haste, dual attack
            // The longer duration wins: with 3 rounds left, 5 replaces them and 2 changes nothing.
            if (fAlive && st[wStatusID] < wNumRound) st[wStatusID] = wNumRound;
            break;
    }
}

void QEL_RemovePlayerStatus(WORD wPlayerRole, WORD wStatusID)
{
    if (!QEL_ValidRole(wPlayerRole) || wStatusID >= kStatusAll) return;
    WORD& w = gpGlobals->rgPlayerStatus[wPlayerRole][wStatusID];
    // Values from PERMANENT_STATUS up are not round counts and survive, here and in
    // QEL_ClearAllPlayerStatus.
    if (w < PERMANENT_STATUS) w = 0;
}

void QEL_ClearAllPlayerStatus()
{
    for (auto& role : gpGlobals->rgPlayerStatus)
        for (WORD& w : role)
            if (w < PERMANENT_STATUS) w = 0;
}

void QEL_PlayerLevelUp(WORD wPlayerRole, WORD wNumLevel)
{
    if (!QEL_ValidRole(wPlayerRole)) return;
    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    const WORD r = wPlayerRole;
    // The sum is formed as INT, so it can't wrap before the cap applies.
    pr.rgwLevel[r] = static_cast<WORD>(std::min<INT>(pr.rgwLevel[r] + wNumLevel, MAX_PLAYER_LEVEL));

    // Saturating, so that many levels at once cannot wrap a stat below the cap.
    auto add = [](WORD& w, INT n) { w = static_cast<WORD>(std::min<INT>(w + n, 0xFFFF)); };
    for (int n = 0; n < wNumLevel; n++)
    {
        // Only the maxima grow; current HP and MP stay as they are.
        add(pr.rgwMaxHP[r], 10 + RandomLong(0, 8));
        add(pr.rgwMaxMP[r], 8 + RandomLong(0, 6));
        add(pr.rgwAttackStrength[r], 4 + RandomLong(0, 1));
        add(pr.rgwMagicStrength[r], 4 + RandomLong(0, 1));
        add(pr.rgwDefense[r], 2 + RandomLong(0, 1));
        add(pr.rgwDexterity[r], 2 + RandomLong(0, 1));
        add(pr.rgwFleeRate[r], 2);
    }
    // Capping once after the loop is enough because the additions saturate. It also lowers a stat
    // that was above the cap before the call.
    for (PLAYERS* a : {&pr.rgwMaxHP, &pr.rgwMaxMP, &pr.rgwAttackStrength, &pr.rgwMagicStrength,
                       &pr.rgwDefense, &pr.rgwDexterity, &pr.rgwFleeRate})
        (*a)[r] = std::min<WORD>((*a)[r], MAX_PLAYER_STAT);

    // The primary track restarts at 0 and follows the new level; the other experience tracks are
    // left alone.
    gpGlobals->Exp.rgPrimaryExp[r].wExp = 0;
    gpGlobals->Exp.rgPrimaryExp[r].wLevel = pr.rgwLevel[r];
}
