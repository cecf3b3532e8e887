#include "video/zoom.h"

#if HOLTRA_SMOOTH_ZOOM
#include <SDL_rotozoom.h>

#include <algorithm>
#include <bit>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VIDEO_ZOOM_AVX2 1
#else
#define VIDEO_ZOOM_AVX2 0
#endif

// zoomSurface works on 32-bit copies, but each of its channels is computed on its own, so the
// same arithmetic on the picture's own bytes gives the bytes a blit of its result would leave.
// A zoomed pixel blends source pixel (i, j) with its right and lower neighbours in 16-bit fixed
// point: i and the weight come from a per-column step of (320 - 1) / (w - 1) when smoothed,
// 320 / w otherwise, and the same along the rows; rows are blended across first, then down.
// The window has four bytes a pixel: the picture's three, then a spare one, which is the same
// in every pixel the blit writes, so blending it changes nothing.

static_assert(std::endian::native == std::endian::little, "pixels are read and written as 32-bit words");

static constexpr int kWidth = 320;
static constexpr int kHeight = 200;
static constexpr int kIn = 3;    // bytes per picture pixel
static constexpr int kOut = 4;   // bytes per window pixel
static constexpr int kGroup = 8; // zoomed pixels blended across at once, one 32-byte register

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
    WORD wBase, wOther; // source columns of the two pixels
};

struct ZOOM
{
    BOOL fReady = FALSE;
    int nWidth = 0, nHeight = 0;         // the zoomed picture
    Uint32 dwSpare = 0;                  // the window's spare byte, in place
    ZOOMAXIS rgAxis[2][2];               // [smooth][x = 0, y = 1]
    std::vector<ZOOMCOLUMN> rgColumn;    // the smoothed columns' pixel pairs
    std::vector<int16_t> rgWeight;       // w of each byte of a zoomed row
    std::vector<int> rgHalf;             // the columns of weight 0x8000
    std::vector<Uint32> rgBase, rgOther; // one row's base and other pixels, side by side
    std::vector<Uint32> rgLine[2];       // source rows blended across, by zoomed column
    // Blending across a group of kGroup columns at once: when every group's pixels lie within
    // kGroup source pixels from its first one, a group picks them from one load.
    BOOL fGroups = FALSE;
    std::vector<int> rgGroupFirst;                // first source pixel of each group
    std::vector<int32_t> rgPickBase, rgPickOther; // each column's pixels, from the group's first
};
ZOOM g_Zoom;

