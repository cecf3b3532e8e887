// The world's side of an exploration frame: event objects' timers, touch triggers and per-frame
// scripts, searching in front of the party, and waiting for a key.
#pragma once

#include "common.h"

// One frame of the scene's event objects. fTrigger is TRUE in the normal frame; FALSE keeps
// the per-frame scripts running from scripted walks, fades and waits without triggering.
void QEL_GameUpdate(BOOL fTrigger);
// The party examines what lies in front of it and runs the first searchable object's script.
void QEL_Search();
// Returns when wTimeOut ms have passed (0: never) or the menu or search key is pressed.
void QEL_WaitForKey(WORD wTimeOut);

// The use-item action: choose usable items until the list is cancelled; an item for the whole
// party is used at once, any other on the members chosen one after another. A consuming item
// is used up only when its script succeeded.
void QEL_GameUseItem();
// The equip action: the equip screen for each equipable item chosen, until the list is cancelled.
void QEL_GameEquipItem();
