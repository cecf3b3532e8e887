// The command menu of the member choosing: the four command icons, the miscellaneous menu and its
// item sub-menu, the magic and item lists, and the target cursors on enemies and members.
#include "battle/uibattle.h"

#include "battle/fight.h"
#include "core/input.h"
#include "core/util.h"
#include "data/party.h"
#include "text/font.h"
#include "text/words.h"
#include "ui/itemmenu.h"
#include "ui/magicmenu.h"
#include "ui/uigame.h"
#include "video/video.h"

#include <iterator>

namespace
{
// Turns keys into a battle command in up to three stages: an action icon, then for some actions a
// list, then a target. Each step draws its own menu or cursor, reads the keys of that frame and
// returns, so the progress between steps lives in g_Battle.UI and the two menu indices here. The
// menus fill wActionType and wObjectID before they enter a target state; the single-target steps
// add wSelectedIndex and pass all three to QEL_BattleUICommit without checking them. Defend and
// flee skip the target stage and commit directly.
struct COMMANDICON
{
    INT iSpriteNum;
    int x, y;
    // Compared with wSelectedAction to find the selected icon, and passed to
    // QEL_BattleUIIsActionValid to shade the others.
    BATTLEUIACTION action;
};
// The positions form a cross that matches the direction keys: attack on top (y 140), magic on the
// left (x 0), cooperative magic on the right (x 54) and the miscellaneous menu at the bottom (y
// 170).
constexpr COMMANDICON c_rgIcon[] = {
    {40, 27, 140, kBattleUIActionAttack},
    {41, 0, 155, kBattleUIActionMagic},
    {42, 54, 155, kBattleUIActionCoopMagic},
    {43, 27, 170, kBattleUIActionMisc},
};

// The first value of each entry must equal its place in the table: it is compared with the current
// index for the highlight, and the same index picks the case in QEL_BattleUIMiscMenuUpdate.
constexpr MENUITEM c_rgMiscMenu[] = {
    {0, 5, TRUE, QEL_XY(16, 32)},  {1, 58, TRUE, QEL_XY(16, 50)},  {2, 56, TRUE, QEL_XY(16, 68)},
    {3, 59, TRUE, QEL_XY(16, 86)}, {4, 60, TRUE, QEL_XY(16, 104)},
};
// Value 0 leads to the list of usable items and value 1 to the list of throwable ones.
constexpr MENUITEM c_rgItemSubMenu[] = {
    {0, 23, TRUE, QEL_XY(44, 62)},
    {1, 24, TRUE, QEL_XY(44, 80)},
};

// Both indices outlive a single step because an open menu is redrawn from them every time; each is
// set back to 0 when its menu is opened.
int g_iCurMiscMenuItem = 0;
int g_iCurSubMenuItem = 0;

// The colour moves on by one every 100 ms of real time and wraps after the last selected colour,
// so the highlight pulses independently of the battle's frame rate.
BYTE QEL_HighlightColor()
{
    return static_cast<BYTE>(QEL_MENUITEM_COLOR_SELECTED_FIRST +
                             (SDL_GetTicks() / 100) % QEL_MENUITEM_COLOR_SELECTED_TOTALNUM);
}

WORD QEL_CurrentRole()
{
    return QEL_BattleRole(g_Battle.UI.wCurPlayerIndex);
}

// Starts the cursor on the enemy chosen last time. That enemy may be gone by now;
// QEL_BattleUISelectEnemy moves the index to an occupied slot before using it.
void QEL_TargetEnemy()
{
    g_Battle.UI.wSelectedIndex = g_Battle.UI.wPrevEnemyTarget;
    g_Battle.UI.state = kBattleUISelectTargetEnemy;
}

// The cursor starts on the member who is choosing.
void QEL_TargetPlayer()
{
    g_Battle.UI.wSelectedIndex = g_Battle.UI.wCurPlayerIndex;
    g_Battle.UI.state = kBattleUISelectTargetPlayer;
}

// The target of a magic: enemies or members, one or all, by the magic object's flags.
void QEL_MagicTarget(WORD wMagic)
{
    // An index outside the object table is read as object 0, which keeps the lookup within bounds.
    const WORD wFlags = gpGlobals->g.rgObject[wMagic < MAX_OBJECTS ? wMagic : 0].magic.wFlags;
    const BOOL fAll = wFlags & kMagicFlagApplyToAll;
    // The enemy flag is tested first, so a magic without it is aimed at the party.
    if (wFlags & kMagicFlagUsableToEnemy)
    {
        if (fAll)
            g_Battle.UI.state = kBattleUISelectTargetEnemyAll;
        else
            QEL_TargetEnemy();
    }
    else if (fAll)
        g_Battle.UI.state = kBattleUISelectTargetPlayerAll;
    else
        QEL_TargetPlayer();
}

// The list is set up anew with every opening, so the entries stepped through match the flags of
// the menu just entered.
void QEL_OpenItemList(BATTLEMENUSTATE menu, WORD wFlags)
{
    g_Battle.UI.MenuState = menu;
    QEL_ItemSelectMenuInit(wFlags);
}

// One step of the item list: a chosen item goes on to its targets, members for a use and enemies
// for a throw. The list stays the menu, so cancelling the target goes back to it.
void QEL_ItemListStep(BATTLEACTIONTYPE type)
{
    BATTLEUI& ui = g_Battle.UI;
    const WORD w = QEL_ItemSelectMenuUpdate();
    // 0xFFFF means that the list is still open and nothing was chosen, 0 that it was left without
    // a choice; other values are the chosen object.
    if (w == 0xFFFF) return;
    if (w == 0)
    {
        ui.MenuState = kBattleMenuMain;
        return;
    }
    ui.wActionType = type;
    ui.wObjectID = w;
    const BOOL fAll = w < MAX_OBJECTS && (gpGlobals->g.rgObject[w].item.wFlags & kItemFlagApplyToAll);
    const BOOL fUse = type == kBattleActionUseItem;
    if (fAll)
        ui.state = fUse ? kBattleUISelectTargetPlayerAll : kBattleUISelectTargetEnemyAll;
    else if (fUse)
        QEL_TargetPlayer();
    else
        QEL_TargetEnemy();
}

#if HOLTRA_CLASSIC_BATTLE
// Frees the piece a member reserved with its command this turn.
void QEL_ReleaseReservedItem(const BATTLEACTION& act)
{
    const WORD w = act.wActionID;
    const BOOL fConsumes = w < MAX_OBJECTS && (gpGlobals->g.rgObject[w].item.wFlags & kItemFlagConsuming);
    // A throw reserves its item whatever its flags, a use only when the item is consumed. Other
    // commands hold no item, and their wActionID must not be looked up in the inventory.
    if (act.ActionType != kBattleActionThrowItem && !(act.ActionType == kBattleActionUseItem && fConsumes))
        return;
    for (INVENTORY& inv : gpGlobals->rgInventory)
    {
        // One command reserves one piece, so the search ends at the first matching entry; skipping
        // entries with a zero count keeps the count from dropping below zero.
        if (inv.wItem != w || inv.nAmountInUse == 0) continue;
        inv.nAmountInUse--;
        return;
    }
}

// The menu key steps back to the previous member who can choose, taking back the commands of
// the members it passes.
void QEL_StepBack()
{
    BATTLEUI& ui = g_Battle.UI;
    g_Battle.rgPlayer[ui.wCurPlayerIndex].state = kFighterWait;
    ui.state = kBattleUIWait;
    int i = ui.wCurPlayerIndex;
    // With member 2 choosing and member 1 helpless, member 1's reservation is released, the loop
    // goes on, and member 0 becomes the one choosing. At member 0 the loop does not run and the
    // index stays.
    while (i > 0)
    {
        i--;
        BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
        pl.state = kFighterWait;
        QEL_ReleaseReservedItem(pl.action);
        const WORD r = QEL_BattleRole(i);
        // The break comes after the release, so the member stepped back to also gives up the item
        // reserved with the old command.
        if (gpGlobals->g.PlayerRoles.rgwHP[r] > 0 && !QEL_BattleRoleHelpless(r)) break;
    }
    ui.wCurPlayerIndex = static_cast<WORD>(i);
}
#else
// The menu key hands the turn to another charged member: every charged meter gains 100, and the
// current member falls in behind the lowest waiting one.
void QEL_HandTurnOn()
{
    BATTLEUI& ui = g_Battle.UI;
    float flLowest = 0;
    BOOL fFound = FALSE;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
        if (pl.flTimeMeter < 100.0f) continue;
        pl.flTimeMeter += 100.0f;
        // The current member has had the gain too, but must not count as a candidate, or it could
        // hand the turn to itself.
        if (i == ui.wCurPlayerIndex || pl.state != kFighterWait) continue;
        if (!fFound || pl.flTimeMeter < flLowest) flLowest = pl.flTimeMeter;
        fFound = TRUE;
    }
    // With no other charged member waiting, the current one goes on choosing.
    if (!fFound) return;
    BATTLEPLAYER& cur = g_Battle.rgPlayer[ui.wCurPlayerIndex];
    // With meters of 100 (current), 120 and 150 the gains give 200, 220 and 250, and the current
    // one is set to 220 - 99 = 121. As the lowest is at least 200, the result stays above 100: the
    // member remains charged but ranks below the others waiting.
    cur.flTimeMeter = flLowest - 99.0f;
    cur.state = kFighterWait;
    ui.state = kBattleUIWait;
}
#endif

