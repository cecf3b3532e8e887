#include "data/map.h"

#include "data/yj2.h"

#include <memory>

BOOL QEL_DecodeMapTiles(LPCVOID lpPacked, DWORD dwPacked, LPVOID lpTiles)
{
    return DecodeYJ2Bounded(lpPacked, dwPacked, lpTiles, QEL_MAP_BYTES) >= 0 ? TRUE : FALSE;
}

LPQELMAP QEL_LoadMap(INT iMapNum, FILE* fpMapMKF, FILE* fpGopMKF)
{
    // Map 0 never exists.
    if (fpMapMKF == nullptr || fpGopMKF == nullptr || iMapNum <= 0) return nullptr;
    if (iMapNum >= QEL_MKFGetChunkCount(fpMapMKF) || iMapNum >= QEL_MKFGetChunkCount(fpGopMKF))
        return nullptr;
    const DWORD uiChunk = static_cast<DWORD>(iMapNum);

    const INT iPacked = QEL_MKFGetChunkSize(uiChunk, fpMapMKF);
    if (iPacked <= 0) return nullptr;
    std::unique_ptr<BYTE[]> packed(new (std::nothrow) BYTE[iPacked]);
    if (!packed) return nullptr;
    if (QEL_MKFReadChunk(packed.get(), static_cast<DWORD>(iPacked), uiChunk, fpMapMKF) != iPacked)
        return nullptr;

    // Zeroed, as the decoding requires.
    LPQELMAP lpMap = static_cast<LPQELMAP>(calloc(1, sizeof(QELMAP)));
    if (lpMap == nullptr) return nullptr;
    if (!QEL_DecodeMapTiles(packed.get(), static_cast<DWORD>(iPacked), lpMap->Tiles))
    {
        free(lpMap);
        return nullptr;
    }
    packed.reset();

    // The tile set is read raw, with zero padding behind it so a final table entry pointing
    // at the chunk's end is an empty frame; the blits trust only a validated set.
    const INT iTiles = QEL_MKFGetChunkSize(uiChunk, fpGopMKF);
    if (iTiles > 0)
    {
        const DWORD dwSize = static_cast<DWORD>(iTiles) + QEL_SPRITE_PADDING;
        lpMap->pTileSprite = static_cast<LPSPRITE>(calloc(dwSize, 1));
    }
    if (lpMap->pTileSprite == nullptr ||
        QEL_MKFReadChunk(lpMap->pTileSprite, static_cast<DWORD>(iTiles), uiChunk, fpGopMKF) != iTiles ||
        !QEL_SpriteIsValid(lpMap->pTileSprite, static_cast<DWORD>(iTiles) + QEL_SPRITE_PADDING))
    {
        QEL_FreeMap(lpMap);
        return nullptr;
    }

    lpMap->iMapNum = iMapNum;
    return lpMap;
}

void QEL_FreeMap(LPQELMAP lpMap)
{
    if (lpMap == nullptr) return;
    free(lpMap->pTileSprite);
    free(lpMap);
}

static inline bool QEL_MapCellInside(int x, int y, int h)
{
    return x >= 0 && x < QEL_MAP_WIDTH && y >= 0 && y < QEL_MAP_HEIGHT && (h == 0 || h == 1);
}

LPCBITMAPRLE QEL_MapGetTileBitmap(BYTE x, BYTE y, BYTE h, BYTE ucLayer, LPCQELMAP lpMap)
{
    if (lpMap == nullptr || !QEL_MapCellInside(x, y, h)) return nullptr;
    const DWORD w = lpMap->Tiles[y][x][h];
    return QEL_SpriteGetFrame(lpMap->pTileSprite, ucLayer ? QEL_TileTopFrame(w) : QEL_TileBottomFrame(w));
}

BOOL QEL_MapTileIsBlocked(BYTE x, BYTE y, BYTE h, LPCQELMAP lpMap)
{
    if (lpMap == nullptr || !QEL_MapCellInside(x, y, h)) return TRUE;
    return QEL_TileIsBlocked(lpMap->Tiles[y][x][h]);
}

BYTE QEL_MapGetTileHeight(BYTE x, BYTE y, BYTE h, BYTE ucLayer, LPCQELMAP lpMap)
{
    if (lpMap == nullptr || !QEL_MapCellInside(x, y, h)) return 0;
    const DWORD w = lpMap->Tiles[y][x][h];
    return ucLayer ? QEL_TileTopHeight(w) : QEL_TileBottomHeight(w);
}

void QEL_MapBlitToSurface(LPCQELMAP lpMap, SDL_Surface* lpSurface, const SDL_Rect* lpSrcRect, BYTE ucLayer)
{
    if (lpMap == nullptr || lpSurface == nullptr || lpSrcRect == nullptr) return;
    const int X = lpSrcRect->x, Y = lpSrcRect->y, W = lpSrcRect->w, H = lpSrcRect->h;

    // One row above and below and columns on both sides, so that tiles straddling the
    // rectangle's edges appear in full; the blit clips them.
    const int sy = Y / 16 - 1, dy = (Y + H) / 16;
    const int sx = X / 32 - 1, dx = (X + W) / 32 + 2;
    const LPCBITMAPRLE lpFill = ucLayer ? nullptr : QEL_MapGetTileBitmap(0, 0, 0, 0, lpMap);

    // Row by row, all h = 0 cells before the h = 1 cells that overlap them.
    for (int y = sy; y <= dy + 1; y++)
        for (int h = 0; h < 2; h++)
            for (int x = sx; x < dx; x++)
            {
                // Far-off cells are outside too: no wrap-around into the map.
                LPCBITMAPRLE lpBitmap = nullptr;
                if (QEL_MapCellInside(x, y, h))
                    lpBitmap = QEL_MapGetTileBitmap(static_cast<BYTE>(x), static_cast<BYTE>(y),
                                                    static_cast<BYTE>(h), ucLayer, lpMap);
                if (lpBitmap == nullptr) lpBitmap = lpFill;
                if (lpBitmap == nullptr) continue;
                QEL_RLEBlitToSurface(lpBitmap, lpSurface,
                                     QEL_XY(32 * x + 16 * h - 16 - X, 16 * y + 8 * h - 8 - Y));
            }
}
