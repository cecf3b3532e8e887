// The battle frame of the turn-based rules: the party chooses one member after the other, then
// every fighter acts in an order drawn from its dexterity, and the turn ends with poisons,
// statuses and the enemies' turn-start scripts.
#include "battle/fight.h"

#if HOLTRA_CLASSIC_BATTLE

#include "battle/battle_seam.h"
#include "core/input.h"
#include "core/util.h"
#include "data/party.h"
#include "scene/script.h"

#include <algorithm>
#include <utility>

namespace
{
// The result is cut to an integer, not rounded: 50 with a factor of 0.95 gives 47.5 and returns
// 47. A value of 0 stays 0.
WORD QEL_Random10Percent(WORD w)
{
    // The product is exact in double; a float one rounds up to the next integer now and then.
    return static_cast<WORD>(static_cast<INT>(static_cast<double>(RandomFloat(0.9f, 1.1f)) * w));
}

// The selection step passes over members for whom this is false, so the party is not held up by
// someone who cannot use a menu. They still get a place in the queue.
BOOL QEL_CanChoose(WORD wPlayerRole)
{
    return gpGlobals->g.PlayerRoles.rgwHP[wPlayerRole] > 0 && !QEL_BattleRoleHelpless(wPlayerRole);
}

// Enemies are entered first, then the party, and the exchange loops at the end sort the array by
// falling dexterity. The values are drawn once here, so a change of speed during the turn does not
// move anyone in the order.
void QEL_BuildActionQueue()
{
    g_Battle.fRepeat = g_Battle.fForce = g_Battle.fFlee = FALSE;
    g_Battle.iCurAction = 0;
    // A dexterity of 0xFFFF marks an unused entry. The sort compares signed values, where it
    // counts as -1, so these entries fall behind a fighter with dexterity 0, and the action step
    // takes the first one as the end of the turn.
    for (ACTIONQUEUE& q : g_Battle.ActionQueue) q = ACTIONQUEUE{FALSE, 0xFFFF, 0xFFFF};

    int n = 0;
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
    {
        if (g_Battle.rgEnemy[j].wObjectID == 0) continue;
        const WORD w = static_cast<WORD>(j);
        g_Battle.ActionQueue[n++] = {TRUE, QEL_Random10Percent(QEL_GetEnemyDexterity(w)), w};
        // The chance of a second action depends on wDualMove: 0 never reaches the limit, 1 needs a
        // draw above 50, and 2 needs a draw above 0. The second entry draws its own dexterity, so
        // other fighters may act between the two.
        if (g_Battle.rgEnemy[j].e.wDualMove * 50 + RandomLong(0, 100) > 100)
            g_Battle.ActionQueue[n++] = {TRUE, QEL_Random10Percent(QEL_GetEnemyDexterity(w)), w};
    }

    for (int b = 0; b <= QEL_BattleLastPlayer(); b++)
    {
        const WORD r = QEL_BattleRole(b);
        BATTLEPLAYER& pl = g_Battle.rgPlayer[b];
        ACTIONQUEUE& q = g_Battle.ActionQueue[n++];
        // The entry starts with dexterity 0, which a member who is down, asleep or paralysed
        // keeps, and so comes after faster fighters. The entry is still needed, since a puppet
        // acts with no HP.
        q = {FALSE, 0, static_cast<WORD>(b)};
        if (gpGlobals->g.PlayerRoles.rgwHP[r] == 0 || QEL_RoleStatus(r, kStatusSleep) ||
            QEL_RoleStatus(r, kStatusParalyzed))
        {
            pl.action.ActionType = kBattleActionAttack;
            pl.state = kFighterAct;
            continue;
        }
        // A dying member is slowed twice, before the cap and again after the factor of the action.
        // With dexterity 100 and a defence: 100 / 2 = 50, 50 * 5 = 250, 250 / 2 = 125.
        const BOOL fDying = QEL_IsPlayerDying(r);
        // The speed is a 16-bit value until the cap.
        WORD w = QEL_GetPlayerDexterity(r);
        if (QEL_RoleStatus(r, kStatusHaste)) w = static_cast<WORD>(w * 3);
        if (fDying) w /= 2;
        INT d = std::min<INT>(w, MAX_PLAYER_STAT);
        // Confusion replaces the chosen command before the switch, so the member gets no speed
        // bonus from it. The action step later turns the attack against a mate if the confusion
        // still holds.
        if (QEL_RoleStatus(r, kStatusConfused))
        {
            pl.action.ActionType = kBattleActionAttack;
            pl.state = kFighterAct;
        }
        switch (pl.action.ActionType)
        {
            case kBattleActionDefend:
                d *= 5;
                break;
            case kBattleActionMagic:
                // The index is held inside the object table, so an out-of-range action ID reads
                // the last object. Magic without the flag for use on enemies is three times as
                // fast; offensive magic keeps the plain speed.
                if (!(gpGlobals->g.rgObject[std::min<WORD>(pl.action.wActionID, MAX_OBJECTS - 1)]
                          .magic.wFlags &
                      kMagicFlagUsableToEnemy))
                    d *= 3;
                break;
            case kBattleActionUseItem:
                d *= 3;
                break;
            case kBattleActionCoopMagic:
                d *= 10;
                break;
            case kBattleActionFlee:
                d /= 2;
                break;
            default:
                break;
        }
        if (fDying) d /= 2;
        q.wDexterity = QEL_Random10Percent(static_cast<WORD>(d));
    }

    // The exchange rule fixes the order of equal values; it is not a stable sort.
    for (int i = 0; i < MAX_ACTIONQUEUE_ITEMS; i++)
        for (int j = i; j < MAX_ACTIONQUEUE_ITEMS; j++)
            if (static_cast<SHORT>(g_Battle.ActionQueue[i].wDexterity) <
                static_cast<SHORT>(g_Battle.ActionQueue[j].wDexterity))
                std::swap(g_Battle.ActionQueue[i], g_Battle.ActionQueue[j]);
}

// Opens the menu for one waiting member per call. When nobody is left to ask, it builds the queue
// and hands the battle over to the action phase.
void QEL_SelectionStep()
{
    // Another interface state means that a member is still choosing, so the next one must wait.
    if (g_Battle.UI.state != kBattleUIWait) return;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
        if (!QEL_CanChoose(QEL_BattleRole(i))) continue;
        if (pl.state == kFighterWait)
        {
            g_Battle.wMovingPlayerIndex = static_cast<WORD>(i);
            // Leaving kFighterWait keeps the next scan from asking the same member again.
            pl.state = kFighterCom;
            QEL_BattleUIPlayerReady(static_cast<WORD>(i));
            return;
        }
        // A cooperative magic takes the whole party's turn.
        if (pl.action.ActionType == kBattleActionCoopMagic) break;
    }
    QEL_BuildActionQueue();
    g_Battle.Phase = kBattlePhasePerformAction;
}

