// The battle interface step: who chooses, the commands that need no choice, automatic battles,
// the party's panels, the message line and the floating numbers.
#include "battle/uibattle.h"

#include "audio/sound.h"
#include "battle/battle_seam.h"
#include "battle/fight.h"
#include "core/input.h"
#include "core/util.h"
#include "data/party.h"
#include "text/font.h"
#include "text/text.h"
#include "text/words.h"
#include "ui/uigame.h"
#include "video/video.h"

#include <algorithm>

namespace
{
// Counts interface updates; its lowest bit makes the mark over the choosing member blink.
int s_iFrame = 0;

// The turn-based rules let a paralysed member pass like a sleeping one.
BOOL QEL_PassesParalysed([[maybe_unused]] WORD wPlayerRole)
{
#if HOLTRA_CLASSIC_BATTLE
    return QEL_RoleStatus(wPlayerRole, kStatusParalyzed) != 0;
#else
    // Under the other rules paralysis does not force a pass here, and the command step goes on to
    // its later tests.
    return FALSE;
#endif
}

// Opens the menu for the first member in state kFighterCom, so a lower party position goes first.
// With no such member the interface state stays as it was.
void QEL_UIReadyFirst()
{
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        if (g_Battle.rgPlayer[i].state != kFighterCom) continue;
        QEL_BattleUIPlayerReady(static_cast<WORD>(i));
        return;
    }
}

// The command of an automatic battle: the strongest magic, else an attack.
void QEL_UIAutoCommand(WORD wPlayerRole)
{
    // A draw from 0 to 9999 is added to each magic's base damage. Bases of 50 and 200 differ by
    // far less than that, so either of them may be picked.
    const WORD w = QEL_BattleUIPickAutoMagic(wPlayerRole, 9999);
    if (w == 0)
        QEL_BattleUICommit(kBattleActionAttack, static_cast<WORD>(QEL_BattleSelectAutoTarget()), 0);
    else
        QEL_BattleUIAutoMagic(w);
}

// A member at the command menu: a command source set by a test decides in place of the keys.
void QEL_UIChoose()
{
    BATTLEUI& ui = g_Battle.UI;
    if (BATTLE_HasCommandSource())
    {
        BATTLECOMMAND cmd{};
        // Without a command for this member nothing is committed, and the source is asked again on
        // a later update. The return skips the cursor and the menus in both cases.
        if (BATTLE_TakeCommand(ui.wCurPlayerIndex, &cmd))
            QEL_BattleUICommit(cmd.ActionType, cmd.wTarget, cmd.wObjectID);
        return;
    }

    const BATTLEPLAYER& pl = g_Battle.rgPlayer[ui.wCurPlayerIndex];
    QEL_RLEBlitToSurface(QEL_UIFrame((s_iFrame & 1) ? 69 : 68), gpScreen, QEL_OffsetPos(pl.pos, -8, -74));
    switch (ui.state)
    {
        case kBattleUISelectMove:
            switch (ui.MenuState)
            {
                case kBattleMenuMain:
                    QEL_BattleUIMainMenuUpdate();
                    break;
                case kBattleMenuMagicSelect:
                    QEL_BattleUIMagicMenuUpdate();
                    break;
                case kBattleMenuUseItemSelect:
                    QEL_BattleUIUseItem();
                    break;
                case kBattleMenuThrowItemSelect:
                    QEL_BattleUIThrowItem();
                    break;
                case kBattleMenuMisc:
                    QEL_BattleUIMiscMenuUpdate();
                    break;
                case kBattleMenuMiscItemSubMenu:
                    QEL_BattleUIMiscItemSubMenuUpdate();
                    break;
            }
            break;
        case kBattleUISelectTargetEnemy:
            QEL_BattleUISelectEnemy();
            break;
        case kBattleUISelectTargetPlayer:
            QEL_BattleUISelectPlayer();
            break;
        // There is no single target to pick, so the command is committed without waiting for a
        // key, with 0xFFFF standing for the whole side.
        case kBattleUISelectTargetEnemyAll:
        case kBattleUISelectTargetPlayerAll:
            QEL_BattleUICommit(ui.wActionType, 0xFFFF, ui.wObjectID);
            break;
        case kBattleUIWait:
            break;
    }
}

