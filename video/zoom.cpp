#include "video/zoom.h"

#if HOLTRA_SMOOTH_ZOOM
#include <SDL_rotozoom.h>

#include <algorithm>
#include <array>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VIDEO_HAVE_SHUFFLE 1
#endif

// zoomSurface works on 32-bit copies, but each of its channels is computed on its own, so the
// same arithmetic on the picture's own bytes gives the bytes a blit of its result would leave.
// A zoomed pixel blends source pixel (i, j) with its right and lower neighbours in 16-bit fixed
// point: i and the weight come from a per-column step of (320 - 1) / (w - 1) when smoothed,
// 320 / w otherwise, and the same along the rows; rows are blended across first, then down.

static constexpr int kWidth = 320;
static constexpr int kHeight = 200;
static constexpr int kBytes = 3; // per pixel, in picture and window alike

namespace
{
struct ZOOMAXIS
{
    std::vector<int> rgIndex; // source column (row) of each zoomed column (row)
    std::vector<int> rgFrac;  // weight of the next source column (row), 0..65535
};

// A smoothed column blends its two source pixels as base + floor((other - base) * w / 65536)
// with w below 0x8000, so that 16-bit lanes hold it: a weight f of the right pixel is the left
// pixel as base and w = f, or, from 0x8000 on, the right pixel as base and w = 65536 - f, the
// same value (b + floor((a - b) * (65536 - f) / 65536) = a + floor((b - a) * f / 65536)). A
// weight of exactly 0x8000 fits neither and is blended on its own.
struct ZOOMCOLUMN
{
    WORD wBase, wOther; // byte offsets of the two source pixels in a row
};

// Sixteen bytes of a zoomed row's base (and other) bytes all come from sixteen bytes of the source
// row when the picture is not shrunk, so one load and a byte shuffle gather them.
struct ZOOMBLOCK
{
    WORD wFrom;                          // the source row bytes the block reads start here
    std::array<Uint8, 16> rgBase, rgOther; // offsets from wFrom
};

struct ZOOM
{
    BOOL fReady = FALSE;
    int nWidth = 0, nHeight = 0;        // the zoomed picture
    ZOOMAXIS rgAxis[2][2];              // [smooth][x = 0, y = 1]
    std::vector<ZOOMCOLUMN> rgColumn;   // the smoothed columns' pixel pairs
    std::vector<int16_t> rgWeight;      // w of each byte of a zoomed row, and of the last block's rest
    std::vector<int> rgHalf;            // the columns of weight 0x8000
    std::vector<ZOOMBLOCK> rgBlock;     // empty when some block reaches further than 16 bytes
    std::vector<Uint8> rgBase, rgOther; // one row's base and other bytes, side by side
    std::vector<Uint8> rgLine[2];       // source rows blended across, for the columns being drawn
};
ZOOM g_Zoom;
} // namespace

static void VIDEO_BuildAxis(ZOOMAXIS* axis, int iSource, int iDest, bool fSmooth)
{
    // A one-pixel destination only ever reads its first source pixel.
    int step = 0;
    if (fSmooth && iDest > 1)
        step = static_cast<int>(65536.0 * static_cast<float>(iSource - 1) / static_cast<float>(iDest - 1));
    else if (!fSmooth)
        step = static_cast<int>(65536.0 * static_cast<float>(iSource) / static_cast<float>(iDest));
    axis->rgIndex.resize(iDest);
    axis->rgFrac.resize(iDest);
    for (int i = 0; i < iDest; i++)
    {
        const int64_t pos = static_cast<int64_t>(i) * step;
        axis->rgIndex[i] = std::min(static_cast<int>(pos >> 16), iSource - 1);
        axis->rgFrac[i] = static_cast<int>(pos & 0xFFFF);
    }
}

