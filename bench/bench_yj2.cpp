// YJ_2 on the demo data set's own chunks, archive by archive: decoding beside zlib's inflate of
// the same bytes, encoding beside zlib level 9 (size with the same 4 KB window, speed with
// gzip's 32 KB one), the encoder's peak memory, and the blit of a 64x64 sprite. Every ratio is
// taken from the medians of timings made in turn in the same iterations.
// Usage: bench_yj2 [DATA-FOLDER] [benchmark options]; the folder defaults to the built demo.
#include "data/qelcommon.h"
#include "data/yj2.h"
#include "tools/kit/rle.h"
#include "tools/kit/rng.h"
#include "tools/kit/yj2enc.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <new>
#include <string>

// Heap accounting for the encoder's peak memory.
static std::atomic<size_t> g_nLive{0}, g_nPeak{0};

// Counts the usable size of a block, not the size asked for, because that is the figure BENCH_Free
// can read back from the pointer alone. Using the same measure on both sides brings g_nLive back
// to where it was once a block is freed.
static void* BENCH_Alloc(size_t n)
{
    // malloc(0) may return null, which the callers would take for lack of memory, so an empty
    // request becomes one byte.
    void* p = malloc(n == 0 ? 1 : n);
    if (p == nullptr) return nullptr;
    const size_t live = g_nLive += malloc_usable_size(p);
    size_t peak = g_nPeak.load();
    // A failed exchange reloads peak, so the loop ends either when this thread has stored its
    // value or when another has already stored one at least as high.
    while (live > peak && !g_nPeak.compare_exchange_weak(peak, live))
    {
    }
    return p;
}
static void BENCH_Free(void* p) noexcept
{
    if (p == nullptr) return;
    // The size has to be read before free, while the block still belongs to the caller.
    g_nLive -= malloc_usable_size(p);
    free(p);
}
// Replacing the global operators puts the containers' memory into the count as well. zlib takes
// its memory through malloc directly and stays outside it.
void* operator new(size_t n)
{
    if (void* p = BENCH_Alloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n)
{
    return operator new(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    return BENCH_Alloc(n);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept
{
    return BENCH_Alloc(n);
}
void operator delete(void* p) noexcept
{
    BENCH_Free(p);
}
void operator delete[](void* p) noexcept
{
    BENCH_Free(p);
}
// The size argument is ignored: the count was made with the usable size, which may be larger.
void operator delete(void* p, size_t) noexcept
{
    BENCH_Free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    BENCH_Free(p);
}

namespace
{
// Must be final before the first call of Corpus, which caches what it reads from here.
std::string g_strData = HOLTRA_DEMO_DIR;

// The compressed archives of a data set, and what each holds.
const struct
{
    const char* lpszFile;
    const char* lpszKind;
} kArchives[] = {{"fbp.mkf", "pictures"},    {"map.mkf", "maps"},         {"mgo.mkf", "sprite sets"},
                 {"f.mkf", "sprite sets"},   {"fire.mkf", "sprite sets"}, {"abc.mkf", "sprite sets"},
                 {"rng.mkf", "movie frames"}};
// The index into kArchives is also the benchmark argument and the key of the corpus cache and of
// both result maps.
constexpr int kArchiveCount = static_cast<int>(sizeof(kArchives) / sizeof(kArchives[0]));

// The three lists run in parallel: entry i of each is the same chunk in another form. nRaw is the
// sum of the raw sizes, from which the speeds are worked out.
struct CORPUS
{
    std::vector<KITBYTES> blocks; // YJ_2 as stored
    std::vector<KITBYTES> raw;    // what they decode to
    std::vector<KITBYTES> zlib;   // raw at zlib level 9, for inflate
    size_t nRaw = 0;
};

// zlib level 9 with one stream reused from chunk to chunk, its cheapest use on many inputs.
class DEFLATER
{
public:
    // windowBits is the base-2 logarithm of the window: 12 gives 4 KB, 15 gives 32 KB.
    explicit DEFLATER(int windowBits)
    {
        deflateInit2(&m_z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    }
    ~DEFLATER() { deflateEnd(&m_z); }
    // A copy would share zlib's internal state, and both destructors would end it.
    DEFLATER(const DEFLATER&) = delete;
    DEFLATER& operator=(const DEFLATER&) = delete;

    // The result refers to m_out and holds only until the next call, so callers copy it or take
    // its size at once.
    const KITBYTES& operator()(const KITBYTES& data)
    {
        // Resetting keeps the memory and settings of deflateInit2 and drops the previous chunk's
        // history, so each output can be inflated on its own.
        deflateReset(&m_z);
        // With deflateBound bytes of room a single Z_FINISH call completes the stream; the buffer
        // is then cut to what was written.
        m_out.resize(deflateBound(&m_z, data.size()));
        m_z.next_in = const_cast<Bytef*>(data.data());
        m_z.avail_in = static_cast<uInt>(data.size());
        m_z.next_out = m_out.data();
        m_z.avail_out = static_cast<uInt>(m_out.size());
        deflate(&m_z, Z_FINISH);
        m_out.resize(m_z.total_out);
        return m_out;
    }

private:
    // Zeroed, so that zlib finds null allocator hooks and uses its defaults.
    z_stream m_z{};
    KITBYTES m_out;
};

// Loads an archive on first use and keeps it. The returned reference stays valid while other
// archives are added, because std::map doesn't move its entries.
const CORPUS& Corpus(int which)
{
    static std::map<int, CORPUS> cache;
    auto it = cache.find(which);
    if (it != cache.end()) return it->second;
    // The entry exists before the read, so an archive that can't be read is remembered as empty
    // and reported once. Callers test for empty lists.
    CORPUS& c = cache[which];
    std::vector<KITBYTES> chunks;
    std::string error;
    DEFLATER deflater(15);
    if (!KIT_ReadMKF(g_strData + "/" + kArchives[which].lpszFile, &chunks, &error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return c;
    }
    for (const KITBYTES& chunk : chunks)
    {
        std::vector<KITBYTES> frames;
        // Each chunk of rng.mkf is a movie whose frames are the compressed blocks; in the other
        // archives the chunk itself is the block. A movie that can't be split is passed over.
        if (strcmp(kArchives[which].lpszFile, "rng.mkf") != 0)
            frames.push_back(chunk);
        else if (!KIT_ReadRNGMovie(chunk, &frames, &error))
            continue;
        for (KITBYTES& block : frames)
        {
            KITBYTES raw;
            // Blocks shorter than 4 bytes or failing to decode within 16 MB are left out of all
            // three lists, which keeps them parallel.
            if (block.size() < 4 || !KIT_DecodeYJ2(block, 1 << 24, &raw, &error)) continue;
            c.nRaw += raw.size();
            // Has to come before raw is moved away below; push_back copies the deflater's buffer.
            c.zlib.push_back(deflater(raw));
            c.raw.push_back(std::move(raw));
            c.blocks.push_back(std::move(block));
        }
    }
    return c;
}

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Takes a copy because sorting reorders it. An even count averages the middle two: 10, 1, 3, 2
// gives 2.5. No samples give 0, which the final table shows as no result.
double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct RESULT
{
    double yj2 = 0, zlib = 0; // median seconds per pass over the archive
    // Compressed sizes, filled by BM_Encode only; in g_decode they stay 0.
    size_t nYJ2 = 0, nZlib = 0;
};
// The library may call a benchmark several times while it settles the iteration count; each call
// overwrites its entry, so the last run's figures remain.
std::map<int, RESULT> g_decode, g_encode;

// Each iteration decodes every chunk with YJ_2, then inflates the zlib form of the same bytes.
void BM_Decode(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const CORPUS& c = Corpus(which);
    state.SetLabel(std::string(kArchives[which].lpszFile) + " " + kArchives[which].lpszKind);
    if (c.blocks.empty())
    {
        state.SkipWithError("no chunks");
        return;
    }
    // One buffer made up front serves both decoders, so allocating output isn't part of either
    // time.
    KITBYTES out(1 << 20);
    std::vector<double> yj2, zlib;
    for (auto _ : state)
    {
        // Both decoders are timed within one iteration, so a change in machine speed during the
        // run touches both sides of the ratio.
        auto t = std::chrono::steady_clock::now();
        for (const KITBYTES& b : c.blocks)
            benchmark::DoNotOptimize(DecodeYJ2Bounded(b.data(), static_cast<DWORD>(b.size()), out.data(),
                                                      static_cast<INT>(out.size())));
        yj2.push_back(Seconds(t));
        t = std::chrono::steady_clock::now();
        for (const KITBYTES& z : c.zlib)
        {
            // uncompress reads the capacity from n and writes the output length back, so n is set
            // anew for each chunk.
            uLongf n = out.size();
            benchmark::DoNotOptimize(uncompress(out.data(), &n, z.data(), z.size()));
        }
        zlib.push_back(Seconds(t));
    }
    RESULT& r = g_decode[which];
    r.yj2 = Median(yj2);
    r.zlib = Median(zlib);
    state.counters["yj2_MB/s"] = c.nRaw / r.yj2 / 1e6;
    state.counters["inflate_MB/s"] = c.nRaw / r.zlib / 1e6;
    // A ratio of speeds, hence the times are inverted: 2 ms for inflate against 4 ms for YJ_2
    // gives 0.5, half as fast.
    state.counters["yj2/inflate"] = r.zlib / r.yj2;
}
BENCHMARK(BM_Decode)->DenseRange(0, kArchiveCount - 1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Each iteration encodes every chunk with YJ_2, then deflates it as gzip -9 does.
void BM_Encode(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const CORPUS& c = Corpus(which);
    state.SetLabel(std::string(kArchives[which].lpszFile) + " " + kArchives[which].lpszKind);
    if (c.raw.empty())
    {
        state.SkipWithError("no chunks");
        return;
    }
    RESULT& r = g_encode[which];
    // Sizes are added up below, so a repeated call has to start from zero.
    r.nYJ2 = r.nZlib = 0;
    // The 4 KB window is for comparing size only, the 32 KB one for comparing speed only.
    DEFLATER window4K(12), gzip9(15);
    for (const KITBYTES& raw : c.raw)
    {
        // This untimed pass proves that each block decodes to its input before its size counts; a
        // mismatch ends the benchmark before any timing.
        const KITBYTES block = KIT_EncodeYJ2(raw);
        KITBYTES back;
        std::string error;
        if (!KIT_DecodeYJ2(block, static_cast<DWORD>(raw.size()), &back, &error) || back != raw)
        {
            state.SkipWithError("round trip failed");
            return;
        }
        r.nYJ2 += block.size();
        r.nZlib += window4K(raw).size();
    }
    std::vector<double> yj2, zlib;
    for (auto _ : state)
    {
        auto t = std::chrono::steady_clock::now();
        for (const KITBYTES& raw : c.raw) benchmark::DoNotOptimize(KIT_EncodeYJ2(raw).size());
        yj2.push_back(Seconds(t));
        t = std::chrono::steady_clock::now();
        for (const KITBYTES& raw : c.raw) benchmark::DoNotOptimize(gzip9(raw).size());
        zlib.push_back(Seconds(t));
    }
    r.yj2 = Median(yj2);
    r.zlib = Median(zlib);
    state.counters["yj2_MB/s"] = c.nRaw / r.yj2 / 1e6;
    state.counters["gzip9_MB/s"] = c.nRaw / r.zlib / 1e6;
    // Below 1 means that YJ_2 came out smaller than zlib.
    state.counters["size/zlib9_4K"] = static_cast<double>(r.nYJ2) / static_cast<double>(r.nZlib);
}
BENCHMARK(BM_Encode)->DenseRange(0, kArchiveCount - 1)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// A shaded round figure on a transparent background.
KITBYTES MakeFrame()
{
    KITBYTES px(64 * 64, 0);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            // An ellipse centred on (32, 34) with radii 20 and 28; r is 0 at the centre and
            // reaches 1 at the edge.
            const double dx = (x - 32) / 20.0, dy = (y - 34) / 28.0;
            const double r = dx * dx + dy * dy;
            // The shade goes from 0x50 at the rim to 0x5F at the centre, and rows above 20 move up
            // by 0x30. None of these is 0, the background index that BM_RLEBlit64 encodes as
            // transparent.
            if (r < 1)
                px[y * 64 + x] =
                    static_cast<BYTE>(0x50 + static_cast<int>(15 * (1 - r)) + (y < 20 ? 0x30 : 0));
        }
    return px;
}

void BM_RLEBlit64(benchmark::State& state)
{
    const KITBYTES frame = KIT_EncodeRLE(64, 64, MakeFrame().data(), 0);
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    const bool shift = state.range(0) != 0;
    for (auto _ : state)
    {
        if (shift)
            QEL_RLEBlitWithColorShift(frame.data(), screen, QEL_XY(100, 60), -3);
        else
            QEL_RLEBlitToSurface(frame.data(), screen, QEL_XY(100, 60));
        // Makes the compiler treat the pixels as read, so that the blit's writes are kept.
        benchmark::ClobberMemory();
    }
    state.SetLabel(shift ? "colour shift" : "plain");
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_RLEBlit64)->Arg(0)->Arg(1);

// Peak heap of one encoder call on all the data set's chunks end to end (about 5 MB), and what
// of it the output itself takes.
void ReportEncoderMemory()
{
    KITBYTES all;
    for (int i = 0; i < kArchiveCount; i++)
        for (const KITBYTES& raw : Corpus(i).raw) all.insert(all.end(), raw.begin(), raw.end());
    if (all.empty()) return;
    // Taken after the input is joined, so neither it nor the cached corpus counts towards the
    // encoder.
    const size_t before = g_nLive.load();
    // Lowers the peak to the present level; otherwise a higher one from the benchmarks would hide
    // the encoder's own.
    g_nPeak = before;
    const KITBYTES block = KIT_EncodeYJ2(all);
    const double mb = 1024.0 * 1024.0;
    // Capacity is used because it is what the output occupies on the heap. A rise of 6 MB with an
    // output of 2 MB is shown as 4 MB of working memory.
    printf("\nencoder on %.1f MB: peak heap %.2f MB, of which output %.2f MB, working memory %.2f MB\n",
           all.size() / mb, (g_nPeak - before) / mb, block.capacity() / mb,
           (g_nPeak - before - static_cast<double>(block.capacity())) / mb);
}
} // namespace

int main(int argc, char** argv)
{
    // A first argument without a dash is the folder. It is taken out by moving the program name
    // over it and stepping argv on, so the library sees only its own options.
    if (argc > 1 && argv[1][0] != '-')
    {
        g_strData = argv[1];
        argv[1] = argv[0];
        argc--;
        argv++;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    printf("\n%-9s %-13s %7s %9s | %8s %8s %11s | %10s %8s %9s %8s\n", "archive", "kind", "chunks", "bytes",
           "yj2 MB/s", "inflate", "yj2/inflate", "size/zlib9", "enc MB/s", "gzip9", "enc/gzip9");
    for (int i = 0; i < kArchiveCount; i++)
    {
        // Loads archives that a filter kept from running, so they still get a row, with dashes for
        // decoding and nothing after them for encoding.
        const CORPUS& c = Corpus(i);
        if (c.blocks.empty()) continue;
        printf("%-9s %-13s %7zu %9zu |", kArchives[i].lpszFile, kArchives[i].lpszKind, c.blocks.size(),
               c.nRaw);
        // Looked up with find, since indexing would add empty entries to maps whose contents
        // decide what is printed below.
        const auto d = g_decode.find(i);
        if (d != g_decode.end() && d->second.yj2 > 0)
            printf(" %8.1f %8.1f %11.3f |", c.nRaw / d->second.yj2 / 1e6, c.nRaw / d->second.zlib / 1e6,
                   d->second.zlib / d->second.yj2);
        else
            printf(" %8s %8s %11s |", "-", "-", "-");
        const auto e = g_encode.find(i);
        if (e != g_encode.end() && e->second.yj2 > 0)
            printf(" %10.4f %8.2f %9.2f %8.3f", static_cast<double>(e->second.nYJ2) / e->second.nZlib,
                   c.nRaw / e->second.yj2 / 1e6, c.nRaw / e->second.zlib / 1e6,
                   e->second.zlib / e->second.yj2);
        printf("\n");
    }
    // All archives together: sizes summed, times summed from each archive's medians.
    size_t nYJ2 = 0, nZlib = 0;
    double decode = 0, inflate = 0, encode = 0, gzip9 = 0;
    // Summing times weights each archive by how long it takes: decode times of 1 and 3 with
    // inflate times of 1 and 1 give 2 / 4 = 0.5, not the 0.67 of averaged ratios.
    for (const auto& [i, r] : g_decode) decode += r.yj2, inflate += r.zlib;
    for (const auto& [i, r] : g_encode) nYJ2 += r.nYJ2, nZlib += r.nZlib, encode += r.yj2, gzip9 += r.zlib;
    if (decode > 0) printf("all chunks: yj2/inflate %.3f\n", inflate / decode);
    if (nZlib > 0)
        printf("all chunks: YJ_2 %zu bytes, zlib -9 with a 4 KB window %zu bytes, size/zlib9 %.4f, enc/gzip9 "
               "%.3f\n",
               nYJ2, nZlib, static_cast<double>(nYJ2) / nZlib, gzip9 / encode);
    // The targets are only printed for comparison; missing one doesn't change the exit code.
    printf("targets: yj2/inflate >= 0.333, size/zlib9 <= 1, enc/gzip9 >= 1\n");
    // Skipped when a filter left out all encoding, as it joins and encodes every archive.
    if (g_encode.size() > 0) ReportEncoderMemory();
    return 0;
}
