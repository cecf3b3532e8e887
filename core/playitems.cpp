// The exploration frame's item actions: using and equipping from the inventory.
#include "core/play.h"

#include "data/global.h"
#include "scene/script.h"
#include "ui/itemmenu.h"

namespace
{
// Runs the item's use script on a role (0xFFFF: the whole party) and consumes one piece when the
// item is consumed by use and the script succeeded.
void QEL_UseItemOn(WORD wItem, WORD wTarget)
{
    OBJECT_ITEM& item = gpGlobals->g.rgObject[wItem].item;
    QEL_RunTriggerScriptFrom(&item.wScriptOnUse, wTarget);
    if ((item.wFlags & kItemFlagConsuming) && g_fScriptSuccess) QEL_AddItemToInventory(wItem, -1);
}
} // namespace

void QEL_GameUseItem()
{
    for (;;)
    {
        const WORD wItem = QEL_ItemSelectMenu(nullptr, kItemFlagUsable);
        if (wItem == 0 || wItem >= MAX_OBJECTS) return;
        if (gpGlobals->g.rgObject[wItem].item.wFlags & kItemFlagApplyToAll)
        {
            QEL_UseItemOn(wItem, 0xFFFF);
            return;
        }
        for (WORD wRole; (wRole = QEL_ItemUseMenu(wItem)) != 0xFFFF;) QEL_UseItemOn(wItem, wRole);
    }
}

void QEL_GameEquipItem()
{
    for (WORD wItem; (wItem = QEL_ItemSelectMenu(nullptr, kItemFlagEquipable)) != 0;)
        QEL_EquipItemMenu(wItem);
}
