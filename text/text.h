// The word and message library of the data set (text/words.h) loaded at start-up, and the
// dialog boxes that show messages.
#pragma once

#include "text/words.h"

// Loads "word.dat", "m.msg" and the message offsets, and sets the dialog defaults. A missing
// file ends the program; 0 on success, -1 when memory runs out (nothing stays allocated).
INT QEL_InitText();

// Dialogs: a box of up to four typed-out lines at one of four places, optionally with a face.
// Upper and lower dialogs draw the face picture n of "rgm.mkf" (iNumCharFace > 0).
void QEL_StartDialog(BYTE bDialogLocation, BYTE bFontColor, INT iNumCharFace, BOOL fPlayingRNG);
// Adds one line (a speaker's title, or a centre-window message); null counts as empty.
void QEL_ShowDialogText(LPCSTR lpszText);
// Ends the current box, first waiting for a key when lines are shown and fWaitForKey is set.
void QEL_ClearDialog(BOOL fWaitForKey);
// Ends the dialog and returns to the default place and colour.
void QEL_EndDialog();
// Waits for any key, the end-of-page icon blinking through palette entries 0xF9-0xFE.
void QEL_DialogWaitForKey();
void QEL_DialogSetDelayTime(INT iDelayTime);
BOOL QEL_IsInDialog();
BOOL QEL_DialogIsPlayingRNG();

constexpr int QEL_FACE_BUFFER_SIZE = 16384;