void QEL_DrawIcons()
{
    // The selected icon is drawn in its own colours; the others are darkened to a single hue that
    // tells valid actions from invalid ones.
    const WORD wSelected = g_Battle.UI.wSelectedAction;
    for (const COMMANDICON& icon : c_rgIcon)
    {
        LPCBITMAPRLE lpFrame = QEL_UIFrame(icon.iSpriteNum);
        const QEL_POS pos = QEL_XY(icon.x, icon.y);
        if (icon.action == wSelected)
            QEL_RLEBlitToSurface(lpFrame, gpScreen, pos);
        else
            QEL_RLEBlitMonoColor(lpFrame, gpScreen, pos, QEL_BattleUIIsActionValid(icon.action) ? 0 : 16, -4);
    }
}

void QEL_ConfirmIcon(WORD r)
{
    BATTLEUI& ui = g_Battle.UI;
    switch (ui.wSelectedAction)
    {
        case kBattleUIActionAttack:
            ui.wActionType = kBattleActionAttack;
            // A role that can attack all gets no cursor for a single enemy.
            if (QEL_PlayerCanAttackAll(r))
                ui.state = kBattleUISelectTargetEnemyAll;
            else
                QEL_TargetEnemy();
            break;
        case kBattleUIActionMagic:
            ui.MenuState = kBattleMenuMagicSelect;
            QEL_MagicSelectionMenuInit(r, TRUE, 0);
            break;
        case kBattleUIActionCoopMagic:
            ui.wActionType = kBattleActionCoopMagic;
            // The object must be stored before QEL_MagicTarget, since the target step commits
            // wObjectID as it finds it.
            ui.wObjectID = QEL_GetPlayerCooperativeMagic(r);
            QEL_MagicTarget(ui.wObjectID);
            break;
        case kBattleUIActionMisc:
            ui.MenuState = kBattleMenuMisc;
            g_iCurMiscMenuItem = 0;
            break;
    }
}
} // namespace

