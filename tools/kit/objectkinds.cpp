/*
 * Works out the kind of each object from the places that refer to it, and holds the views that
 * name the script words of each kind. Data tables are scanned first and script operands last;
 * since a kind once set is not changed, that order decides when an object is used in conflicting
 * ways.
 */
#include "tools/kit/objectkinds.h"

#include "scene/opcodes.h"

// The position in the list is the word number: "use" of an item is word 2, "throw" word 4.
const KITOBJECTVIEW g_rgKitObjectViews[5] = {
    {kObjectItem, "item", {nullptr, nullptr, "use", "equip", "throw", "description", nullptr}},
    {kObjectMagic, "magic", {nullptr, nullptr, "success", "use", "description", "list description", nullptr}},
    {kObjectEnemy, "enemy", {nullptr, nullptr, "turn-start", "battle-end", "ready", nullptr, nullptr}},
    {kObjectPoison, "poison", {nullptr, nullptr, "player", nullptr, "enemy", nullptr, nullptr}},
    {kObjectPlayer, "player", {nullptr, nullptr, "friend-death", "dying", nullptr, nullptr, nullptr}},
};

// kObjectNone has no view and gives null, so callers must test the result.
const KITOBJECTVIEW* KIT_ObjectView(KITOBJECTKIND kind)
{
    for (const KITOBJECTVIEW& v : g_rgKitObjectViews)
        if (v.kind == kind) return &v;
    return nullptr;
}

void KIT_ObjectKinds(const GAMEDATA& g, KITOBJECTKIND* rgKind)
{
    for (int i = 0; i < MAX_OBJECTS; i++) rgKind[i] = kObjectNone;
    const auto kind = [&](WORD object, KITOBJECTKIND k)
    {
        // Drops 0 and numbers past the table, which script operands may well hold, and keeps the
        // first kind found.
        if (object != 0 && object < MAX_OBJECTS && rgKind[object] == kObjectNone) rgKind[object] = k;
    };
    const PLAYERROLES& pr = g.PlayerRoles;
    for (int r = 0; r < MAX_PLAYER_ROLES; r++)
    {
        kind(pr.rgwName[r], kObjectPlayer);
        // These arrays are indexed by slot first and role second, hence m[r].
        for (const auto& m : pr.rgwMagic) kind(m[r], kObjectMagic);
        for (const auto& e : pr.rgwEquipment) kind(e[r], kObjectItem);
    }
    for (int t = 0; t < g.nEnemyTeam; t++)
        for (WORD e : g.lprgEnemyTeam[t].rgwEnemy)
            if (e != 0xFFFF) kind(e, kObjectEnemy);
    for (int s = 0; s < g.nStore; s++)
        for (WORD i : g.lprgStore[s].rgwItems) kind(i, kObjectItem);
    for (int l = 0; l < g.nLevelUpMagic; l++)
        for (const LEVELUPMAGIC& m : g.lprgLevelUpMagic[l].m) kind(m.wMagic, kObjectMagic);
    // Starts at 1, so entry 0 is not examined.
    for (int e = 1; e < g.nScriptEntry; e++)
    {
        const SCRIPTOPINFO* info = SCRIPT_OpInfo(g.lprgScriptEntry[e].wOperation);
        // An operation without a description tells nothing about its operands, so it is skipped.
        if (info == nullptr) continue;
        for (int k = 0; k < 3; k++)
        {
            const WORD w = g.lprgScriptEntry[e].rgwOperand[k];
            switch (info->rgKind[k])
            {
                case kOpItem:
                    kind(w, kObjectItem);
                    break;
                case kOpMagic:
                    kind(w, kObjectMagic);
                    break;
                case kOpEnemy:
                    kind(w, kObjectEnemy);
                    break;
                case kOpPoison:
                    kind(w, kObjectPoison);
                    break;
                default:
                    break;
            }
        }
    }
}
