// What the item, magic, status and shop screens share: the checked records an object number
// names, item pictures, description scripts, the party's members and the waiting for a key
// while a highlight colour cycles.
#pragma once

#include "data/global.h"
#include "ui/ui.h"

#include <functional>

// Object numbers come from saved games and scripts: null for 0 or a number past the table.
const OBJECT* QEL_MenuObject(WORD wObject);
// The item's flags, 0 when there is no such object.
WORD QEL_MenuItemFlags(WORD wItem);

// Reads chunk wChunk of an archive into lpBuffer: TRUE when it is a drawable bitmap.
BOOL QEL_ReadMenuPicture(FILE* fp, WORD wChunk, LPBYTE lpBuffer, DWORD cbBuffer);
// The item's picture from "ball.mkf" at pos, read into a buffer of cbBuffer bytes; nothing
// when it cannot be read.
void QEL_DrawItemPicture(WORD wItem, QEL_POS pos, DWORD cbBuffer);

// Runs an object's description script one instruction at a time through the auto-script
// engine: message lines get their line number (from 0) ORed with wLineFlag, which places them;
// other instructions get 0. Ends at entry 0, an instruction with operation 0, an entry past the
// table, or after a bounded number of steps (a looping description cannot hang the menu).
void QEL_RunDescriptionScript(WORD wScript, WORD wLineFlag);

// The cursor of a list of nEntries in nColumns columns and nRows rows after this frame's keys: a
// row up or down, one entry left or right, a page up or down, kept within the list. FALSE when
// the menu key cancels the list instead.
BOOL QEL_MoveListCursor(int& iCursor, int nEntries, int nColumns, int nRows);

// Members of the party: the highest index (within the party's room) and the role of member i.
int QEL_MenuLastMember();
WORD QEL_MenuMemberRole(int i);

// Attack, magic strength, defence, dexterity and flee rate as 4-digit right-aligned numbers
// at x, from y down by dy.
void QEL_DrawPlayerStrengths(WORD wPlayerRole, int x, int y, int dy, NUMCOLOR color);

// Word wWord at pos, when the word exists.
void QEL_DrawMenuWord(WORD wWord, QEL_POS pos, BYTE bColor, BOOL fShadow, BOOL fUpdate = FALSE);

void QEL_UpdateScreenRect(int x, int y, int w, int h);

// Clears the keys and waits for one, polling every millisecond; every 100 ms the highlight
// colour steps (249 to 254, then 249 again) and fnRedraw is called with it.
void QEL_WaitForMenuKey(BYTE& bHighlight, const std::function<void(BYTE)>& fnRedraw);

// The cycling colour of the current enabled entry of a list.
BYTE QEL_MenuCyclingColor();
