/*
 * Converts between map cells, 32-bit tile words and the raw byte table. The cell calls check
 * coordinates first and share one index function, while the whole-table calls walk the array from
 * start to end, so array order is also the order in the bytes. The compressed chunk is made from
 * that same raw table.
 */
#include "tools/kit/map.h"

#include "data/bytes.h"
#include "tools/kit/yj2enc.h"

// Half-cells lie side by side within a column, columns within a row: x 3, y 2, h 1 gives (2 * 64 +
// 3) * 2 + 1 = 263.
static size_t KIT_MapIndex(int x, int y, int h)
{
    return (static_cast<size_t>(y) * KIT_MAP_WIDTH + x) * 2 + h;
}

static bool KIT_MapInside(int x, int y, int h)
{
    return x >= 0 && x < KIT_MAP_WIDTH && y >= 0 && y < KIT_MAP_HEIGHT && (h == 0 || h == 1);
}

bool KIT_PackTile(const KITTILE& tile, DWORD* pdwWord)
{
    if (tile.iBottom < 0 || tile.iBottom > KIT_MAP_MAX_FRAME || tile.iTop < -1 ||
        tile.iTop > KIT_MAP_MAX_FRAME || tile.iBottomHeight < 0 || tile.iBottomHeight > KIT_MAP_MAX_HEIGHT ||
        tile.iTopHeight < 0 || tile.iTopHeight > KIT_MAP_MAX_HEIGHT)
        return false;
    // The top picture is stored plus one so that 0 can mean "none".
    const DWORD top = static_cast<DWORD>(tile.iTop + 1);
    // The bottom picture needs nine bits, and its ninth goes above the height: picture 300 (0x12C)
    // with height 5 packs as 0x152C.
    const DWORD bottom = static_cast<DWORD>(tile.iBottom);
    *pdwWord = (bottom & 0xFF) | (static_cast<DWORD>(tile.iBottomHeight) << 8) | ((bottom >> 8) << 12) |
               (tile.fBlocked ? (1u << 13) : 0u) | ((top & 0xFF) << 16) |
               (static_cast<DWORD>(tile.iTopHeight) << 24) | ((top >> 8) << 28);
    return true;
}

KITTILE KIT_UnpackTile(DWORD w)
{
    // The engine's own field decoding (inline, so the kit still links no engine).
    KITTILE t;
    t.iBottom = QEL_TileBottomFrame(w);
    t.iBottomHeight = QEL_TileBottomHeight(w);
    t.fBlocked = QEL_TileIsBlocked(w) != 0;
    t.iTop = QEL_TileTopFrame(w);
    t.iTopHeight = QEL_TileTopHeight(w);
    return t;
}

bool KIT_MapSet(KITMAP& map, int x, int y, int h, const KITTILE& tile)
{
    if (!KIT_MapInside(x, y, h)) return false;
    // The whole word is replaced, so bits that KITTILE has no field for are lost.
    return KIT_PackTile(tile, &map.rgdwTiles[KIT_MapIndex(x, y, h)]);
}

KITTILE KIT_MapGet(const KITMAP& map, int x, int y, int h)
{
    if (!KIT_MapInside(x, y, h)) return KITTILE{};
    return KIT_UnpackTile(map.rgdwTiles[KIT_MapIndex(x, y, h)]);
}

KITBYTES KIT_MapToBytes(const KITMAP& map)
{
    KITBYTES out;
    out.reserve(KIT_MAP_BYTES);
    for (DWORD w : map.rgdwTiles) QEL_PutLE32(out, w);
    return out;
}

KITBYTES KIT_BuildMapChunk(const KITMAP& map)
{
    return KIT_EncodeYJ2(KIT_MapToBytes(map));
}

bool KIT_MapFromBytes(const KITBYTES& bytes, KITMAP* map)
{
    // Checked before the loop, which reads four bytes per word with no bounds test; a wrong size
    // leaves the map as it was.
    if (bytes.size() != static_cast<size_t>(KIT_MAP_BYTES)) return false;
    for (size_t i = 0; i < map->rgdwTiles.size(); i++)
        map->rgdwTiles[i] = QEL_GetLE32(&bytes[4 * i]);
    return true;
}
