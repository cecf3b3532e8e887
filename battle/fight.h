// Inside a battle frame: time meters and readiness, the shared damage arithmetic, the actions of
// the party and the enemies, and the animations they play.
#pragma once

#include "battle/battle.h"

// ---- Flow --------------------------------------------------------------------------------
// One frame of the battle loop.
void QEL_BattleStartFrame();
// The start both rule sets share: resting poses, the scene, a won or lost battle (FALSE: the
// frame ends here) and whether only puppets are left standing.
BOOL QEL_BattleFrameBegin(BOOL* lpfOnlyPuppets);
// Base charging rate from role 0's dexterity and the battle speed (time-charging rules).
void QEL_UpdateTimeChargingUnit();
// Meter units per frame for a dexterity; 0 while a sub-menu or a message stops time.
float QEL_GetTimeChargingSpeed(WORD wDexterity);
WORD QEL_GetPlayerActualDexterity(WORD wPlayerRole);
// Dexterity of a present enemy, computed as a signed 16-bit value by the time-charging rules.
WORD QEL_GetEnemyDexterity(WORD wEnemyIndex);
// HP below max HP / 5.
BOOL QEL_IsPlayerDying(WORD wPlayerRole);
void QEL_BattlePlayerCheckReady();
void QEL_BattleCommitAction(BOOL fRepeat);
// Resting pose and home position of every fighter; advances the enemies' idle animation.
void QEL_BattleUpdateFighters();
// Whether an enemy's idle animation goes on (it is not asleep, nor paralysed by the turn-based
// rules), and one step of its countdown.
BOOL QEL_BattleEnemyIdleAnimates(int iEnemy);
void QEL_BattleAdvanceIdle(int iEnemy);
// Removes killed enemies (fading them out), ends a cleared battle, and with fCheckPlayers runs
// the party's friend-death and dying scripts; removes a summoned creature.
void QEL_BattlePostActionCheck(BOOL fCheckPlayers);
// Shows wDuration battle frames; wObjectID names a caption (0 none, 31 the failed flight, a
// negative value a word shown higher up).
void QEL_BattleDelay(WORD wDuration, WORD wObjectID, BOOL fUpdateGesture);

// A committed magic the member cannot pay for becomes Defend (party kinds) or Attack (at enemy
// 0 when aimed at nobody); TRUE when it was replaced.
BOOL QEL_BattleReplaceUnpaidMagic(WORD wPlayerIndex);
// The turn-based rules' part of committing a command: reserved items, unpaid magic, flight.
void QEL_BattleCommitTurnAction(WORD wPlayerIndex);

// ---- Damage and shared rules -------------------------------------------------------------
SHORT QEL_CalcBaseDamage(WORD wAttackStrength, WORD wDefense);
SHORT QEL_CalcPhysicalAttackDamage(WORD wAttackStrength, WORD wDefense, WORD wAttackResistance);
SHORT QEL_CalcMagicDamage(WORD wMagicStrength, WORD wDefense, const WORD rgwElementalResistance[5],
                          WORD wPoisonResistance, WORD wMagicID);
// An enemy's defence against every attack: wDefense + 4 x wLevel + 24 in 16 bits.
WORD QEL_EnemyEffectiveDefense(const ENEMY& e);
// An enemy index, or -1 when none is left.
INT QEL_BattleSelectAutoTarget();
void QEL_BattleBackupStat();
// Shows the HP and MP changes since the snapshot; TRUE when anything changed.
BOOL QEL_BattleDisplayStatChange();
void QEL_BattleStealFromEnemy(WORD wTarget, WORD wStealRate);
void QEL_BattleSimulateMagic(SHORT sTarget, WORD wMagicObjectID, WORD wBaseDamage);
// The MAGIC record of a magic object; a zero record (no cost, no damage) when the object or its
// record is out of range.
const MAGIC& QEL_BattleMagic(WORD wMagicObjectID);
// The party index of a role, -1 when it is not fighting.
INT QEL_BattlePartyIndex(WORD wPlayerRole);
// Asleep or confused, and by the turn-based rules paralysed: such a member cannot act for itself,
// cover a partner or run its scripts.
BOOL QEL_BattleRoleHelpless(WORD wPlayerRole);

inline WORD QEL_RoleStatus(WORD wPlayerRole, int iStatus)
{
    return gpGlobals->rgPlayerStatus[wPlayerRole][iStatus];
}
inline BOOL QEL_BattleEnemyPresent(int i)
{
    return i >= 0 && i <= QEL_BattleLastEnemy() && g_Battle.rgEnemy[i].wObjectID != 0;
}
inline QEL_POS QEL_OffsetPos(QEL_POS pos, int dx, int dy)
{
    return QEL_XY(QEL_X(pos) + dx, QEL_Y(pos) + dy);
}
inline void QEL_MovePos(QEL_POS& pos, int dx, int dy)
{
    pos = QEL_OffsetPos(pos, dx, dy);
}

// ---- Actions -----------------------------------------------------------------------------
void QEL_BattlePlayerPerformAction(WORD wPlayerIndex);
void QEL_BattleEnemyPerformAction(WORD wEnemyIndex);

// ---- Animations --------------------------------------------------------------------------
void QEL_BattleShowPlayerAttackAnim(WORD wPlayerIndex, BOOL fCritical);
void QEL_BattleShowPlayerPreMagicAnim(WORD wPlayerIndex, WORD wObjectID);
// wPlayerIndex 0xFFFF: no caster.
void QEL_BattleShowPlayerOffMagicAnim(WORD wPlayerIndex, WORD wObjectID, SHORT sTarget, BOOL fSummon);
void QEL_BattleShowPlayerSummonMagicAnim(WORD wPlayerIndex, WORD wObjectID);
void QEL_BattleShowPostMagicAnim();
void QEL_BattleShowPlayerDefMagicAnim(WORD wPlayerIndex, WORD wObjectID, SHORT sTarget);
void QEL_BattleShowPlayerUseItemAnim(WORD wPlayerIndex, WORD wObjectID, SHORT sTarget);
void QEL_BattleShowEnemyMagicAnim(WORD wObjectID, SHORT sTarget);
