// The blocking menus of the game outside battle: the opening menu, the save-slot chooser, the
// confirm and on/off dialogs, the cash panel and the in-game menu with its system sub-menu.
// Every menu draws over the current screen in saved boxes and puts the screen back on closing.
#pragma once

#include "ui/ui.h"

// Values of the in-game menu's items.
typedef enum tagMAINMENUITEM
{
    kMainMenuStatus = 1,
    kMainMenuMagic,
    kMainMenuInventory,
    kMainMenuSystem,
} MAINMENUITEM;

// The slot to load (1-5), or 0 for a new game (chosen, or the menu key on the opening menu).
INT QEL_OpeningMenu();
// Picture 2 of "fbp.mkf" over the whole screen, presented; a missing picture leaves the screen.
void QEL_DrawOpeningMenuBackground();
// The five slots with their save counters: the chosen slot 1-5, or 0xFFFF when cancelled.
INT QEL_SaveSlotMenu(WORD wDefaultSlot);
// TRUE only for "yes"; cancel is FALSE.
BOOL QEL_ConfirmMenu();
// The new on/off state, starting on "on" when fEnabled; cancel keeps fEnabled.
BOOL QEL_SwitchMenu(BOOL fEnabled);
// Draws the cash panel; the caller deletes the returned box.
LPBOX QEL_ShowCash(DWORD dwCash);

// The in-game menu of the menu key; returns when it closes.
void QEL_InGameMenu();
void QEL_InGameMenu_OnItemChange(WORD wCurrentItem);
void QEL_SystemMenu_OnItemChange(WORD wCurrentItem);
// The system sub-menu: FALSE when cancelled (back to the in-game menu), TRUE once a choice was
// carried out, even when its own dialog was cancelled.
BOOL QEL_SystemMenu();
// Asks whether to quit; yes fades the music and the screen out and ends the program with 0.
void QEL_SystemQuit();
// Use or equip: the inventory sub-menu, which remembers its last choice.
void QEL_InventoryMenu();
// Battle speed 1-5, kept unless cancelled (time-charging builds).
void QEL_BattleSpeedMenu();

// ---- The status screen and the shops, in files of their own beside this one.
// One member's record page by page through the party, from member 0.
void QEL_PlayerStatus();
// The buy list of a store, with the panel of the item under the cursor; returns when cancelled.
void QEL_BuyMenu(WORD wStoreNum);
void QEL_BuyMenu_OnItemChange(WORD wCurrentItem);
// The sell list of the inventory; returns when cancelled.
void QEL_SellMenu();
void QEL_SellMenu_OnItemChange(WORD wCurrentItem);
