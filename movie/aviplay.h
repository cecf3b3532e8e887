// The built-in screens that stand in for movie files: the trademark, the title and the ending,
// and the full-screen picture effects the ending and scripts use.
#pragma once

#include "data/qelcommon.h"

#include <vector>

// The "mgo.mkf" chunk of the animated sprite drawn at (0, 0) over the picture effects; 0 none.
extern WORD g_wCurEffectSprite;

// "…1.avi" trademark, "…2.avi" title, "…6.avi" ending; any other name does nothing. Always 0.
int QEL_PlayAVI(const char* szFilename);

void QEL_TrademarkScreen();
// The title: two pictures panned from the lower to the upper, cranes, the title revealed and a
// 15 s fade-in; ends with the menu or confirm key.
void QEL_SplashScreen();
// The ending: the movie last chosen by a script, pictures and the animated pan with the ending
// songs, a wait for a key, then the closing pictures scrolled in.
void QEL_EndingScreen();
// The ending's pan from picture 70 up to 69 with the screen wave, an overlay and a figure.
void QEL_EndingAnimation();

// Picture wChunkNum of "fbp.mkf": at once (wFade 0) or walked in over 96 steps of
// (wFade + 1) x 10 ms; a missing picture shows black.
void QEL_ShowFBP(WORD wChunkNum, WORD wFade);
// Slides picture wChunkNum in over the screen, from the top (fScrollDown) or the bottom, in 220
// steps of 800 / wScrollSpeed ms (speed 0 counts as 1) with the screen wave and the effect
// sprite; a missing picture changes nothing.
void QEL_ScrollFBP(WORD wChunkNum, WORD wScrollSpeed, BOOL fScrollDown);
void QEL_EndingSetEffectSprite(WORD wSpriteNum);

// Picture wChunkNum of "fbp.mkf" expanded into 64000 bytes; false when it does not expand
// (lpBuffer is then all 0).
bool QEL_LoadFBP(WORD wChunkNum, BYTE lpBuffer[QEL_FBP_SIZE]);
// A sprite set of "mgo.mkf" expanded into at most cbMax bytes and checked; empty when it does
// not expand or is not a valid set.
std::vector<BYTE> QEL_LoadMGOSprite(WORD wChunkNum, DWORD cbMax);

// Copies nRows rows of 320 pixels from a picture (row pitch iSrcPitch) starting at row iSrcRow
// onto gpScreen starting at row iDstRow. Byte copies: the indices stay as they are whatever
// palettes the surfaces carry.
void QEL_CopyPictureRows(LPCBYTE lpSrc, INT iSrcPitch, INT iSrcRow, INT iDstRow, INT nRows);
