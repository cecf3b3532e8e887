// Maps: the tile table of "map.mkf" chunk n with the tile pictures of "gop.mkf" chunk n, the
// per-cell queries, and drawing one layer of a map rectangle onto a surface.
#pragma once

#include "common.h"
#include "data/qelcommon.h"

constexpr int QEL_MAP_WIDTH = 64;                                     // columns x
constexpr int QEL_MAP_HEIGHT = 128;                                   // rows y
constexpr int QEL_MAP_BYTES = QEL_MAP_HEIGHT * QEL_MAP_WIDTH * 2 * 4; // 65536

typedef struct tagQELMAP
{
    DWORD Tiles[QEL_MAP_HEIGHT][QEL_MAP_WIDTH][2]; // [y][x][h], as stored in the chunk
    LPSPRITE pTileSprite;                          // owned
    INT iMapNum;
} QELMAP, *LPQELMAP;
typedef const QELMAP* LPCQELMAP;

static_assert(sizeof(QELMAP::Tiles) == QEL_MAP_BYTES);

// The fields of a tile word; the frames index the tile sprite set. The top picture is stored
// plus one so that 0 means none (frame -1).
constexpr INT QEL_TileBottomFrame(DWORD w)
{
    return static_cast<INT>((w & 0xFF) | (((w >> 12) & 1) << 8));
}
constexpr INT QEL_TileTopFrame(DWORD w)
{
    return static_cast<INT>(((w >> 16) & 0xFF) | (((w >> 28) & 1) << 8)) - 1;
}
constexpr BYTE QEL_TileBottomHeight(DWORD w)
{
    return static_cast<BYTE>((w >> 8) & 0xF);
}
constexpr BYTE QEL_TileTopHeight(DWORD w)
{
    return static_cast<BYTE>((w >> 24) & 0xF);
}
constexpr BOOL QEL_TileIsBlocked(DWORD w)
{
    return (w >> 13) & 1;
}

// Expands a "map.mkf" chunk into the 65536-byte tile table lpTiles, which the caller zeroes: a
// stream that stops short leaves the rest empty ground. FALSE for a corrupt stream or one that
// would write past the table; the length in the block header is not relied on.
BOOL QEL_DecodeMapTiles(LPCVOID lpPacked, DWORD dwPacked, LPVOID lpTiles);

// A new map owned by the caller, or null for a bad map number (0 < n < chunk count of both
// archives, map.mkf strictly), a missing chunk, a tile table QEL_DecodeMapTiles refuses, or a
// tile sprite set that is empty or fails validation.
LPQELMAP QEL_LoadMap(INT iMapNum, FILE* fpMapMKF, FILE* fpGopMKF);
// Frees the tile sprite set and the record; null is ignored.
void QEL_FreeMap(LPQELMAP lpMap);

// The cell queries take byte coordinates: x 0-63, y 0-127, h 0-1; anything else is outside.
// Bottom (ucLayer 0) or top picture of a cell; null outside, for no top picture or a frame
// the tile set does not have.
LPCBITMAPRLE QEL_MapGetTileBitmap(BYTE x, BYTE y, BYTE h, BYTE ucLayer, LPCQELMAP lpMap);
// TRUE outside the map and for a null map: nobody stands there.
BOOL QEL_MapTileIsBlocked(BYTE x, BYTE y, BYTE h, LPCQELMAP lpMap);
// 0 to 15; 0 outside the map and for a null map.
BYTE QEL_MapGetTileHeight(BYTE x, BYTE y, BYTE h, BYTE ucLayer, LPCQELMAP lpMap);

// Draws one layer of the map rectangle lpSrcRect (map pixels) onto the whole surface, its
// top-left map pixel at the surface's top-left. On the bottom layer, cells outside the map and
// holes show the bottom picture of cell (0, 0, 0); the top layer draws only the pictures it has.
void QEL_MapBlitToSurface(LPCQELMAP lpMap, SDL_Surface* lpSurface, const SDL_Rect* lpSrcRect, BYTE ucLayer);
