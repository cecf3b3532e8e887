// RNG cut-scene movies from "rng.mkf": each chunk is a nested archive of YJ_2-compressed
// frames, each frame a stream of pair operations that turns the previous picture into the next.
#pragma once

#include "common.h"

constexpr int QEL_RNG_WIDTH = 320;
constexpr int QEL_RNG_HEIGHT = 200;
constexpr DWORD QEL_RNG_FRAME_MAX = 65000; // compressed and decompressed frame limit

// Reads compressed frame uiFrameNum of movie uiRngNum; its length, or negative when the movie
// or frame does not exist, the frame is empty, longer than 65000 bytes or than the buffer, or
// its offsets point outside the movie or the file.
INT QEL_RNGReadFrame(LPBYTE lpBuffer, UINT uiBufferSize, UINT uiRngNum, UINT uiFrameNum, FILE* fpRngMKF);

// Runs one decompressed operation stream onto a 320x200 8-bit picture with the given row
// pitch; pixels past the picture are not written. 0 after an end operation, 1 when the stream
// ran out first (what it wrote stays written), -1 for a null buffer.
INT QEL_RNGApplyFrame(LPCBYTE lpOps, DWORD dwSize, LPBYTE lpPixels, INT iPitch);

// Reads, decompresses and applies one frame to a 320x200 picture: the QEL_RNGApplyFrame
// result, or -1 when the frame cannot be read, -2 when it does not decompress, -3 when out of
// memory.
INT QEL_RNGDecodeFrame(UINT uiRngNum, UINT uiFrameNum, FILE* fpRngMKF, LPBYTE lpPixels, INT iPitch);

// Decodes one frame onto an 8-bit surface of at least 320x200; 0, or negative on failure.
INT QEL_RNGBlitToSurface(INT iNumRNG, INT iNumFrame, SDL_Surface* lpDstSurface, FILE* fpRngMKF);

// Plays frames iStartFrame to iEndFrame of a movie onto gpScreen, one every 800 / iSpeed ms
// (50 ms for speed 0), stopping at the first frame that cannot be shown.
void QEL_RNGPlay(INT iNumRNG, INT iStartFrame, INT iEndFrame, INT iSpeed);