void QEL_BattleUIMainMenuUpdate()
{
    BATTLEUI& ui = g_Battle.UI;
    const WORD r = QEL_CurrentRole();

    // The direction selects an icon outright instead of moving from the current one; magic and
    // cooperative magic are ignored while they are not valid.
    switch (g_InputState.dir)
    {
        case kDirNorth:
            ui.wSelectedAction = kBattleUIActionAttack;
            break;
        case kDirSouth:
            ui.wSelectedAction = kBattleUIActionMisc;
            break;
        case kDirWest:
            if (QEL_BattleUIIsActionValid(kBattleUIActionMagic)) ui.wSelectedAction = kBattleUIActionMagic;
            break;
        case kDirEast:
            if (QEL_BattleUIIsActionValid(kBattleUIActionCoopMagic))
                ui.wSelectedAction = kBattleUIActionCoopMagic;
            break;
        default:
            break;
    }
    // An action kept from an earlier step may have become invalid. It is replaced before the icons
    // are drawn, so the picture and the confirm key agree.
    if (!QEL_BattleUIIsActionValid(static_cast<BATTLEUIACTION>(ui.wSelectedAction)))
        ui.wSelectedAction = kBattleUIActionAttack;
    QEL_DrawIcons();

    // The keys are tested as a chain: when several arrive in one step, only the first match in
    // this order acts.
    const DWORD keys = g_InputState.dwKeyPress;
    if (keys & kKeySearch)
        QEL_ConfirmIcon(r);
    else if (keys & kKeyDefend)
        QEL_BattleUICommit(kBattleActionDefend, ui.wSelectedIndex, ui.wObjectID);
    else if (keys & kKeyForce)
    {
        // Without a magic to cast, the force key falls back to a plain attack.
        const WORD w = QEL_BattleUIPickAutoMagic(r, 60);
        if (w != 0)
            QEL_BattleUIAutoMagic(w);
        else
            QEL_BattleUIAttack(r);
    }
    else if (keys & kKeyFlee)
        QEL_BattleUICommit(kBattleActionFlee, ui.wSelectedIndex, ui.wObjectID);
    else if (keys & kKeyUseItem)
        QEL_OpenItemList(kBattleMenuUseItemSelect, kItemFlagUsable);
    else if (keys & kKeyThrowItem)
        QEL_OpenItemList(kBattleMenuThrowItemSelect, kItemFlagThrowable);
    else if (keys & kKeyRepeat)
        QEL_BattleCommitAction(TRUE);
    else if (keys & kKeyMenu)
    {
#if HOLTRA_CLASSIC_BATTLE
        QEL_StepBack();
#else
        QEL_HandTurnOn();
#endif
    }
}

