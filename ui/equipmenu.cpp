// The equip screen: one item, the members who may wear it, the current member's equipment and
// strengths, which show the change as soon as the item's equip script has run.
#include "ui/itemmenu.h"

#include "core/input.h"
#include "movie/aviplay.h"
#include "scene/script.h"
#include "ui/menuparts.h"
#include "video/video.h"

#include <vector>

namespace
{
// The loop redraws the whole screen on each pass over a background loaded once, waits for a key,
// and then moves the cursor, leaves or runs the item's equip script. The item in hand lives in
// gv.wLastUnequippedItem rather than in a local, so what a script leaves there becomes the next
// pass's item. Equipment and strengths are read afresh on each pass, so a script's changes show
// without further bookkeeping.
constexpr WORD kFbpEquip = 1;
constexpr DWORD kPictureSize = 2048;

// One flag bit per role, counted up from the first: role 2 is tested with the first flag shifted
// left by two.
BOOL QEL_MayEquip(WORD wItem, WORD wPlayerRole)
{
    return (QEL_MenuItemFlags(wItem) & (kItemFlagEquipableByPlayerRole_First << wPlayerRole)) != 0;
}
} // namespace

void QEL_EquipItemMenu(WORD wItem)
{
    GLOBALVARS& gv = *gpGlobals;
    const PLAYERROLES& pr = gv.g.PlayerRoles;
    // The loop takes its item only from this global, so it has to be set before the first pass.
    gv.wLastUnequippedItem = wItem;
    std::vector<BYTE> background(QEL_FBP_SIZE);
    QEL_LoadFBP(kFbpEquip, background.data());

    int iCurrent = 0;
    BYTE bHighlight = QEL_MENUITEM_COLOR_SELECTED_FIRST;
    for (;;)
    {
        // After an equip the script leaves here the item taken off; the screen goes on with it.
        const WORD w = gv.wLastUnequippedItem;
        // Read again on each pass, with the cursor pulled back to it, so iCurrent stays valid even
        // if a script has changed the party.
        const int iLast = QEL_MenuLastMember();
        if (iCurrent > iLast) iCurrent = iLast;
        const WORD r = QEL_MenuMemberRole(iCurrent);

        QEL_FBPBlitToSurface(background.data(), gpScreen);
        QEL_DrawItemPicture(w, QEL_XY(16, 16), kPictureSize);
        for (int slot = 0; slot < MAX_PLAYER_EQUIPMENTS; slot++)
        {
            const WORD wWorn = pr.rgwEquipment[slot][r];
            if (wWorn != 0) QEL_DrawMenuWord(wWorn, QEL_XY(130, 11 + 22 * slot), QEL_MENUITEM_COLOR, TRUE);
        }
        QEL_DrawPlayerStrengths(r, 260, 14, 22, kNumColorCyan);

        QEL_CreateBox(QEL_XY(2, 95), iLast, 2, 0, FALSE);
        auto name = [&](int j) { return QEL_XY(15, 108 + 18 * j); };
        for (int j = 0; j <= iLast; j++)
        {
            const BOOL fMay = QEL_MayEquip(w, QEL_MenuMemberRole(j));
            const BYTE bColor = j == iCurrent ? (fMay ? bHighlight : QEL_MENUITEM_COLOR_SELECTED_INACTIVE)
                                              : (fMay ? QEL_MENUITEM_COLOR : QEL_MENUITEM_COLOR_INACTIVE);
            QEL_DrawMenuWord(pr.rgwName[QEL_MenuMemberRole(j)], name(j), bColor, TRUE);
        }
        if (w != 0)
        {
            QEL_DrawMenuWord(w, QEL_XY(5, 70), QEL_MENUITEM_COLOR_CONFIRMED, TRUE);
            QEL_DrawNumber(QEL_GetItemAmount(w), 2, QEL_XY(65, 73), kNumColorCyan, kNumAlignRight);
        }
        VIDEO_UpdateScreen(nullptr);

        // Only a member who may wear the item is repainted during the wait; the others keep the
        // inactive colour drawn above.
        QEL_WaitForMenuKey(bHighlight,
                           [&](BYTE bColor)
                           {
                               if (QEL_MayEquip(w, r))
                                   QEL_DrawMenuWord(pr.rgwName[r], name(iCurrent), bColor, TRUE, TRUE);
                           });

        // Tested after the drawing and the wait, so the result of the last equip stays on screen
        // until a key is pressed.
        if (w == 0) return;
        const DWORD dwKey = g_InputState.dwKeyPress;
        if (dwKey & (kKeyUp | kKeyLeft))
        {
            if (iCurrent > 0) iCurrent--;
        }
        else if (dwKey & (kKeyDown | kKeyRight))
        {
            if (iCurrent < iLast) iCurrent++;
        }
        else if (dwKey & kKeyMenu)
            return;
        else if ((dwKey & kKeySearch) && QEL_MayEquip(w, r))
        {
            OBJECT_ITEM& item = gv.g.rgObject[w].item; // w < MAX_OBJECTS: QEL_MayEquip found its flags
            // The script's return value becomes the item's new equip script, so the next equip of
            // this item starts from there.
            item.wScriptOnEquip = QEL_RunTriggerScript(item.wScriptOnEquip, r);
        }
    }
}
