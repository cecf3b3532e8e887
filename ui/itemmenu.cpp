// The inventory list and the target chooser for using an item.
#include "ui/itemmenu.h"

#include "core/input.h"
#include "core/util.h"
#include "scene/scene.h"
#include "text/font.h"
#include "ui/menuparts.h"
#include "video/video.h"

#include <algorithm>

namespace
{
// The list works in two layers: QEL_ItemSelectMenuInit fixes the filter and counts the entries,
// then QEL_ItemSelectMenuUpdate handles one key and draws one frame per call. QEL_ItemSelectMenu
// runs both in a loop until an item is chosen or the list is left. Filter and count are shared
// through the variables below, while the cursor is kept in gpGlobals and so outlasts the menu.
// QEL_ItemUseMenu stands apart and returns the role an item is to be used on.
constexpr int kColumns = 3, kRows = 7;
constexpr BYTE kColorWorn = 200; // entries of items the party wears
constexpr DWORD kPictureSize = 2048;
constexpr WORD kNoPicture = 0xFFFF;
constexpr WORD kWordLevel = 48; // then HP, MP and the five strengths

// Entries in the list, counting the worn ones that QEL_ItemSelectMenuInit appends.
int g_iNumInventory = 0;
WORD g_wItemFlags = 0;
// Set while a caller's callback is in charge of the list; it keeps the description script from
// running.
BOOL g_fNoDesc = FALSE;
BYTE g_rgbPicture[kPictureSize];
// Tells which picture g_rgbPicture holds; kNoPicture means there is none to draw.
WORD wPrevImageIndex = kNoPicture;

// Pieces not reserved for battle commands; the worn entries (0 against -1) count one.
int QEL_FreeAmount(const INVENTORY& inv)
{
    // The casts turn the 0xFFFF of a worn entry into -1, so 0 - (-1) gives 1. An ordinary entry of
    // 5 with 2 in use gives 3.
    return static_cast<SHORT>(inv.nAmount) - static_cast<SHORT>(inv.nAmountInUse);
}

BOOL QEL_CanChoose(const INVENTORY& inv)
{
    // One flag in common with the filter is enough. An item whose pieces are all reserved stays
    // listed but cannot be chosen.
    return (QEL_MenuItemFlags(inv.wItem) & g_wItemFlags) && QEL_FreeAmount(inv) > 0;
}

BYTE QEL_EntryColor(const INVENTORY& inv, BOOL fCurrent)
{
    if (!QEL_CanChoose(inv))
        return fCurrent ? QEL_MENUITEM_COLOR_SELECTED_INACTIVE : QEL_MENUITEM_COLOR_INACTIVE;
    // Comes before the cursor test, so a worn entry keeps this colour under the cursor and only
    // the cursor sprite marks it.
    if (inv.nAmount == 0) return kColorWorn;
    return fCurrent ? QEL_MenuCyclingColor() : QEL_MENUITEM_COLOR;
}

// The picture of the current item, read again only when it changes; one that cannot be read is
// tried again once the cursor reaches another picture.
void QEL_DrawCurrentPicture(WORD wItem)
{
    QEL_RLEBlitToSurface(QEL_UIFrame(70), gpScreen, QEL_XY(5, 140));
    const OBJECT* o = QEL_MenuObject(wItem);
    if (o == nullptr) return;
    if (o->item.wBitmap != wPrevImageIndex)
        wPrevImageIndex =
            QEL_ReadMenuPicture(gpGlobals->f.fpBALL, o->item.wBitmap, g_rgbPicture, kPictureSize)
                ? o->item.wBitmap
                : kNoPicture;
    // After a failed read the index is kNoPicture, so whatever the buffer holds is not drawn.
    if (wPrevImageIndex != kNoPicture) QEL_RLEBlitToSurface(g_rgbPicture, gpScreen, QEL_XY(12, 148));
}
} // namespace

// Must run before QEL_ItemSelectMenuUpdate, which relies on the filter and the count set here.
void QEL_ItemSelectMenuInit(WORD wItemFlags)
{
    GLOBALVARS& gv = *gpGlobals;
    g_wItemFlags = wItemFlags;
    QEL_CompressInventory();
    // Counting stops at the first zero item, so it relies on the entries being packed at the
    // front.
    g_iNumInventory = 0;
    while (g_iNumInventory < MAX_INVENTORY && gv.rgInventory[g_iNumInventory].wItem != 0) g_iNumInventory++;

    // Worn items join the list only when usable items are asked for outside battle.
    if (!(wItemFlags & kItemFlagUsable) || gv.fInBattle) return;
    for (int i = 0; i <= QEL_MenuLastMember(); i++)
        for (const auto& slot : gv.g.PlayerRoles.rgwEquipment)
        {
            const WORD w = slot[QEL_MenuMemberRole(i)];
            if (!(QEL_MenuItemFlags(w) & kItemFlagUsable) || g_iNumInventory >= MAX_INVENTORY) continue;
            // Written into the real inventory behind the counted items, not into a copy. Amount 0
            // marks the entry as worn, and 0xFFFF in use makes it count as one free piece. Two
            // members wearing the same item give two entries.
            gv.rgInventory[g_iNumInventory++] = {w, 0, 0xFFFF};
        }
}

