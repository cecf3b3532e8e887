// Map tile tables for "map.mkf": 128 rows x 64 columns x 2 half-cells of 32-bit tile words.
#pragma once

#include "data/map.h"
#include "tools/kit/kitfile.h"

#include <array>

constexpr int KIT_MAP_WIDTH = QEL_MAP_WIDTH;
constexpr int KIT_MAP_HEIGHT = QEL_MAP_HEIGHT;
constexpr int KIT_MAP_BYTES = QEL_MAP_BYTES; // 65536
constexpr int KIT_MAP_MAX_FRAME = 511;
constexpr int KIT_MAP_MAX_HEIGHT = 15;

// One cell as an author thinks of it; the tile word packs it.
typedef struct tagKITTILE
{
    int iBottom = 0;       // bottom picture, 0-511
    int iBottomHeight = 0; // 0-15
    bool fBlocked = false; // nobody may stand here
    int iTop = -1;         // top picture, 0-511, or -1 for none
    int iTopHeight = 0;    // 0-15
} KITTILE;

typedef struct tagKITMAP
{
    std::array<DWORD, KIT_MAP_HEIGHT * KIT_MAP_WIDTH * 2> rgdwTiles{}; // [y][x][h]
} KITMAP;

// Packs a cell into a tile word; false (word untouched) when a field is out of range.
bool KIT_PackTile(const KITTILE& tile, DWORD* pdwWord);
KITTILE KIT_UnpackTile(DWORD dwWord);

// Cell access; out-of-range coordinates are ignored (set) or read as an empty cell (get).
bool KIT_MapSet(KITMAP& map, int x, int y, int h, const KITTILE& tile);
KITTILE KIT_MapGet(const KITMAP& map, int x, int y, int h);

// The raw 65536-byte tile table, and the YJ_2-compressed "map.mkf" chunk.
KITBYTES KIT_MapToBytes(const KITMAP& map);
KITBYTES KIT_BuildMapChunk(const KITMAP& map);

// Reads a raw tile table back; false unless it is exactly 65536 bytes.
bool KIT_MapFromBytes(const KITBYTES& bytes, KITMAP* map);

// The readable source of a map: one grid per field of the tile words, a row per line "Y H:"
// (y 0-127, half-cell h 0-1) with the 64 columns after it:
//   bottom          bottom tile pictures, decimal
//   bottom-height   one hex digit per cell
//   top             top tile pictures, '.' for none
//   top-height      one hex digit per cell
//   blocked         '#' blocked, '.' free
//   other-bits      optional: "X Y H 0xMASK" for words that carry bits the engine does not read
// '#' at the start of a line is a comment. The text and the table convert both ways unchanged.
std::string KIT_MapToText(const KITMAP& map, const std::string& title);
// Errors name the line: "name:12: ...".
bool KIT_MapFromText(const std::string& text, const std::string& name, KITMAP* map, std::string* error);
