// The battle frame of the time-charging rules, readiness and commitment, and the helpers every
// action shares: resting poses, showing battle frames, the check after an action.
#include "battle/fight.h"

#include "audio/sound.h"
#include "battle/battle_seam.h"
#include "core/input.h"
#include "core/util.h"
#include "data/party.h"
#include "scene/script.h"
#include "text/font.h"
#include "text/text.h"
#include "video/video.h"

#include <cmath>

namespace
{
// The kinds of magic cast on party members: an unpaid one turns into defending.
BOOL QEL_MagicForParty(const MAGIC& m)
{
    return m.wType == kMagicTypeApplyToPlayer || m.wType == kMagicTypeApplyToParty ||
           m.wType == kMagicTypeTrance;
}

#if !HOLTRA_CLASSIC_BATTLE
// 1 + the highest queue place among the party.
SHORT QEL_NextTurnOrder()
{
    SHORT sMax = -1;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
        if (g_Battle.rgPlayer[i].sTurnOrder > sMax) sMax = g_Battle.rgPlayer[i].sTurnOrder;
    return static_cast<SHORT>(sMax + 1);
}
#endif

// Runs a party member's friend-death or dying script as a pause of the battle.
void QEL_RunPauseScript(WORD& wScript, WORD wPlayerRole)
{
    QEL_BattleDelay(10, 0, TRUE);
    QEL_BattleMakeScene();
    SDL_BlitSurface(g_Battle.lpSceneBuf, nullptr, gpScreen, nullptr);
    VIDEO_UpdateScreen(nullptr);
    g_Battle.BattleResult = kBattleResultPause;
    // wScript is a reference into the object table, so the returned entry is where the next run
    // starts.
    wScript = QEL_RunTriggerScript(wScript, wPlayerRole);
    // A script that ended the battle (the party fled, a result set) keeps its result.
    if (g_Battle.BattleResult == kBattleResultPause) g_Battle.BattleResult = kBattleResultOnGoing;
    QEL_ClearKeyState();
}

// The player object of a role: the object numbered by its name word.
OBJECT_PLAYER* QEL_PlayerObject(WORD wPlayerRole)
{
    const WORD w = gpGlobals->g.PlayerRoles.rgwName[wPlayerRole];
    return w < MAX_OBJECTS ? &gpGlobals->g.rgObject[w].player : nullptr;
}

// The friend-death and dying scripts after an enemy's action.
void QEL_CheckPartyScripts()
{
    // Runs at most one script per call, friend deaths before dying members, and relies on the HP
    // snapshot taken before the enemy acted.
    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        // Only a death since the snapshot counts; members already down are passed over.
        if (pr.rgwHP[r] != 0 || g_Battle.rgPlayer[i].wPrevHP == 0) continue;
        const WORD w = pr.rgwCoveredBy[r];
        if (w >= MAX_PLAYER_ROLES || QEL_BattlePartyIndex(w) < 0 || pr.rgwHP[w] == 0 ||
            QEL_BattleRoleHelpless(w))
            continue;
        OBJECT_PLAYER* obj = QEL_PlayerObject(w);
        if (obj == nullptr || obj->wScriptOnFriendDeath == 0) continue;
        QEL_RunPauseScript(obj->wScriptOnFriendDeath, w);
        return;
    }

    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        if (QEL_RoleStatus(r, kStatusSleep) || QEL_RoleStatus(r, kStatusConfused)) continue;
        const WORD wLimit = pr.rgwMaxHP[r] / 5;
        // Only crossing the limit counts. With 100 maximum HP the limit is 20: a fall from 25 to
        // 15 qualifies, one from 18 to 10 doesn't.
        if (pr.rgwHP[r] == 0 || pr.rgwHP[r] >= wLimit || g_Battle.rgPlayer[i].wPrevHP < wLimit) continue;
        const WORD w = pr.rgwCoveredBy[r];
        if (w >= MAX_PLAYER_ROLES) continue;
        // The sound needs a partner who isn't helpless, but doesn't ask whether that partner is in
        // the party.
        if (!QEL_BattleRoleHelpless(w)) SOUND_PlayChannel(pr.rgwDyingSound[r], 0);
        if (QEL_BattlePartyIndex(w) < 0 || pr.rgwHP[w] == 0) continue;
        OBJECT_PLAYER* obj = QEL_PlayerObject(r);
        // A qualifying member without a script ends the search as well, so a later member's script
        // doesn't run.
        if (obj == nullptr || obj->wScriptOnDying == 0) return;
        QEL_RunPauseScript(obj->wScriptOnDying, r);
        return;
    }
}
} // namespace