void QEL_BattleUIMagicMenuUpdate()
{
    BATTLEUI& ui = g_Battle.UI;
    const WORD w = QEL_MagicSelectionMenuUpdate();
    if (w == 0xFFFF) return;
    // The list closes before the target is chosen, so cancelling the target leads back to the
    // icons and not to the magic list, unlike the item lists.
    ui.MenuState = kBattleMenuMain;
    if (w == 0) return;
    ui.wActionType = kBattleActionMagic;
    ui.wObjectID = w;
    QEL_MagicTarget(w);
}

void QEL_BattleUIUseItem()
{
    QEL_ItemListStep(kBattleActionUseItem);
}

void QEL_BattleUIThrowItem()
{
    QEL_ItemListStep(kBattleActionThrowItem);
}

void QEL_BattleUIDrawMiscMenu(WORD wCurrentItem, BOOL fConfirmed)
{
    QEL_CreateBox(QEL_XY(2, 20), 4, 1, 0, FALSE);
    for (const MENUITEM& m : c_rgMiscMenu)
    {
        BYTE bColor = QEL_MENUITEM_COLOR;
        // The confirmed colour is steady; it marks the entry whose sub-menu is open in front of
        // this box.
        if (m.wValue == wCurrentItem)
            bColor = fConfirmed ? QEL_MENUITEM_COLOR_CONFIRMED : QEL_HighlightColor();
        QEL_DrawText(QEL_GetWord(m.wNumWord), m.pos, bColor, TRUE, FALSE);
    }
}