// A member who cannot choose gets its command at once; the others choose.
void QEL_UICommandStep()
{
    BATTLEUI& ui = g_Battle.UI;
    const WORD r = QEL_BattleRole(ui.wCurPlayerIndex);
    // The order of the tests matters. A puppet has no HP but still attacks, so this comes first;
    // sleep goes before confusion, and both go before the automatic attack, which would otherwise
    // give a helpless member a normal action.
    if (gpGlobals->g.PlayerRoles.rgwHP[r] == 0)
    {
        if (QEL_RoleStatus(r, kStatusPuppet))
            QEL_BattleUIAttack(r);
        else
            QEL_BattleUICommit(kBattleActionPass, ui.wSelectedIndex, ui.wObjectID);
    }
    else if (QEL_RoleStatus(r, kStatusSleep) || QEL_PassesParalysed(r))
        QEL_BattleUICommit(kBattleActionPass, ui.wSelectedIndex, ui.wObjectID);
    else if (QEL_RoleStatus(r, kStatusConfused))
        QEL_BattleUICommit(kBattleActionAttackMate, ui.wSelectedIndex, ui.wObjectID);
    else if (ui.fAutoAttack)
        QEL_BattleUIAttack(r);
    else
        QEL_UIChoose();
}

// Panels stand 77 pixels apart, at x = 91, 168, 245 and so on by party position.
void QEL_UIDrawPanels()
{
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
#if HOLTRA_CLASSIC_BATTLE
        const INT iMeter = 0;
        const BYTE bColor = 27;
#else
        const BOOL fStill = QEL_RoleStatus(r, kStatusSleep) || QEL_RoleStatus(r, kStatusConfused) ||
                            QEL_RoleStatus(r, kStatusPuppet);
        // A member held by one of these statuses is shown with an empty meter, whatever its stored
        // time value is.
        const INT iMeter = fStill ? 0 : static_cast<INT>(g_Battle.rgPlayer[i].flTimeMeter);
        const BYTE bColor = QEL_RoleStatus(r, kStatusHaste) ? 42 : QEL_RoleStatus(r, kStatusSlow) ? 91 : 27;
#endif
        QEL_PlayerInfoBox(QEL_XY(91 + 77 * i, 165), r, iMeter, bColor, FALSE);
    }
}

#if !HOLTRA_CLASSIC_BATTLE
void QEL_UIDrawMessage()
{
    BATTLEUI& ui = g_Battle.UI;
    const DWORD now = SDL_GetTicks();
    // A waiting message is moved up when the current one runs out, but that branch draws nothing,
    // so the new text first appears on the next update.
    if (now < ui.dwMsgShowTime)
    {
        const int len = static_cast<int>(strlen(ui.szMsg));
        // The box is centred on x = 160 at 4 pixels per half character. A text of 10 characters
        // gives a box at 120 and text at 128; one of 5 gives a box at 140 and text at 152, the
        // extra 4 pixels evening out the odd length.
        QEL_CreateSingleLineBox(QEL_XY(160 - 4 * len, 40), (len + 1) / 2, FALSE);
        QEL_DrawText(ui.szMsg, QEL_XY(160 - 4 * len + 4 * (len % 2) + 8, 50), 0, FALSE, FALSE);
    }
    else if (ui.szNextMsg[0] != '\0')
    {
        memcpy(ui.szMsg, ui.szNextMsg, sizeof(ui.szMsg));
        ui.dwMsgShowTime = now + ui.wNextMsgDuration;
        // An empty text means that nothing is waiting; without this the same message would be
        // shown again and again.
        ui.szNextMsg[0] = '\0';
    }
}
#endif

void QEL_UIDrawNumbers()
{
    const DWORD now = SDL_GetTicks();
    for (SHOWNUM& n : g_Battle.UI.rgShowNum)
    {
        if (n.wNum == 0) continue;
        // The unsigned difference stays right when the tick counter wraps around.
        const DWORD age = now - n.dwTime;
        // A number rises one pixel per 40 ms: at 200 ms it stands 5 pixels higher, and by 439 ms
        // it has risen 10. After that its slot is emptied for reuse.
        if (age > 439)
        {
            n = SHOWNUM{};
            continue;
        }
        QEL_DrawNumber(n.wNum, 5, QEL_XY(QEL_X(n.pos), QEL_Y(n.pos) - static_cast<int>(age / 40)), n.color,
                       kNumAlignRight);
    }
}
} // namespace