BOOL QEL_BattleRoleHelpless(WORD wPlayerRole)
{
    if (QEL_RoleStatus(wPlayerRole, kStatusSleep) || QEL_RoleStatus(wPlayerRole, kStatusConfused))
        return TRUE;
#if HOLTRA_CLASSIC_BATTLE
    if (QEL_RoleStatus(wPlayerRole, kStatusParalyzed)) return TRUE;
#endif
    return FALSE;
}

BOOL QEL_IsPlayerDying(WORD wPlayerRole)
{
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    // The division drops the fraction: with 99 maximum HP the limit is 19, so 18 is dying and 19
    // isn't. 0 HP counts too once the maximum is 5 or more.
    return pr.rgwHP[wPlayerRole] < pr.rgwMaxHP[wPlayerRole] / 5;
}

void QEL_BattleUpdateFighters()
{
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
        const WORD r = QEL_BattleRole(i);
        pl.pos = pl.posOriginal;
        pl.iColorShift = 0;
        // The order of the tests matters: a dead member is also dying, so death comes first, and
        // sleep or weakness hides the casting and defending poses. A puppet stands though its HP
        // are 0.
        if (pr.rgwHP[r] == 0)
            pl.wCurrentFrame = QEL_RoleStatus(r, kStatusPuppet) ? 0 : 2;
        else if (QEL_RoleStatus(r, kStatusSleep) || QEL_IsPlayerDying(r))
            pl.wCurrentFrame = 1;
#if !HOLTRA_CLASSIC_BATTLE
        else if (pl.state == kFighterAct && pl.action.ActionType == kBattleActionMagic &&
                 !g_Battle.fEnemyCleared)
            pl.wCurrentFrame = 5;
#endif
        else if (pl.fDefending && !g_Battle.fEnemyCleared)
            pl.wCurrentFrame = 3;
        else
            pl.wCurrentFrame = 0;
    }

    for (int i = 0; i <= QEL_BattleLastEnemy(); i++)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[i];
        if (en.wObjectID == 0) continue;
        en.pos = en.posOriginal;
        en.iColorShift = 0;
        if (!QEL_BattleEnemyIdleAnimates(i))
        {
            en.wCurrentFrame = 0;
            continue;
        }
        QEL_BattleAdvanceIdle(i);
    }
}

BOOL QEL_BattleEnemyIdleAnimates(int iEnemy)
{
    const BATTLEENEMY& en = g_Battle.rgEnemy[iEnemy];
    if (en.rgwStatus[kStatusSleep] != 0) return FALSE;
#if HOLTRA_CLASSIC_BATTLE
    if (en.rgwStatus[kStatusParalyzed] != 0) return FALSE;
#endif
    return TRUE;
}

void QEL_BattleAdvanceIdle(int iEnemy)
{
    BATTLEENEMY& en = g_Battle.rgEnemy[iEnemy];
    // The battle's copy of the speed serves as a countdown and is refilled from the enemy table. A
    // speed of 5 changes the frame at every fifth call; an enemy without a record gets 1 and
    // changes it each time.
    if (--en.e.wIdleAnimSpeed != 0) return;
    en.wCurrentFrame++;
    const GAMEDATA& g = gpGlobals->g;
    const WORD wEnemyID = en.wObjectID < MAX_OBJECTS ? g.rgObject[en.wObjectID].enemy.wEnemyID : 0xFFFF;
    en.e.wIdleAnimSpeed = wEnemyID < g.nEnemy ? g.lprgEnemy[wEnemyID].wIdleAnimSpeed : 1;
    if (en.wCurrentFrame >= en.e.wIdleFrames) en.wCurrentFrame = 0;
}

