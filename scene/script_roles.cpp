// Instructions over player roles, equipment, HP and MP, poisons and statuses, magic, items and
// money. The target is the role the caller passed (item, magic, equip and poison scripts).
#include "core/util.h"
#include "scene/script_internal.h"
#include "scene/script_links.h"
#include "video/video.h"

#include <algorithm>

// Applies script effects to role records, the bag and the party's cash. An effect lands either in
// the base record, where it stays, or in one of the equipment effect layers kept beside it;
// g_iCurEquipPart, set by the equip instruction, steers later attribute writes to such a layer.
// Who is hit comes from the caller's target, from a "role + 1" operand, or from op0 choosing
// between the target and the whole party. Outcomes are reported by clearing g_fScriptSuccess or by
// returning an operand as the entry to jump to, while operands that fail a check here end the
// program through SCRIPT_Refuse.
static PLAYERROLES& SCRIPT_Roles()
{
    return gpGlobals->g.PlayerRoles;
}

// Body part of a slot attribute (11 to 16).
static WORD SCRIPT_BodyPart(const SCRIPTCALL& c, WORD wSlotAttribute)
{
    // Attribute 11 is part 0 and 13 is part 2; a value outside the range would index past the rows
    // of rgwEquipment.
    if (wSlotAttribute < 11 || wSlotAttribute >= 11 + MAX_PLAYER_EQUIPMENTS)
        SCRIPT_Refuse(c, va("attribute %d is no equipment slot", wSlotAttribute));
    return static_cast<WORD>(wSlotAttribute - 11);
}

// The MAGIC record of a magic object.
static MAGIC& SCRIPT_MagicOf(const SCRIPTCALL& c, WORD wObject)
{
    const GAMEDATA& g = gpGlobals->g;
    // The object is range-checked inside this expression because the lookup runs before the
    // refusal below.
    const WORD n = wObject < MAX_OBJECTS ? g.rgObject[wObject].magic.wMagicNumber : 0xFFFF;
    if (wObject >= MAX_OBJECTS || g.lprgMagic == nullptr || n >= g.nMagic)
        SCRIPT_Refuse(c, va("object %d has no magic record", wObject));
    // A reference into the loaded table: callers that write wBaseDamage change the record for
    // every object with the same magic number.
    return g.lprgMagic[n];
}

// "op0 selects": the target alone, or every member of the party.
template <typename F> static void SCRIPT_ForSelectedRoles(const SCRIPTCALL& c, F&& fn)
{
    // op0 is spent on this choice, so handlers that select this way carry their own value in op1.
    if (c.op0 == 0)
        fn(c.wEventObjectID);
    else
        for (int i = 0; i < SCRIPT_PartyCount(); i++) fn(gpGlobals->rgParty[i].wPlayerRole);
}

