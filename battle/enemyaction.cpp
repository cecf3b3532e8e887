// What an enemy does when its turn comes: a blow or its magic on the party, with dodging and
// covering partners, then its poisons and statuses.
#include "battle/fight.h"

#include "audio/sound.h"
#include "battle/battle_seam.h"
#include "core/util.h"
#include "data/party.h"
#include "scene/script.h"

namespace
{
WORD& QEL_HP(WORD wPlayerRole)
{
    return gpGlobals->g.PlayerRoles.rgwHP[wPlayerRole];
}

// A member that may dodge a magic: alive and neither asleep, slowed (paralysed) nor confused.
BOOL QEL_CanDodgeMagic(WORD wPlayerRole)
{
    return QEL_HP(wPlayerRole) > 0 && !QEL_RoleStatus(wPlayerRole, kStatusSleep) &&
           !QEL_RoleStatus(wPlayerRole, kStatusSlow) && !QEL_RoleStatus(wPlayerRole, kStatusConfused);
}

// A party member with HP left, drawn at random; -1 when nobody is standing.
int QEL_SelectTarget()
{
    // Without this scan the draw below would never end with the whole party down.
    BOOL fAny = FALSE;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
        if (QEL_HP(QEL_BattleRole(i)) > 0) fAny = TRUE;
    if (!fAny) return -1;
    int t;
    do
    {
        t = RandomLong(0, QEL_BattleLastPlayer());
    } while (QEL_HP(QEL_BattleRole(t)) == 0);
    return t;
}

// The attack frames: frames idle + magic + f - 1 for f = 0 .. attack frames, each shown for the
// enemy's wait; without attack frames the last idle frame for two frames.
void QEL_ShowAttackFrames(BATTLEENEMY& en)
{
    const ENEMY& e = en.e;
    if (e.wAttackFrames == 0)
    {
        en.wCurrentFrame = static_cast<WORD>(e.wIdleFrames - 1);
        QEL_BattleDelay(2, 0, FALSE);
        return;
    }
    // With 4 idle, 2 magic and 3 attack frames this shows frames 5 to 8; it starts on the last
    // magic frame.
    for (int f = 0; f <= e.wAttackFrames; f++)
    {
        en.wCurrentFrame = static_cast<WORD>(e.wIdleFrames + e.wMagicFrames + f - 1);
        QEL_BattleDelay(e.wActWaitFrames, 0, FALSE);
    }
}

// Settles cover and dodge first, then animates, and takes HP once at the moment of contact. The
// target must have HP left, because the damage is at least 1.
void QEL_EnemyPhysicalAttack(WORD k, int t)
{
    BATTLEENEMY& en = g_Battle.rgEnemy[k];
    const ENEMY& e = en.e;
    BATTLEPLAYER& target = g_Battle.rgPlayer[t];
    const WORD r = QEL_BattleRole(t);
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;

    WORD wFrameBack = target.wCurrentFrame;
    WORD d = QEL_GetPlayerDefense(r);
    if (target.fDefending) d = static_cast<WORD>(d * 2);
    SOUND_PlayChannel(e.wAttackSound, 0);

    // Seven of the seventeen values pass, about 41 %. The one roll decides both a partner's cover
    // and the target's own dodge.
    const BOOL fRoll = RandomLong(0, 16) > 9;
    int iCover = -1;
    BOOL fDefended = FALSE;
    // Only a target in need is covered, and its partner must be in the party and fit. A dying but
    // alert target without such a partner falls through to the dodge below with the same roll.
    if ((QEL_IsPlayerDying(r) || QEL_BattleRoleHelpless(r)) && fRoll)
    {
        const WORD w = pr.rgwCoveredBy[r];
        const int j = w < MAX_PLAYER_ROLES ? QEL_BattlePartyIndex(w) : -1;
        if (j >= 0 && !QEL_IsPlayerDying(w) && !QEL_BattleRoleHelpless(w))
        {
            iCover = j;
            fDefended = TRUE;
        }
    }
    if (iCover < 0)
    {
        // Status index 1 is slow, or paralysis in the turn-based rules: either keeps the target still.
        fDefended = QEL_BattleRoleHelpless(r) || QEL_RoleStatus(r, kStatusSlow) ? FALSE : fRoll;
    }

    for (int f = 0; f < e.wMagicFrames; f++)
    {
        en.wCurrentFrame = static_cast<WORD>(e.wIdleFrames + f);
        QEL_BattleDelay(2, 0, FALSE);
    }
    for (int n = e.wMagicFrames; n < 3; n++)
    {
        QEL_MovePos(en.pos, -2, -1);
        QEL_BattleDelay(1, 0, FALSE);
    }

    SOUND_PlayChannel(e.wActionSound, 0);
    QEL_BattleDelay(1, 0, FALSE);

    WORD wHitSound = e.wCallSound;
    if (iCover >= 0)
    {
        BATTLEPLAYER& cover = g_Battle.rgPlayer[iCover];
        wHitSound = pr.rgwCoverSound[QEL_BattleRole(iCover)];
        cover.wCurrentFrame = 3;
        cover.pos = QEL_OffsetPos(target.pos, -24, -12);
    }
    else if (fDefended)
    {
        target.wCurrentFrame = 3;
        wHitSound = pr.rgwCoverSound[r];
    }

    en.pos = QEL_OffsetPos(target.pos, -44, -16);
    QEL_ShowAttackFrames(en);

    if (!fDefended)
    {
        target.wCurrentFrame = 4;
        // Strength is read as signed. Strength 50 at level 10 gives 146; against defense 100 the
        // base damage is 132 before the small random addition, so the target loses 66 or 67, or 33
        // under protection.
        INT a = static_cast<SHORT>(e.wAttackStrength) + 6 * e.wLevel + 36;
        if (a < 0) a = 0;
        SHORT sDamage = QEL_CalcBaseDamage(static_cast<WORD>(a + RandomLong(0, 2)), d);
        sDamage = static_cast<SHORT>(sDamage / 2 + RandomLong(0, 1));
        if (QEL_RoleStatus(r, kStatusProtect)) sDamage = static_cast<SHORT>(sDamage / 2);
        // The cap comes before the floor of 1, and as the target has at least 1 HP, HP can't go
        // below zero.
        if (sDamage > QEL_HP(r)) sDamage = static_cast<SHORT>(QEL_HP(r));
        if (sDamage < 1) sDamage = 1;
        QEL_HP(r) = static_cast<WORD>(QEL_HP(r) - sDamage);
        QEL_BattleDisplayStatChange();
        target.iColorShift = 6;
    }

    SOUND_PlayChannel(wHitSound, 0);
    QEL_BattleDelay(1, 0, FALSE);
    target.iColorShift = 0;

    if (iCover >= 0)
    {
        QEL_MovePos(en.pos, -10, -8);
        QEL_MovePos(g_Battle.rgPlayer[iCover].pos, 4, 2);
    }
    else
    {
        QEL_MovePos(target.pos, 8, 4);
    }
    QEL_BattleDelay(1, 0, FALSE);

    // Tested before dying, because 0 HP also falls under the dying limit.
    if (QEL_HP(r) == 0)
    {
        SOUND_PlayChannel(pr.rgwDeathSound[r], 0);
        wFrameBack = 2;
    }
    else if (QEL_IsPlayerDying(r))
    {
        wFrameBack = 1;
    }

    if (iCover < 0) QEL_MovePos(target.pos, 2, 1);
    QEL_BattleDelay(3, 0, FALSE);
    en.pos = en.posOriginal;
    en.wCurrentFrame = 0;
    QEL_BattleDelay(1, 0, FALSE);
    target.wCurrentFrame = wFrameBack;
    QEL_BattleDelay(1, 0, TRUE);
    target.pos = target.posOriginal;
    QEL_BattleDelay(4, 0, TRUE);
    // Also brings the covering partner back to its place and pose, which the lines above leave
    // moved.
    QEL_BattleUpdateFighters();

    // The rate is in tenths: 3 passes for draws 1 to 3. A covered or dodged blow never applies the
    // item. The returned script entry is kept for the next use.
    if (!fDefended && e.wAttackEquivItemRate >= RandomLong(1, 10) && e.wAttackEquivItem < MAX_OBJECTS)
    {
        OBJECT_ITEM& oi = gpGlobals->g.rgObject[e.wAttackEquivItem].item;
        oi.wScriptOnUse = QEL_RunTriggerScript(oi.wScriptOnUse, r);
    }
    QEL_BattlePostActionCheck(TRUE);
}

// Scripts decide whether the animation is shown, but the damage below depends only on the magic's
// base damage. A dodge softens a magic and doesn't cancel it.
void QEL_EnemyMagic(WORD k, int t)
{
    BATTLEENEMY& en = g_Battle.rgEnemy[k];
    const ENEMY& e = en.e;
    const WORD obj = e.wMagic;
    const MAGIC& m = QEL_BattleMagic(obj);
    const WORD r = QEL_BattleRole(t);

    en.pos = QEL_OffsetPos(en.posOriginal, 12, 6);
    QEL_BattleDelay(1, 0, FALSE);
    en.pos = QEL_OffsetPos(en.posOriginal, 16, 8);
    QEL_BattleDelay(1, 0, FALSE);

    SOUND_PlayChannel(e.wMagicSound, 0);
    for (int f = 0; f < e.wMagicFrames; f++)
    {
        en.wCurrentFrame = static_cast<WORD>(e.wIdleFrames + f);
        QEL_BattleDelay(e.wActWaitFrames, 0, FALSE);
    }
    if (e.wMagicFrames == 0) QEL_BattleDelay(1, 0, FALSE);
    if (m.wSoundDelay == 0) QEL_ShowAttackFrames(en);

    BOOL rgfDodged[MAX_PLAYERS_IN_PARTY] = {};
    SHORT sTarget = static_cast<SHORT>(t);
    // A magic of another type than the normal one takes in the whole party; each member able to
    // dodge has its own chance of one in three.
    if (m.wType != kMagicTypeNormal)
    {
        for (int j = 0; j <= QEL_BattleLastPlayer(); j++)
        {
            if (!QEL_CanDodgeMagic(QEL_BattleRole(j)) || RandomLong(0, 2) != 0) continue;
            rgfDodged[j] = TRUE;
            g_Battle.rgPlayer[j].wCurrentFrame = 3;
        }
        sTarget = -1;
    }
    else if (QEL_CanDodgeMagic(r) && RandomLong(0, 2) == 0)
    {
        rgfDodged[t] = TRUE;
        g_Battle.rgPlayer[t].wCurrentFrame = 3;
    }

    if (obj < MAX_OBJECTS)
    {
        OBJECT_MAGIC& om = gpGlobals->g.rgObject[obj].magic;
        // Even for a magic on everyone the scripts get the role drawn as target.
        om.wScriptOnUse = QEL_RunTriggerScript(om.wScriptOnUse, r);
        if (g_fScriptSuccess)
        {
            QEL_BattleShowEnemyMagicAnim(obj, sTarget);
            om.wScriptOnSuccess = QEL_RunTriggerScript(om.wScriptOnSuccess, r);
        }
    }

    if (static_cast<SHORT>(m.wBaseDamage) > 0)
    {
        INT s = static_cast<SHORT>(e.wMagicStrength) + 6 * e.wLevel + 36;
        if (s < 0) s = 0;
        for (int j = 0; j <= QEL_BattleLastPlayer(); j++)
        {
            const WORD rj = QEL_BattleRole(j);
            if ((sTarget >= 0 && j != sTarget) || QEL_HP(rj) == 0) continue;
            // Turns percentages into the scale of QEL_CalcMagicDamage, where 5 is neutral: 0
            // becomes 5, 40 becomes 7 (three fifths of the damage) and 100 becomes 10 (none).
            WORD res[NUM_MAGIC_ELEMENTAL];
            for (int n = 0; n < NUM_MAGIC_ELEMENTAL; n++)
                res[n] = static_cast<WORD>(QEL_GetPlayerElementalResistance(rj, n) / 20 + 5);
            const WORD wPoison = static_cast<WORD>(QEL_GetPlayerPoisonResistance(rj) / 20 + 5);
            SHORT sDamage =
                QEL_CalcMagicDamage(static_cast<WORD>(s), QEL_GetPlayerDefense(rj), res, wPoison, obj);
            // Defending and protection multiply, a dodge adds one: 100 becomes 50 with a dodge
            // alone, 25 with both guards and 20 with all three. Defending works here and not
            // through a doubled defense as in a blow.
            const int iDivisor =
                (g_Battle.rgPlayer[j].fDefending ? 2 : 1) * (QEL_RoleStatus(rj, kStatusProtect) ? 2 : 1) +
                (rgfDodged[j] ? 1 : 0);
            sDamage = static_cast<SHORT>(sDamage / iDivisor);
            // No lower limit: a resistance beyond full gives a negative damage that heals.
            if (sDamage > QEL_HP(rj)) sDamage = static_cast<SHORT>(QEL_HP(rj));
            QEL_HP(rj) = static_cast<WORD>(QEL_HP(rj) - sDamage);
            if (QEL_HP(rj) == 0) SOUND_PlayChannel(gpGlobals->g.PlayerRoles.rgwDeathSound[rj], 0);
        }
    }

    if (!gpGlobals->fAutoBattle) QEL_BattleDisplayStatChange();

    for (int s = 0; s < 5; s++)
    {
        for (int j = 0; j <= QEL_BattleLastPlayer(); j++)
        {
            BATTLEPLAYER& pl = g_Battle.rgPlayer[j];
            // A single target flinches even when unhurt; with the whole party only those whose HP
            // differ from the snapshot do. The moves are 4, 2, 1 and 0 pixels across and 2, 1, 0
            // and 0 down.
            if (sTarget >= 0 ? j != sTarget : QEL_HP(QEL_BattleRole(j)) == pl.wPrevHP) continue;
            pl.wCurrentFrame = 4;
            if (s > 0) QEL_MovePos(pl.pos, 8 >> s, 4 >> s);
            pl.iColorShift = s < 3 ? 6 : 0;
        }
        QEL_BattleDelay(1, 0, FALSE);
    }

    en.wCurrentFrame = 0;
    en.pos = en.posOriginal;
    QEL_BattleDelay(1, 0, FALSE);
    QEL_BattleUpdateFighters();
    QEL_BattlePostActionCheck(TRUE);
    QEL_BattleDelay(8, 0, TRUE);
}

BOOL QEL_EnemyLosesTurn(const BATTLEENEMY& en)
{
    // A hiding party costs the enemies their turns.
    if (en.rgwStatus[kStatusSleep] || en.rgwStatus[kStatusConfused] || g_Battle.iHidingTime > 0) return TRUE;
#if HOLTRA_CLASSIC_BATTLE
    if (en.rgwStatus[kStatusParalyzed]) return TRUE;
#endif
    return FALSE;
}
} // namespace