// Draws one whole scene per frame of wDuration; 0 draws nothing. fUpdateGesture must be FALSE
// while an enemy shows an action frame, because the idle step would replace it.
void QEL_BattleDelay(WORD wDuration, WORD wObjectID, BOOL fUpdateGesture)
{
    Uint32 dwTime = SDL_GetTicks() + BATTLE_FRAME_TIME;
    for (WORD n = 0; n < wDuration; n++)
    {
        if (fUpdateGesture)
            for (int i = 0; i <= QEL_BattleLastEnemy(); i++)
                if (g_Battle.rgEnemy[i].wObjectID != 0 && QEL_BattleEnemyIdleAnimates(i))
                    QEL_BattleAdvanceIdle(i);

        QEL_ProcessEvent();
        while (static_cast<Sint32>(SDL_GetTicks() - dwTime) < 0)
        {
            QEL_ProcessEvent();
            SDL_Delay(1);
        }
        dwTime = SDL_GetTicks() + QEL_FrameTime(BATTLE_FRAME_TIME);

        QEL_BattleMakeScene();
        SDL_BlitSurface(g_Battle.lpSceneBuf, nullptr, gpScreen, nullptr);
        QEL_BattleUIUpdate();
        // Word 31 has its own place. A value negative as SHORT draws the word of its opposite, so
        // 0xFFF6 shows word 10, and 0 shows none.
        if (wObjectID == 31)
            QEL_DrawText(QEL_GetWord(31), QEL_XY(130, 75), 15, TRUE, FALSE);
        else if (static_cast<SHORT>(wObjectID) < 0)
            QEL_DrawText(QEL_GetWord(static_cast<WORD>(-static_cast<SHORT>(wObjectID))), QEL_XY(170, 45), 46,
                         TRUE, FALSE);
        else if (wObjectID != 0)
            QEL_DrawText(QEL_GetWord(wObjectID), QEL_XY(210, 50), 15, TRUE, FALSE);
        VIDEO_UpdateScreen(nullptr);
    }
}

void QEL_BattlePostActionCheck(BOOL fCheckPlayers)
{
    BOOL fFade = FALSE, fLeft = FALSE;
    for (int i = 0; i <= QEL_BattleLastEnemy(); i++)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[i];
        if (en.wObjectID == 0) continue;
        // Health is read as signed because damage may carry it below zero: 65531 is -5 and counts
        // as dead.
        if (static_cast<SHORT>(en.e.wHealth) > 0)
        {
            fLeft = TRUE;
            continue;
        }
        g_Battle.iExpGained += en.e.wExp;
        g_Battle.iCashGained += en.e.wCash;
        SOUND_PlayChannel(en.e.wDeathSound, 0);
        // An empty slot is skipped from now on, so experience and cash are counted once.
        en.wObjectID = 0;
        fFade = TRUE;
    }
    if (!fLeft)
    {
        // Only marks the victory; QEL_BattleFrameBegin turns it into the result on the next frame.
        g_Battle.fEnemyCleared = TRUE;
        g_Battle.UI.state = kBattleUIWait;
    }

    if (fCheckPlayers && !gpGlobals->fAutoBattle) QEL_CheckPartyScripts();

    if (fFade)
    {
        QEL_BattleBackupScene();
        QEL_BattleMakeScene();
        QEL_BattleFadeScene();
    }

    // The summoned figure is removed after one last frame with the fighters in their resting
    // poses. Setting the pointer to null keeps a later call from freeing the sprite again.
    if (g_Battle.lpSummonSprite != nullptr)
    {
        QEL_BattleUpdateFighters();
        QEL_BattleDelay(1, 0, FALSE);
        free(g_Battle.lpSummonSprite);
        g_Battle.lpSummonSprite = nullptr;
        g_Battle.sBackgroundColorShift = 0;
        QEL_BattleBackupScene();
        QEL_BattleMakeScene();
        QEL_BattleFadeScene();
    }
}