void QEL_BattleUIMiscMenuUpdate()
{
    BATTLEUI& ui = g_Battle.UI;
    // Drawn before the keys are read, so a moved highlight shows from the next step on.
    QEL_BattleUIDrawMiscMenu(static_cast<WORD>(g_iCurMiscMenuItem), FALSE);
    const DWORD keys = g_InputState.dwKeyPress;
    constexpr int n = static_cast<int>(std::size(c_rgMiscMenu));
    if (keys & (kKeyUp | kKeyLeft))
        g_iCurMiscMenuItem = (g_iCurMiscMenuItem + n - 1) % n;
    else if (keys & (kKeyDown | kKeyRight))
        g_iCurMiscMenuItem = (g_iCurMiscMenuItem + 1) % n;
    else if (keys & kKeySearch)
    {
        // Set ahead of the cases so that the choices return to the icons; only the item entry
        // replaces it with its sub-menu.
        ui.MenuState = kBattleMenuMain;
        switch (g_iCurMiscMenuItem)
        {
            case 0:
                ui.MenuState = kBattleMenuMiscItemSubMenu;
                g_iCurSubMenuItem = 0;
                break;
            case 1:
                QEL_BattleUICommit(kBattleActionDefend, ui.wSelectedIndex, ui.wObjectID);
                break;
            case 2:
                // Only the flag is set; no command is committed in this step.
                ui.fAutoAttack = TRUE;
                break;
            case 3:
                QEL_BattleUICommit(kBattleActionFlee, ui.wSelectedIndex, ui.wObjectID);
                break;
            case 4:
                QEL_PlayerStatus();
                break;
        }
    }
    else if (keys & kKeyMenu)
        ui.MenuState = kBattleMenuMain;
}

void QEL_BattleUIMiscItemSubMenuUpdate()
{
    BATTLEUI& ui = g_Battle.UI;
    // The parent menu is redrawn first, with its item entry confirmed, because the sub-menu's box
    // overlaps it.
    QEL_BattleUIDrawMiscMenu(0, TRUE);
    QEL_CreateBox(QEL_XY(30, 50), 1, 1, 0, FALSE);
    for (const MENUITEM& m : c_rgItemSubMenu)
    {
        const BYTE bColor = m.wValue == g_iCurSubMenuItem ? QEL_HighlightColor() : QEL_MENUITEM_COLOR;
        QEL_DrawText(QEL_GetWord(m.wNumWord), m.pos, bColor, TRUE, FALSE);
    }
    const DWORD keys = g_InputState.dwKeyPress;
    if (keys & (kKeyUp | kKeyLeft))
        g_iCurSubMenuItem = 0;
    else if (keys & (kKeyDown | kKeyRight))
        g_iCurSubMenuItem = 1;
    else if (keys & kKeySearch)
    {
        if (g_iCurSubMenuItem == 0)
            QEL_OpenItemList(kBattleMenuUseItemSelect, kItemFlagUsable);
        else
            QEL_OpenItemList(kBattleMenuThrowItemSelect, kItemFlagThrowable);
    }
    else if (keys & kKeyMenu)
        ui.MenuState = kBattleMenuMain;
}

