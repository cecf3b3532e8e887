// Positions, directions and archive access shared by every module.
#pragma once

#include "common.h"

typedef DWORD QEL_POS;

constexpr QEL_POS QEL_XY(int x, int y)
{
    return (static_cast<DWORD>(static_cast<WORD>(y)) << 16) | static_cast<WORD>(x);
}
constexpr SHORT QEL_X(QEL_POS pos)
{
    return static_cast<SHORT>(pos & 0xFFFF);
}
constexpr SHORT QEL_Y(QEL_POS pos)
{
    return static_cast<SHORT>((pos >> 16) & 0xFFFF);
}

typedef enum tagQELDIRECTION
{
    kDirSouth = 0,
    kDirWest,
    kDirNorth,
    kDirEast,
    kDirUnknown
} QELDIRECTION,
    *LPQELDIRECTION;

// MKF archives: a table of n + 1 little-endian offsets followed by the chunk bodies.
INT QEL_MKFGetChunkCount(FILE* fp);
INT QEL_MKFGetChunkSize(DWORD uiChunkNum, FILE* fp);
INT QEL_MKFReadChunk(LPBYTE lpBuffer, DWORD uiBufferSize, DWORD uiChunkNum, FILE* fp);
INT QEL_MKFGetDecompressedSize(DWORD uiChunkNum, FILE* fp);
INT QEL_MKFDecompressChunk(LPBYTE lpBuffer, DWORD uiBufferSize, DWORD uiChunkNum, FILE* fp);

// RLE bitmaps: an optional 02 00 00 00 marker, width and height (16-bit), then runs that fill
// width x height pixels row by row. Sprite sets: a table of 16-bit word offsets (entry 0 is
// the table length) followed by RLE frames. FBP pictures: 320x200 raw pixels.
typedef LPBYTE LPBITMAPRLE;
typedef LPCBYTE LPCBITMAPRLE;
typedef LPBYTE LPSPRITE;
typedef LPCBYTE LPCSPRITE;

constexpr int QEL_FBP_WIDTH = 320;
constexpr int QEL_FBP_HEIGHT = 200;
constexpr int QEL_FBP_SIZE = QEL_FBP_WIDTH * QEL_FBP_HEIGHT;

// Zero bytes a loader may append after a sprite-set chunk: they form an empty bitmap, so a
// final table entry that points at the chunk's end is a harmless empty frame. Pass the
// padded size to QEL_SpriteIsValid.
constexpr DWORD QEL_SPRITE_PADDING = 4;

// The blits draw onto an 8-bit surface with the picture's top-left pixel at pos (signed x and
// y), clipped to the surface; 0, or -1 for a null bitmap or surface. They trust the run data:
// check pictures from files with QEL_RLEIsValid / QEL_SpriteIsValid when loading them.
INT QEL_RLEBlitToSurface(LPCBITMAPRLE lpBitmapRLE, SDL_Surface* lpDstSurface, QEL_POS pos);
// Each pixel keeps its colour ramp (high four bits) with its brightness moved by iColorShift.
INT QEL_RLEBlitWithColorShift(LPCBITMAPRLE lpBitmapRLE, SDL_Surface* lpDstSurface, QEL_POS pos,
                              INT iColorShift);
// Each pixel takes the ramp of bColor, keeping its own brightness moved by iColorShift.
INT QEL_RLEBlitMonoColor(LPCBITMAPRLE lpBitmapRLE, SDL_Surface* lpDstSurface, QEL_POS pos, BYTE bColor,
                         INT iColorShift);
// Copies a 64000-byte picture; -1 when either is null or the surface is not 320x200.
INT QEL_FBPBlitToSurface(LPCBYTE lpBitmapFBP, SDL_Surface* lpDstSurface);

DWORD QEL_RLEGetWidth(LPCBITMAPRLE lpBitmapRLE);
DWORD QEL_RLEGetHeight(LPCBITMAPRLE lpBitmapRLE);
// Entry 0 - 1; frame lookup accepts one index more (0 to entry 0 - 1).
WORD QEL_SpriteGetNumFrames(LPCSPRITE lpSprite);
LPCBITMAPRLE QEL_SpriteGetFrame(LPCSPRITE lpSprite, INT iFrameNum);

// TRUE when the bitmap's header and every run the blits would read lie within dwSize bytes
// and the runs cover all its pixels.
BOOL QEL_RLEIsValid(LPCBITMAPRLE lpBitmapRLE, DWORD dwSize);
// TRUE when the table and every frame that lookup accepts are valid bitmaps within dwSize
// bytes, and the frames' runs together cover no more than twice the set (frames do not
// overlap); a set that fails is to be treated as missing.
BOOL QEL_SpriteIsValid(LPCSPRITE lpSprite, DWORD dwSize);
// TRUE when no frame of a valid set is wider than dwMaxWidth or higher than dwMaxHeight. A picture
// of the UI larger than the screen cannot be meant, and its size would size what a box saves.
BOOL QEL_SpriteFramesFit(LPCSPRITE lpSprite, DWORD dwMaxWidth, DWORD dwMaxHeight);
