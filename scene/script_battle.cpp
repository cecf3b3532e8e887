// Instructions over the running battle: enemies' health, poisons and statuses, collecting and
// refining, stealing, escapes, division, summons and transformations, and the battle state.
// The target of a battle script is an enemy slot; the instructions refuse one that holds no
// enemy slot of the running battle.
#include "audio/sound.h"
#include "battle/fight.h"
#include "core/util.h"
#include "data/party.h"
#include "scene/script_internal.h"
#include "text/text.h"
#include "video/video.h"

#include <algorithm>
#include <string>

namespace
{
// Instructions that act on the battle need one running.
void SCRIPT_NeedBattle(const SCRIPTCALL& c)
{
    // Script data can name a battle instruction anywhere, so this check comes before g_Battle is
    // used.
    if (!gpGlobals->fInBattle) SCRIPT_Refuse(c, "no battle is running");
}

BATTLEENEMY& SCRIPT_TargetEnemy(const SCRIPTCALL& c)
{
    SCRIPT_NeedBattle(c);
    // QEL_BattleLastEnemy is the last index, not a count. Only the range is checked, so an empty
    // slot inside it is still returned.
    if (c.wEventObjectID > QEL_BattleLastEnemy())
        SCRIPT_Refuse(c, va("target %d is no enemy slot", c.wEventObjectID));
    return g_Battle.rgEnemy[c.wEventObjectID];
}

// op0 = 0: the target alone; else every living enemy.
template <typename F> void SCRIPT_SelectedEnemies(const SCRIPTCALL& c, F fn)
{
    // A single target is passed on even if its slot is empty, while the loop skips slots without
    // an object. The callback also gets the slot number, which scripts use as their target ID.
    if (c.op0 == 0)
    {
        fn(SCRIPT_TargetEnemy(c), static_cast<WORD>(c.wEventObjectID));
        return;
    }
    SCRIPT_NeedBattle(c);
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        if (g_Battle.rgEnemy[j].wObjectID != 0) fn(g_Battle.rgEnemy[j], static_cast<WORD>(j));
}

WORD SCRIPT_Jump(const SCRIPTCALL& c, BOOL fJump, WORD wTarget)
{
    // The target is used as given, so a jump to 0 ends a trigger script.
    return fJump ? wTarget : SCRIPT_Next(c);
}

// The enemy record an enemy object names, refused when there is none.
const ENEMY& SCRIPT_EnemyRecord(const SCRIPTCALL& c, WORD wObject)
{
    const GAMEDATA& g = gpGlobals->g;
    // Object numbers outside the table get 0xFFFF, so a bad object and a bad enemy number are
    // refused by the same bounds test.
    const WORD id = wObject < MAX_OBJECTS ? g.rgObject[wObject].enemy.wEnemyID : 0xFFFF;
    if (g.lprgEnemy == nullptr || id >= g.nEnemy) SCRIPT_Refuse(c, va("object %d is no enemy", wObject));
    return g.lprgEnemy[id];
}

// A fresh enemy in an empty slot: the object's record and scripts, charging from the middle.
void SCRIPT_FillSlot(BATTLEENEMY& en, WORD wObject, const ENEMY& e, const OBJECT_ENEMY& scripts,
                     INT iColorShift)
{
    // A fallen enemy's slot keeps its sprite until the sprites are loaded again.
    free(en.lpSprite);
    // Clears statuses, poisons and the freed sprite pointer together, so nothing of the previous
    // enemy carries over.
    en = BATTLEENEMY{};
    en.wObjectID = wObject;
    // The slot owns a copy of the record. Damage and magic changes in battle leave the game data
    // as it was, which the health percentage test relies on.
    en.e = e;
    en.wScriptOnTurnStart = scripts.wScriptOnTurnStart;
    en.wScriptOnBattleEnd = scripts.wScriptOnBattleEnd;
    en.wScriptOnReady = scripts.wScriptOnReady;
    en.state = kFighterWait;
    en.flTimeMeter = 50.0f;
    en.iColorShift = iColorShift;
}

// Unable to act of its own will: confused or asleep, and by the turn-based rules paralysed.
BOOL SCRIPT_EnemyHelpless(const BATTLEENEMY& en)
{
    if (en.rgwStatus[kStatusConfused] || en.rgwStatus[kStatusSleep]) return TRUE;
    // Paralysis counts only by the turn-based rules. In the other mode a paralysed enemy can still
    // summon or transform.
    return QEL_BattleIsTurnBased() && en.rgwStatus[kStatusParalyzed];
}

void SCRIPT_FadeIn()
{
    // The old picture is kept before the sprites change and the new one is drawn, because the fade
    // runs between the two.
    QEL_BattleBackupScene();
    QEL_LoadBattleSprites();
    QEL_BattleMakeScene();
    QEL_BattleFadeScene();
}

WORD SCRIPT_HurtEnemies(const SCRIPTCALL& c)
{
    // The subtraction works modulo 65536, so an operand can heal: 0xFFF6 acts as minus 10 and
    // turns 100 into 110.
    SCRIPT_SelectedEnemies(c, [&](BATTLEENEMY& en, WORD)
                           { en.e.wHealth = static_cast<WORD>(en.e.wHealth - c.op1); });
    return SCRIPT_Next(c);
}

WORD SCRIPT_PoisonEnemies(const SCRIPTCALL& c)
{
    SCRIPT_SelectedEnemies(
        c,
        [&](BATTLEENEMY& en, WORD j)
        {
            const WORD wResist = gpGlobals->g.rgObject[en.wObjectID].enemy.wResistanceToSorcery;
            // Rolls run from 0 to 9, so resistance 0 lets the poison through each time and 10 or
            // more blocks it completely.
            if (RandomLong(0, 9) < wResist) return;
            // A poison already present is not added twice. With all places taken, the loop below
            // finds no gap and nothing happens.
            for (const POISONSTATUS& p : en.rgPoisons)
                if (p.wPoisonID == c.op1) return;
            for (POISONSTATUS& p : en.rgPoisons)
            {
                if (p.wPoisonID != 0) continue;
                // The place is claimed before the script runs, so the enemy already counts as
                // poisoned for instructions inside that script.
                p.wPoisonID = c.op1;
                const WORD w = c.op1 < MAX_OBJECTS ? gpGlobals->g.rgObject[c.op1].poison.wEnemyScript : 0;
                // The poison acts once right away with the enemy slot as its target, and the entry
                // returned is where it continues later. Without a script both entries are 0.
                p.wPoisonScript = QEL_RunTriggerScript(w, j);
                return;
            }
        });
    return SCRIPT_Next(c);
}

WORD SCRIPT_CureEnemyPoison(const SCRIPTCALL& c)
{
    SCRIPT_SelectedEnemies(c,
                           [&](BATTLEENEMY& en, WORD)
                           {
                               for (POISONSTATUS& p : en.rgPoisons)
                               {
                                   // Clearing the first match is enough, since poisoning stores a
                                   // kind once per enemy. It can leave a gap between used places,
                                   // so searches of this array must not stop at an empty one.
                                   if (p.wPoisonID != c.op1) continue;
                                   p = POISONSTATUS{};
                                   return;
                               }
                           });
    return SCRIPT_Next(c);
}

WORD SCRIPT_EnemyStatus(const SCRIPTCALL& c)
{
    BATTLEENEMY& en = SCRIPT_TargetEnemy(c);
    if (c.op0 >= kStatusAll) SCRIPT_Refuse(c, va("status %d does not exist", c.op0));
    // Outside turn-based rules slow rolls from 0 to 14, so even resistance 10 can fail: rolls 10
    // to 14 get through where 0 to 9 would not.
    const INT r = c.op0 == kStatusSlow && !QEL_BattleIsTurnBased() ? RandomLong(0, 14) : RandomLong(0, 9);
    const WORD wResist = gpGlobals->g.rgObject[en.wObjectID].enemy.wResistanceToSorcery;
    // An existing status is not renewed or extended. It counts as a failure and jumps to op2, just
    // like resistance.
    if (r < wResist || en.rgwStatus[c.op0] != 0) return c.op2;
    en.rgwStatus[c.op0] = c.op1;
    return SCRIPT_Next(c);
}

WORD SCRIPT_Collect(const SCRIPTCALL& c)
{
    const WORD v = SCRIPT_TargetEnemy(c).e.wCollectValue;
    // An enemy worth nothing takes the failure jump. Otherwise its value joins the total that
    // refining spends, and the enemy keeps its own.
    if (v == 0) return c.op0;
    gpGlobals->wCollectValue = static_cast<WORD>(gpGlobals->wCollectValue + v);
    return SCRIPT_Next(c);
}

WORD SCRIPT_Refine(const SCRIPTCALL& c)
{
    WORD& wValue = gpGlobals->wCollectValue;
    if (wValue == 0) return c.op0;
    // Turn-based rules roll over the whole stock and cap the result, so a large stock favours the
    // last item. The other rules roll over the item list and cap by the stock: with 3 collected, a
    // roll of 3 or more gives 3. Either way i is at least 1 and exceeds neither limit.
    const INT i = QEL_BattleIsTurnBased() ? std::min<INT>(RandomLong(1, wValue), MAX_STORE_ITEM)
                                          : std::min<INT>(RandomLong(1, MAX_STORE_ITEM), wValue);
    // The roll is also the price, so a later place in the store list costs more.
    wValue = static_cast<WORD>(wValue - i);
    const GAMEDATA& g = gpGlobals->g;
    // Store 0 serves as the list of results, and roll 1 is its first item. Without any store the
    // item is 0.
    const WORD wItem = g.lprgStore != nullptr && g.nStore > 0 ? g.lprgStore[0].rgwItems[i - 1] : 0;
    QEL_AddItemToInventory(wItem, 1);
    LPCSTR a = QEL_GetWord(42), b = QEL_GetWord(wItem);
    // Missing words become empty text, because a std::string must not be built from a null
    // pointer.
    const std::string text = std::string(a != nullptr ? a : "") + (b != nullptr ? b : "");
    QEL_StartDialog(kDialogCenterWindow, 0, 0, FALSE);
    QEL_ShowDialogText(text.c_str());
    return SCRIPT_Next(c);
}

WORD SCRIPT_Drain(const SCRIPTCALL& c)
{
    BATTLEENEMY& en = SCRIPT_TargetEnemy(c);
    en.e.wHealth = static_cast<WORD>(en.e.wHealth - c.op0);
    // The moving index is clamped to the last party member before it is turned into a role.
    const WORD r = QEL_BattleRole(std::min<int>(g_Battle.wMovingPlayerIndex, QEL_BattleLastPlayer()));
    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    // The sum is made as an INT, so it is capped at the maximum before it is cut to a word.
    pr.rgwHP[r] = static_cast<WORD>(std::min<INT>(pr.rgwHP[r] + c.op0, pr.rgwMaxHP[r]));
    return SCRIPT_Next(c);
}

WORD SCRIPT_PartyEscapes(const SCRIPTCALL& c)
{
    SCRIPT_NeedBattle(c);
    // A boss battle cannot be fled this way, and the script goes on at op0.
    if (g_Battle.fIsBoss) return c.op0;
    QEL_BattlePlayerEscape();
    return SCRIPT_Next(c);
}

WORD SCRIPT_MagicWithoutCaster(const SCRIPTCALL& c)
{
    SCRIPT_NeedBattle(c);
    // op2 names a target one higher, so 3 means slot 2. Zero and negative values such as 0xFFFF
    // fall back to the script's own target.
    const SHORT sTarget =
        static_cast<SHORT>(c.op2) < 1 ? static_cast<SHORT>(c.wEventObjectID) : static_cast<SHORT>(c.op2 - 1);
    QEL_BattleSimulateMagic(sTarget, c.op0, c.op1);
    return SCRIPT_Next(c);
}

WORD SCRIPT_EnemyLosesHalf(const SCRIPTCALL& c)
{
    BATTLEENEMY& en = SCRIPT_TargetEnemy(c);
    // The loss is at most half the health plus one: at 100 health an operand of 200 takes 51 and
    // leaves 49. The extra point lets an enemy with 1 health die.
    en.e.wHealth = static_cast<WORD>(en.e.wHealth - std::min<INT>(c.op0, en.e.wHealth / 2 + 1));
    return SCRIPT_Next(c);
}

WORD SCRIPT_Hide(const SCRIPTCALL& c)
{
    SCRIPT_NeedBattle(c);
    // Stored as a negative number. Summoning and transforming are held back only by a value above
    // zero, so the operand alone does not stop them yet.
    g_Battle.iHidingTime = -static_cast<INT>(c.op0);
    return SCRIPT_Next(c);
}

WORD SCRIPT_EnemyPoisonedByKind(const SCRIPTCALL& c)
{
    // Finding the poison goes on to the next entry, and its absence jumps to op1.
    for (const POISONSTATUS& p : SCRIPT_TargetEnemy(c).rgPoisons)
        if (p.wPoisonID == c.op0) return SCRIPT_Next(c);
    return c.op1;
}

WORD SCRIPT_KillEnemy(const SCRIPTCALL& c)
{
    // Only the health changes here. The slot keeps its object, so loops that test wObjectID still
    // count this enemy.
    SCRIPT_TargetEnemy(c).e.wHealth = 0;
    return SCRIPT_Next(c);
}

WORD SCRIPT_EnemyHealthAbove(const SCRIPTCALL& c)
{
    const BATTLEENEMY& en = SCRIPT_TargetEnemy(c);
    // Full health comes from the game data, since the slot's own value falls during the fight.
    const DWORD dwFull = SCRIPT_EnemyRecord(c, en.wObjectID).wHealth;
    // Both sides are multiplied out to avoid rounding: with op0 = 50 and full health 200 the jump
    // needs at least 101 health. Exactly half does not jump. Products of two words fit in a DWORD.
    return SCRIPT_Jump(c, c.op0 * dwFull < static_cast<DWORD>(en.e.wHealth) * 100, c.op1);
}

WORD SCRIPT_MagicWithAttack(const SCRIPTCALL& c)
{
    SCRIPT_NeedBattle(c);
    const WORD r = QEL_BattleRole(std::min<int>(g_Battle.wMovingPlayerIndex, QEL_BattleLastPlayer()));
    // With op1 = 10 and attack strength 60 the base is 50 + 60 plus a roll of 0 to 4, so 110 to
    // 114.
    const WORD wBase =
        static_cast<WORD>(c.op1 * 5 + gpGlobals->g.PlayerRoles.rgwAttackStrength[r] + RandomLong(0, 4));
    QEL_BattleSimulateMagic(static_cast<SHORT>(c.wEventObjectID), c.op0, wBase);
    return SCRIPT_Next(c);
}

WORD SCRIPT_EnemyMagic(const SCRIPTCALL& c)
{
    BATTLEENEMY& en = SCRIPT_TargetEnemy(c);
    en.e.wMagic = c.op0;
    // A rate of 0 means the default of 10, so this instruction cannot set a rate of zero.
    en.e.wMagicRate = c.op1 != 0 ? c.op1 : 10;
    return SCRIPT_Next(c);
}

WORD SCRIPT_EnemyActing(const SCRIPTCALL& c)
{
    SCRIPT_NeedBattle(c);
    return SCRIPT_Jump(c, g_Battle.fEnemyMoving, c.op0);
}

WORD SCRIPT_EnemiesEscape(const SCRIPTCALL& c)
{
    SCRIPT_NeedBattle(c);
    QEL_BattleEnemyEscape();
    return SCRIPT_Next(c);
}

WORD SCRIPT_Steal(const SCRIPTCALL& c)
{
    // Called only for its checks, so a bad slot is refused before the theft starts.
    SCRIPT_TargetEnemy(c);
    QEL_BattleStealFromEnemy(c.wEventObjectID, c.op0);
    return SCRIPT_Next(c);
}

WORD SCRIPT_Blow(const SCRIPTCALL& c)
{
    SCRIPT_NeedBattle(c);
    // Read as signed, so 0xFFFE stores -2.
    g_Battle.iBlow = static_cast<SHORT>(c.op0);
    return SCRIPT_Next(c);
}

WORD SCRIPT_BattleResult(const SCRIPTCALL& c)
{
    SCRIPT_NeedBattle(c);
    g_Battle.BattleResult = static_cast<BATTLERESULT>(c.op0);
    return SCRIPT_Next(c);
}

WORD SCRIPT_AutoBattle(const SCRIPTCALL& c)
{
    // Needs no running battle, because it is meant to be set before one starts. The trigger loop
    // clears it after the battle returns.
    gpGlobals->fAutoBattle = TRUE;
    return SCRIPT_Next(c);
}

WORD SCRIPT_TwinEnemy(const SCRIPTCALL& c)
{
    // Outside a battle there is no twin, so the script simply goes on instead of being refused.
    if (!gpGlobals->fInBattle) return SCRIPT_Next(c);
    const WORD wObject = SCRIPT_TargetEnemy(c).wObjectID;
    // The script's own slot is skipped, or the enemy would match itself.
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        if (j != c.wEventObjectID && g_Battle.rgEnemy[j].wObjectID == wObject) return c.op0;
    return SCRIPT_Next(c);
}

WORD SCRIPT_Flash(const SCRIPTCALL& c)
{
    if (!gpGlobals->fInBattle) return SCRIPT_Next(c);
    if (c.op0 != 0)
    {
        // op0 is one higher than the member's index, as 0 means that nobody takes the casting
        // pose.
        const WORD i = static_cast<WORD>(c.op0 - 1);
        if (i > QEL_BattleLastPlayer()) SCRIPT_Refuse(c, va("party member %d does not exist", i));
        QEL_BattleShowPlayerPreMagicAnim(i, FALSE);
        g_Battle.rgPlayer[i].wCurrentFrame = 6;
    }
    // Five steps brighten the whole party from 0 to 8. The picture is kept only afterwards, so the
    // fade starts from the brightest one.
    for (int shift = 0; shift <= 8; shift += 2)
    {
        for (int i = 0; i <= QEL_BattleLastPlayer(); i++) g_Battle.rgPlayer[i].iColorShift = shift;
        QEL_BattleDelay(1, 0, TRUE);
    }
    QEL_BattleBackupScene();
    QEL_BattleUpdateFighters();
    QEL_BattleMakeScene();
    QEL_BattleFadeScene();
    return SCRIPT_Next(c);
}

WORD SCRIPT_Divide(const SCRIPTCALL& c)
{
    SCRIPT_NeedBattle(c);
    int nLiving = 0;
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++) nLiving += g_Battle.rgEnemy[j].wObjectID != 0;
    // Only a lone enemy divides. With others present the script jumps to op1, or goes on when op1
    // is 0.
    if (nLiving != 1) return c.op1 != 0 ? c.op1 : SCRIPT_Next(c);
    // Copied whole, because its position from before the sprites are reloaded is needed as the
    // starting point below.
    const BATTLEENEMY divider = SCRIPT_TargetEnemy(c);
    int n = c.op0 != 0 ? c.op0 : 1;
    // Fills at most n empty slots and settles for fewer, unlike summoning, which needs room for
    // the full number.
    for (int j = 0; j <= QEL_BattleLastEnemy() && n > 0; j++)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[j];
        if (en.wObjectID != 0) continue;
        // Uses the divider's current script entries, not those in the object data, so the copies
        // continue where it stands. The two zeros are fields that SCRIPT_FillSlot does not read.
        const OBJECT_ENEMY scripts{0, 0, divider.wScriptOnTurnStart, divider.wScriptOnBattleEnd,
                                   divider.wScriptOnReady};
        // The copies get the divider's present health. It is not shared out between them.
        SCRIPT_FillSlot(en, divider.wObjectID, divider.e, scripts, 0);
        n--;
    }
    QEL_LoadBattleSprites();
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        if (g_Battle.rgEnemy[j].wObjectID != 0) g_Battle.rgEnemy[j].pos = divider.pos;
    // Each step halves the remaining distance, so the enemies spread fast and then slow down. From
    // 100 towards 164 the values are 132, 148, 156 and so on. Integer division can stop one short,
    // at 163.
    for (int step = 0; step < 10; step++)
    {
        for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        {
            BATTLEENEMY& en = g_Battle.rgEnemy[j];
            if (en.wObjectID == 0) continue;
            en.pos = QEL_XY((QEL_X(en.pos) + QEL_X(en.posOriginal)) / 2,
                            (QEL_Y(en.pos) + QEL_Y(en.posOriginal)) / 2);
        }
        QEL_BattleDelay(1, 0, TRUE);
    }
    QEL_BattleUpdateFighters();
    QEL_BattleDelay(1, 0, TRUE);
    return SCRIPT_Next(c);
}

