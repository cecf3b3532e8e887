// The magic list of a role and the in-game magic screen.
#include "ui/magicmenu.h"

#include "battle/fight.h"
#include "battle/uibattle.h"
#include "core/input.h"
#include "core/util.h"
#include "scene/scene.h"
#include "scene/script.h"
#include "ui/menuparts.h"
#include "video/palette.h"
#include "video/video.h"

#include <algorithm>
#include <utility>

namespace
{
// The list shows 3 columns by 5 rows, 15 entries at a time. The cursor's page keys get the same
// two values, so a page also moves it by 15 entries.
constexpr int kColumns = 3, kRows = 5;
constexpr BYTE kPanelMeterColor = 27;

// These four values carry the list from the Init call to the Update calls of the following frames,
// so only one magic list can be open at a time. MP and the enabled flags are taken when the list
// is built; a cast shows in them only after Init has run again.
MAGICITEM rgMagicItem[MAX_PLAYER_MAGICS];
int g_iNumMagic = 0;
int g_iCurrentItem = 0;
WORD g_wPlayerMP = 0;

void QEL_DrawPartyPanels(BOOL fUpdate)
{
    // The bound is inclusive because the call gives the highest index, not a count. Panels stand
    // 78 pixels apart, so member 2 is at x = 45 + 156 = 201.
    for (int i = 0; i <= QEL_MenuLastMember(); i++)
        QEL_PlayerInfoBox(QEL_XY(45 + 78 * i, 165), QEL_MenuMemberRole(i), 100, kPanelMeterColor, fUpdate);
}

WORD QEL_MagicFlags(WORD wMagic)
{
    const OBJECT* o = QEL_MenuObject(wMagic);
    return o != nullptr ? o->magic.wFlags : 0;
}

// Runs a script of the magic, storing the entry it returns; TRUE when it reported success.
BOOL QEL_RunMagicScript(WORD& wScript, WORD wTarget)
{
    // wScript refers to the field in the object table, so the next cast of this magic starts at
    // the entry stored here.
    wScript = QEL_RunTriggerScript(wScript, wTarget);
    return g_fScriptSuccess;
}

// The use script, then on success the success script. A magic on one member is paid for only
// when both succeed; one on the whole party once its use script has succeeded, whatever the
// success script reports.
BOOL QEL_CastMagic(WORD wMagic, WORD wCasterRole, WORD wTarget, BOOL fOnAll)
{
    // The table is indexed without a check, so wMagic must come from the magic list, whose entries
    // have passed QEL_MenuObject. The reference lets the script entries be written back.
    OBJECT_MAGIC& m = gpGlobals->g.rgObject[wMagic].magic;
    if (!QEL_RunMagicScript(m.wScriptOnUse, wTarget)) return FALSE;
    // The script stands before the test of fOnAll so that it also runs for a magic on the whole
    // party.
    if (!QEL_RunMagicScript(m.wScriptOnSuccess, wTarget) && !fOnAll) return FALSE;
    WORD& wMP = gpGlobals->g.PlayerRoles.rgwMP[wCasterRole];
    // MP is read after both scripts, so a change they made to it is kept. The subtraction does not
    // check the balance: it counts on the list enabling only what the caster can pay and on the
    // target chooser closing once MP falls below the cost.
    wMP = static_cast<WORD>(wMP - QEL_BattleMagic(wMagic).wCostMP);
    return TRUE;
}

// The target chooser under the panels for a magic on one member; returns when the player
// leaves it or the caster can no longer pay.
void QEL_ChooseMagicTarget(WORD wMagic, WORD wCasterRole)
{
    const WORD wCost = QEL_BattleMagic(wMagic).wCostMP;
    int j = 0;
    for (;;)
    {
        QEL_DrawPartyPanels(TRUE);
        QEL_RLEBlitToSurface(QEL_UIFrame(69), gpScreen, QEL_XY(70 + 78 * j, 193));
        QEL_UpdateScreenRect(70 + 78 * j, 193, 9, 6);

        // The key handled in the previous pass is dropped here; left set, it would end the wait at
        // once and be acted on again.
        QEL_ClearKeyState();
        while (g_InputState.dwKeyPress == 0)
        {
            UTIL_Delay(1);
            QEL_ProcessEvent();
        }
        const DWORD dwKey = g_InputState.dwKeyPress;
        if (dwKey & kKeyMenu)
        {
            QEL_DrawPartyPanels(TRUE);
            return;
        }
        if (dwKey & (kKeyUp | kKeyLeft))
        {
            // The cursor stops at both ends of the party and does not wrap.
            if (j > 0) j--;
        }
        else if (dwKey & (kKeyDown | kKeyRight))
        {
            if (j < QEL_MenuLastMember()) j++;
        }
        else if ((dwKey & kKeySearch) && QEL_CastMagic(wMagic, wCasterRole, QEL_MenuMemberRole(j), FALSE) &&
                 gpGlobals->g.PlayerRoles.rgwMP[wCasterRole] < wCost)
        {
            // Reached only after a successful cast that leaves less than the cost. With 10 MP and
            // a cost of 4, the first cast leaves 6 and the chooser stays open; the second leaves 2
            // and closes it. A failed cast keeps it open on the same member.
            QEL_DrawPartyPanels(TRUE);
            return;
        }
    }
}
} // namespace