// Lets one member at a time choose: anyone already at the menu, or waiting to carry out a
// cooperative magic, stops the search. Of full meters the highest wins, so 110 goes before 104,
// and a tie goes to the lower index.
void QEL_BattlePlayerCheckReady()
{
    float flMax = 0;
    int iReady = -1;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
        if (pl.state == kFighterCom) return;
        if (pl.state == kFighterAct && pl.action.ActionType == kBattleActionCoopMagic) return;
        if (pl.state == kFighterWait && (iReady < 0 || pl.flTimeMeter > flMax))
        {
            iReady = i;
            flMax = pl.flTimeMeter;
        }
    }
    if (iReady >= 0 && flMax >= 100.0f)
    {
        g_Battle.rgPlayer[iReady].state = kFighterCom;
        g_Battle.rgPlayer[iReady].fDefending = FALSE;
    }
}

// Takes the action from the UI fields or, with fRepeat, keeps the last one. Whoever calls this
// must have set wCurPlayerIndex.
void QEL_BattleCommitAction(BOOL fRepeat)
{
    const WORD i = g_Battle.UI.wCurPlayerIndex;
    if (i > QEL_BattleLastPlayer()) return;
    BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
    BATTLEACTION& act = pl.action;

    if (fRepeat)
    {
        if (act.ActionType == kBattleActionPass)
        {
            act.ActionType = kBattleActionAttack;
            act.sTarget = -1;
        }
    }
    else
    {
        act.ActionType = static_cast<BATTLEACTIONTYPE>(g_Battle.UI.wActionType);
        act.sTarget = static_cast<SHORT>(g_Battle.UI.wSelectedIndex);
        act.wActionID = g_Battle.UI.wObjectID;
    }

#if HOLTRA_CLASSIC_BATTLE
    QEL_BattleCommitTurnAction(i);
#else
    // A magic the member cannot pay for any more is replaced; a paid one needs preparation.
    float flPrep = 0;
    if (act.ActionType == kBattleActionMagic)
    {
        const MAGIC& m = QEL_BattleMagic(act.wActionID);
        // A replaced magic needs no preparation. Otherwise a cost of 30 takes 30 / 3 + 5 = 15 for
        // the party kinds and 35 for other kinds, while a cost of 1 stands for fixed times: 180
        // for a summon, 6 for the rest.
        if (QEL_BattleReplaceUnpaidMagic(i))
            flPrep = 0;
        else if (m.wCostMP == 1)
            flPrep = m.wType == kMagicTypeSummon ? 180 : 6;
        else if (QEL_MagicForParty(m))
            flPrep = m.wCostMP / 3 + 5;
        else
            flPrep = m.wCostMP + 5;
    }
    act.flRemainingTime = flPrep;
    // An action without preparation joins the queue at once; -1 leaves it to QEL_BattlePlayerStep
    // to queue it when the time has run down.
    pl.sTurnOrder = flPrep <= 0 ? QEL_NextTurnOrder() : -1;
#endif
    pl.state = kFighterAct;
    g_Battle.UI.state = kBattleUIWait;
}

BOOL QEL_BattleReplaceUnpaidMagic(WORD wPlayerIndex)
{
    BATTLEACTION& act = g_Battle.rgPlayer[wPlayerIndex].action;
    const MAGIC& m = QEL_BattleMagic(act.wActionID);
    if (act.ActionType != kBattleActionMagic ||
        gpGlobals->g.PlayerRoles.rgwMP[QEL_BattleRole(wPlayerIndex)] >= m.wCostMP)
        return FALSE;
    if (QEL_MagicForParty(m))
    {
        act.ActionType = kBattleActionDefend;
    }
    else
    {
        act.ActionType = kBattleActionAttack;
        if (act.sTarget == -1) act.sTarget = 0;
    }
    return TRUE;
}

