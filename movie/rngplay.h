// Playing the RNG cut-scene movies of "rng.mkf" (movie/rngframe.h decodes their frames).
#pragma once

#include "common.h"
#include "movie/rngframe.h"

// Decodes one frame onto an 8-bit surface of at least 320x200; 0, or negative on failure.
INT QEL_RNGBlitToSurface(INT iNumRNG, INT iNumFrame, SDL_Surface* lpDstSurface, FILE* fpRngMKF);

// Plays frames iStartFrame to iEndFrame of a movie onto gpScreen, one every 800 / iSpeed ms
// (50 ms for speed 0), stopping at the first frame that cannot be shown.
void QEL_RNGPlay(INT iNumRNG, INT iStartFrame, INT iEndFrame, INT iSpeed);
