// Map chunks from files: whatever loads must draw both layers and answer every cell query
// without leaving the table, the tile set or the surface.
#include "data/map.h"

#include "tools/kit/kitfile.h"
#include "tools/kit/rle.h"

#include <memory>
#include <vector>

namespace
{
struct FILECLOSE
{
    void operator()(FILE* fp) const { fclose(fp); }
};

// Six frames of different sizes, the last one wider than a tile.
const KITBYTES& TileSetArchive()
{
    static const KITBYTES mkf = []
    {
        std::vector<KITBYTES> frames;
        for (int i = 0; i < 6; i++)
        {
            const int w = 8 + 8 * i, h = 4 + 3 * i;
            std::vector<BYTE> px(static_cast<size_t>(w) * h);
            for (size_t p = 0; p < px.size(); p++)
                px[p] = static_cast<BYTE>((p * 7 + i) % 5 == 0 ? 0 : i + 1);
            frames.push_back(KIT_EncodeRLE(w, h, px.data(), 0));
        }
        return KIT_BuildMKF({{0}, KIT_BuildSpriteSet(frames)});
    }();
    return mkf;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const KITBYTES map = KIT_BuildMKF({{0}, KITBYTES(data, data + size)});
    std::unique_ptr<FILE, FILECLOSE> fpMap(fmemopen(const_cast<BYTE*>(map.data()), map.size(), "rb"));
    std::unique_ptr<FILE, FILECLOSE> fpGop(
        fmemopen(const_cast<BYTE*>(TileSetArchive().data()), TileSetArchive().size(), "rb"));
    if (!fpMap || !fpGop) return 0;
    const LPQELMAP lpMap = QEL_LoadMap(1, fpMap.get(), fpGop.get());
    if (lpMap == nullptr) return 0;

    static SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    // The rectangle comes from the table itself, so the fuzzer can steer it.
    const DWORD w = lpMap->Tiles[0][1][0];
    const SDL_Rect rgRect[] = {{0, 0, 320, 200},
                               {-40, -20, 320, 200},
                               {1900, 1950, 320, 200},
                               {static_cast<Sint16>(w & 0xFFFF), static_cast<Sint16>(w >> 16), 320, 200}};
    for (SDL_Rect rect : rgRect)
        for (BYTE layer = 0; layer < 2; layer++) QEL_MapBlitToSurface(lpMap, screen, &rect, layer);
    int n = 0;
    for (int y = 0; y < 130; y += 3)
        for (int x = 0; x < 66; x++)
            for (int h = 0; h < 3; h++)
            {
                const BYTE bx = static_cast<BYTE>(x), by = static_cast<BYTE>(y), bh = static_cast<BYTE>(h);
                n += QEL_MapTileIsBlocked(bx, by, bh, lpMap) + QEL_MapGetTileHeight(bx, by, bh, 1, lpMap);
                n += QEL_MapGetTileBitmap(bx, by, bh, 0, lpMap) != nullptr;
            }
    QEL_FreeMap(lpMap);
    return n < 0;
}