void QEL_BattleUISelectEnemy()
{
    BATTLEUI& ui = g_Battle.UI;
    // x becomes the last occupied enemy slot; a zero wObjectID marks an empty one. With none left
    // there is nothing to aim at, and the choice goes back to the menu.
    int x = -1;
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        if (g_Battle.rgEnemy[j].wObjectID != 0) x = j;
    if (x < 0)
    {
        ui.state = kBattleUISelectMove;
        return;
    }

    // The index is capped at x, which also handles 0xFFFF, then moved forward over empty slots,
    // wrapping at x. With enemies in slots 0 and 3 and an index of 1 it ends at 3. Slot x is
    // occupied, so the search must end.
    int sel = ui.wSelectedIndex > x ? x : ui.wSelectedIndex;
    while (g_Battle.rgEnemy[sel].wObjectID == 0) sel = (sel + 1) % (x + 1);
    ui.wSelectedIndex = static_cast<WORD>(sel);

#if HOLTRA_CLASSIC_BATTLE
    // A single remaining enemy leaves nothing to choose, so the command is committed at once,
    // without a key.
    int nLeft = 0;
    for (int j = 0; j <= x; j++) nLeft += g_Battle.rgEnemy[j].wObjectID != 0;
    if (nLeft == 1)
    {
        ui.wPrevEnemyTarget = ui.wSelectedIndex;
        QEL_BattleUICommit(ui.wActionType, ui.wSelectedIndex, ui.wObjectID);
        return;
    }
#endif

    const BATTLEENEMY& en = g_Battle.rgEnemy[sel];
    if (QEL_BattleUIFrameCount() & 1)
    {
        LPCBITMAPRLE lpFrame = QEL_SpriteGetFrame(en.lpSprite, en.wCurrentFrame);
        if (lpFrame != nullptr)
        {
            const int w = static_cast<int>(QEL_RLEGetWidth(lpFrame)),
                      h = static_cast<int>(QEL_RLEGetHeight(lpFrame));
            // The enemy's position is the bottom centre of its sprite, hence half the width and
            // the full height are subtracted. Drawing the brighter copy on odd steps only makes
            // the target blink.
            QEL_RLEBlitWithColorShift(lpFrame, gpScreen, QEL_OffsetPos(en.pos, -w / 2, -h), 7);
        }
    }

    const DWORD keys = g_InputState.dwKeyPress;
    if (keys & kKeyMenu)
        ui.state = kBattleUISelectMove;
    else if (keys & kKeySearch)
    {
        ui.wPrevEnemyTarget = ui.wSelectedIndex;
        QEL_BattleUICommit(ui.wActionType, ui.wSelectedIndex, ui.wObjectID);
    }
    else if (keys & (kKeyDown | kKeyLeft))
    {
        // Stops at slot 0 without wrapping. If slot 0 is empty, the index still becomes 0 and the
        // next step moves it up to the first occupied slot.
        int j = sel - 1;
        while (j > 0 && g_Battle.rgEnemy[j].wObjectID == 0) j--;
        ui.wSelectedIndex = static_cast<WORD>(j < 0 ? 0 : j);
    }
    else if (keys & (kKeyUp | kKeyRight))
    {
        int j = sel + 1;
        while (j <= x && g_Battle.rgEnemy[j].wObjectID == 0) j++;
        // With no enemy further up, the selection stays where it is.
        if (j <= x) ui.wSelectedIndex = static_cast<WORD>(j);
    }
}

void QEL_BattleUISelectPlayer()
{
    BATTLEUI& ui = g_Battle.UI;
    const int last = QEL_BattleLastPlayer();
#if HOLTRA_CLASSIC_BATTLE
    // The value is an index, so 0 means a party of one, which is its own only target.
    if (last == 0)
    {
        QEL_BattleUICommit(ui.wActionType, 0, ui.wObjectID);
        return;
    }
#endif
    // Brings 0xFFFF or an index left from an enemy target back into the party before it is used on
    // rgPlayer.
    if (ui.wSelectedIndex > last) ui.wSelectedIndex = 0;
    const BATTLEPLAYER& pl = g_Battle.rgPlayer[ui.wSelectedIndex];
    QEL_RLEBlitToSurface(QEL_UIFrame((QEL_BattleUIFrameCount() & 1) ? 66 : 67), gpScreen,
                         QEL_OffsetPos(pl.pos, -8, -67));

    // Unlike the enemy cursor, this one wraps at both ends, and it does not skip members without
    // HP.
    const DWORD keys = g_InputState.dwKeyPress;
    if (keys & kKeyMenu)
        ui.state = kBattleUISelectMove;
    else if (keys & kKeySearch)
        QEL_BattleUICommit(ui.wActionType, ui.wSelectedIndex, ui.wObjectID);
    else if (keys & (kKeyDown | kKeyLeft))
        ui.wSelectedIndex = static_cast<WORD>(ui.wSelectedIndex == 0 ? last : ui.wSelectedIndex - 1);
    else if (keys & (kKeyUp | kKeyRight))
        ui.wSelectedIndex = static_cast<WORD>(ui.wSelectedIndex >= last ? 0 : ui.wSelectedIndex + 1);
}