// FALSE means the battle has a result, and *lpfOnlyPuppets is then not written. A victory is
// tested before a defeat, so clearing the enemies wins even with the whole party down.
BOOL QEL_BattleFrameBegin(BOOL* lpfOnlyPuppets)
{
    if (!g_Battle.fEnemyCleared) QEL_BattleUpdateFighters();
    QEL_BattleMakeScene();
    SDL_BlitSurface(g_Battle.lpSceneBuf, nullptr, gpScreen, nullptr);

    if (g_Battle.fEnemyCleared)
    {
        g_Battle.BattleResult = kBattleResultWon;
        SOUND_PlayChannel(-1, 0);
        return FALSE;
    }

    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    BOOL fAllDead = TRUE, fPuppet = FALSE;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        if (pr.rgwHP[r] != 0)
            fAllDead = FALSE;
        else if (QEL_RoleStatus(r, kStatusPuppet))
            fPuppet = TRUE;
    }
    // A puppet keeps the battle going when everyone has 0 HP.
    if (fAllDead && !fPuppet)
    {
        g_Battle.BattleResult = kBattleResultLost;
        return FALSE;
    }
    *lpfOnlyPuppets = fAllDead;
    return TRUE;
}

#if !HOLTRA_CLASSIC_BATTLE

// Sets the meter gain per point of dexterity so that role 0 gains (d + 5) ^ 0.3 per frame before
// the speed setting. With d 27 that is 2.83; speed 2 divides by 1.5, giving 1.89 and a full meter
// in about 53 frames. Higher settings are slower. The result is stored, so a changed dexterity or
// setting counts only after another call.
void QEL_UpdateTimeChargingUnit()
{
    WORD d = QEL_GetPlayerDexterity(0);
    // Role 0 without dexterity would make every meter full at once.
    if (d == 0) d = 1;
    float u = static_cast<float>(pow(d + 5, 0.3));
    u /= d;
    const BYTE s = gpGlobals->bBattleSpeed;
    if (s <= 1)
        u = static_cast<float>(u / 1.2);
    else
        u = static_cast<float>(u / ((s - 1) * 0.5 + 1.0));
    g_Battle.flTimeChargingUnit = u;
}

// 0 means time stands still: in a submenu of the command menu or until a message's time has
// passed. The meters, the preparations and the hiding time depend on this value, so they stop
// together.
float QEL_GetTimeChargingSpeed(WORD wDexterity)
{
    const BATTLEUI& ui = g_Battle.UI;
    if (ui.state == kBattleUISelectMove && ui.MenuState != kBattleMenuMain) return 0;
    if (SDL_GetTicks() < ui.dwMsgShowTime) return 0;
    const WORD w = gpGlobals->fAutoBattle ? static_cast<WORD>(3 * wDexterity) : wDexterity;
    return g_Battle.flTimeChargingUnit * w;
}

WORD QEL_GetPlayerActualDexterity(WORD wPlayerRole)
{
    WORD d = QEL_GetPlayerDexterity(wPlayerRole);
    // Haste outranks slow when both are set. From 100, haste gives 120 and slow 66; dying then
    // takes a fifth, so a hasted dying member has 96.
    if (QEL_RoleStatus(wPlayerRole, kStatusHaste))
        d = static_cast<WORD>(static_cast<WORD>(d * 6) / 5);
    else if (QEL_RoleStatus(wPlayerRole, kStatusSlow))
        d = static_cast<WORD>(static_cast<WORD>(d * 2) / 3);
    if (QEL_IsPlayerDying(wPlayerRole)) d = static_cast<WORD>(static_cast<WORD>(d * 4) / 5);
    return d;
}

