// What a party member's committed action does when its turn comes, and stealing from an enemy
// during it.
#include "battle/fight.h"

#include "audio/sound.h"
#include "core/util.h"
#include "data/party.h"
#include "scene/script.h"
#include "text/text.h"

#include <string>

namespace
{
// Returns a reference into the game data, so a script entry written through it stays changed for
// later uses of the same object.
OBJECT& QEL_Object(WORD wObjectID)
{
    // Object numbers come from the game data; one out of range acts as object 0, which is none.
    return gpGlobals->g.rgObject[wObjectID < MAX_OBJECTS ? wObjectID : 0];
}

WORD& QEL_HP(WORD wPlayerRole)
{
    return gpGlobals->g.PlayerRoles.rgwHP[wPlayerRole];
}

// ((6 - k) x from + k x to) / 6 for each coordinate, truncating towards zero.
QEL_POS QEL_Blend(QEL_POS from, QEL_POS to, int k)
{
    // k = 0 gives from and k = 6 gives to exactly, so a walk ends without rounding drift. From x
    // 240 to 208 with k = 1 it is (5 * 240 + 208) / 6 = 234.
    return QEL_XY(((6 - k) * QEL_X(from) + k * QEL_X(to)) / 6, ((6 - k) * QEL_Y(from) + k * QEL_Y(to)) / 6);
}

// Place 0 belongs to the member who leads the cooperative magic; the others fill the remaining
// places in party order.
constexpr QEL_POS kCoopPos[MAX_PLAYERS_IN_PARTY] = {QEL_XY(208, 157), QEL_XY(234, 170), QEL_XY(260, 183)};

// Replaces an enemy that has gone since the action was chosen. A target of -1, meaning all
// enemies, passes through. If no enemy is left the target becomes -1 as well, which the attack and
// magic loops handle by finding nobody to hit.
void QEL_TargetCheck(BATTLEACTION& act)
{
    if (act.sTarget >= 0 && !QEL_BattleEnemyPresent(act.sTarget))
        act.sTarget = static_cast<SHORT>(QEL_BattleSelectAutoTarget());
}

// Turns any action into a plain attack and fits its target to the member's reach. Without an
// attack on all, -1 becomes one chosen enemy; with it, a target such as 2 becomes -1. It also
// serves as the fallback for commands that can no longer be carried out.
void QEL_MakeAttack(BATTLEACTION& act, WORD wPlayerRole)
{
    act.ActionType = kBattleActionAttack;
    const BOOL fAll = QEL_PlayerCanAttackAll(wPlayerRole);
    if (act.sTarget == -1 && !fAll)
        act.sTarget = static_cast<SHORT>(QEL_BattleSelectAutoTarget());
    else if (act.sTarget != -1 && fAll)
        act.sTarget = -1;
    QEL_TargetCheck(act);
}

// An action on a party member aims at the actor when it names nobody in the party.
void QEL_AimAtParty(BATTLEACTION& act, WORD wPlayerIndex)
{
    if (act.sTarget < 0 || act.sTarget > QEL_BattleLastPlayer())
        act.sTarget = static_cast<SHORT>(wPlayerIndex);
}

void QEL_AimAtEnemy(BATTLEACTION& act)
{
    if (act.sTarget == -1) act.sTarget = static_cast<SHORT>(QEL_BattleSelectAutoTarget());
    QEL_TargetCheck(act);
}

BOOL QEL_KnowsMagic(WORD wPlayerRole, WORD wMagic)
{
    for (int n = 0; n < MAX_PLAYER_MAGICS; n++)
        if (gpGlobals->g.PlayerRoles.rgwMagic[n][wPlayerRole] == wMagic) return TRUE;
    return FALSE;
}

// One unfit member is enough to refuse, the leader included. With 200 maximum HP a member blocks
// the magic at 39 HP, since 200 / 5 = 40. By the time-charging rules all meters must also be full,
// and nobody but the leader may be in the middle of acting.
BOOL QEL_CoopMagicPossible([[maybe_unused]] WORD wPlayerIndex)
{
    for (int j = 0; j <= QEL_BattleLastPlayer(); j++)
    {
        const WORD r = QEL_BattleRole(j);
        if (QEL_IsPlayerDying(r) || QEL_RoleStatus(r, kStatusSilence) || QEL_RoleStatus(r, kStatusSleep) ||
            QEL_RoleStatus(r, kStatusConfused))
            return FALSE;
#if HOLTRA_CLASSIC_BATTLE
        if (QEL_RoleStatus(r, kStatusParalyzed)) return FALSE;
#else
        const BATTLEPLAYER& pl = g_Battle.rgPlayer[j];
        if (pl.flTimeMeter < 100.0f) return FALSE;
        if (pl.state == kFighterAct && j != wPlayerIndex) return FALSE;
#endif
    }
    return TRUE;
}

// Rewrites the action in place, because targets, magic points, items and statuses can change
// between the choice of a command and its turn. The QEL_Do functions rely on this and do not
// repeat the checks.
void QEL_ValidateAction(WORD i)
{
    BATTLEACTION& act = g_Battle.rgPlayer[i].action;
    const WORD r = QEL_BattleRole(i);
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;

    switch (act.ActionType)
    {
        case kBattleActionPass:
        case kBattleActionDefend:
        case kBattleActionFlee:
            break;

        case kBattleActionAttack:
            QEL_MakeAttack(act, r);
            break;

        case kBattleActionMagic:
        {
            const WORD wFlags = QEL_Object(act.wActionID).magic.wFlags;
            const BOOL fAvailable = QEL_KnowsMagic(r, act.wActionID) && !QEL_RoleStatus(r, kStatusSilence);
            // The cost is tested before knowledge and silence, so magic that cannot be paid for is
            // replaced whatever the other conditions say. Magic aimed at enemies falls back to an
            // attack, the other kinds to defending.
            if (pr.rgwMP[r] < QEL_BattleMagic(act.wActionID).wCostMP)
            {
                if (wFlags & kMagicFlagUsableToEnemy)
                    QEL_MakeAttack(act, r);
                else
                    act.ActionType = kBattleActionDefend;
            }
            else if (!(wFlags & kMagicFlagUsableToEnemy))
            {
                if (!fAvailable)
                    act.ActionType = kBattleActionDefend;
                else if (wFlags & kMagicFlagApplyToAll)
                    act.sTarget = -1;
                else
                    QEL_AimAtParty(act, i);
            }
            else if (!fAvailable)
                QEL_MakeAttack(act, r);
            else if (wFlags & kMagicFlagApplyToAll)
                act.sTarget = -1;
            else
                QEL_AimAtEnemy(act);
            break;
        }

        case kBattleActionCoopMagic:
            if (!QEL_CoopMagicPossible(i))
                QEL_MakeAttack(act, r);
            else if (QEL_Object(act.wActionID).magic.wFlags & kMagicFlagApplyToAll)
                act.sTarget = -1;
            else
                QEL_AimAtEnemy(act);
            break;

        case kBattleActionThrowItem:
            // The stock is counted again here because another member may have used the last one in
            // the meantime.
            if (QEL_GetItemAmount(act.wActionID) == 0)
                QEL_MakeAttack(act, r);
            else if (QEL_Object(act.wActionID).item.wFlags & kItemFlagApplyToAll)
                act.sTarget = -1;
            else
                QEL_AimAtEnemy(act);
            break;

        case kBattleActionUseItem:
            if (QEL_GetItemAmount(act.wActionID) == 0)
                act.ActionType = kBattleActionDefend;
            else if (QEL_Object(act.wActionID).item.wFlags & kItemFlagApplyToAll)
                act.sTarget = -1;
            else
                QEL_AimAtParty(act, i);
            break;

        case kBattleActionAttackMate:
        {
            // QEL_DoAttackMate draws partners at random until it finds a living one, so without
            // this check it would loop forever when the actor is the only one standing.
            BOOL fPartner = FALSE;
            for (int j = 0; j <= QEL_BattleLastPlayer(); j++)
                if (j != i && pr.rgwHP[QEL_BattleRole(j)] > 0) fPartner = TRUE;
            if (!QEL_RoleStatus(r, kStatusConfused) || !fPartner) QEL_MakeAttack(act, r);
            break;
        }
    }
}

// Damage of one blow on an enemy before its random spread.
SHORT QEL_BlowDamage(WORD wPlayerRole, const ENEMY& e)
{
    // The extra 1 or 2 is rolled on each call, so enemies hit by the same sweep get separate
    // rolls.
    return static_cast<SHORT>(QEL_CalcPhysicalAttackDamage(QEL_GetPlayerAttackStrength(wPlayerRole),
                                                           QEL_EnemyEffectiveDefense(e),
                                                           e.wPhysicalResistance) +
                              RandomLong(1, 2));
}

// Scales the damage by a random factor from 1 to 1.125 and takes it from the enemy's health. A
// damage of 80 becomes 80 to 90, and the floor of 1 means that a blow always costs something.
void QEL_Strike(BATTLEENEMY& en, SHORT sDamage)
{
    // The product is exact in double; a float one rounds up to the next integer now and then.
    sDamage = static_cast<SHORT>(static_cast<INT>(static_cast<double>(RandomFloat(1, 1.125f)) * sDamage));
    if (sDamage <= 0) sDamage = 1;
    // Health is unsigned and is not clamped: 5 minus 8 is stored as 65533, the 16-bit pattern of
    // -3. Only a signed reading shows it as below zero.
    en.e.wHealth = static_cast<WORD>(en.e.wHealth - sDamage);
}

// Strikes once, or twice with the dual attack status. Killed enemies are not looked for between
// the blows; that is left to QEL_BattlePostActionCheck, after the whole action.
void QEL_DoAttack(WORD i, WORD r)
{
    BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
    const int nHits = QEL_RoleStatus(r, kStatusDualAttack) ? 2 : 1;
    for (int h = 0; h < nHits; h++)
    {
        BOOL fCritical;
        if (pl.action.sTarget >= 0)
        {
            BATTLEENEMY& en = g_Battle.rgEnemy[pl.action.sTarget];
            SHORT sDamage = QEL_BlowDamage(r, en.e);
            fCritical = RandomLong(0, 5) == 0 || QEL_RoleStatus(r, kStatusBravery);
            // The multipliers stack. For role 0 a damage of 40 becomes 120 when critical and 240
            // with the extra doubling; the doubling alone gives 80 and still counts as critical
            // for the animation.
            if (fCritical) sDamage = static_cast<SHORT>(sDamage * 3);
            if (r == 0 && RandomLong(0, 11) == 0)
            {
                sDamage = static_cast<SHORT>(sDamage * 2);
                fCritical = TRUE;
            }
            QEL_Strike(en, sDamage);
        }
        else
        {
            // Against all enemies the critical roll is made once, so it holds for the whole sweep.
            // The tripling itself waits until the damage of each enemy is known.
            fCritical = RandomLong(0, 5) == 0 || QEL_RoleStatus(r, kStatusBravery);
        }

        // The wind-up pose is shown before the first blow only; a second one follows without it.
        if (h == 0)
        {
            pl.wCurrentFrame = 7;
            QEL_BattleDelay(4, 0, TRUE);
        }

        if (pl.action.sTarget < 0)
        {
            // The first enemy hit takes the whole blow, the second half, the others a third.
            static constexpr int kOrder[MAX_ENEMIES_IN_BATTLE] = {2, 1, 0, 4, 3};
            int iDivisor = 1;
            // The divisor grows only for enemies that are present, so an empty slot does not
            // weaken the sweep. If slot 2 is empty, slot 1 takes the full blow. With 90 damage
            // against each of five enemies the shares are 90, 45, 30, 30 and 30, before the random
            // spread.
            for (int slot : kOrder)
            {
                if (!QEL_BattleEnemyPresent(slot)) continue;
                BATTLEENEMY& en = g_Battle.rgEnemy[slot];
                SHORT sDamage = QEL_BlowDamage(r, en.e);
                if (fCritical) sDamage = static_cast<SHORT>(sDamage * 3);
                sDamage = static_cast<SHORT>(sDamage / iDivisor);
                QEL_Strike(en, sDamage);
                if (iDivisor < 3) iDivisor++;
            }
        }
        QEL_BattleShowPlayerAttackAnim(i, fCritical);
    }

    // Puts the attacker back in its resting pose and place before the scene is drawn again.
    QEL_BattleUpdateFighters();
    QEL_BattleMakeScene();
    QEL_BattleDelay(3, 0, TRUE);
    ALLEXPERIENCE& x = gpGlobals->Exp;
    x.rgAttackExp[r].wCount++;
    x.rgHealthExp[r].wCount = static_cast<WORD>(x.rgHealthExp[r].wCount + RandomLong(2, 3));
}

// Magic damage of the party on one enemy or on all, at least 1 each.
void QEL_MagicOnEnemies(SHORT sTarget, WORD wStrength, WORD wMagic)
{
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
    {
        // A negative target lets every present enemy through. Damage is worked out anew for each,
        // because defence and resistances differ.
        if (!QEL_BattleEnemyPresent(j) || (sTarget >= 0 && j != sTarget)) continue;
        BATTLEENEMY& en = g_Battle.rgEnemy[j];
        SHORT sDamage = QEL_CalcMagicDamage(wStrength, QEL_EnemyEffectiveDefense(en.e), en.e.wElemResistance,
                                            en.e.wPoisonResistance, wMagic);
        if (sDamage <= 0) sDamage = 1;
        en.e.wHealth = static_cast<WORD>(en.e.wHealth - sDamage);
    }
}

// Casts in a fixed order: gesture, payment, use script, effect animation, success script, damage.
// The two scripts are stages, and the second runs only if the first succeeded.
void QEL_DoMagic(WORD i, WORD r)
{
    BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
    const WORD obj = pl.action.wActionID;
    const MAGIC& m = QEL_BattleMagic(obj);
    OBJECT_MAGIC& om = QEL_Object(obj).magic;
    const SHORT sTarget = pl.action.sTarget;

    QEL_BattleShowPlayerPreMagicAnim(i, obj);
    // Magic costs nothing during automatic battle.
    if (!gpGlobals->fAutoBattle)
    {
        WORD& mp = gpGlobals->g.PlayerRoles.rgwMP[r];
        mp = static_cast<WORD>(mp - m.wCostMP);
        // The subtraction is unsigned, so a result below zero wraps to a large number; the signed
        // reading catches that and sets 0.
        if (static_cast<SHORT>(mp) < 0) mp = 0;
    }

    if (m.wType == kMagicTypeApplyToPlayer || m.wType == kMagicTypeApplyToParty ||
        m.wType == kMagicTypeTrance)
    {
        // The success script receives the role of the targeted member. With no single target it
        // receives 0, or the caster's own role for a trance.
        WORD wObject = m.wType == kMagicTypeTrance ? r : 0;
        if (sTarget >= 0 && sTarget <= QEL_BattleLastPlayer()) wObject = QEL_BattleRole(sTarget);
        // The value returned by the script run is stored back, so the next use of this magic
        // starts from that entry. g_fScriptSuccess is shared by all script runs and must be read
        // before another script is started.
        om.wScriptOnUse = QEL_RunTriggerScript(om.wScriptOnUse, r);
        if (g_fScriptSuccess)
        {
            QEL_BattleShowPlayerDefMagicAnim(i, obj, sTarget);
            om.wScriptOnSuccess = QEL_RunTriggerScript(om.wScriptOnSuccess, wObject);
            if (g_fScriptSuccess && m.wType == kMagicTypeTrance)
            {
                // Brightens the caster through shifts 0, 2, 4, 6, 8 and 10, one frame each, before
                // the sprites change.
                for (int shift = 0; shift <= 10; shift += 2)
                {
                    pl.iColorShift = shift;
                    QEL_BattleDelay(1, 0, TRUE);
                }
                // The scene is saved while it still shows the old sprites. Loading the new ones
                // first would lose the picture that the fade starts from.
                QEL_BattleBackupScene();
                QEL_LoadBattleSprites();
                pl.iColorShift = 0;
                QEL_BattleMakeScene();
                QEL_BattleFadeScene();
            }
        }
    }
    else
    {
        om.wScriptOnUse = QEL_RunTriggerScript(om.wScriptOnUse, r);
        if (g_fScriptSuccess)
        {
            if (m.wType == kMagicTypeSummon)
                QEL_BattleShowPlayerSummonMagicAnim(i, obj);
            else
                QEL_BattleShowPlayerOffMagicAnim(i, obj, sTarget, FALSE);
            // A target of -1 reaches the script as 0xFFFF.
            om.wScriptOnSuccess = QEL_RunTriggerScript(om.wScriptOnSuccess, static_cast<WORD>(sTarget));
            // Base damage is read as signed, so zero or a negative value means that the damage
            // formula is skipped and any effect comes from the scripts.
            if (static_cast<SHORT>(m.wBaseDamage) > 0)
                QEL_MagicOnEnemies(sTarget, QEL_GetPlayerMagicStrength(r), obj);
        }
    }

    // Shows the changes since the snapshot that QEL_BattlePlayerPerformAction took, so script
    // effects and formula damage appear together.
    QEL_BattleDisplayStatChange();
    QEL_BattleShowPostMagicAnim();
    QEL_BattleDelay(5, 0, TRUE);
    ALLEXPERIENCE& x = gpGlobals->Exp;
    x.rgMagicExp[r].wCount = static_cast<WORD>(x.rgMagicExp[r].wCount + RandomLong(2, 3));
    x.rgMagicPowerExp[r].wCount++;
}

// The party walks between home and the gathering places: k = 1..6 from home (fGather) or back.
void QEL_CoopWalk(WORD i, BOOL fGather)
{
    for (int k = 1; k <= 6; k++)
    {
        // The leader takes place 0 and next hands out the rest. With i = 1 in a party of three,
        // member 0 goes to place 1, member 1 to place 0 and member 2 to place 2. The way back must
        // use the same i, or members would start from the wrong places.
        int next = 1;
        for (int j = 0; j <= QEL_BattleLastPlayer(); j++)
        {
            BATTLEPLAYER& pl = g_Battle.rgPlayer[j];
            const QEL_POS place = kCoopPos[j == i ? 0 : next++];
            if (!fGather) pl.wCurrentFrame = 0;
            pl.pos = fGather ? QEL_Blend(pl.posOriginal, place, k) : QEL_Blend(place, pl.posOriginal, k);
        }
        QEL_BattleDelay(1, 0, TRUE);
    }
}

// The whole party acts as one: all pay, all lose their turn, and their combined strength sets the
// damage. A summon replaces the walk and the gestures, so it needs no walk back either.
void QEL_DoCoopMagic(WORD i, WORD r)
{
    BATTLEPLAYER& actor = g_Battle.rgPlayer[i];
    const WORD obj = QEL_GetPlayerCooperativeMagic(r);
    const MAGIC& m = QEL_BattleMagic(obj);
    const SHORT sTarget = actor.action.sTarget;
    const BOOL fSummon = m.wType == kMagicTypeSummon;

    if (fSummon)
    {
        QEL_BattleShowPlayerPreMagicAnim(i, obj);
        QEL_BattleShowPlayerSummonMagicAnim(i, obj);
    }
    else
    {
        QEL_CoopWalk(i, TRUE);
        for (int j = QEL_BattleLastPlayer(); j >= 0; j--)
        {
            if (j == i) continue;
            g_Battle.rgPlayer[j].wCurrentFrame = 5;
            QEL_BattleDelay(3, 0, TRUE);
        }
        actor.iColorShift = 6;
        actor.wCurrentFrame = 5;
        SOUND_PlayChannel(157, 0);
        QEL_BattleDelay(5, 0, TRUE);
        actor.wCurrentFrame = 6;
        actor.iColorShift = 0;
        QEL_BattleDelay(3, 0, TRUE);
        // The index 0xFFFF keeps the animation from using one member as caster, since the poses
        // have already been set here.
        QEL_BattleShowPlayerOffMagicAnim(0xFFFF, obj, sTarget, FALSE);
    }

    // The whole party pays in hit points, never down to 0.
    WORD wStrength = 0;
    for (int j = 0; j <= QEL_BattleLastPlayer(); j++)
    {
        const WORD rj = QEL_BattleRole(j);
        WORD& hp = QEL_HP(rj);
        // The magic's MP cost is charged as hit points. With a cost of 60, a member at 100 HP
        // drops to 40 and one at 60 or 50 drops to 1.
        hp = hp > m.wCostMP ? static_cast<WORD>(hp - m.wCostMP) : 1;
        BATTLEPLAYER& pl = g_Battle.rgPlayer[j];
#if HOLTRA_CLASSIC_BATTLE
        pl.state = kFighterWait;
#else
        // Emptying the meters uses up the turn of the partners too, not just the leader's.
        pl.flTimeMeter = 0;
        pl.flTimeSpeedModifier = 2.0f;
#endif
        wStrength =
            static_cast<WORD>(wStrength + QEL_GetPlayerAttackStrength(rj) + QEL_GetPlayerMagicStrength(rj));
    }
    // The snapshot is renewed after the payment, so the hit points just paid do not show up as
    // damage; only what happens to the enemies from here on is displayed.
    QEL_BattleBackupStat();
    // A quarter of the sum of everyone's attack and magic strength. Three members with 100 and 60
    // each give 480 / 4 = 120.
    QEL_MagicOnEnemies(sTarget, static_cast<WORD>(wStrength / 4), obj);

    QEL_BattleDisplayStatChange();
    QEL_BattleShowPostMagicAnim();
    QEL_BattleDelay(5, 0, TRUE);
    if (!fSummon)
    {
        // Killed enemies are removed before the party walks home. The caller runs the same check
        // once more after the action.
        QEL_BattlePostActionCheck(FALSE);
        QEL_CoopWalk(i, FALSE);
    }
}

// Sets a random roll up to the member's flee rate against one up to the enemies' total. A tie goes
// to the party, but a boss battle cannot be left this way.
void QEL_DoFlee(WORD i, WORD r)
{
    const INT f = QEL_GetPlayerFleeRate(r);
    SHORT sTotal = 0;
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
    {
        if (!QEL_BattleEnemyPresent(j)) continue;
        const ENEMY& e = g_Battle.rgEnemy[j].e;
        // Two present enemies with flee rate 10 and level 5 add 10 + 10 + 12 = 32 each, so the
        // second roll goes up to 64. The sum is kept as a signed 16-bit value, which is why it can
        // need raising to 0 before it serves as an upper bound.
        sTotal = static_cast<SHORT>(sTotal + e.wFleeRate + 2 * e.wLevel + 12);
    }
    if (sTotal < 0) sTotal = 0;
    const INT a = RandomLong(0, f);
    const INT b = RandomLong(0, sTotal);
    if (a >= b && !g_Battle.fIsBoss)
    {
        // A successful escape returns at once, so flee experience is gained only from failed
        // attempts.
        QEL_BattlePlayerEscape();
        return;
    }
    BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
    pl.wCurrentFrame = 0;
    // The failed attempt moves the member 12 pixels right and 6 down, then holds the pose with the
    // caption.
    for (int n = 0; n < 3; n++)
    {
        QEL_MovePos(pl.pos, 4, 2);
        QEL_BattleDelay(1, 0, TRUE);
    }
    pl.wCurrentFrame = 1;
    QEL_BattleDelay(8, 31, TRUE);
    gpGlobals->Exp.rgFleeExp[r].wCount = static_cast<WORD>(gpGlobals->Exp.rgFleeExp[r].wCount + 2);
}

// The damage or effect of a thrown item comes entirely from its script; no damage is worked out
// here.
void QEL_DoThrowItem(WORD i, WORD r)
{
    BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
    const WORD item = pl.action.wActionID;
    static constexpr int kSteps[4][2] = {{-4, -2}, {-3, -1}, {-2, -1}, {-1, 0}};
    // The steps shrink from 4 pixels to 1, so the member slows down while moving 10 pixels left
    // and 4 up in all.
    for (const auto& s : kSteps)
    {
        QEL_MovePos(pl.pos, s[0], s[1]);
        QEL_BattleDelay(1, 0, TRUE);
    }
    QEL_BattleDelay(2, item, TRUE);
    pl.wCurrentFrame = 5;
    SOUND_PlayChannel(gpGlobals->g.PlayerRoles.rgwMagicSound[r], 0);
    QEL_BattleDelay(8, item, TRUE);
    pl.wCurrentFrame = 6;
    QEL_BattleDelay(2, item, TRUE);

    OBJECT_ITEM& oi = QEL_Object(item).item;
    oi.wScriptOnThrow = QEL_RunTriggerScript(oi.wScriptOnThrow, static_cast<WORD>(pl.action.sTarget));
    // One item is removed whether or not the script succeeded.
    QEL_AddItemToInventory(item, -1);

    QEL_BattleDisplayStatChange();
    QEL_BattleDelay(4, 0, TRUE);
    QEL_BattleUpdateFighters();
    QEL_BattleDelay(4, 0, TRUE);
}

void QEL_DoUseItem(WORD i)
{
    BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
    const WORD item = pl.action.wActionID;
    const SHORT sTarget = pl.action.sTarget;
    QEL_BattleShowPlayerUseItemAnim(i, item, sTarget);

    OBJECT_ITEM& oi = QEL_Object(item).item;
    // The script gets a role number, not a party position; 0xFFFF stands for the whole party.
    const WORD wObject = sTarget >= 0 && sTarget <= QEL_BattleLastPlayer() ? QEL_BattleRole(sTarget) : 0xFFFF;
    oi.wScriptOnUse = QEL_RunTriggerScript(oi.wScriptOnUse, wObject);
    // In battle a consumable is used up whatever its script did.
    if (oi.wFlags & kItemFlagConsuming) QEL_AddItemToInventory(item, -1);

    // A negative time marks hiding that has not yet been converted. Making it positive here
    // ensures that the conversion and the fade happen once, not again with the next item.
    if (g_Battle.iHidingTime < 0)
    {
#if HOLTRA_CLASSIC_BATTLE
        g_Battle.iHidingTime = -g_Battle.iHidingTime; // turn ends, not frames
#else
        const BYTE s = gpGlobals->bBattleSpeed;
        // Speed 1 or less scales by 1.2, speed 2 by 1.5 and speed 3 by 2. A value of -3 at speed 3
        // becomes 3 * 20 * 2 = 120.
        const double flScale = s <= 1 ? 1.2 : (s - 1) * 0.5 + 1.0;
        g_Battle.iHidingTime = static_cast<INT>(-g_Battle.iHidingTime * 20 * flScale);
#endif
        QEL_BattleBackupScene();
        QEL_BattleMakeScene();
        QEL_BattleFadeScene();
    }

    QEL_BattleUpdateFighters();
    QEL_BattleDisplayStatChange();
    QEL_BattleDelay(8, 0, TRUE);
}

// A confused member strikes a random living partner. QEL_ValidateAction must have run first, as it
// guarantees that there is one to find.
void QEL_DoAttackMate(WORD i, WORD r)
{
    BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
    int t;
    do
    {
        t = RandomLong(0, QEL_BattleLastPlayer());
    } while (t == i || QEL_HP(QEL_BattleRole(t)) == 0);
    BATTLEPLAYER& target = g_Battle.rgPlayer[t];
    const WORD tr = QEL_BattleRole(t);

    for (int n = 0; n < 4; n++)
    {
        pl.wCurrentFrame = n % 2 == 0 ? 8 : 0;
        QEL_BattleDelay(1, 0, TRUE);
    }
    QEL_BattleDelay(2, 0, TRUE);
    pl.pos = QEL_XY(QEL_X(target.pos) + 30, QEL_Y(target.pos) + 12);
    pl.wCurrentFrame = 8;
    QEL_BattleDelay(5, 0, TRUE);
    pl.wCurrentFrame = 9;
    SOUND_PlayChannel(gpGlobals->g.PlayerRoles.rgwWeaponSound[r], 0);

    WORD d = QEL_GetPlayerDefense(tr);
    if (target.fDefending) d = static_cast<WORD>(d * 2);
    // The result is halved once for any blow on a partner and once more under protection: 60
    // becomes 30, then 15. Defending works earlier, by doubling the defence that enters the
    // formula.
    SHORT sDamage = static_cast<SHORT>(QEL_CalcBaseDamage(QEL_GetPlayerAttackStrength(r), d) / 2);
    if (QEL_RoleStatus(tr, kStatusProtect)) sDamage = static_cast<SHORT>(sDamage / 2);
    if (sDamage < 1) sDamage = 1;
    // Capping at the remaining HP keeps the unsigned subtraction from wrapping; the victim ends at
    // 0 at the lowest.
    if (sDamage > QEL_HP(tr)) sDamage = static_cast<SHORT>(QEL_HP(tr));
    QEL_HP(tr) = static_cast<WORD>(QEL_HP(tr) - sDamage);

    // The victim is pushed back for the hit and stays there until QEL_BattleUpdateFighters returns
    // it to its place.
    QEL_MovePos(target.pos, -12, -6);
    QEL_BattleDelay(1, 0, TRUE);
    target.iColorShift = 6;
    QEL_BattleDelay(1, 0, TRUE);
    QEL_BattleDisplayStatChange();
    target.iColorShift = 0;
    QEL_BattleDelay(4, 0, TRUE);
    QEL_BattleUpdateFighters();
    QEL_BattleDelay(4, 0, TRUE);
}
} // namespace