WORD SCRIPT_Summon(const SCRIPTCALL& c)
{
    const BATTLEENEMY& summoner = SCRIPT_TargetEnemy(c);
    // A count of zero or below, read as signed, means one.
    const int n = static_cast<SHORT>(c.op1) > 0 ? static_cast<SHORT>(c.op1) : 1;
    const WORD wObject = c.op0 == 0 || c.op0 == 0xFFFF ? summoner.wObjectID : c.op0;
    int nEmpty = 0;
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++) nEmpty += g_Battle.rgEnemy[j].wObjectID == 0;
    // Everything is tested before any slot changes, so a failed summon leaves the battle as it
    // was. Too few empty slots for the full number is also a failure.
    if (nEmpty < n || g_Battle.iHidingTime > 0 || SCRIPT_EnemyHelpless(summoner))
        return c.op2 != 0 ? c.op2 : SCRIPT_Next(c);

    // Looked up before the slots are filled, so an object that is no enemy is refused first.
    const ENEMY& e = SCRIPT_EnemyRecord(c, wObject);
    const OBJECT_ENEMY& scripts = gpGlobals->g.rgObject[wObject].enemy;
    int left = n;
    for (int j = 0; j <= QEL_BattleLastEnemy() && left > 0; j++)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[j];
        if (en.wObjectID != 0) continue;
        // Newcomers start with a colour shift of 8. The first fade shows them bright, and the
        // second, after the shift is cleared, brings them to normal.
        SCRIPT_FillSlot(en, wObject, e, scripts, 8);
        left--;
    }
    QEL_BattleDelay(2, 0, TRUE);
    // The picture without the newcomers is kept first. The sprites must then be loaded before
    // drawing, as the filled slots have none yet.
    QEL_BattleBackupScene();
    QEL_LoadBattleSprites();
    QEL_BattleMakeScene();
    SOUND_PlayChannel(212, 0);
    QEL_BattleFadeScene();
    for (BATTLEENEMY& en : g_Battle.rgEnemy) en.iColorShift = 0;
    QEL_BattleBackupScene();
    QEL_BattleMakeScene();
    QEL_BattleFadeScene();
    return SCRIPT_Next(c);
}