WORD QEL_GetEnemyDexterity(WORD wEnemyIndex)
{
    const BATTLEENEMY& en = g_Battle.rgEnemy[wEnemyIndex];
    SHORT d = static_cast<SHORT>(en.e.wDexterity + 3 * en.e.wLevel + 18);
    // The floor of 20 applies before the statuses, so a slowed enemy can fall to 13.
    if (d <= 19) d = 20;
    if (en.rgwStatus[kStatusHaste])
        d = static_cast<SHORT>(static_cast<SHORT>(6 * d) / 5);
    else if (en.rgwStatus[kStatusSlow])
        d = static_cast<SHORT>(static_cast<SHORT>(2 * d) / 3);
    return static_cast<WORD>(d);
}

namespace
{
BOOL QEL_TimeRuns()
{
    return QEL_GetTimeChargingSpeed(9999) > 0;
}

// One enemy's part of the frame; TRUE when it ran a script or acted.
BOOL QEL_BattleEnemyStep(int i, BOOL fBusy, BOOL fOnlyPuppets)
{
    BATTLEENEMY& en = g_Battle.rgEnemy[i];
    switch (en.state)
    {
        case kFighterCom:
            // The ready script takes up this frame; the enemy acts on a later one.
            en.wScriptOnReady = QEL_RunTriggerScript(en.wScriptOnReady, static_cast<WORD>(i));
            en.state = kFighterAct;
            return TRUE;

        case kFighterAct:
            // Someone else was busy this frame, so the enemy stays ready and tries again on the
            // next.
            if (fBusy) return TRUE;
            // A second move may go on while time stands still.
            if (!QEL_TimeRuns() && !en.fDualMove) return FALSE;
            if (fOnlyPuppets) return FALSE;
            g_Battle.fEnemyMoving = TRUE;
            // Must be settled before the action, because QEL_BattleEnemyPerformAction holds the
            // poisons back while fDualMove is set. wDualMove 1 gives a second move half the time,
            // 2 or more always.
            if (en.fFirstMoveDone)
                en.fDualMove = FALSE;
            else if (en.e.wDualMove >= 2)
                en.fDualMove = TRUE;
            else if (en.e.wDualMove == 1)
                en.fDualMove = RandomLong(0, 1) != 0;
            else
                en.fDualMove = FALSE;
            BATTLE_NotifyAction(TRUE, static_cast<WORD>(i), FALSE);
            QEL_BattleEnemyPerformAction(static_cast<WORD>(i));
            BATTLE_NotifyAction(TRUE, static_cast<WORD>(i), TRUE);
            en.flTimeMeter = 0;
            en.state = kFighterWait;
            g_Battle.fEnemyMoving = FALSE;
            if (en.fDualMove)
            {
                en.flTimeMeter = 100;
                en.state = kFighterCom;
                en.fFirstMoveDone = TRUE;
            }
            else
            {
                en.fFirstMoveDone = FALSE;
                en.fTurnStart = TRUE;
            }
            return TRUE;

        case kFighterWait:
        {
            float flGain = QEL_GetTimeChargingSpeed(QEL_GetEnemyDexterity(static_cast<WORD>(i)));
            // With the tripled dexterity of auto battle, half of it leaves enemies one and a half
            // times their usual pace.
            if (gpGlobals->fAutoBattle) flGain /= 2;
            if (flGain == 0) return FALSE;
            en.flTimeMeter += flGain;
            if (en.flTimeMeter > 100 && flGain > 0)
            {
                // While the party hides, a full meter starts over instead of giving a turn.
                if (g_Battle.iHidingTime != 0)
                    en.flTimeMeter = 0;
                else
                    en.state = kFighterCom;
            }
            return FALSE;
        }
    }
    return FALSE;
}

void QEL_BattlePlayerStep(int i)
{
    BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
    const WORD r = QEL_BattleRole(i);
    // A death forgets the charge and the place in the queue, so a revived member starts from zero.
    if (gpGlobals->g.PlayerRoles.rgwHP[r] == 0 && !QEL_RoleStatus(r, kStatusPuppet))
    {
        pl.state = kFighterWait;
        pl.flTimeMeter = 0;
        pl.flTimeSpeedModifier = 1.0f;
        pl.sTurnOrder = -1;
        return;
    }
    switch (pl.state)
    {
        case kFighterWait:
            pl.flTimeMeter +=
                QEL_GetTimeChargingSpeed(QEL_GetPlayerActualDexterity(r)) * pl.flTimeSpeedModifier;
            break;
        case kFighterCom:
            break;
        case kFighterAct:
            // Statuses are checked every frame until the action is carried out, so one that
            // strikes during preparation still changes it. Silence ends the wait but leaves the
            // action a magic.
            if (QEL_RoleStatus(r, kStatusSleep))
            {
                pl.action.ActionType = kBattleActionPass;
                pl.action.flRemainingTime = 0;
            }
            else if (QEL_RoleStatus(r, kStatusConfused))
            {
                pl.action.ActionType = kBattleActionAttackMate;
                pl.action.flRemainingTime = 0;
            }
            else if (QEL_RoleStatus(r, kStatusSilence) && pl.action.ActionType == kBattleActionMagic)
            {
                pl.action.flRemainingTime = 0;
            }
            pl.action.flRemainingTime -= QEL_GetTimeChargingSpeed(QEL_GetPlayerActualDexterity(r));
            // The place is given once; a queued member keeps it on later frames.
            if (pl.action.flRemainingTime <= 0 && pl.sTurnOrder == -1) pl.sTurnOrder = QEL_NextTurnOrder();
            break;
    }
}
} // namespace

