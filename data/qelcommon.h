// Positions, directions and archive access shared by every module.
#pragma once

#include "common.h"

typedef DWORD QEL_POS;

constexpr QEL_POS QEL_XY(int x, int y) { return (static_cast<DWORD>(static_cast<WORD>(y)) << 16) | static_cast<WORD>(x); }
constexpr SHORT QEL_X(QEL_POS pos) { return static_cast<SHORT>(pos & 0xFFFF); }
constexpr SHORT QEL_Y(QEL_POS pos) { return static_cast<SHORT>((pos >> 16) & 0xFFFF); }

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