// Runs one member's turn: correct the action, take a snapshot, carry it out, then clear away the
// dead. By the time-charging rules the member's poisons and status counters follow.
void QEL_BattlePlayerPerformAction(WORD wPlayerIndex)
{
    if (wPlayerIndex > QEL_BattleLastPlayer()) return;
    const WORD i = wPlayerIndex;
    const WORD r = QEL_BattleRole(i);
    BATTLEPLAYER& pl = g_Battle.rgPlayer[i];

    // QEL_BattleStealFromEnemy reads this index to learn who the thief is, so it must be set
    // before any script can run.
    g_Battle.wMovingPlayerIndex = i;
    g_Battle.iBlow = 0;
    QEL_ValidateAction(i);
    // Taken before the action so that QEL_BattleDisplayStatChange has values to compare with.
    QEL_BattleBackupStat();

    switch (pl.action.ActionType)
    {
        case kBattleActionPass:
            break;
        case kBattleActionDefend:
            pl.fDefending = TRUE;
            gpGlobals->Exp.rgDefenseExp[r].wCount =
                static_cast<WORD>(gpGlobals->Exp.rgDefenseExp[r].wCount + 2);
            break;
        case kBattleActionAttack:
            QEL_DoAttack(i, r);
            break;
        case kBattleActionMagic:
            QEL_DoMagic(i, r);
            break;
        case kBattleActionCoopMagic:
            QEL_DoCoopMagic(i, r);
            break;
        case kBattleActionFlee:
            QEL_DoFlee(i, r);
            break;
        case kBattleActionThrowItem:
            QEL_DoThrowItem(i, r);
            break;
        case kBattleActionUseItem:
            QEL_DoUseItem(i);
            break;
        case kBattleActionAttackMate:
            QEL_DoAttackMate(i, r);
            break;
    }

    pl.state = kFighterWait;
    pl.flTimeMeter = 0;
    QEL_BattlePostActionCheck(FALSE);

#if !HOLTRA_CLASSIC_BATTLE
    BOOL fEnemyLeft = FALSE;
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        if (QEL_BattleEnemyPresent(j)) fEnemyLeft = TRUE;
    // Poison acts only while the battle goes on and an enemy remains, so a member is not hurt by
    // it after the last enemy has fallen.
    if (g_Battle.BattleResult == kBattleResultOnGoing && fEnemyLeft)
    {
        // A fresh snapshot separates the poison's effect from changes the action has already
        // shown.
        QEL_BattleBackupStat();
        BOOL fPoisoned = FALSE;
        for (int n = 0; n < MAX_POISONS; n++)
        {
            // The slot is indexed by party position i, while the script is given the role r; the
            // two must not be swapped.
            POISONSTATUS& p = gpGlobals->rgPoisonStatus[n][i];
            if (p.wPoisonID == 0) continue;
            p.wPoisonScript = QEL_RunTriggerScript(p.wPoisonScript, r);
            fPoisoned = TRUE;
        }
        if (fPoisoned)
        {
            QEL_BattleDelay(3, 0, TRUE);
            QEL_BattleUpdateFighters();
            if (QEL_BattleDisplayStatChange()) QEL_BattleDelay(6, 0, TRUE);
        }
    }
    // The counters fall once per action of this member, so by these rules a status lasts for a
    // number of its own turns, not for a span of time.
    for (WORD& w : gpGlobals->rgPlayerStatus[r])
        if (w > 0) w--;
#endif
}

