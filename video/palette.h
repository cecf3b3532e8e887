// The palettes of "pat.mkf" on the screen, and palette fades.
#pragma once

#include "common.h"
#include "video/palchunk.h"

// Palette iPaletteNum of "pat.mkf" in one static array that the next call overwrites; null
// when the chunk cannot be read or is too short to hold a palette.
SDL_Color* QEL_GetPalette(INT iPaletteNum, BOOL fNight);
void QEL_SetPalette(INT iPaletteNum, BOOL fNight);

// Fades by time: to black over 600 * iDelay ms, and from black to a palette.
void QEL_FadeOut(INT iDelay);
void QEL_FadeIn(INT iPaletteNum, BOOL fNight, INT iDelay);
// Fades the scene palette in (iStep > 0, 0 counts as 1) or out by iStep levels per 100 ms frame
// while the world keeps running without input; nothing when the palette cannot be read.
void QEL_SceneFade(INT iPaletteNum, BOOL fNight, INT iStep);
// Cross-fades from the current palette in 32 steps of 25 ms, or of 100 ms frames of the running
// world with fUpdateScene.
void QEL_PaletteFade(INT iPaletteNum, BOOL fNight, BOOL fUpdateScene);
// Fades the scene palette from (fFrom) or to one of its colours in 64 steps.
void QEL_ColorFade(INT iDelay, BYTE bColor, BOOL fFrom);
// The red death tint of the scene palette; entry 0x4F keeps its colour.
void QEL_FadeToRed();

// The per-step arithmetic of the fades.
// The level of a time-based fade: ((end - now) / iDelay) / 10, negative once past the end.
INT QEL_FadeLevel(Uint32 dwEnd, Uint32 dwNow, INT iDelay);
// Every component scaled to (component * iLevel) >> 6.
void QEL_ScalePalette(const SDL_Color rgSource[256], INT iLevel, SDL_Color rgResult[256]);
// Step i of 31 of a cross-fade: (source * (31 - i) + target * i) / 31.
void QEL_MixPalette(const SDL_Color rgSource[256], const SDL_Color rgTarget[256], INT i,
                    SDL_Color rgResult[256]);
// Moves every component of rgWork 4 toward the matching component of rgGoal.
void QEL_StepPaletteToward(SDL_Color rgWork[256], const SDL_Color rgGoal[256]);
// One step of the red tint of rgWork from the untouched base palette.
void QEL_RedTintStep(const SDL_Color rgBase[256], SDL_Color rgWork[256]);
