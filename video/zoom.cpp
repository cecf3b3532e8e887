#include "video/zoom.h"

#if HOLTRA_SMOOTH_ZOOM
#include <SDL_rotozoom.h>

#include <algorithm>
#include <vector>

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

struct ZOOM
{
    BOOL fReady = FALSE;
    int nWidth = 0, nHeight = 0;        // the zoomed picture
    ZOOMAXIS rgAxis[2][2];              // [smooth][x = 0, y = 1]
    std::vector<ZOOMCOLUMN> rgColumn;   // the smoothed columns' pixel pairs
    std::vector<int16_t> rgWeight;      // w of each byte of a zoomed row
    std::vector<int> rgHalf;            // the columns of weight 0x8000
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
    z.rgWeight.resize(static_cast<size_t>(z.nWidth) * kBytes);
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
    // Four-byte moves of three-byte pixels spill one byte past the last.
    z.rgBase.resize(static_cast<size_t>(z.nWidth) * kBytes + 4);
    z.rgOther.resize(z.rgBase.size());
    for (std::vector<Uint8>& line : z.rgLine) line.resize(static_cast<size_t>(z.nWidth) * kBytes);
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

// Blends source row lpRow across for zoomed columns x0..x1-1 into line: each column's two
// pixels are set side by side, then all bytes are blended at once.
static void VIDEO_ZoomLine(const Uint8* lpRow, int x0, int x1, Uint8* line)
{
    ZOOM& z = g_Zoom;
    // A padded copy, so four-byte reads of the last pixel stay inside.
    Uint8 row[kWidth * kBytes + 4] = {};
    memcpy(row, lpRow, kWidth * kBytes);
    const ZOOMCOLUMN* col = z.rgColumn.data();
    Uint8* base = z.rgBase.data();
    Uint8* other = z.rgOther.data();
    for (int x = x0; x < x1; x++, base += kBytes, other += kBytes)
    {
        memcpy(base, row + col[x].wBase, 4);
        memcpy(other, row + col[x].wOther, 4);
    }
    const int n = (x1 - x0) * kBytes;
    VIDEO_BlendAcross(z.rgBase.data(), z.rgOther.data(), z.rgWeight.data() + x0 * kBytes, line, n);
    for (const int x : z.rgHalf)
    {
        if (x < x0 || x >= x1) continue;
        const Uint8* a = row + col[x].wOther; // the left pixel: weight 0x8000 counts as high
        const Uint8* b = row + col[x].wBase;
        for (int c = 0; c < kBytes; c++)
            line[(x - x0) * kBytes + c] = static_cast<Uint8>(a[c] + (static_cast<int16_t>(b[c] - a[c]) >> 1));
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
        const Uint8* t1 = line(i, i1);
        const Uint8* t2 = line(i1, i);
        VIDEO_BlendRows(t1, t2, out, n, ay.rgFrac[zy]);
    }
}
#endif