void QEL_BattleEnemyPerformAction(WORD wEnemyIndex)
{
    if (wEnemyIndex > QEL_BattleLastEnemy()) return;
    const WORD k = wEnemyIndex;
    BATTLEENEMY& en = g_Battle.rgEnemy[k];

    QEL_BattleBackupStat();
    g_Battle.iBlow = 0;
    const int t = QEL_SelectTarget();
    // Noted first so that a lost turn doesn't leave the previous enemy's choice standing.
    BATTLE_NoteEnemyChoice(kEnemyChoiceNothing);

    if (t >= 0 && !QEL_EnemyLosesTurn(en))
    {
        BOOL fMagic = FALSE, fLost = FALSE;
        if (en.e.wMagic != 0)
        {
            const INT m = RandomLong(0, 9);
            // The rate is out of ten. A silenced enemy strikes instead, while magic 0xFFFF uses up
            // the turn without any action.
            if (m < en.e.wMagicRate && !en.rgwStatus[kStatusSilence])
            {
                if (en.e.wMagic == 0xFFFF)
                    fLost = TRUE;
                else
                    fMagic = TRUE;
            }
        }
        if (!fLost) BATTLE_NoteEnemyChoice(fMagic ? kEnemyChoiceMagic : kEnemyChoiceBlow);
        if (fMagic)
            QEL_EnemyMagic(k, t);
        else if (!fLost)
            QEL_EnemyPhysicalAttack(k, t);
    }

#if !HOLTRA_CLASSIC_BATTLE
    // In the first of two moves the poisons wait, so they work once per pair. The status counts
    // below still fall after both moves.
    if (!en.fDualMove)
    {
        // A fresh snapshot keeps the poison's numbers apart from those of the action.
        QEL_BattleBackupStat();
        for (POISONSTATUS& p : en.rgPoisons)
            if (p.wPoisonID != 0) p.wPoisonScript = QEL_RunTriggerScript(p.wPoisonScript, k);
        if (QEL_BattleDisplayStatChange()) QEL_BattleDelay(6, 0, FALSE);
    }
    // Poison may have killed the enemy, so the check is needed again; FALSE leaves out the party
    // scripts.
    QEL_BattlePostActionCheck(FALSE);
    for (WORD& w : en.rgwStatus)
        if (w > 0) w--;
#endif
}