// Makes this member the current one and puts the interface back to the main menu with the attack
// selected, so nothing of the previous member's menu position remains.
void QEL_BattleUIPlayerReady(WORD wPlayerIndex)
{
    BATTLEUI& ui = g_Battle.UI;
    ui.wCurPlayerIndex = wPlayerIndex;
    ui.state = kBattleUISelectMove;
    ui.wSelectedAction = kBattleUIActionAttack;
    ui.MenuState = kBattleMenuMain;
#if !HOLTRA_CLASSIC_BATTLE
    const WORD r = QEL_BattleRole(wPlayerIndex);
    // The sound calls the player to choose, so it is left out where the command will be given
    // automatically.
    if (!QEL_RoleStatus(r, kStatusPuppet) && !QEL_RoleStatus(r, kStatusSleep) &&
        !QEL_RoleStatus(r, kStatusConfused) && !ui.fAutoAttack && !gpGlobals->fAutoBattle)
        SOUND_PlayChannel(78, 1);
#endif
}

// Judges the action for the member now choosing. Silence rules out magic, cooperative magic has
// conditions on the whole party, and the other actions pass.
BOOL QEL_BattleUIIsActionValid(BATTLEUIACTION ActionType)
{
    const WORD r = QEL_BattleRole(g_Battle.UI.wCurPlayerIndex);
    if (ActionType == kBattleUIActionMagic) return !QEL_RoleStatus(r, kStatusSilence);
    if (ActionType != kBattleUIActionCoopMagic) return TRUE;
    // Cooperative magic needs at least two members.
    if (QEL_BattleLastPlayer() == 0) return FALSE;
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD ri = QEL_BattleRole(i);
        // One unfit member is enough to refuse it. The fifth is an integer division: with a
        // maximum of 103 HP the limit is 20, so 20 HP pass and 19 do not.
        if (pr.rgwHP[ri] < pr.rgwMaxHP[ri] / 5 || QEL_RoleStatus(ri, kStatusSleep) ||
            QEL_RoleStatus(ri, kStatusConfused) || QEL_RoleStatus(ri, kStatusSilence))
            return FALSE;
#if !HOLTRA_CLASSIC_BATTLE
        // With time meters, each member must also have a full one and must not already be acting.
        if (g_Battle.rgPlayer[i].flTimeMeter < 100.0f || g_Battle.rgPlayer[i].state == kFighterAct)
            return FALSE;
#endif
    }
    return TRUE;
}

// Returns the magic with the highest sum of base damage and random draw, or 0 when silence, cost
// or damage leaves none, which callers must treat as no magic. A wRandomRange of 0 would compare
// the base damages alone.
WORD QEL_BattleUIPickAutoMagic(WORD wPlayerRole, WORD wRandomRange)
{
    if (QEL_RoleStatus(wPlayerRole, kStatusSilence)) return 0;
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    WORD wBest = 0;
    INT iBest = 0;
    for (int n = 0; n < MAX_PLAYER_MAGICS; n++)
    {
        const WORD w = pr.rgwMagic[n][wPlayerRole];
        if (w == 0) continue;
        const MAGIC& m = QEL_BattleMagic(w);
        if (m.wCostMP == 1 || m.wCostMP > pr.rgwMP[wPlayerRole]) continue;
        // The damage is stored unsigned but read as signed, so values from 0x8000 up count as
        // negative and are passed over with 0.
        if (static_cast<SHORT>(m.wBaseDamage) <= 0) continue;
        const INT iPower = RandomLong(0, wRandomRange) + static_cast<SHORT>(m.wBaseDamage);
        // On a tie the magic in the earlier slot stays chosen.
        if (wBest == 0 || iPower > iBest)
        {
            wBest = w;
            iBest = iPower;
        }
    }
    return wBest;
}

// While a message is showing, the new one goes into the single waiting slot and replaces any text
// already there. Its duration is kept apart, because its time starts when it is moved up.
void QEL_BattleUIShowText(LPCSTR lpszText, WORD wDuration)
{
    BATTLEUI& ui = g_Battle.UI;
    const DWORD now = SDL_GetTicks();
    const BOOL fShowing = now < ui.dwMsgShowTime;
    char* dst = fShowing ? ui.szNextMsg : ui.szMsg;
    // A text that is too long is cut to fit the buffer, and a null pointer gives an empty text.
    snprintf(dst, BATTLEUI_MSG_SIZE, "%s", lpszText != nullptr ? lpszText : "");
    if (fShowing)
        ui.wNextMsgDuration = wDuration;
    else
        ui.dwMsgShowTime = now + wDuration;
}