// Returns 0 when QEL_MoveListCursor ends the list, 0xFFFF while nothing has been chosen, and
// otherwise the chosen item.
WORD QEL_ItemSelectMenuUpdate()
{
    GLOBALVARS& gv = *gpGlobals;
    int& cur = gv.iCurInvMenuItem;
    // Kept from the start, so the confirm test at the end does not depend on what the input state
    // holds after the description script.
    const DWORD dwKey = g_InputState.dwKeyPress;
    if (!QEL_MoveListCursor(cur, g_iNumInventory, kColumns, kRows)) return 0;

    QEL_CreateBox(QEL_XY(2, 0), 6, 17, 1, FALSE);

    // The cursor's row stays the fifth visible one once the list scrolls.
    const int iFirst = std::max(0, kColumns * (cur / kColumns) - 4 * kColumns);
    // With the cursor at 16, in row 5, iFirst is 15 - 12 = 3. The cursor then has k = 13, which is
    // visible row 4 counted from 0.
    for (int k = 0; k < kColumns * kRows && iFirst + k < MAX_INVENTORY; k++)
    {
        const int i = iFirst + k;
        const INVENTORY& inv = gv.rgInventory[i];
        if (inv.wItem == 0) break;
        const int col = k % kColumns, y = 12 + 18 * (k / kColumns);
        QEL_DrawMenuWord(inv.wItem, QEL_XY(15 + 100 * col, y), QEL_EntryColor(inv, i == cur), TRUE);
        if (i == cur) QEL_RLEBlitToSurface(QEL_UIFrame(69), gpScreen, QEL_XY(40 + 100 * col, y + 10));
        const int nFree = QEL_FreeAmount(inv);
        // A number appears only from two free pieces up, so single, worn and fully reserved
        // entries show none.
        if (nFree > 1) QEL_DrawNumber(nFree, 2, QEL_XY(96 + 100 * col, y + 5), kNumColorCyan, kNumAlignRight);
    }

    // An empty list has no current item: no picture, no description.
    const INVENTORY& current = gv.rgInventory[std::min(cur, MAX_INVENTORY - 1)];
    QEL_DrawCurrentPicture(current.wItem);
    const OBJECT* o = QEL_MenuObject(current.wItem);
    if (!g_fNoDesc && o != nullptr) QEL_RunDescriptionScript(o->item.wScriptDesc, 0x8000);

    if (!(dwKey & kKeySearch) || o == nullptr || !QEL_CanChoose(current)) return 0xFFFF;
    // A worn entry has amount 0 and is returned without the confirm colour.
    if (current.nAmount != 0)
    {
        // Repeats the scrolling rule above: from entry 12 on, the cursor's row is drawn at 12 + 18
        // * 4 = 84.
        const int y = cur > 4 * kColumns - 1 ? 84 : 12 + 18 * (cur / kColumns);
        QEL_DrawMenuWord(current.wItem, QEL_XY(15 + 100 * (cur % kColumns), y), QEL_MENUITEM_COLOR_CONFIRMED,
                         FALSE, TRUE);
    }
    return current.wItem;
}

// The callback is told the item under the cursor once at the start and again after each change of
// the cursor's index. Returns the chosen item, or 0 when the list is left.
WORD QEL_ItemSelectMenu(LPITEMCHANGED_CALLBACK lpfnMenuItemChanged, WORD wItemFlags)
{
    GLOBALVARS& gv = *gpGlobals;
    QEL_ItemSelectMenuInit(wItemFlags);
    int iPrev = gv.iCurInvMenuItem;
    // A key still recorded from before would otherwise act on the first update.
    QEL_ClearKeyState();
    auto tell = [&]
    {
        if (lpfnMenuItemChanged != nullptr && gv.iCurInvMenuItem >= 0 && gv.iCurInvMenuItem < MAX_INVENTORY)
            lpfnMenuItemChanged(gv.rgInventory[gv.iCurInvMenuItem].wItem);
    };
    if (lpfnMenuItemChanged != nullptr)
    {
        g_fNoDesc = TRUE;
        tell();
    }

    Uint32 dwFrame = SDL_GetTicks();
    for (;;)
    {
        // Without a panel of its own the list lies over the live map.
        if (lpfnMenuItemChanged == nullptr) QEL_MakeScene();
        const WORD w = QEL_ItemSelectMenuUpdate();
        VIDEO_UpdateScreen(nullptr);
        // The update has used the key by now; clearing it keeps one press from acting twice and
        // lets the wait below notice a new one.
        QEL_ClearKeyState();
        if (w != 0xFFFF)
        {
            // Reset on both ways out, choosing and leaving, or a later list without a callback
            // would show no descriptions.
            g_fNoDesc = FALSE;
            return w;
        }

        QEL_ProcessEvent();
        // Waits out the rest of 100 ms but stops early on a key. The signed difference survives
        // the tick counter's wrap: with dwFrame at 0xFFFFFFF0 the target is 0x54, and at tick
        // 0xFFFFFFF8 the difference is -92, so the wait goes on.
        while (static_cast<Sint32>(SDL_GetTicks() - (dwFrame + 100)) < 0 && g_InputState.dwKeyPress == 0)
            UTIL_Delay(5);
        dwFrame = SDL_GetTicks();

        if (gv.iCurInvMenuItem != iPrev)
        {
            tell();
            iPrev = gv.iCurInvMenuItem;
        }
    }
}

