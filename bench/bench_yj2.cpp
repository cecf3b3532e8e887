// YJ_2 and RLE speed: decoding beside zlib's inflate of the same bytes, encoding beside zlib
// level 9, and the blit of a 64x64 sprite.
#include "data/qelcommon.h"
#include "data/yj2.h"
#include "tools/kit/rle.h"
#include "tools/kit/yj2enc.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <random>

namespace
{
// A landscape: dithered sky ramps, hills, a noisy textured ground and a few flat buildings.
KITBYTES MakePicture()
{
    KITBYTES p(QEL_FBP_SIZE);
    std::mt19937 rng(1);
    static const int dither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
        {
            const int hill = 90 + static_cast<int>(20 * std::sin(x / 31.0) + 9 * std::sin(x / 7.0));
            BYTE v;
            if (y < hill)
                v = static_cast<BYTE>(0x90 + std::min(15, (y * 16 + dither[y & 3][x & 3] * 6) / hill));
            else if ((x / 40) % 3 == 1 && y > 120 && y < 170)
                v = static_cast<BYTE>(0x40 + ((x % 40 < 3 || y % 12 == 0) ? 2 : 9));
            else
                v = static_cast<BYTE>(0x20 + std::min(15, 4 + (y - hill) / 12 + static_cast<int>(rng() % 4)));
            p[y * 320 + x] = v;
        }
    return p;
}

// A tile table of 64x128x2 cells, 4 bytes each: large areas of a few base tiles, roads and
// scattered objects on a second layer.
KITBYTES MakeMap()
{
    KITBYTES m;
    std::mt19937 rng(2);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 64; x++)
            for (int h = 0; h < 2; h++)
            {
                const int base = ((x / 9 + y / 17) % 3) * 5 + static_cast<int>(rng() % 3 == 0);
                const int road = (x == 20 || y == 64) ? 30 + (x + y) % 2 : 0;
                const int object = rng() % 23 == 0 ? 40 + static_cast<int>(rng() % 12) : 0;
                QEL_PutLE16(m, static_cast<WORD>(road ? road : base) | (rng() % 29 == 0 ? 0x2000 : 0));
                QEL_PutLE16(m, static_cast<WORD>(object));
            }
    return m;
}

// A shaded round figure on a transparent background, in a few poses.
KITBYTES MakeFrame(int pose)
{
    KITBYTES px(64 * 64, 0);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            const double dx = (x - 32 - pose) / 20.0, dy = (y - 34) / 28.0;
            const double r = dx * dx + dy * dy;
            if (r < 1)
                px[y * 64 + x] =
                    static_cast<BYTE>(0x50 + static_cast<int>(15 * (1 - r)) + (y < 20 ? 0x30 : 0));
        }
    return px;
}

KITBYTES MakeSpriteSet()
{
    std::vector<KITBYTES> frames;
    for (int i = 0; i < 8; i++) frames.push_back(KIT_EncodeRLE(64, 64, MakeFrame(i - 4).data(), 0));
    return KIT_BuildSpriteSet(frames);
}

const KITBYTES& Data(int which)
{
    static const KITBYTES sets[3] = {MakePicture(), MakeMap(), MakeSpriteSet()};
    return sets[which];
}

const char* const kNames[3] = {"picture", "map", "sprites"};

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Each iteration decodes with YJ_2 and inflates the zlib form of the same bytes, timing both.
void BM_Decode(benchmark::State& state)
{
    const KITBYTES& data = Data(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    const KITBYTES block = KIT_EncodeYJ2(data);
    uLongf zsize = compressBound(data.size());
    KITBYTES z(zsize);
    compress2(z.data(), &zsize, data.data(), data.size(), 9);
    KITBYTES out(data.size());
    double yj2 = 0, zlib = 0;
    for (auto _ : state)
    {
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DecodeYJ2Bounded(block.data(), static_cast<DWORD>(block.size()), out.data(),
                                                  static_cast<INT>(out.size())));
        yj2 += Seconds(t);
        t = std::chrono::steady_clock::now();
        uLongf n = out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &n, z.data(), zsize));
        zlib += Seconds(t);
    }
    const double iters = static_cast<double>(state.iterations());
    state.counters["yj2_us"] = 1e6 * yj2 / iters;
    state.counters["inflate_us"] = 1e6 * zlib / iters;
    state.counters["yj2/inflate"] = yj2 / zlib;
    state.counters["yj2_MB/s"] = data.size() * iters / yj2 / 1e6;
}
BENCHMARK(BM_Decode)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_Encode(benchmark::State& state)
{
    const KITBYTES& data = Data(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    size_t yj2Size = 0, zSize = 0;
    double yj2 = 0, zlib = 0;
    KITBYTES z(compressBound(data.size()));
    for (auto _ : state)
    {
        auto t = std::chrono::steady_clock::now();
        yj2Size = KIT_EncodeYJ2(data).size();
        yj2 += Seconds(t);
        t = std::chrono::steady_clock::now();
        uLongf n = z.size();
        compress2(z.data(), &n, data.data(), data.size(), 9);
        zSize = n;
        zlib += Seconds(t);
    }
    const double iters = static_cast<double>(state.iterations());
    state.counters["yj2_ratio"] = static_cast<double>(yj2Size) / data.size();
    state.counters["zlib9_ratio"] = static_cast<double>(zSize) / data.size();
    state.counters["yj2_ms"] = 1e3 * yj2 / iters;
    state.counters["zlib9_ms"] = 1e3 * zlib / iters;
}
BENCHMARK(BM_Encode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_RLEBlit64(benchmark::State& state)
{
    const KITBYTES frame = KIT_EncodeRLE(64, 64, MakeFrame(0).data(), 0);
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    const bool shift = state.range(0) != 0;
    for (auto _ : state)
    {
        if (shift)
            QEL_RLEBlitWithColorShift(frame.data(), screen, QEL_XY(100, 60), -3);
        else
            QEL_RLEBlitToSurface(frame.data(), screen, QEL_XY(100, 60));
        benchmark::ClobberMemory();
    }
    state.SetLabel(shift ? "colour shift" : "plain");
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_RLEBlit64)->Arg(0)->Arg(1);
} // namespace

BENCHMARK_MAIN();