// The spare byte a blit of zoomSurface's result leaves in a window pixel, found by doing it.
bool VIDEO_SpareByte(const SDL_Surface* lpPicture, const SDL_Surface* lpWindow, Uint32* lpdwSpare)
{
    const SDL_PixelFormat *p = lpPicture->format, *w = lpWindow->format;
    SDL_Surface* pixel = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, kIn * 8, p->Rmask, p->Gmask, p->Bmask, 0);
    SDL_Surface* window =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, kOut * 8, w->Rmask, w->Gmask, w->Bmask, 0);
    SDL_Surface* zoomed = pixel != nullptr ? zoomSurface(pixel, 1.0, 1.0, SMOOTHING_ON) : nullptr;
    const bool fDone =
        window != nullptr && zoomed != nullptr && SDL_BlitSurface(zoomed, nullptr, window, nullptr) == 0;
    if (fDone) *lpdwSpare = *static_cast<const Uint32*>(window->pixels) & ~(w->Rmask | w->Gmask | w->Bmask);
    for (SDL_Surface* s : {pixel, window, zoomed})
        if (s != nullptr) SDL_FreeSurface(s);
    return fDone;
}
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
    if (p->BytesPerPixel != kIn || w->BytesPerPixel != kOut || p->Rmask != w->Rmask || p->Gmask != w->Gmask ||
        p->Bmask != w->Bmask || (p->Rmask | p->Gmask | p->Bmask) != 0xFFFFFF || w->Amask != 0 ||
        !VIDEO_SpareByte(lpPicture, lpWindow, &z.dwSpare))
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
    z.rgWeight.resize(static_cast<size_t>(z.nWidth) * kOut);
    z.rgHalf.clear();
    for (int x = 0; x < z.nWidth; x++)
    {
        const WORD left = static_cast<WORD>(ax.rgIndex[x]);
        const WORD right = static_cast<WORD>(std::min(ax.rgIndex[x] + 1, kWidth - 1));
        const int f = ax.rgFrac[x];
        z.rgColumn[x] = f < 0x8000 ? ZOOMCOLUMN{left, right} : ZOOMCOLUMN{right, left};
        const int16_t w = static_cast<int16_t>(f < 0x8000 ? f : f == 0x8000 ? 0 : 0x10000 - f);
        for (int c = 0; c < kOut; c++) z.rgWeight[x * kOut + c] = w;
        if (f == 0x8000) z.rgHalf.push_back(x);
    }
    // Whole groups, the last one padded with copies of the last column.
    const int nGroups = (z.nWidth + kGroup - 1) / kGroup, nPadded = nGroups * kGroup;
    z.rgWeight.resize(static_cast<size_t>(nPadded) * kOut, z.rgWeight.back());
    z.rgGroupFirst.resize(nGroups);
    z.rgPickBase.resize(nPadded);
    z.rgPickOther.resize(nPadded);
    z.fGroups = VIDEO_ZOOM_AVX2 && __builtin_cpu_supports("avx2");
    for (int g = 0; g < nGroups; g++)
    {
        int first = kWidth, last = 0;
        for (int x = g * kGroup; x < (g + 1) * kGroup; x++)
        {
            const ZOOMCOLUMN& c = z.rgColumn[std::min(x, z.nWidth - 1)];
            first = std::min({first, int{c.wBase}, int{c.wOther}});
            last = std::max({last, int{c.wBase}, int{c.wOther}});
        }
        if (last - first >= kGroup) z.fGroups = FALSE;
        z.rgGroupFirst[g] = first;
        for (int x = g * kGroup; x < (g + 1) * kGroup; x++)
        {
            const ZOOMCOLUMN& c = z.rgColumn[std::min(x, z.nWidth - 1)];
            z.rgPickBase[x] = c.wBase - first;
            z.rgPickOther[x] = c.wOther - first;
        }
    }
    z.rgBase.resize(z.nWidth);
    z.rgOther.resize(z.nWidth);
    for (std::vector<Uint32>& line : z.rgLine) line.resize(nPadded);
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

// Source row lpRow in window pixels; row has room for a group's load past its end.
static constexpr int kRowRoom = kWidth + kGroup;
static VIDEO_VECTORISE void VIDEO_WidenRow(const Uint8* __restrict lpRow, Uint32* __restrict row)
{
    const Uint32 spare = g_Zoom.dwSpare;
    for (int x = 0; x < kWidth; x++)
        row[x] = (lpRow[3 * x] | (lpRow[3 * x + 1] << 8) | (lpRow[3 * x + 2] << 16)) | spare;
}

static VIDEO_VECTORISE void VIDEO_Gather(const Uint32* __restrict row, const ZOOMCOLUMN* __restrict col,
                                         Uint32* __restrict base, Uint32* __restrict other, int n)
{
    for (int x = 0; x < n; x++)
    {
        base[x] = row[col[x].wBase];
        other[x] = row[col[x].wOther];
    }
}

#if VIDEO_ZOOM_AVX2
// VIDEO_BlendAcross for the groups g0..g1-1, picking each group's pixels from one load of the
// widened row: the low and high four pixels of a group are blended in 16-bit lanes apart.
__attribute__((target("avx2"))) static void VIDEO_BlendGroups(const Uint32* row, int g0, int g1, Uint32* line)
{
    const ZOOM& z = g_Zoom;
    for (int g = g0; g < g1; g++)
    {
        const int x = g * kGroup;
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + z.rgGroupFirst[g]));
        const __m256i base = _mm256_permutevar8x32_epi32(
            src, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&z.rgPickBase[x])));
        const __m256i other = _mm256_permutevar8x32_epi32(
            src, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&z.rgPickOther[x])));
        const __m256i* w = reinterpret_cast<const __m256i*>(&z.rgWeight[static_cast<size_t>(x) * kOut]);
        __m256i half[2];
        for (int h = 0; h < 2; h++)
        {
            const __m256i b =
                _mm256_cvtepu8_epi16(h ? _mm256_extracti128_si256(base, 1) : _mm256_castsi256_si128(base));
            const __m256i o =
                _mm256_cvtepu8_epi16(h ? _mm256_extracti128_si256(other, 1) : _mm256_castsi256_si128(other));
            half[h] =
                _mm256_add_epi16(b, _mm256_mulhi_epi16(_mm256_sub_epi16(o, b), _mm256_loadu_si256(w + h)));
        }
        // Results lie between the two pixels' bytes, so packing saturates nothing.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(half[0], half[1]), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x), packed);
    }
}
#endif