// Returns the role number of the chosen member, not the place in the party, or 0xFFFF when the
// menu is left or the item has run out.
WORD QEL_ItemUseMenu(WORD wItemToUse)
{
    // Static, so the next call starts on the member chosen last; the check in the loop resets it
    // if the party has become shorter.
    static WORD wSelectedPlayer = 0;
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    BYTE bHighlight = QEL_MENUITEM_COLOR_SELECTED_FIRST;
    for (;;)
    {
        const int iLast = QEL_MenuLastMember();
        if (wSelectedPlayer > iLast) wSelectedPlayer = 0;

        QEL_CreateBox(QEL_XY(110, 2), 7, 9, 0, FALSE);
        for (int i = 0; i < 8; i++)
            QEL_DrawMenuWord(static_cast<WORD>(kWordLevel + i), QEL_XY(200, 16 + 18 * i), 187, TRUE);

        const WORD r = QEL_MenuMemberRole(wSelectedPlayer);
        QEL_DrawNumber(pr.rgwLevel[r], 4, QEL_XY(240, 20), kNumColorYellow, kNumAlignRight);
        QEL_DrawNumber(pr.rgwHP[r], 4, QEL_XY(240, 37), kNumColorYellow, kNumAlignRight);
        QEL_RLEBlitToSurface(QEL_UIFrame(QEL_SPRITENUM_SLASH), gpScreen, QEL_XY(263, 38));
        QEL_DrawNumber(pr.rgwMaxHP[r], 4, QEL_XY(261, 40), kNumColorBlue, kNumAlignRight);
        QEL_DrawNumber(pr.rgwMP[r], 4, QEL_XY(240, 55), kNumColorYellow, kNumAlignRight);
        QEL_RLEBlitToSurface(QEL_UIFrame(QEL_SPRITENUM_SLASH), gpScreen, QEL_XY(263, 56));
        QEL_DrawNumber(pr.rgwMaxMP[r], 4, QEL_XY(261, 58), kNumColorBlue, kNumAlignRight);
        QEL_DrawPlayerStrengths(r, 240, 74, 18, kNumColorYellow);

        auto name = [&](int j) { return QEL_XY(125, 16 + 20 * j); };
        for (int j = 0; j <= iLast; j++)
            QEL_DrawMenuWord(pr.rgwName[QEL_MenuMemberRole(j)], name(j),
                             j == wSelectedPlayer ? bHighlight : QEL_MENUITEM_COLOR, TRUE);

        QEL_RLEBlitToSurface(QEL_UIFrame(70), gpScreen, QEL_XY(120, 80));
        const INT nAmount = QEL_GetItemAmount(wItemToUse);
        if (nAmount > 0)
        {
            QEL_DrawItemPicture(wItemToUse, QEL_XY(127, 88), kPictureSize);
            QEL_DrawMenuWord(wItemToUse, QEL_XY(116, 143), 190, TRUE);
            QEL_DrawNumber(nAmount, 2, QEL_XY(170, 133), kNumColorCyan, kNumAlignRight);
        }
        QEL_UpdateScreenRect(110, 2, 200, 180);

        QEL_WaitForMenuKey(bHighlight, [&](BYTE bColor)
                           { QEL_DrawMenuWord(pr.rgwName[r], name(wSelectedPlayer), bColor, FALSE, TRUE); });

        // Checked after the wait, so with no pieces left the strengths stay visible until a key is
        // pressed, and then any key leaves.
        if (QEL_GetItemAmount(wItemToUse) <= 0) return 0xFFFF;
        const DWORD dwKey = g_InputState.dwKeyPress;
        if (dwKey & (kKeyUp | kKeyLeft))
        {
            if (wSelectedPlayer > 0) wSelectedPlayer--;
        }
        else if (dwKey & (kKeyDown | kKeyRight))
        {
            if (wSelectedPlayer < iLast) wSelectedPlayer++;
        }
        else if (dwKey & kKeyMenu)
            return 0xFFFF;
        else if (dwKey & kKeySearch)
            return r;
    }
}