// Runs once the queue is used up. The stats are backed up before the poison scripts run, so that
// the display call further down can show what the scripts changed.
void QEL_EndOfTurn()
{
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++) g_Battle.rgPlayer[i].fDefending = FALSE;
    QEL_BattleBackupStat();

    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        for (int n = 0; n < MAX_POISONS; n++)
        {
            // Poisons are stored by position in the party, but statuses by role, so i and r must
            // not be exchanged here.
            POISONSTATUS& p = gpGlobals->rgPoisonStatus[n][i];
            // The script returns the entry to run next time, which is stored so that the poison
            // continues from there on the next turn.
            if (p.wPoisonID != 0) p.wPoisonScript = QEL_RunTriggerScript(p.wPoisonScript, r);
        }
        // Statuses count the turns left. The test for 0 keeps the unsigned counter from wrapping
        // to 65535.
        for (WORD& w : gpGlobals->rgPlayerStatus[r])
            if (w > 0) w--;
    }
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[j];
        if (en.wObjectID == 0) continue;
        for (POISONSTATUS& p : en.rgPoisons)
            if (p.wPoisonID != 0)
                p.wPoisonScript = QEL_RunTriggerScript(p.wPoisonScript, static_cast<WORD>(j));
        for (WORD& w : en.rgwStatus)
            if (w > 0) w--;
    }

    QEL_BattlePostActionCheck(FALSE);
    if (QEL_BattleDisplayStatChange()) QEL_BattleDelay(8, 0, TRUE);

    // The turn in which the count goes from 1 to 0 fades the scene in again, and the enemies'
    // turn-start scripts below already run in that same call.
    if (g_Battle.iHidingTime > 0 && --g_Battle.iHidingTime == 0)
    {
        QEL_BattleBackupScene();
        QEL_BattleMakeScene();
        QEL_BattleFadeScene();
    }
    if (g_Battle.iHidingTime == 0)
    {
        for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        {
            BATTLEENEMY& en = g_Battle.rgEnemy[j];
            if (en.wObjectID != 0)
                en.wScriptOnTurnStart = QEL_RunTriggerScript(en.wScriptOnTurnStart, static_cast<WORD>(j));
        }
    }
    // The items reserved by the turn's commands are released, or the counts would carry over into
    // the next selection.
    for (INVENTORY& inv : gpGlobals->rgInventory) inv.nAmountInUse = 0;
    g_Battle.Phase = kBattlePhaseSelectAction;
}