BOOL VIDEO_ZoomSetup(const SDL_Surface* lpPicture, const SDL_Surface* lpWindow, int iWidth, int iHeight)
{
    ZOOM& z = g_Zoom;
    z.fReady = FALSE;
    if (lpPicture == nullptr || lpWindow == nullptr || lpPicture->w != kWidth || lpPicture->h != kHeight)
        return FALSE;
    const SDL_PixelFormat *p = lpPicture->format, *w = lpWindow->format;
    if (p->BytesPerPixel != kBytes || w->BytesPerPixel != kBytes || p->Rmask != w->Rmask ||
        p->Gmask != w->Gmask || p->Bmask != w->Bmask)
        return FALSE;
    zoomSurfaceSize(kWidth, kHeight, iWidth / 320.0, iHeight / 200.0, &z.nWidth, &z.nHeight);
    if (z.nWidth <= 0 || z.nHeight <= 0) return FALSE;
    for (int s = 0; s < 2; s++)
    {
        VIDEO_BuildAxis(&z.rgAxis[s][0], kWidth, z.nWidth, s == 1);
        VIDEO_BuildAxis(&z.rgAxis[s][1], kHeight, z.nHeight, s == 1);
    }
    const ZOOMAXIS& ax = z.rgAxis[1][0];
    z.rgColumn.resize(z.nWidth);
    z.rgWeight.assign(static_cast<size_t>(z.nWidth) * kBytes + 16, 0);
    z.rgHalf.clear();
    for (int x = 0; x < z.nWidth; x++)
    {
        const WORD left = static_cast<WORD>(ax.rgIndex[x] * kBytes);
        const WORD right = static_cast<WORD>(std::min(ax.rgIndex[x] + 1, kWidth - 1) * kBytes);
        const int f = ax.rgFrac[x];
        z.rgColumn[x] = f < 0x8000 ? ZOOMCOLUMN{left, right} : ZOOMCOLUMN{right, left};
        const int16_t w = static_cast<int16_t>(f < 0x8000 ? f : f == 0x8000 ? 0 : 0x10000 - f);
        for (int c = 0; c < kBytes; c++) z.rgWeight[x * kBytes + c] = w;
        if (f == 0x8000) z.rgHalf.push_back(x);
    }
    const int n = z.nWidth * kBytes;
    z.rgBlock.resize(static_cast<size_t>((n + 15) / 16));
    for (size_t b = 0; b < z.rgBlock.size(); b++)
    {
        const int j0 = static_cast<int>(b) * 16, j1 = std::min(j0 + 16, n);
        int lo = INT32_MAX, hi = 0;
        for (int j = j0; j < j1; j++)
        {
            const ZOOMCOLUMN& c = z.rgColumn[j / kBytes];
            lo = std::min({lo, c.wBase + j % kBytes, c.wOther + j % kBytes});
            hi = std::max({hi, c.wBase + j % kBytes, c.wOther + j % kBytes});
        }
        if (hi - lo >= 16)
        {
            z.rgBlock.clear();
            break;
        }
        ZOOMBLOCK& blk = z.rgBlock[b];
        blk = ZOOMBLOCK{static_cast<WORD>(lo), {}, {}};
        for (int j = j0; j < j1; j++)
        {
            const ZOOMCOLUMN& c = z.rgColumn[j / kBytes];
            blk.rgBase[j - j0] = static_cast<Uint8>(c.wBase + j % kBytes - lo);
            blk.rgOther[j - j0] = static_cast<Uint8>(c.wOther + j % kBytes - lo);
        }
    }
    // Four-byte moves of three-byte pixels spill one byte past the last, sixteen-byte blocks up
    // to fifteen.
    z.rgBase.resize(static_cast<size_t>(z.nWidth) * kBytes + 16);
    z.rgOther.resize(z.rgBase.size());
    // Whole rows, and the last block's bytes past the row's end.
    for (std::vector<Uint8>& line : z.rgLine) line.resize(z.rgBase.size());
    z.fReady = TRUE;
    return TRUE;
}

void VIDEO_ZoomFree()
{
    g_Zoom = ZOOM();
}

#if defined(__GNUC__) && !defined(__clang__)
#define VIDEO_VECTORISE __attribute__((optimize("O3"), target_clones("avx2", "default")))
#else
#define VIDEO_VECTORISE
#endif

// out = t1 + floor((t2 - t1) * f / 65536) per byte, f in 1..65535. Differences fit 16 bits, so
// the product's high half does it 8 or 16 bytes at a time; a weight of 0x8000 and above does
// not fit a signed 16-bit factor and goes through its complement, t2 + floor((t1 - t2) * g /
// 65536) with g = 65536 - f.
static VIDEO_VECTORISE void VIDEO_BlendLow(const Uint8* __restrict t1, const Uint8* __restrict t2,
                                           Uint8* __restrict out, int n, int16_t f)
{
    for (int k = 0; k < n; k++)
    {
        const int16_t d = static_cast<int16_t>(t2[k] - t1[k]);
        out[k] = static_cast<Uint8>(t1[k] + static_cast<int16_t>((static_cast<int32_t>(d) * f) >> 16));
    }
}

static VIDEO_VECTORISE void VIDEO_BlendHigh(const Uint8* __restrict t1, const Uint8* __restrict t2,
                                            Uint8* __restrict out, int n, int16_t g)
{
    for (int k = 0; k < n; k++)
    {
        const int16_t e = static_cast<int16_t>(t1[k] - t2[k]);
        out[k] = static_cast<Uint8>(t2[k] + static_cast<int16_t>((static_cast<int32_t>(e) * g) >> 16));
    }
}

