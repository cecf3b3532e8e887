// The inventory list, used step by step by the battle interface and as a blocking list for
// using, equipping and selling; the target chooser for using an item on a party member; the
// equip screen.
#pragma once

#include "ui/ui.h"

// Keeps the filter (an item can be chosen when its flags share a bit with it), compacts the
// inventory and counts its entries. Opened for usable items outside battle, the usable items
// the party wears are appended as entries of amount 0 (drawn apart, and removed again by the
// next compaction).
void QEL_ItemSelectMenuInit(WORD wItemFlags);
// Draws the list once and reads this frame's keys: 0xFFFF while nothing is chosen, 0 when
// cancelled, else the chosen item.
WORD QEL_ItemSelectMenuUpdate();
// The blocking list: 0 when cancelled, else the item. With a callback, it is told the item
// under the cursor whenever that changes, and shows it instead of the description.
WORD QEL_ItemSelectMenu(LPITEMCHANGED_CALLBACK lpfnMenuItemChanged, WORD wItemFlags);

// The member to use the item on, with the member's stats: the role, or 0xFFFF when cancelled
// or when none of the item is left. The chosen member is kept for the next call.
WORD QEL_ItemUseMenu(WORD wItemToUse);

// The equip screen for one item: who may wear it, their equipment and strengths; equipping runs
// the item's equip script and goes on with the item taken off.
void QEL_EquipItemMenu(WORD wItem);