// Carries out one queue entry per call and moves on, so the turn ends on the call after the last
// action.
void QEL_ActionStep(BOOL fOnlyPuppets)
{
    // The bound is tested before the array is read, because a completely filled queue has no end
    // mark.
    if (g_Battle.iCurAction >= MAX_ACTIONQUEUE_ITEMS ||
        g_Battle.ActionQueue[g_Battle.iCurAction].wDexterity == 0xFFFF)
    {
        QEL_EndOfTurn();
        return;
    }
    const ACTIONQUEUE& q = g_Battle.ActionQueue[g_Battle.iCurAction];
    if (q.fIsEnemy)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[q.wIndex];
        // The enemy may have left its slot since the queue was built. A skipped entry still
        // advances the queue below.
        if (g_Battle.iHidingTime == 0 && !fOnlyPuppets && en.wObjectID != 0)
        {
            en.wScriptOnReady = QEL_RunTriggerScript(en.wScriptOnReady, q.wIndex);
            g_Battle.fEnemyMoving = TRUE;
            BATTLE_NotifyAction(TRUE, q.wIndex, FALSE);
            QEL_BattleEnemyPerformAction(q.wIndex);
            BATTLE_NotifyAction(TRUE, q.wIndex, TRUE);
            g_Battle.fEnemyMoving = FALSE;
        }
    }
    else if (g_Battle.rgPlayer[q.wIndex].state == kFighterAct)
    {
        const WORD b = q.wIndex;
        const WORD r = QEL_BattleRole(b);
        BATTLEACTION& act = g_Battle.rgPlayer[b].action;
        // The member's condition is tested again, as it may have changed since the queue was
        // built. A puppet with no HP keeps its action; anyone else who is down passes.
        if (gpGlobals->g.PlayerRoles.rgwHP[r] == 0)
        {
            if (!QEL_RoleStatus(r, kStatusPuppet)) act.ActionType = kBattleActionPass;
        }
        else if (QEL_RoleStatus(r, kStatusSleep) || QEL_RoleStatus(r, kStatusParalyzed))
            act.ActionType = kBattleActionPass;
        else if (QEL_RoleStatus(r, kStatusConfused))
            act.ActionType = kBattleActionAttackMate;
        g_Battle.wMovingPlayerIndex = b;
        BATTLE_NotifyAction(FALSE, b, FALSE);
        QEL_BattlePlayerPerformAction(b);
        BATTLE_NotifyAction(FALSE, b, TRUE);
    }
    g_Battle.iCurAction++;
}

// Once Repeat or Force is pressed, or one member chose to flee, later members get that key.
void QEL_FrameTail()
{
    BATTLEUI& ui = g_Battle.UI;
    if (ui.MenuState == kBattleMenuMain && ui.state == kBattleUISelectMove)
    {
        DWORD& keys = g_InputState.dwKeyPress;
        if (keys & kKeyRepeat)
            g_Battle.fRepeat = TRUE;
        else if (keys & kKeyForce)
            g_Battle.fForce = TRUE;
        // Repeat goes before Force, and Force before Flee. The whole key state is replaced, so
        // other presses of this frame are lost, and this must come before the interface update,
        // which reads the keys and then clears them.
        if (g_Battle.fRepeat)
            keys = kKeyRepeat;
        else if (g_Battle.fForce)
            keys = kKeyForce;
        else if (g_Battle.fFlee)
            keys = kKeyFlee;
    }
    QEL_BattleUIUpdate();
}
} // namespace

// Dexterity 20 at level 10 gives 20 + 30 + 18 = 68. The sum is cut to 16 bits, so a stored 0xFFF6
// acts as -10 and gives 38 at the same level. An empty slot gives 0.
WORD QEL_GetEnemyDexterity(WORD wEnemyIndex)
{
    const BATTLEENEMY& en = g_Battle.rgEnemy[wEnemyIndex];
    if (en.wObjectID == 0) return 0;
    return static_cast<WORD>(en.e.wDexterity + 3 * en.e.wLevel + 18);
}

void QEL_BattleCommitTurnAction(WORD wPlayerIndex)
{
    BATTLEACTION& act = g_Battle.rgPlayer[wPlayerIndex].action;
    const WORD item = act.wActionID;
    // The bound keeps IDs such as 0xFFFF from reading past the object table.
    const BOOL fConsumes =
        item < MAX_OBJECTS && (gpGlobals->g.rgObject[item].item.wFlags & kItemFlagConsuming);
    // Reserves one piece of a thrown item, or of a used item that is consumed, until the end of
    // the turn. An item that is not used up needs no reservation.
    if (act.ActionType == kBattleActionThrowItem || (act.ActionType == kBattleActionUseItem && fConsumes))
    {
        for (INVENTORY& inv : gpGlobals->rgInventory)
        {
            if (inv.wItem != item) continue;
            inv.nAmountInUse++;
            break;
        }
    }
    QEL_BattleReplaceUnpaidMagic(wPlayerIndex);
    // The flag makes the frame tail give the flee key to the members who choose after this one.
    if (g_Battle.UI.wActionType == kBattleActionFlee) g_Battle.fFlee = TRUE;
}

// The rules step runs before the interface step, so a member made ready by the selection is
// already at the menu in the same frame. When the frame's beginning returns false, neither step
// runs.
void QEL_BattleStartFrame()
{
    BOOL fOnlyPuppets;
    if (!QEL_BattleFrameBegin(&fOnlyPuppets)) return;
    if (g_Battle.Phase == kBattlePhaseSelectAction)
        QEL_SelectionStep();
    else
        QEL_ActionStep(fOnlyPuppets);
    QEL_FrameTail();
}

#endif