// Takes the first free slot. Since 0 marks a free slot, a number 0 is not shown, and when all
// slots are taken the new number is dropped.
void QEL_BattleUIShowNum(WORD wNum, QEL_POS pos, NUMCOLOR color)
{
    for (SHOWNUM& n : g_Battle.UI.rgShowNum)
    {
        if (n.wNum != 0) continue;
        n.wNum = wNum;
        n.pos = QEL_XY(QEL_X(pos) - 15, QEL_Y(pos));
        n.color = color;
        n.dwTime = SDL_GetTicks();
        return;
    }
}

INT QEL_BattleUIFrameCount()
{
    return s_iFrame;
}

// The choice is passed on through the shared interface fields, so all three must be set before the
// commit call, which receives none of them as an argument.
void QEL_BattleUICommit(WORD wActionType, WORD wTarget, WORD wObjectID)
{
    BATTLEUI& ui = g_Battle.UI;
    ui.wActionType = wActionType;
    ui.wSelectedIndex = wTarget;
    ui.wObjectID = wObjectID;
    QEL_BattleCommitAction(FALSE);
}

// A role that can attack all enemies gets 0xFFFF as its target in place of one enemy picked
// automatically.
void QEL_BattleUIAttack(WORD wPlayerRole)
{
    QEL_BattleUICommit(
        kBattleActionAttack,
        QEL_PlayerCanAttackAll(wPlayerRole) ? 0xFFFF : static_cast<WORD>(QEL_BattleSelectAutoTarget()), 0);
}

void QEL_BattleUIAutoMagic(WORD wMagic)
{
    const BOOL fAll = gpGlobals->g.rgObject[wMagic].magic.wFlags & kMagicFlagApplyToAll;
    QEL_BattleUICommit(kBattleActionMagic, fAll ? 0xFFFF : static_cast<WORD>(QEL_BattleSelectAutoTarget()),
                       wMagic);
}

void QEL_BattleUIUpdate()
{
    BATTLEUI& ui = g_Battle.UI;
    s_iFrame++;

    // The menu key ends the automatic attack before the command step below, so the current member
    // can already choose in this update.
    if (ui.fAutoAttack && !gpGlobals->fAutoBattle)
    {
        if (g_InputState.dwKeyPress & kKeyMenu)
            ui.fAutoAttack = FALSE;
        else
            QEL_DrawText(QEL_GetWord(56), QEL_XY(280, 10), 44, TRUE, FALSE);
    }

    if (gpGlobals->fAutoBattle)
    {
        QEL_BattlePlayerCheckReady();
        QEL_UIReadyFirst();
        // A member made ready just above gets its command in the same update, without a menu.
        if (ui.state != kBattleUIWait) QEL_UIAutoCommand(QEL_BattleRole(ui.wCurPlayerIndex));
    }
    else
    {
        if (g_InputState.dwKeyPress & kKeyAuto)
        {
            // The key switches the automatic attack on or off, and the return to the main menu
            // keeps a submenu from staying open behind it.
            ui.fAutoAttack = !ui.fAutoAttack;
            ui.MenuState = kBattleMenuMain;
        }
#if HOLTRA_CLASSIC_BATTLE
        // While the queue is carried out the party has nothing to choose.
        const BOOL fChoosing = g_Battle.Phase != kBattlePhasePerformAction;
        if (fChoosing && !ui.fAutoAttack) QEL_UIDrawPanels();
#else
        const BOOL fChoosing = TRUE;
        QEL_UIDrawPanels();
#endif
        // The status page takes the place of the command step for this update, so the same key
        // press cannot also reach a menu.
        if (fChoosing && (g_InputState.dwKeyPress & kKeyStatus))
            QEL_PlayerStatus();
        else if (fChoosing && ui.state == kBattleUIWait)
        {
            // Once the enemies are cleared, no further member is asked for a command.
            if (!g_Battle.fEnemyCleared)
            {
                QEL_BattlePlayerCheckReady();
                QEL_UIReadyFirst();
            }
        }
        else if (fChoosing)
            QEL_UICommandStep();
    }

#if !HOLTRA_CLASSIC_BATTLE
    QEL_UIDrawMessage();
#endif
    QEL_UIDrawNumbers();
    // The keys are cleared after everything that reads them, so that one press does not act again
    // on the next update.
    QEL_ClearKeyState();
}