static VIDEO_VECTORISE void VIDEO_BlendHalf(const Uint8* __restrict t1, const Uint8* __restrict t2,
                                            Uint8* __restrict out, int n)
{
    for (int k = 0; k < n; k++)
        out[k] = static_cast<Uint8>(t1[k] + (static_cast<int16_t>(t2[k] - t1[k]) >> 1));
}

static void VIDEO_BlendRows(const Uint8* t1, const Uint8* t2, Uint8* out, int n, int f)
{
    if (f == 0)
        memcpy(out, t1, static_cast<size_t>(n));
    else if (f < 0x8000)
        VIDEO_BlendLow(t1, t2, out, n, static_cast<int16_t>(f));
    else if (f > 0x8000)
        VIDEO_BlendHigh(t1, t2, out, n, static_cast<int16_t>(0x10000 - f));
    else
        VIDEO_BlendHalf(t1, t2, out, n);
}

// out = base + floor((other - base) * w / 65536) per byte, w below 0x8000: the product's high
// half in 16-bit lanes.
static VIDEO_VECTORISE void VIDEO_BlendAcross(const Uint8* __restrict base, const Uint8* __restrict other,
                                              const int16_t* __restrict w, Uint8* __restrict out, int n)
{
    for (int k = 0; k < n; k++)
    {
        const int16_t d = static_cast<int16_t>(other[k] - base[k]);
        out[k] = static_cast<Uint8>(base[k] + static_cast<int16_t>((static_cast<int32_t>(d) * w[k]) >> 16));
    }
}

// Blocks b0..b1-1 of a source row padded by 16 bytes, blended across into line.
static void VIDEO_AcrossPlain(const Uint8* row, const ZOOMBLOCK* blk, int b0, int b1, Uint8* base, Uint8* other,
                              Uint8* line)
{
    for (int b = b0; b < b1; b++)
        for (int k = 0; k < 16; k++)
        {
            base[16 * b + k] = row[blk[b].wFrom + blk[b].rgBase[k]];
            other[16 * b + k] = row[blk[b].wFrom + blk[b].rgOther[k]];
        }
    const int from = 16 * b0, n = 16 * (b1 - b0);
    VIDEO_BlendAcross(base + from, other + from, g_Zoom.rgWeight.data() + from, line + from, n);
}

#if VIDEO_HAVE_SHUFFLE
// The same with one load, two byte shuffles and the blend in 16-bit lanes per block.
__attribute__((target("ssse3"))) static void VIDEO_AcrossShuffle(const Uint8* row, const ZOOMBLOCK* blk, int b0,
                                                                  int b1, Uint8* line)
{
    const int16_t* w = g_Zoom.rgWeight.data();
    const __m128i zero = _mm_setzero_si128();
    for (int b = b0; b < b1; b++)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + blk[b].wFrom));
        const __m128i base =
            _mm_shuffle_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(blk[b].rgBase.data())));
        const __m128i other =
            _mm_shuffle_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(blk[b].rgOther.data())));
        const __m128i wLo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * b));
        const __m128i wHi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * b + 8));
        const __m128i bLo = _mm_unpacklo_epi8(base, zero), bHi = _mm_unpackhi_epi8(base, zero);
        const __m128i dLo = _mm_sub_epi16(_mm_unpacklo_epi8(other, zero), bLo);
        const __m128i dHi = _mm_sub_epi16(_mm_unpackhi_epi8(other, zero), bHi);
        const __m128i rLo = _mm_add_epi16(bLo, _mm_mulhi_epi16(dLo, wLo));
        const __m128i rHi = _mm_add_epi16(bHi, _mm_mulhi_epi16(dHi, wHi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 16 * b), _mm_packus_epi16(rLo, rHi));
    }
}
static bool g_fShuffle = __builtin_cpu_supports("ssse3");
#endif

void VIDEO_ZoomPlainGatherForTest(BOOL fPlain)
{
#if VIDEO_HAVE_SHUFFLE
    g_fShuffle = !fPlain && __builtin_cpu_supports("ssse3");
#else
    (void)fPlain;
#endif
}

