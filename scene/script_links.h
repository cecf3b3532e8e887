// Calls the instructions make into the exploration frame, the scene and the menus and screens.
// Until a module defines one of them, script_links.cpp holds a weak stand-in for it; the
// module's own definition replaces the stand-in at link time.
#pragma once

#include "data/qelcommon.h"

void QEL_MakeScene();
BOOL QEL_CheckObstacle(QEL_POS pos, BOOL fCheckEventObjects, WORD wSelfObject);
void QEL_UpdatePartyGestures(BOOL fWalking);
void QEL_NPCWalkOneStep(WORD wEventObjectID, INT iSpeed);
BOOL QEL_NPCWalkTo(WORD wEventObjectID, INT x, INT y, INT h, INT iSpeed);
void QEL_PartyWalkTo(INT x, INT y, INT h, INT iSpeed);
void QEL_PartyRideEventObject(WORD wEventObjectID, INT x, INT y, INT h, INT iSpeed);
void QEL_GameUpdate(BOOL fTrigger);
void QEL_WaitForKey(WORD wTimeOut);
void QEL_SceneFade(INT iPaletteNum, BOOL fNight, INT iStep);

BOOL QEL_ConfirmMenu();
void QEL_DrawOpeningMenuBackground();
void QEL_PlayAVI(LPCSTR lpszPath);