void QEL_BattleStartFrame()
{
    BOOL fOnlyPuppets;
    if (!QEL_BattleFrameBegin(&fOnlyPuppets)) return;
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;

    if (g_Battle.iHidingTime > 0)
    {
        // Hiding runs down only while time does; the fade shows its end.
        if (QEL_TimeRuns()) g_Battle.iHidingTime--;
        if (g_Battle.iHidingTime == 0)
        {
            QEL_BattleBackupScene();
            QEL_BattleMakeScene();
            QEL_BattleFadeScene();
        }
    }

    BOOL fBusy = FALSE;
    for (int i = 0; i <= QEL_BattleLastEnemy(); i++)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[i];
        if (en.wObjectID == 0 || !en.fTurnStart) continue;
        en.wScriptOnTurnStart = QEL_RunTriggerScript(en.wScriptOnTurnStart, static_cast<WORD>(i));
        en.fTurnStart = FALSE;
        fBusy = TRUE;
    }

    for (int i = 0; i <= QEL_BattleLastEnemy(); i++)
        if (g_Battle.rgEnemy[i].wObjectID != 0 && QEL_BattleEnemyStep(i, fBusy, fOnlyPuppets)) fBusy = TRUE;

    QEL_BattleUIUpdate();

    for (int i = 0; i <= QEL_BattleLastPlayer(); i++) QEL_BattlePlayerStep(i);

    // Meters and preparations have moved by now; only the party's action is put off.
    if (fBusy) return;

    int iNext = -1;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
        const WORD r = QEL_BattleRole(i);
        if (pr.rgwHP[r] == 0 && !QEL_RoleStatus(r, kStatusPuppet)) continue;
        if (pl.state != kFighterAct || pl.sTurnOrder == -1) continue;
        // The lowest place goes first, and one member acts per frame.
        if (iNext < 0 || pl.sTurnOrder < g_Battle.rgPlayer[iNext].sTurnOrder) iNext = i;
    }
    if (iNext < 0) return;

    BATTLE_NotifyAction(FALSE, static_cast<WORD>(iNext), FALSE);
    QEL_BattlePlayerPerformAction(static_cast<WORD>(iNext));
    BATTLE_NotifyAction(FALSE, static_cast<WORD>(iNext), TRUE);
    BATTLEPLAYER& pl = g_Battle.rgPlayer[iNext];
    pl.flTimeMeter = 0;
    pl.flTimeSpeedModifier = 1.0f;
    pl.sTurnOrder = -1;
}

#endif