// Blends source row lpRow across for zoomed columns x0..x1-1 into line, which holds a whole
// zoomed row (column x at byte 3x): each column's two pixels are set side by side, then all
// bytes are blended at once.
static void VIDEO_ZoomLine(const Uint8* lpRow, int x0, int x1, Uint8* line)
{
    ZOOM& z = g_Zoom;
    // A padded copy, so reads past the last pixel stay inside.
    Uint8 row[kWidth * kBytes + 16] = {};
    memcpy(row, lpRow, kWidth * kBytes);
    const ZOOMCOLUMN* col = z.rgColumn.data();
    if (!z.rgBlock.empty())
    {
        const int b0 = x0 * kBytes / 16, b1 = (x1 * kBytes + 15) / 16;
#if VIDEO_HAVE_SHUFFLE
        if (g_fShuffle)
            VIDEO_AcrossShuffle(row, z.rgBlock.data(), b0, b1, line);
        else
#endif
            VIDEO_AcrossPlain(row, z.rgBlock.data(), b0, b1, z.rgBase.data(), z.rgOther.data(), line);
    }
    else
    {
        Uint8* base = z.rgBase.data();
        Uint8* other = z.rgOther.data();
        for (int x = x0; x < x1; x++, base += kBytes, other += kBytes)
        {
            memcpy(base, row + col[x].wBase, 4);
            memcpy(other, row + col[x].wOther, 4);
        }
        VIDEO_BlendAcross(z.rgBase.data(), z.rgOther.data(), z.rgWeight.data() + x0 * kBytes, line + x0 * kBytes,
                          (x1 - x0) * kBytes);
    }
    for (const int x : z.rgHalf)
    {
        if (x < x0 || x >= x1) continue;
        const Uint8* a = row + col[x].wOther; // the left pixel: weight 0x8000 counts as high
        const Uint8* b = row + col[x].wBase;
        for (int c = 0; c < kBytes; c++)
            line[x * kBytes + c] = static_cast<Uint8>(a[c] + (static_cast<int16_t>(b[c] - a[c]) >> 1));
    }
}

void VIDEO_ZoomInto(const SDL_Surface* lpPicture, BOOL fSmooth, const SDL_Rect& rcZoomed,
                    SDL_Surface* lpWindow, int x, int y)
{
    ZOOM& z = g_Zoom;
    if (!z.fReady || lpPicture == nullptr || lpWindow == nullptr) return;
    // Clipped as a blit clips: to the zoomed picture, then to the window.
    int x0 = rcZoomed.x, y0 = rcZoomed.y, x1 = rcZoomed.x + rcZoomed.w, y1 = rcZoomed.y + rcZoomed.h;
    if (x0 < 0) x -= x0, x0 = 0;
    if (y0 < 0) y -= y0, y0 = 0;
    x1 = std::min(x1, z.nWidth);
    y1 = std::min(y1, z.nHeight);
    if (x < 0) x0 -= x, x = 0;
    if (y < 0) y0 -= y, y = 0;
    x1 = std::min(x1, x0 + lpWindow->w - x);
    y1 = std::min(y1, y0 + lpWindow->h - y);
    if (x0 >= x1 || y0 >= y1) return;

    const Uint8* src = static_cast<const Uint8*>(lpPicture->pixels);
    const int srcPitch = lpPicture->pitch, pitch = lpWindow->pitch, n = (x1 - x0) * kBytes;
    Uint8* out = static_cast<Uint8*>(lpWindow->pixels) + y * pitch + x * kBytes;

    if (!fSmooth)
    {
        const ZOOMAXIS& ax = z.rgAxis[0][0];
        const ZOOMAXIS& ay = z.rgAxis[0][1];
        for (int zy = y0; zy < y1; zy++, out += pitch)
        {
            // Rows that repeat a source row repeat the window row above.
            if (zy > y0 && ay.rgIndex[zy] == ay.rgIndex[zy - 1])
            {
                memcpy(out, out - pitch, static_cast<size_t>(n));
                continue;
            }
            const Uint8* row = src + ay.rgIndex[zy] * srcPitch;
            Uint8* p = out;
            for (int zx = x0; zx < x1; zx++, p += kBytes) memcpy(p, row + ax.rgIndex[zx] * kBytes, kBytes);
        }
        return;
    }

    // Each source row is blended across once and kept while the window rows need it.
    const ZOOMAXIS& ay = z.rgAxis[1][1];
    int rgCached[2] = {-1, -1};
    auto line = [&](int iRow, int iKeep) -> const Uint8*
    {
        for (int k = 0; k < 2; k++)
            if (rgCached[k] == iRow) return z.rgLine[k].data();
        const int k = (rgCached[0] == iKeep) ? 1 : 0;
        VIDEO_ZoomLine(src + iRow * srcPitch, x0, x1, z.rgLine[k].data());
        rgCached[k] = iRow;
        return z.rgLine[k].data();
    };
    for (int zy = y0; zy < y1; zy++, out += pitch)
    {
        const int i = ay.rgIndex[zy];
        const int i1 = std::min(i + 1, kHeight - 1);
        const Uint8* t1 = line(i, i1) + x0 * kBytes;
        const Uint8* t2 = line(i1, i) + x0 * kBytes;
        VIDEO_BlendRows(t1, t2, out, n, ay.rgFrac[zy]);
    }
}
#endif