// Plays the theft first and decides the outcome afterwards, so the movement is the same whether or
// not anything is gained. It must run during a party member's action, since the thief is taken
// from wMovingPlayerIndex.
void QEL_BattleStealFromEnemy(WORD wTarget, WORD wStealRate)
{
    if (!QEL_BattleEnemyPresent(wTarget)) return;
    const WORD p = g_Battle.wMovingPlayerIndex;
    if (p > QEL_BattleLastPlayer()) return;
    BATTLEPLAYER& thief = g_Battle.rgPlayer[p];
    BATTLEENEMY& en = g_Battle.rgEnemy[wTarget];

    thief.wCurrentFrame = 10;
    // The starting point shifts with the distance between the two indices. Thief 1 and enemy 3
    // give k = 2, so the thief starts 48 pixels right of the enemy and 12 below.
    const int k = wTarget - p;
    thief.pos = QEL_XY(QEL_X(en.pos) + 64 - 8 * k, QEL_Y(en.pos) + 20 - 4 * k);
    QEL_BattleDelay(1, 0, TRUE);
    // Four growing steps of 8 to 11 pixels, then 12 and 1, bring the thief 51 pixels to the left
    // in all.
    for (int dx = 8; dx <= 11; dx++)
    {
        QEL_MovePos(thief.pos, -dx, -4);
        QEL_BattleDelay(1, 0, TRUE);
    }
    QEL_MovePos(thief.pos, -12, -4);
    en.iColorShift = 6;
    QEL_BattleDelay(1, 0, TRUE);
    en.iColorShift = 0;
    QEL_MovePos(thief.pos, -1, 0);
    QEL_BattleDelay(3, 0, TRUE);
    thief.state = kFighterWait;
    thief.flTimeMeter = 0;
    QEL_BattleUpdateFighters();
    QEL_BattleDelay(1, 0, TRUE);

    if (en.e.nStealItem == 0) return;
    // A rate of 0 means certain success, not failure. Otherwise a roll above the rate fails, so a
    // rate of 10 or more never does.
    if (wStealRate != 0 && RandomLong(0, 10) > wStealRate) return;

    std::string text;
    const auto word = [](WORD w)
    {
        // A std::string must not be built from a null pointer, so a word that is not found becomes
        // empty text.
        LPCSTR s = QEL_GetWord(w);
        return std::string(s != nullptr ? s : "");
    };
    // With an item set, nStealItem counts the pieces left; without one it is the money the enemy
    // still carries.
    if (en.e.wStealItem != 0)
    {
        en.e.nStealItem--;
        QEL_AddItemToInventory(en.e.wStealItem, 1);
        text = word(34) + word(en.e.wStealItem);
    }
    else
    {
        // Takes a half or a third, rounded down: 100 yields 50 or 33 and leaves 50 or 67 for
        // another attempt. A remainder of 1 yields 0, and then no message is built.
        const INT n = static_cast<INT>(en.e.nStealItem) / RandomLong(2, 3);
        en.e.nStealItem = static_cast<USHORT>(en.e.nStealItem - n);
        gpGlobals->dwCash += n;
        if (n > 0) text = word(34) + " " + std::to_string(n) + " " + word(10);
    }
    if (text.empty()) return;
#if HOLTRA_CLASSIC_BATTLE
    QEL_StartDialog(kDialogCenterWindow, 0, 0, FALSE);
    QEL_ShowDialogText(text.c_str());
#else
    QEL_BattleUIShowText(text.c_str(), 800);
#endif
}