void QEL_MagicSelectionMenuInit(WORD wPlayerRole, BOOL fInBattle, WORD wDefaultMagic)
{
    // The role indexes the stat and magic arrays below, so a number past them falls back to role
    // 0.
    if (wPlayerRole >= MAX_PLAYER_ROLES) wPlayerRole = 0;
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    g_iCurrentItem = 0;
    g_iNumMagic = 0;
    g_wPlayerMP = pr.rgwMP[wPlayerRole];
    const WORD wUsableHere = fInBattle ? kMagicFlagUsableInBattle : kMagicFlagUsableOutsideBattle;
    for (const auto& entry : pr.rgwMagic)
    {
        // The magic table is ordered by slot first and role second. Slots without a valid object
        // are skipped, which keeps the list packed from index 0.
        const WORD w = entry[wPlayerRole];
        if (QEL_MenuObject(w) == nullptr) continue;
        MAGICITEM& m = rgMagicItem[g_iNumMagic++];
        m.wMagic = w;
        m.wMP = QEL_BattleMagic(w).wCostMP;
        // A cost equal to the remaining MP is still payable: 12 MP enables a magic costing 12, but
        // not one costing 13.
        m.fEnabled = m.wMP <= g_wPlayerMP && (QEL_MagicFlags(w) & wUsableHere);
    }

    // Bubble sort by object number, ending after a pass without exchanges; ties keep their order.
    for (bool fSwapped = true; fSwapped;)
    {
        fSwapped = false;
        for (int i = 0; i + 1 < g_iNumMagic; i++)
            if (rgMagicItem[i].wMagic > rgMagicItem[i + 1].wMagic)
            {
                std::swap(rgMagicItem[i], rgMagicItem[i + 1]);
                fSwapped = true;
            }
    }

    // The search follows the sort because the cursor is a position in the sorted list. A default
    // of 0 matches no entry and leaves the cursor on the first.
    for (int i = 0; i < g_iNumMagic; i++)
        if (rgMagicItem[i].wMagic == wDefaultMagic)
        {
            g_iCurrentItem = i;
            break;
        }
}

WORD QEL_MagicSelectionMenuUpdate()
{
    int& cur = g_iCurrentItem;
    const DWORD dwKey = g_InputState.dwKeyPress;
    // Cancelling returns before anything is drawn. An empty list leaves the cursor at 0, where
    // there is no entry, hence the null checks on lpCurrent below.
    if (!QEL_MoveListCursor(cur, g_iNumMagic, kColumns, kRows)) return 0;

    QEL_CreateBox(QEL_XY(10, 42), 4, 16, 1, FALSE);

    // The magic list keeps the description in word 5 of the object, where items keep theirs.
    const MAGICITEM* lpCurrent = g_iNumMagic > 0 ? &rgMagicItem[cur] : nullptr;
    if (lpCurrent != nullptr)
        QEL_RunDescriptionScript(QEL_MenuObject(lpCurrent->wMagic)->magic.wReserved3, 0);

    QEL_CreateSingleLineBox(QEL_XY(0, 0), 5, FALSE);
    QEL_RLEBlitToSurface(QEL_UIFrame(QEL_SPRITENUM_SLASH), gpScreen, QEL_XY(45, 14));
    if (lpCurrent != nullptr)
        QEL_DrawNumber(lpCurrent->wMP, 4, QEL_XY(15, 14), kNumColorYellow, kNumAlignRight);
    QEL_DrawNumber(g_wPlayerMP, 4, QEL_XY(50, 14), kNumColorCyan, kNumAlignRight);

    // The cursor's row stays the third visible one once the list scrolls.
    const int iFirst = std::max(0, kColumns * (cur / kColumns) - 2 * kColumns);
    // With cur = 10, iFirst is 9 - 6 = 3 and entries 3 to 17 are drawn if they exist; the cursor
    // is then k = 7, in the third row. iFirst is a multiple of 3, so entries keep their column
    // while scrolling.
    for (int k = 0; k < kColumns * kRows && iFirst + k < g_iNumMagic; k++)
    {
        const int i = iFirst + k;
        const MAGICITEM& m = rgMagicItem[i];
        const int x = 35 + 87 * (k % kColumns), y = 54 + 18 * (k / kColumns);
        const BYTE bColor = i == cur
                                ? (m.fEnabled ? QEL_MenuCyclingColor() : QEL_MENUITEM_COLOR_SELECTED_INACTIVE)
                                : (m.fEnabled ? QEL_MENUITEM_COLOR : QEL_MENUITEM_COLOR_INACTIVE);
        QEL_DrawMenuWord(m.wMagic, QEL_XY(x, y), bColor, TRUE);
        if (i == cur) QEL_RLEBlitToSurface(QEL_UIFrame(69), gpScreen, QEL_XY(x + 25, y + 10));
    }

    if (!(dwKey & kKeySearch) || lpCurrent == nullptr || !lpCurrent->fEnabled) return 0xFFFF;
    // Repeats the position the loop gave the current entry, so the confirmed colour lands on the
    // same word: cur = 4 gives y = 72, and anything from 6 up is in the third visible row at 90.
    const int y = cur > 2 * kColumns - 1 ? 90 : 54 + 18 * (cur / kColumns);
    QEL_DrawMenuWord(lpCurrent->wMagic, QEL_XY(35 + 87 * (cur % kColumns), y), QEL_MENUITEM_COLOR_CONFIRMED,
                     FALSE, TRUE);
    return lpCurrent->wMagic;
}