// Blends source row lpRow across for zoomed columns x0..x1-1 into line[x0..x1-1] (groups
// write whole groups): each column's two pixels are set side by side, then all bytes are
// blended at once.
static void VIDEO_ZoomLine(const Uint8* lpRow, int x0, int x1, Uint32* line)
{
    ZOOM& z = g_Zoom;
    Uint32 row[kRowRoom];
    VIDEO_WidenRow(lpRow, row);
    const ZOOMCOLUMN* col = z.rgColumn.data();
#if VIDEO_ZOOM_AVX2
    if (z.fGroups)
    {
        std::fill(row + kWidth, row + kRowRoom, 0);
        VIDEO_BlendGroups(row, x0 / kGroup, (x1 + kGroup - 1) / kGroup, line);
    }
    else
#endif
    {
        Uint32* base = z.rgBase.data();
        Uint32* other = z.rgOther.data();
        VIDEO_Gather(row, col + x0, base, other, x1 - x0);
        VIDEO_BlendAcross(reinterpret_cast<const Uint8*>(base), reinterpret_cast<const Uint8*>(other),
                          z.rgWeight.data() + x0 * kOut, reinterpret_cast<Uint8*>(line + x0),
                          (x1 - x0) * kOut);
    }
    for (const int x : z.rgHalf)
    {
        if (x < x0 || x >= x1) continue;
        // The left pixel is the other one: weight 0x8000 counts as high.
        const Uint8* a = reinterpret_cast<const Uint8*>(&row[col[x].wOther]);
        const Uint8* b = reinterpret_cast<const Uint8*>(&row[col[x].wBase]);
        Uint8* out = reinterpret_cast<Uint8*>(&line[x]);
        for (int c = 0; c < kOut; c++)
            out[c] = static_cast<Uint8>(a[c] + (static_cast<int16_t>(b[c] - a[c]) >> 1));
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
    const int srcPitch = lpPicture->pitch, pitch = lpWindow->pitch, n = (x1 - x0) * kOut;
    Uint8* out = static_cast<Uint8*>(lpWindow->pixels) + y * pitch + x * kOut;

    if (!fSmooth)
    {
        const ZOOMAXIS& ax = z.rgAxis[0][0];
        const ZOOMAXIS& ay = z.rgAxis[0][1];
        Uint32 row[kRowRoom];
        for (int zy = y0; zy < y1; zy++, out += pitch)
        {
            // Rows that repeat a source row repeat the window row above.
            if (zy > y0 && ay.rgIndex[zy] == ay.rgIndex[zy - 1])
            {
                memcpy(out, out - pitch, static_cast<size_t>(n));
                continue;
            }
            VIDEO_WidenRow(src + ay.rgIndex[zy] * srcPitch, row);
            Uint8* p = out;
            for (int zx = x0; zx < x1; zx++, p += kOut) memcpy(p, &row[ax.rgIndex[zx]], kOut);
        }
        return;
    }

    // Each source row is blended across once and kept while the window rows need it.
    const ZOOMAXIS& ay = z.rgAxis[1][1];
    int rgCached[2] = {-1, -1};
    auto line = [&](int iRow, int iKeep) -> const Uint8*
    {
        for (int k = 0; k < 2; k++)
            if (rgCached[k] == iRow) return reinterpret_cast<const Uint8*>(z.rgLine[k].data());
        const int k = (rgCached[0] == iKeep) ? 1 : 0;
        VIDEO_ZoomLine(src + iRow * srcPitch, x0, x1, z.rgLine[k].data());
        rgCached[k] = iRow;
        return reinterpret_cast<const Uint8*>(z.rgLine[k].data());
    };
    for (int zy = y0; zy < y1; zy++, out += pitch)
    {
        const int i = ay.rgIndex[zy];
        const int i1 = std::min(i + 1, kHeight - 1);
        const Uint8* t1 = line(i, i1) + x0 * kOut;
        const Uint8* t2 = line(i1, i) + x0 * kOut;
        VIDEO_BlendRows(t1, t2, out, n, ay.rgFrac[zy]);
    }
}
#endif
