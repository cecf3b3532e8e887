// One whole-screen map blit per layer, as each exploration frame draws it: 32 x 15 diamond
// tiles with transparent corners, a top picture on every fourth cell.
#include "data/map.h"

#include "tools/kit/kitfile.h"
#include "tools/kit/map.h"
#include "tools/kit/rle.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
// Rows widen by two pixels a side down to row 7 and narrow again below it: row 0 has half 2 and
// fills x 14 to 17, row 7 has half 16 and fills the whole 0 to 31, row 14 is back to 14 to 17. The
// fill is never 0, the index passed to the encoder as transparent, since colour starts at 16.
KITBYTES Diamond(BYTE colour)
{
    std::vector<BYTE> px(32 * 15, 0);
    for (int y = 0; y < 15; y++)
    {
        const int half = y < 8 ? 2 * y + 2 : 2 * (14 - y) + 2;
        for (int x = 16 - half; x < 16 + half; x++) px[y * 32 + x] = static_cast<BYTE>(colour + (x + y) % 3);
    }
    return KIT_EncodeRLE(32, 15, px.data(), 0);
}

LPQELMAP BENCH_MakeMap()
{
    std::vector<KITBYTES> frames;
    for (int i = 0; i < 8; i++) frames.push_back(Diamond(static_cast<BYTE>(16 + 16 * i)));
    KITMAP m;
    for (int y = 0; y < KIT_MAP_HEIGHT; y++)
        for (int x = 0; x < KIT_MAP_WIDTH; x++)
            for (int h = 0; h < 2; h++)
                KIT_MapSet(m, x, y, h,
                           KITTILE{(x + y + h) % 8, 0, false, (x + y) % 4 == 0 ? (x % 8) : -1, 2});
    FILE* fpMap = tmpfile();
    FILE* fpGop = tmpfile();
    // The one-byte chunk 0 is filler in both archives, so that the real data lands at index 1, the
    // number given to the loader.
    const KITBYTES map = KIT_BuildMKF({{0}, KIT_BuildMapChunk(m)});
    const KITBYTES gop = KIT_BuildMKF({{0}, KIT_BuildSpriteSet(frames)});
    fwrite(map.data(), 1, map.size(), fpMap);
    fwrite(gop.data(), 1, gop.size(), fpGop);
    const LPQELMAP lpMap = QEL_LoadMap(1, fpMap, fpGop);
    // A tmpfile is deleted when it is closed, so both must stay open until the load has returned.
    fclose(fpMap);
    fclose(fpGop);
    return lpMap;
}
} // namespace

static void BENCH_MapBlit(benchmark::State& state)
{
    // Built on the first call and shared by both layers and by the library's repeated calls, which
    // keeps the map's construction out of the timings.
    static const LPQELMAP lpMap = BENCH_MakeMap();
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    if (lpMap == nullptr || s == nullptr)
    {
        state.SkipWithError("no map");
        return;
    }
    const BYTE layer = static_cast<BYTE>(state.range(0));
    SDL_Rect rect = {1000, 900, 320, 200};
    for (auto _ : state)
    {
        // Flipping bit 16 turns 1000 into 1016 and back, half a tile's width each way.
        rect.x = static_cast<Sint16>(rect.x ^ 16); // walk back and forth
        QEL_MapBlitToSurface(lpMap, s, &rect, layer);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(s);
}
BENCHMARK(BENCH_MapBlit)->ArgName("layer")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
