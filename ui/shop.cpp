// The shops: the buy list of a store and the sell list of the inventory, each with a side panel
// that follows the cursor. Items sell for half their price, rounded down.
#include "core/input.h"
#include "core/util.h"
#include "ui/itemmenu.h"
#include "ui/menuparts.h"
#include "ui/uigame.h"
#include "video/video.h"

#include <algorithm>

namespace
{
constexpr WORD kWordCash = 21, kWordPrice = 25, kWordOwned = 35;
constexpr DWORD kPictureSize = 2048;

WORD QEL_ItemPrice(WORD wItem)
{
    const OBJECT* o = QEL_MenuObject(wItem);
    return o != nullptr ? o->item.wPrice : 0;
}

// A one-line panel: the box, a caption in colour 0 and a six-digit number.
void QEL_DrawPanel(int x, int y, WORD wCaption, DWORD dwValue)
{
    QEL_CreateSingleLineBox(QEL_XY(x, y), 5, FALSE);
    QEL_DrawMenuWord(wCaption, QEL_XY(x + 10, y + 10), 0, FALSE);
    QEL_DrawNumber(dwValue, 6, QEL_XY(x + 49, y + 14), kNumColorYellow, kNumAlignRight);
}

// Whether one more piece fits: a slot below the limit, or a free slot for a new item. Buying
// where it would not would take the money and give nothing.
BOOL QEL_InventoryTakesOneMore(WORD wItem)
{
    for (const INVENTORY& inv : gpGlobals->rgInventory)
    {
        if (inv.wItem == 0) return TRUE;
        if (inv.wItem == wItem) return inv.nAmount < MAX_ITEM_AMOUNT;
    }
    return FALSE;
}

// Waits for the menu key over a list with nothing to choose.
void QEL_WaitForCancel()
{
    QEL_ClearKeyState();
    while (!(g_InputState.dwKeyPress & kKeyMenu)) UTIL_Delay(1);
    QEL_ClearKeyState();
}
} // namespace

void QEL_BuyMenu_OnItemChange(WORD wCurrentItem)
{
    QEL_RLEBlitToSurface(QEL_UIFrame(70), gpScreen, QEL_XY(35, 8));
    QEL_DrawItemPicture(wCurrentItem, QEL_XY(42, 16), kPictureSize);
    QEL_DrawPanel(20, 105, kWordOwned, static_cast<DWORD>(std::max(0, QEL_GetItemAmount(wCurrentItem))));
    QEL_DrawPanel(20, 145, kWordCash, gpGlobals->dwCash);
    QEL_UpdateScreenRect(20, 8, 128, 175);
}

void QEL_BuyMenu(WORD wStoreNum)
{
    const GAMEDATA& g = gpGlobals->g;
    MENUITEM rgItems[MAX_STORE_ITEM];
    int n = 0;
    if (g.lprgStore != nullptr && wStoreNum < g.nStore)
        for (WORD w : g.lprgStore[wStoreNum].rgwItems)
        {
            if (w == 0) break;
            rgItems[n] = {w, w, TRUE, QEL_XY(150, 22 + 18 * n)};
            n++;
        }

    QEL_CreateBox(QEL_XY(125, 8), 8, 8, 1, FALSE);
    for (int i = 0; i < n; i++)
        QEL_DrawNumber(QEL_ItemPrice(rgItems[i].wValue), 6, QEL_XY(235, 25 + 18 * i), kNumColorCyan,
                       kNumAlignRight);
    QEL_UpdateScreenRect(125, 8, 190, 190);
    if (n == 0)
    {
        QEL_WaitForCancel();
        return;
    }

    WORD wDefault = 0;
    for (;;)
    {
        const WORD w = QEL_ReadMenu(QEL_BuyMenu_OnItemChange, rgItems, n, wDefault, QEL_MENUITEM_COLOR);
        if (w == QEL_MENU_CANCELLED) return;
        for (int i = 0; i < n; i++)
            if (rgItems[i].wValue == w) wDefault = static_cast<WORD>(i);

        // Too little money, or no room for the item: nothing happens.
        const WORD wPrice = QEL_ItemPrice(w);
        if (gpGlobals->dwCash < wPrice || !QEL_InventoryTakesOneMore(w) || !QEL_ConfirmMenu()) continue;
        gpGlobals->dwCash -= wPrice;
        QEL_AddItemToInventory(w, 1);
    }
}

void QEL_SellMenu_OnItemChange(WORD wCurrentItem)
{
    QEL_DrawPanel(100, 150, kWordCash, gpGlobals->dwCash);
    QEL_CreateSingleLineBox(QEL_XY(220, 150), 5, FALSE);
    if (QEL_MenuItemFlags(wCurrentItem) & kItemFlagSellable)
    {
        QEL_DrawMenuWord(kWordPrice, QEL_XY(230, 160), 0, FALSE);
        QEL_DrawNumber(QEL_ItemPrice(wCurrentItem) / 2, 6, QEL_XY(269, 164), kNumColorYellow, kNumAlignRight);
    }
}

void QEL_SellMenu()
{
    for (;;)
    {
        const WORD w = QEL_ItemSelectMenu(QEL_SellMenu_OnItemChange, kItemFlagSellable);
        if (w == 0) return;
        if (QEL_ConfirmMenu() && QEL_AddItemToInventory(w, -1)) gpGlobals->dwCash += QEL_ItemPrice(w) / 2;
    }
}