WORD SCRIPT_Transform(const SCRIPTCALL& c)
{
    BATTLEENEMY& en = SCRIPT_TargetEnemy(c);
    // A blocked transformation just goes on with the next entry. This instruction has no failure
    // jump.
    if (g_Battle.iHidingTime > 0 || SCRIPT_EnemyHelpless(en)) return SCRIPT_Next(c);
    const ENEMY& e = SCRIPT_EnemyRecord(c, c.op0);
    // Health is saved because copying the new record would otherwise restore it to full.
    const WORD wHealth = en.e.wHealth;
    en.wObjectID = c.op0;
    en.e = e;
    en.e.wHealth = wHealth;
    // Starts again at frame 0, since the old frame number belonged to another sprite. Statuses,
    // poisons and the slot's script entries stay as they were.
    en.wCurrentFrame = 0;
    for (int shift = 0; shift <= 5; shift++)
    {
        en.iColorShift = shift;
        QEL_BattleDelay(1, 0, FALSE);
    }
    // The glow is removed before the fade, so the new form is drawn in its normal colours.
    en.iColorShift = 0;
    SCRIPT_FadeIn();
    return SCRIPT_Next(c);
}

// Pairs opcodes with functions for the dispatch table. An opcode added here must also belong to
// the interpreted set and appear in no other group, or the asserts made when the table is built
// fail.
constexpr SCRIPTINSTRUCTION g_rgBattle[] = {
    {0x0021, SCRIPT_HurtEnemies},
    {0x0028, SCRIPT_PoisonEnemies},
    {0x002A, SCRIPT_CureEnemyPoison},
    {0x002E, SCRIPT_EnemyStatus},
    {0x0033, SCRIPT_Collect},
    {0x0034, SCRIPT_Refine},
    {0x0039, SCRIPT_Drain},
    {0x003A, SCRIPT_PartyEscapes},
    {0x0042, SCRIPT_MagicWithoutCaster},
    {0x005B, SCRIPT_EnemyLosesHalf},
    {0x005C, SCRIPT_Hide},
    {0x005E, SCRIPT_EnemyPoisonedByKind},
    {0x0060, SCRIPT_KillEnemy},
    {0x0064, SCRIPT_EnemyHealthAbove},
    {0x0066, SCRIPT_MagicWithAttack},
    {0x0067, SCRIPT_EnemyMagic},
    {0x0068, SCRIPT_EnemyActing},
    {0x0069, SCRIPT_EnemiesEscape},
    {0x006A, SCRIPT_Steal},
    {0x006B, SCRIPT_Blow},
    {0x0089, SCRIPT_BattleResult},
    {0x008A, SCRIPT_AutoBattle},
    {0x0091, SCRIPT_TwinEnemy},
    {0x0092, SCRIPT_Flash},
    {0x009C, SCRIPT_Divide},
    {0x009E, SCRIPT_Summon},
    {0x009F, SCRIPT_Transform},
};
} // namespace

// Only a view. The array has static storage, so the view stays valid for the whole run.
const std::span<const SCRIPTINSTRUCTION> g_rgScriptBattle = g_rgBattle;

WORD SCRIPT_Battle(WORD wEntry, WORD wEnemyTeam, WORD wLostEntry, WORD wFledEntry)
{
    const WORD next = static_cast<WORD>(wEntry + 1);
    // Victory and any result not named here continue after the battle instruction. Defeat and
    // flight do the same when their entry is 0, so 0 cannot be used to end the script here.
    switch (QEL_StartBattle(wEnemyTeam, wFledEntry == 0))
    {
        case kBattleResultLost:
            return wLostEntry != 0 ? wLostEntry : next;
        case kBattleResultFleed:
            return wFledEntry != 0 ? wFledEntry : next;
        default:
            return next;
    }
}

void SCRIPT_RedrawBattle()
{
    QEL_BattleMakeScene();
    // The scene is drawn into its own buffer first, so it must be copied to the screen surface
    // before the update shows it.
    SDL_BlitSurface(g_Battle.lpSceneBuf, nullptr, gpScreen, nullptr);
    VIDEO_UpdateScreen(nullptr);
}