WORD QEL_MagicSelectionMenu(WORD wPlayerRole, BOOL fInBattle, WORD wDefaultMagic)
{
    QEL_MagicSelectionMenuInit(wPlayerRole, fInBattle, wDefaultMagic);
    QEL_ClearKeyState();
    Uint32 dwFrame = SDL_GetTicks();
    for (;;)
    {
        // The scene is drawn anew each frame, then the panels, then the list on top; the screen is
        // updated once all three are in place.
        QEL_MakeScene();
        QEL_DrawPartyPanels(FALSE);
        const WORD w = QEL_MagicSelectionMenuUpdate();
        VIDEO_UpdateScreen(nullptr);
        // Keys are cleared before the return as well, so the key that chose a magic does not reach
        // the next screen.
        QEL_ClearKeyState();
        if (w != 0xFFFF) return w;

        QEL_ProcessEvent();
        // A frame lasts up to 100 ms and a key ends it early. The signed difference still works
        // when the tick counter wraps: at 60 ticks before the wrap the deadline is 40, and the
        // difference is -100, not a huge positive number.
        while (static_cast<Sint32>(SDL_GetTicks() - (dwFrame + 100)) < 0 && g_InputState.dwKeyPress == 0)
            UTIL_Delay(5);
        dwFrame = SDL_GetTicks();
    }
}

void QEL_MagicMenu()
{
    // Kept between calls so that the menu opens on the last caster; QEL_ReadMenu starts at the
    // first entry if the party has since become too small.
    static WORD wCaster = 0;
    GLOBALVARS& gv = *gpGlobals;
    const PLAYERROLES& pr = gv.g.PlayerRoles;

    QEL_DrawPartyPanels(TRUE);
    MENUITEM rgItems[MAX_PLAYERS_IN_PARTY];
    const int iLast = QEL_MenuLastMember();
    for (int j = 0; j <= iLast; j++)
    {
        const WORD r = QEL_MenuMemberRole(j);
        // The value is the member's index, not the role, so the result can serve as the next
        // default position. A member with 0 HP is listed but cannot be chosen.
        rgItems[j] = {static_cast<WORD>(j), pr.rgwName[r], pr.rgwHP[r] != 0, QEL_XY(48, 75 + 18 * j)};
    }
    QEL_CreateBox(QEL_XY(35, 62), iLast, 2, 0, FALSE);
    QEL_UpdateScreenRect(35, 62, 95, 90);
    const WORD w = QEL_ReadMenu(nullptr, rgItems, iLast + 1, wCaster, QEL_MENUITEM_COLOR);
    if (w == QEL_MENU_CANCELLED) return;
    wCaster = w;
    const WORD wCasterRole = QEL_MenuMemberRole(w);

    WORD wMagic = 0;
    for (;;)
    {
        // Passing the last magic back puts the cursor on it again, and the list is rebuilt with
        // the MP left after the cast.
        wMagic = QEL_MagicSelectionMenu(wCasterRole, FALSE, wMagic);
        if (wMagic == 0) return;
        if (QEL_MagicFlags(wMagic) & kMagicFlagApplyToAll)
        {
            QEL_CastMagic(wMagic, wCasterRole, 0, TRUE);
            // The flag is cleared after the fade so that the same request is not served twice.
            if (gv.fNeedToFadeIn)
            {
                QEL_FadeIn(gv.wNumPalette, gv.fNightPalette, 1);
                gv.fNeedToFadeIn = FALSE;
            }
            QEL_DrawPartyPanels(TRUE);
        }
        else
            QEL_ChooseMagicTarget(wMagic, wCasterRole);
    }
}