static WORD SCRIPT_SetSlotAttribute(const SCRIPTCALL& c)
{
    // Layers are numbered from 11 like the slot attributes, so 12 is layer 1. The bound is the
    // number of effect layers, not of equipment slots.
    const WORD layer = static_cast<WORD>(c.op0 - 11);
    if (c.op0 < 11 || layer >= NUM_EQUIPMENT_EFFECT_LAYERS) SCRIPT_Refuse(c, "no equipment layer");
    SCRIPT_Attribute(c, gpGlobals->rgEquipmentEffect[layer], c.op1, SCRIPT_TargetRole(c)) = c.op2;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_Equip(const SCRIPTCALL& c)
{
    // Both operands are checked before anything changes, so a refused instruction leaves the role
    // as it was.
    const WORD part = SCRIPT_BodyPart(c, c.op0), role = SCRIPT_TargetRole(c);
    // From here SCRIPT_SetAttribute writes into this part's layer, which is how the rest of an
    // equip script gives the item its effects.
    g_iCurEquipPart = part;
    // Done even when the same item is already worn, so that an equip script run again builds its
    // effects up afresh.
    QEL_RemoveEquipmentEffect(role, part);
    WORD& slot = SCRIPT_Roles().rgwEquipment[part][role];
    const WORD old = slot;
    // Same item: the bag and wLastUnequippedItem stay untouched, otherwise a copy would be taken
    // for nothing.
    if (old == c.op1) return SCRIPT_Next(c);
    slot = c.op1;
    // The new item leaves the bag and the old one goes back; an old value of 0 means the slot was
    // empty and there is nothing to return.
    QEL_AddItemToInventory(c.op1, -1);
    if (old != 0) QEL_AddItemToInventory(old, 1);
    gpGlobals->wLastUnequippedItem = old;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_AddAttribute(const SCRIPTCALL& c)
{
    WORD& w = SCRIPT_Attribute(c, SCRIPT_Roles(), c.op0, SCRIPT_RolePlusOne(c, c.op2));
    // The sum is cut to 16 bits, so large operands subtract: 20 plus 0xFFFD (65533) is 65553,
    // which is stored as 17.
    w = static_cast<WORD>(w + c.op1);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetAttribute(const SCRIPTCALL& c)
{
    // A part outside the layers, such as a negative one, means no item is being equipped, and the
    // write goes to the base record. Otherwise the same opcode fills that part's effect layer.
    PLAYERROLES& pr = g_iCurEquipPart < 0 || g_iCurEquipPart >= NUM_EQUIPMENT_EFFECT_LAYERS
                          ? SCRIPT_Roles()
                          : gpGlobals->rgEquipmentEffect[g_iCurEquipPart];
    SCRIPT_Attribute(c, pr, c.op0, SCRIPT_RolePlusOne(c, c.op2)) = c.op1;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ChangeHPMP(const SCRIPTCALL& c, SHORT sHP, SHORT sMP)
{
    if (c.op0 == 0)
    {
        // Just the single target reports failure; for the whole party the results are dropped and
        // the flag keeps its value.
        if (!QEL_IncreaseHPMP(c.wEventObjectID, sHP, sMP)) g_fScriptSuccess = FALSE;
    }
    else
        SCRIPT_ForSelectedRoles(c, [&](WORD r) { QEL_IncreaseHPMP(r, sHP, sMP); });
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ChangeHP(const SCRIPTCALL& c)
{
    // op1 is signed, so 0xFFF6 takes 10 HP.
    return SCRIPT_ChangeHPMP(c, static_cast<SHORT>(c.op1), 0);
}

static WORD SCRIPT_ChangeMP(const SCRIPTCALL& c)
{
    return SCRIPT_ChangeHPMP(c, 0, static_cast<SHORT>(c.op1));
}

static WORD SCRIPT_ChangeHPAndMP(const SCRIPTCALL& c)
{
    return SCRIPT_ChangeHPMP(c, static_cast<SHORT>(c.op1), static_cast<SHORT>(c.op1));
}

static WORD SCRIPT_ChangeMoney(const SCRIPTCALL& c)
{
    const int amount = static_cast<SHORT>(c.op0);
    // A price that cannot be paid jumps to op1 with the cash untouched: op0 0xFF9C is -100, and
    // with 60 in hand nothing is deducted. The test also keeps the unsigned subtraction below from
    // wrapping.
    if (amount < 0 && gpGlobals->dwCash < static_cast<DWORD>(-amount)) return c.op1;
    gpGlobals->dwCash += amount;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_GiveItem(const SCRIPTCALL& c)
{
    // The count is signed, so a negative op1 takes items away.
    QEL_AddItemToInventory(c.op0, static_cast<SHORT>(c.op1));
    return SCRIPT_Next(c);
}

static WORD SCRIPT_TakeItem(const SCRIPTCALL& c)
{
    int count = c.op1 != 0 ? c.op1 : 1;
    if (QEL_AddItemToInventory(c.op0, -count)) return SCRIPT_Next(c);
    // Not enough in the bag: equipped copies go too.
    PLAYERROLES& pr = SCRIPT_Roles();
    // Members are searched in party order and slots from 0 up, until count reaches 0. Copies found
    // are not put in the bag, since they are being taken.
    for (int i = 0; i < SCRIPT_PartyCount() && count > 0; i++)
    {
        const WORD role = gpGlobals->rgParty[i].wPlayerRole;
        // A party entry may hold a number that is no role; it would index past the role arrays.
        if (role >= MAX_PLAYER_ROLES) continue;
        for (WORD part = 0; part < MAX_PLAYER_EQUIPMENTS && count > 0; part++)
            if (pr.rgwEquipment[part][role] == c.op0)
            {
                QEL_RemoveEquipmentEffect(role, part);
                pr.rgwEquipment[part][role] = 0;
                count--;
            }
    }
    // The jump needs both a shortfall and a nonzero op2; with op2 at 0 the script goes on
    // regardless. Worn copies already taken are not given back.
    return count > 0 && c.op2 != 0 ? c.op2 : SCRIPT_Next(c);
}

// A knocked-out role comes back with op1 tenths of its HP, its light poisons and its statuses
// gone; FALSE when it was not knocked out.
static BOOL SCRIPT_ReviveRole(WORD role, WORD wTenths)
{
    // Callers pass the target or a party entry unchecked, so the range test belongs here.
    if (role >= MAX_PLAYER_ROLES) return FALSE;
    PLAYERROLES& pr = SCRIPT_Roles();
    if (pr.rgwHP[role] != 0) return FALSE;
    // Whole-number division: a maximum of 123 with 5 tenths gives 615 / 10 = 61.
    pr.rgwHP[role] = static_cast<WORD>(pr.rgwMaxHP[role] * wTenths / 10);
    QEL_CurePoisonByLevel(role, 3);
    // kStatusAll serves as the count of statuses, so it bounds the loop and is not itself removed.
    for (WORD s = 0; s < kStatusAll; s++) QEL_RemovePlayerStatus(role, s);
    return TRUE;
}

static WORD SCRIPT_Revive(const SCRIPTCALL& c)
{
    if (c.op0 == 0)
    {
        // For the single target the flag is cleared on failure but not set on success; the party
        // case below writes it either way.
        if (!SCRIPT_ReviveRole(c.wEventObjectID, c.op1)) g_fScriptSuccess = FALSE;
        return SCRIPT_Next(c);
    }
    BOOL fAny = FALSE;
    // The |= evaluates its right side for each member; a short-circuiting || would stop reviving
    // after the first success.
    SCRIPT_ForSelectedRoles(c, [&](WORD r) { fAny |= SCRIPT_ReviveRole(r, c.op1); });
    g_fScriptSuccess = fAny;
    return SCRIPT_Next(c);
}

static void SCRIPT_UnequipPart(WORD role, WORD part)
{
    WORD& slot = SCRIPT_Roles().rgwEquipment[part][role];
    if (slot != 0)
    {
        QEL_RemoveEquipmentEffect(role, part);
        // slot is a reference, so the item must reach the bag before the slot is zeroed.
        QEL_AddItemToInventory(slot, 1);
        slot = 0;
    }
}

static WORD SCRIPT_Unequip(const SCRIPTCALL& c)
{
    const WORD role = c.wCurPlayerRole;
    if (role >= MAX_PLAYER_ROLES) SCRIPT_Refuse(c, va("party member %d has no role", c.op0));
    // op1 is the slot number plus one: 1 is slot 0, MAX_PLAYER_EQUIPMENTS is the last slot, and 0
    // means all of them.
    if (c.op1 > MAX_PLAYER_EQUIPMENTS) SCRIPT_Refuse(c, va("equipment slot %d does not exist", c.op1 - 1));
    if (c.op1 != 0)
        SCRIPT_UnequipPart(role, static_cast<WORD>(c.op1 - 1));
    else
        for (WORD part = 0; part < MAX_PLAYER_EQUIPMENTS; part++)
        {
            SCRIPT_UnequipPart(role, part);
            // Covers the empty slots as well, whose effects SCRIPT_UnequipPart leaves in place.
            QEL_RemoveEquipmentEffect(role, part);
        }
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ShopBuy(const SCRIPTCALL& c)
{
    const GAMEDATA& g = gpGlobals->g;
    if (g.lprgStore == nullptr || c.op0 >= g.nStore) SCRIPT_Refuse(c, va("store %d does not exist", c.op0));
    // Redraws and presents the scene so that the menu opens over a current picture.
    QEL_MakeScene();
    VIDEO_UpdateScreen(nullptr);
    QEL_BuyMenu(c.op0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ShopSell(const SCRIPTCALL& c)
{
    QEL_MakeScene();
    VIDEO_UpdateScreen(nullptr);
    QEL_SellMenu();
    return SCRIPT_Next(c);
}

static WORD SCRIPT_PoisonParty(const SCRIPTCALL& c)
{
    SCRIPT_ForSelectedRoles(c,
                            [&](WORD r)
                            {
                                // Each role rolls for itself. A resistance of 30 is beaten by
                                // rolls 31 to 100, a 70 percent chance; 100 or more is immune and
                                // 0 or less is not protected at all.
                                if (QEL_GetPlayerPoisonResistance(r) < RandomLong(1, 100))
                                    QEL_AddPoisonForPlayer(r, c.op1);
                            });
    return SCRIPT_Next(c);
}

static WORD SCRIPT_CurePoison(const SCRIPTCALL& c)
{
    SCRIPT_ForSelectedRoles(c, [&](WORD r) { QEL_CurePoisonByKind(r, c.op1); });
    return SCRIPT_Next(c);
}

static WORD SCRIPT_CurePoisonLevel(const SCRIPTCALL& c)
{
    SCRIPT_ForSelectedRoles(c, [&](WORD r) { QEL_CurePoisonByLevel(r, c.op1); });
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetStatus(const SCRIPTCALL& c)
{
    QEL_SetPlayerStatus(c.wEventObjectID, c.op0, c.op1);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_RemoveStatus(const SCRIPTCALL& c)
{
    QEL_RemovePlayerStatus(c.wEventObjectID, c.op0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ExtraPercent(const SCRIPTCALL& c)
{
    const WORD role = SCRIPT_RolePlusOne(c, c.op2);
    // The percentage is taken from the base record and the result replaces the layer's value, so
    // repeating the instruction does not compound.
    const int base = SCRIPT_Attribute(c, SCRIPT_Roles(), c.op0, role);
    SCRIPT_Attribute(c, gpGlobals->rgEquipmentEffect[kBodyPartExtra], c.op0, role) =
        static_cast<WORD>(base * static_cast<SHORT>(c.op1) / 100);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_TranceSprite(const SCRIPTCALL& c)
{
    // Goes into the extra layer, leaving the battle sprite in the base record for later.
    gpGlobals->rgEquipmentEffect[kBodyPartExtra].rgwSpriteNumInBattle[SCRIPT_TargetRole(c)] = c.op0;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_Fail(const SCRIPTCALL& c)
{
    // The script itself runs on; the flag tells whoever started it.
    g_fScriptSuccess = FALSE;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_LearnMagic(const SCRIPTCALL& c)
{
    QEL_AddMagic(SCRIPT_RolePlusOne(c, c.op1), c.op0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ForgetMagic(const SCRIPTCALL& c)
{
    QEL_RemoveMagic(SCRIPT_RolePlusOne(c, c.op1), c.op0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_MPToDamage(const SCRIPTCALL& c)
{
    const WORD role = SCRIPT_TargetRole(c);
    WORD& mp = SCRIPT_Roles().rgwMP[role];
    // mp is a reference, so the damage must be computed before the MP is cleared. With 20 MP and
    // op1 at 0 the factor 8 gives 160. An object without a magic record is refused with the MP
    // still there.
    SCRIPT_MagicOf(c, c.op0).wBaseDamage = static_cast<WORD>((c.op1 != 0 ? c.op1 : 8) * mp);
    mp = 0;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_IfFewerItems(const SCRIPTCALL& c)
{
    // With op1 at 3, two items jump to op2 while three go on.
    return QEL_GetItemAmount(c.op0) < static_cast<SHORT>(c.op1) ? c.op2 : SCRIPT_Next(c);
}

static WORD SCRIPT_HalveHP(const SCRIPTCALL& c)
{
    // Rounds down, so 1 HP becomes 0.
    SCRIPT_Roles().rgwHP[SCRIPT_TargetRole(c)] /= 2;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_UnlessPoisonedBy(const SCRIPTCALL& c)
{
    // The jump to op1 is for a target without this poison; a poisoned one goes on with the next
    // entry.
    return QEL_IsPlayerPoisonedByKind(c.wEventObjectID, c.op0) ? SCRIPT_Next(c) : c.op1;
}

static WORD SCRIPT_KillPlayer(const SCRIPTCALL& c)
{
    SCRIPT_Roles().rgwHP[SCRIPT_TargetRole(c)] = 0;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_UnlessPoisoned(const SCRIPTCALL& c)
{
    return QEL_IsPlayerPoisonedByLevel(c.wEventObjectID, 1) ? SCRIPT_Next(c) : c.op0;
}

static WORD SCRIPT_IfPartyHurt(const SCRIPTCALL& c)
{
    const PLAYERROLES& pr = SCRIPT_Roles();
    for (int i = 0; i < SCRIPT_PartyCount(); i++)
    {
        const WORD r = gpGlobals->rgParty[i].wPlayerRole;
        // A member with 0 HP counts as hurt too, and one hurt member is enough to jump.
        if (r < MAX_PLAYER_ROLES && pr.rgwHP[r] < pr.rgwMaxHP[r]) return c.op0;
    }
    return SCRIPT_Next(c);
}

static WORD SCRIPT_UnlessEquipped(const SCRIPTCALL& c)
{
    const PLAYERROLES& pr = SCRIPT_Roles();
    for (int i = 0; i < SCRIPT_PartyCount(); i++)
    {
        const WORD r = gpGlobals->rgParty[i].wPlayerRole;
        if (r >= MAX_PLAYER_ROLES) continue;
        for (int part = 0; part < MAX_PLAYER_EQUIPMENTS; part++)
            if (pr.rgwEquipment[part][r] == c.op0) return SCRIPT_Next(c);
    }
    return c.op2;
}

static WORD SCRIPT_MoneyToDamage(const SCRIPTCALL& c)
{
    const DWORD spent = std::min<DWORD>(gpGlobals->dwCash, 5000);
    gpGlobals->dwCash -= spent;
    // The cap of 5000 on the money spent limits the damage to 2000; 1200 spent gives 480.
    SCRIPT_MagicOf(c, c.op0).wBaseDamage = static_cast<WORD>(spent * 2 / 5);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_LevelUp(const SCRIPTCALL& c)
{
    QEL_PlayerLevelUp(c.wEventObjectID, c.op0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_HalveMoney(const SCRIPTCALL& c)
{
    gpGlobals->dwCash /= 2;
    return SCRIPT_Next(c);
}

// The handlers are static, so an opcode reaches them through its row here and not by name from
// another module.
static constexpr SCRIPTINSTRUCTION g_rgRoles[] = {
    {0x0017, SCRIPT_SetSlotAttribute}, {0x0018, SCRIPT_Equip},
    {0x0019, SCRIPT_AddAttribute},     {0x001A, SCRIPT_SetAttribute},
    {0x001B, SCRIPT_ChangeHP},         {0x001C, SCRIPT_ChangeMP},
    {0x001D, SCRIPT_ChangeHPAndMP},    {0x001E, SCRIPT_ChangeMoney},
    {0x001F, SCRIPT_GiveItem},         {0x0020, SCRIPT_TakeItem},
    {0x0022, SCRIPT_Revive},           {0x0023, SCRIPT_Unequip},
    {0x0026, SCRIPT_ShopBuy},          {0x0027, SCRIPT_ShopSell},
    {0x0029, SCRIPT_PoisonParty},      {0x002B, SCRIPT_CurePoison},
    {0x002C, SCRIPT_CurePoisonLevel},  {0x002D, SCRIPT_SetStatus},
    {0x002F, SCRIPT_RemoveStatus},     {0x0030, SCRIPT_ExtraPercent},
    {0x0031, SCRIPT_TranceSprite},     {0x0041, SCRIPT_Fail},
    {0x0055, SCRIPT_LearnMagic},       {0x0056, SCRIPT_ForgetMagic},
    {0x0057, SCRIPT_MPToDamage},       {0x0058, SCRIPT_IfFewerItems},
    {0x005A, SCRIPT_HalveHP},          {0x005D, SCRIPT_UnlessPoisonedBy},
    {0x005F, SCRIPT_KillPlayer},       {0x0061, SCRIPT_UnlessPoisoned},
    {0x0074, SCRIPT_IfPartyHurt},      {0x0086, SCRIPT_UnlessEquipped},
    {0x0088, SCRIPT_MoneyToDamage},    {0x008D, SCRIPT_LevelUp},
    {0x008F, SCRIPT_HalveMoney},
};
const std::span<const SCRIPTINSTRUCTION> g_rgScriptRoles = g_rgRoles;
