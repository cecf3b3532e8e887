#include "video/video.h"

#include "core/util.h"
#include "video/palette.h"
#include "video/video_seam.h"

#include <algorithm>
#include <vector>

#if HOLTRA_SMOOTH_ZOOM
#include <SDL_rotozoom.h>
#endif

SDL_Surface* gpScreen = nullptr;
SDL_Surface* gpScreenBak = nullptr;
SDL_Surface* gpScreenReal = nullptr;

static SDL_Surface* gpScreenBuf = nullptr; // true-colour copy of the picture being presented

static WORD g_wInitialWidth = 0;
static WORD g_wInitialHeight = 0;
static WORD g_wShakeTime = 0;
static WORD g_wShakeLevel = 0;
// The flags the window mode was set with. The window surface does not report all of them (the
// SDL 1.2 compatibility layer drops SDL_RESIZABLE), and a resize that kept only the reported
// ones would leave a window that cannot be resized again.
static Uint32 g_dwModeFlags = 0;

static constexpr int kLogicalWidth = 320;
static constexpr int kLogicalHeight = 200;

#if HOLTRA_SMOOTH_ZOOM
int RotoMode = 1;

// The zoomed picture at window size. It is kept from one update to the next and only the
// pixels an update shows are recomputed, from a 32-bit copy of gpScreenBuf (the form the
// zoom works in). The results equal zoomSurface's for the whole picture: each window pixel
// blends source pixel (i, j) and its right and lower neighbours with 16-bit fixed-point
// weights, where i and the weight come from a per-column step of (320 - 1) / (W - 1) when
// smoothed, 320 / W otherwise (the same along the rows).
static SDL_Surface* gpScreenBuf2 = nullptr;
static SDL_Surface* gpScreenBufRGBA = nullptr;
static BOOL g_fDirectZoom = FALSE;

struct ZOOMAXIS
{
    std::vector<int> rgIndex; // source column (row) of each window column (row)
    std::vector<int> rgFrac;  // weight of the next source column (row), 0..65535
};
static ZOOMAXIS g_rgAxis[2][2]; // [smooth][x = 0, y = 1]
static std::vector<Uint8> g_rgLine[2];
#endif

// The SDL 1.2 compatibility layer keeps the window surface past SDL_Quit; under the leak
// checker that allocation would fail every program that opened a window. Only that one should
// be excused, so that a surface the program forgets is still reported, but telling them apart
// needs the stack through SDL, which only the slow unwinder follows (too slow for a real
// window). With the fast unwinder everything allocated inside SDL has to be excused.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIDEO_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VIDEO_LEAK_CHECKED)
#include <sanitizer/asan_interface.h>

extern "C" const char* __lsan_default_suppressions()
{
    const char* lpszEnv = getenv("ASAN_OPTIONS");
    const bool fSlowUnwind = strstr(__asan_default_options(), "fast_unwind_on_malloc=0") != nullptr ||
                             (lpszEnv != nullptr && strstr(lpszEnv, "fast_unwind_on_malloc=0") != nullptr);
    // The desktop libraries below SDL keep caches for the life of the process.
    return fSlowUnwind ? "leak:SDL_SetVideoMode\nleak:libdbus-1.so\nleak:libX11.so\n"
                       : "leak:libSDL2-2.0.so\nleak:libdbus-1.so\nleak:libX11.so\n";
}
#endif

void VIDEO_SetDirectZoomForTest(BOOL fDirect)
{
#if HOLTRA_SMOOTH_ZOOM
    g_fDirectZoom = fDirect;
#else
    (void)fDirect;
#endif
}

WORD VIDEO_GetShakeTimeForTest()
{
    return g_wShakeTime;
}

Uint32 VIDEO_GetModeFlagsForTest()
{
    return g_dwModeFlags;
}

#if HOLTRA_SMOOTH_ZOOM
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

static void VIDEO_FreeZoom()
{
    if (gpScreenBuf2 != nullptr) SDL_FreeSurface(gpScreenBuf2);
    gpScreenBuf2 = nullptr;
}

// Makes the zoomed picture for the current window size; zoomSurface itself gives the
// surface, so its size and format are exactly those of the zoom it stands in for.
static void VIDEO_MakeZoom()
{
    VIDEO_FreeZoom();
    if (gpScreenReal == nullptr || gpScreenBuf == nullptr) return;
    gpScreenBuf2 = zoomSurface(gpScreenBuf, gpScreenReal->w / 320.0, gpScreenReal->h / 200.0, 1);
    if (gpScreenBuf2 == nullptr) return;
    // Every zoomed pixel is opaque, so copying gives the pixels that blending would, at a
    // fraction of the cost.
    SDL_SetAlpha(gpScreenBuf2, 0, SDL_ALPHA_OPAQUE);
    for (int s = 0; s < 2; s++)
    {
        VIDEO_BuildAxis(&g_rgAxis[s][0], kLogicalWidth, gpScreenBuf2->w, s == 1);
        VIDEO_BuildAxis(&g_rgAxis[s][1], kLogicalHeight, gpScreenBuf2->h, s == 1);
    }
    for (std::vector<Uint8>& line : g_rgLine) line.resize(static_cast<size_t>(gpScreenBuf2->w) * 4);
}

// Blends source row iRow horizontally into line for window columns x0..x1-1.
static void VIDEO_ZoomLine(int iRow, int x0, int x1, Uint8* line)
{
    const ZOOMAXIS& ax = g_rgAxis[1][0];
    const Uint8* src = static_cast<const Uint8*>(gpScreenBufRGBA->pixels) + iRow * gpScreenBufRGBA->pitch;
    for (int x = x0; x < x1; x++)
    {
        const int i = ax.rgIndex[x];
        const int f = ax.rgFrac[x];
        const Uint8* a = src + i * 4;
        const Uint8* b = src + std::min(i + 1, kLogicalWidth - 1) * 4;
        Uint8* out = line + x * 4;
        for (int c = 0; c < 4; c++) out[c] = static_cast<Uint8>((((b[c] - a[c]) * f) >> 16) + a[c]);
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#define VIDEO_VECTORISE __attribute__((optimize("O3")))
#else
#define VIDEO_VECTORISE
#endif

// out = t1 + floor((t2 - t1) * f / 65536) per byte, in the unsigned form that vectorises.
static VIDEO_VECTORISE void VIDEO_BlendRows(const Uint8* __restrict t1, const Uint8* __restrict t2,
                                            Uint8* __restrict out, int n, int f)
{
    const Uint32 g = 65536 - static_cast<Uint32>(f), uf = static_cast<Uint32>(f);
    for (int x = 0; x < n; x++) out[x] = static_cast<Uint8>((t1[x] * g + t2[x] * uf) >> 16);
}

// Recomputes the zoomed picture inside rect (window coordinates, clipped to the picture).
static void VIDEO_ZoomRect(SDL_Rect rect)
{
    const int x0 = std::max<int>(rect.x, 0), y0 = std::max<int>(rect.y, 0);
    const int x1 = std::min<int>(rect.x + rect.w, gpScreenBuf2->w);
    const int y1 = std::min<int>(rect.y + rect.h, gpScreenBuf2->h);
    if (x0 >= x1 || y0 >= y1) return;
    Uint8* dst = static_cast<Uint8*>(gpScreenBuf2->pixels);
    const int pitch = gpScreenBuf2->pitch;

    if (RotoMode == 0)
    {
        const ZOOMAXIS& ax = g_rgAxis[0][0];
        const ZOOMAXIS& ay = g_rgAxis[0][1];
        for (int y = y0; y < y1; y++)
        {
            const Uint32* src = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(gpScreenBufRGBA->pixels) + ay.rgIndex[y] * gpScreenBufRGBA->pitch);
            Uint32* out = reinterpret_cast<Uint32*>(dst + y * pitch);
            for (int x = x0; x < x1; x++) out[x] = src[ax.rgIndex[x]];
        }
        return;
    }

    // Rows are blended horizontally once per source row and kept while window rows use them.
    const ZOOMAXIS& ay = g_rgAxis[1][1];
    int rgCached[2] = {-1, -1};
    auto line = [&](int iRow, int iKeep) -> const Uint8*
    {
        for (int k = 0; k < 2; k++)
            if (rgCached[k] == iRow) return g_rgLine[k].data();
        const int k = (rgCached[0] == iKeep) ? 1 : 0;
        VIDEO_ZoomLine(iRow, x0, x1, g_rgLine[k].data());
        rgCached[k] = iRow;
        return g_rgLine[k].data();
    };
    for (int y = y0; y < y1; y++)
    {
        const int i = ay.rgIndex[y];
        const int i1 = std::min(i + 1, kLogicalHeight - 1);
        const int f = ay.rgFrac[y];
        const Uint8* t1 = line(i, i1);
        const Uint8* t2 = line(i1, i);
        VIDEO_BlendRows(t1 + x0 * 4, t2 + x0 * 4, dst + y * pitch + x0 * 4, (x1 - x0) * 4, f);
    }
}
#endif

// Converts rect of an 8-bit picture into the true-colour copy (and its 32-bit twin).
static void VIDEO_Convert(SDL_Surface* lpSrc, const SDL_Rect& rect)
{
    SDL_Rect s = rect, d = rect;
    SDL_BlitSurface(lpSrc, &s, gpScreenBuf, &d);
#if HOLTRA_SMOOTH_ZOOM
    if (gpScreenBufRGBA != nullptr)
    {
        s = rect;
        d = rect;
        SDL_BlitSurface(gpScreenBuf, &s, gpScreenBufRGBA, &d);
    }
#endif
}

// Brings the true-colour picture to window rectangle dst: the logical rectangle src is
// stretched (plain-stretch builds), or the window-sized zoomed picture's rectangle zsrc is
// copied (smooth-zoom build).
static void VIDEO_Scale(const SDL_Rect& src, const SDL_Rect& zsrc, const SDL_Rect& dst)
{
#if HOLTRA_SMOOTH_ZOOM
    (void)src;
    SDL_Rect s = zsrc, d = dst;
    if (g_fDirectZoom)
    {
        SDL_Surface* zoomed =
            zoomSurface(gpScreenBuf, gpScreenReal->w / 320.0, gpScreenReal->h / 200.0, RotoMode);
        if (zoomed == nullptr) return;
        SDL_BlitSurface(zoomed, &s, gpScreenReal, &d);
        SDL_FreeSurface(zoomed);
        return;
    }
    if (gpScreenBuf2 == nullptr) return;
    VIDEO_ZoomRect(zsrc);
    SDL_BlitSurface(gpScreenBuf2, &s, gpScreenReal, &d);
#else
    (void)zsrc;
    SDL_Rect s = src, d = dst;
    SDL_SoftStretch(gpScreenBuf, &s, gpScreenReal, &d);
#endif
}

static SDL_Rect VIDEO_MakeRect(int x, int y, int w, int h)
{
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(std::max(w, 0));
    r.h = static_cast<Uint16>(std::max(h, 0));
    return r;
}

// SDL refuses to blit onto a locked surface, so the lock only checks that the window's pixels
// may be reached now; a failed lock skips the update.
static bool VIDEO_CheckLock()
{
    if (!SDL_MUSTLOCK(gpScreenReal)) return true;
    if (SDL_LockSurface(gpScreenReal) < 0) return false;
    SDL_UnlockSurface(gpScreenReal);
    return true;
}

// Presents the whole of an 8-bit picture, shaken when asked and a shake is pending.
static void VIDEO_PresentWhole(SDL_Surface* lpSrc, bool fShake)
{
    if (gpScreenReal == nullptr || gpScreenBuf == nullptr || lpSrc == nullptr) return;
    if (!VIDEO_CheckLock()) return;
    const int W = gpScreenReal->w, H = gpScreenReal->h;
    VIDEO_Convert(lpSrc, VIDEO_MakeRect(0, 0, kLogicalWidth, kLogicalHeight));

    if (fShake && g_wShakeTime != 0)
    {
        // A level beyond the screen height would give a negative picture height.
        const int L = std::min<int>(g_wShakeLevel, kLogicalHeight);
        const int band = L * H / kLogicalHeight;
        const int ph = (kLogicalHeight - L) * H / kLogicalHeight;
        const int top = (g_wShakeTime & 1) ? 0 : band;
        if (ph > 0)
        {
            if (g_wShakeTime & 1)
                VIDEO_Scale(VIDEO_MakeRect(0, L, kLogicalWidth, kLogicalHeight - L),
                            VIDEO_MakeRect(0, band, W, ph), VIDEO_MakeRect(0, 0, W, ph));
            else
                VIDEO_Scale(VIDEO_MakeRect(0, 0, kLogicalWidth, kLogicalHeight - L),
                            VIDEO_MakeRect(0, 0, W, ph), VIDEO_MakeRect(0, band, W, ph));
        }
        // Everything the displaced picture leaves uncovered is black.
        SDL_Rect above = VIDEO_MakeRect(0, 0, W, top);
        SDL_Rect below = VIDEO_MakeRect(0, top + ph, W, H - top - ph);
        if (above.h > 0) SDL_FillRect(gpScreenReal, &above, 0);
        if (below.h > 0) SDL_FillRect(gpScreenReal, &below, 0);
        SDL_UpdateRect(gpScreenReal, 0, 0, 0, 0);
        g_wShakeTime--;
        return;
    }

    const SDL_Rect all = VIDEO_MakeRect(0, 0, W, H);
    VIDEO_Scale(VIDEO_MakeRect(0, 0, kLogicalWidth, kLogicalHeight), all, all);
    SDL_UpdateRect(gpScreenReal, 0, 0, 0, 0);
}

void VIDEO_UpdateScreen(const SDL_Rect* lpRect)
{
    if (lpRect == nullptr)
    {
        VIDEO_PresentWhole(gpScreen, true);
        return;
    }
    if (gpScreenReal == nullptr || gpScreen == nullptr) return;

    int x = lpRect->x, y = lpRect->y, w = lpRect->w, h = lpRect->h;
    if (x + w > kLogicalWidth) w = kLogicalWidth - x;
    if (y + h > kLogicalHeight) h = kLogicalHeight - y;
    if (w <= 0 || h <= 0) return;
    // The clipping above only trims the far edges; a rectangle starting left of or above the
    // screen keeps just its visible part.
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    if (w <= 0 || h <= 0) return;
    if (!VIDEO_CheckLock()) return;

    const int W = gpScreenReal->w, H = gpScreenReal->h;
    const SDL_Rect src = VIDEO_MakeRect(x, y, w, h);
    const SDL_Rect dst = VIDEO_MakeRect(x * W / kLogicalWidth, y * H / kLogicalHeight, w * W / kLogicalWidth,
                                        h * H / kLogicalHeight);
    VIDEO_Convert(gpScreen, src);
    VIDEO_Scale(src, dst, dst);
    SDL_UpdateRect(gpScreenReal, dst.x, dst.y, dst.w, dst.h);
}

// Sets the window mode; on success the zoomed picture follows the new size.
static bool VIDEO_SetMode(int w, int h, Uint32 flags)
{
    SDL_Surface* real = SDL_SetVideoMode(w, h, 24, flags);
    if (real == nullptr) return false;
    gpScreenReal = real;
    g_dwModeFlags = flags | (real->flags & SDL_FULLSCREEN);
#if HOLTRA_SMOOTH_ZOOM
    VIDEO_MakeZoom();
#endif
    return true;
}

static SDL_Surface* VIDEO_MakeSurface(int bpp)
{
    const SDL_PixelFormat* f = gpScreenReal->format;
    return SDL_CreateRGBSurface(gpScreenReal->flags & ~SDL_HWSURFACE, kLogicalWidth, kLogicalHeight, bpp,
                                f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

INT VIDEO_Init(WORD wScreenWidth, WORD wScreenHeight, BOOL fFullScreen)
{
    g_wInitialWidth = wScreenWidth;
    g_wInitialHeight = wScreenHeight;
    g_wShakeTime = 0;
    g_wShakeLevel = 0;

    const Uint32 full = fFullScreen ? SDL_FULLSCREEN : 0;
    if (!VIDEO_SetMode(wScreenWidth, wScreenHeight, SDL_HWSURFACE | SDL_RESIZABLE | full) &&
        !VIDEO_SetMode(640, 480, full))
        return -1;

    gpScreen = VIDEO_MakeSurface(8);
    gpScreenBak = VIDEO_MakeSurface(8);
    gpScreenBuf = VIDEO_MakeSurface(24);
#if HOLTRA_SMOOTH_ZOOM
    // The zoom's own working format: 32 bits, red in the lowest byte.
    gpScreenBufRGBA =
        SDL_CreateRGBSurface(SDL_SWSURFACE, kLogicalWidth, kLogicalHeight, 32, SDL_SwapLE32(0x000000FF),
                             SDL_SwapLE32(0x0000FF00), SDL_SwapLE32(0x00FF0000), SDL_SwapLE32(0xFF000000));
    if (gpScreenBuf != nullptr) VIDEO_MakeZoom();
    const bool fMissing = gpScreenBufRGBA == nullptr;
#else
    const bool fMissing = false;
#endif
    if (gpScreen == nullptr || gpScreenBak == nullptr || gpScreenBuf == nullptr || fMissing)
    {
        VIDEO_Shutdown();
        return -2;
    }
    SDL_FillRect(gpScreen, nullptr, 0);
    SDL_FillRect(gpScreenBak, nullptr, 0);

    if (fFullScreen) SDL_ShowCursor(FALSE);
    QEL_SetPalette(0, FALSE);
    return 0;
}

void VIDEO_Shutdown()
{
    for (SDL_Surface** pp : {&gpScreen, &gpScreenBak, &gpScreenBuf})
    {
        if (*pp != nullptr) SDL_FreeSurface(*pp);
        *pp = nullptr;
    }
#if HOLTRA_SMOOTH_ZOOM
    VIDEO_FreeZoom();
    if (gpScreenBufRGBA != nullptr) SDL_FreeSurface(gpScreenBufRGBA);
    gpScreenBufRGBA = nullptr;
#endif
    // The window surface belongs to SDL and goes with SDL_Quit or the next mode.
    gpScreenReal = nullptr;
}

void VIDEO_SetPalette(const SDL_Color rgPalette[256])
{
    if (gpScreen == nullptr || gpScreenBak == nullptr) return;
    SDL_Color colors[256];
    memcpy(colors, rgPalette, sizeof(colors));
    SDL_SetPalette(gpScreen, SDL_LOGPAL | SDL_PHYSPAL, colors, 0, 256);
    SDL_SetPalette(gpScreenBak, SDL_LOGPAL | SDL_PHYSPAL, colors, 0, 256);
    const WORD wShakeTime = g_wShakeTime;
    g_wShakeTime = 0;
    VIDEO_UpdateScreen(nullptr);
    g_wShakeTime = wShakeTime;
}

SDL_Color* VIDEO_GetPalette()
{
    if (gpScreen == nullptr) return nullptr;
    return gpScreen->format->palette->colors;
}

// Sets a new mode, falling back to the previous one when neither the wanted mode nor the
// fallback can be set, so the window surface never goes missing while a mode exists.
static void VIDEO_ChangeMode(int w, int h, Uint32 flags, bool fFallback)
{
    if (gpScreenReal == nullptr) return;
    const int oldW = gpScreenReal->w, oldH = gpScreenReal->h;
    const Uint32 oldFlags = g_dwModeFlags;
    if (VIDEO_SetMode(w, h, flags) || (fFallback && VIDEO_SetMode(640, 480, 0)) ||
        VIDEO_SetMode(oldW, oldH, oldFlags))
    {
        VIDEO_UpdateScreen(nullptr);
        return;
    }
    gpScreenReal = nullptr;
#if HOLTRA_SMOOTH_ZOOM
    VIDEO_FreeZoom();
#endif
}

void VIDEO_Resize(INT w, INT h)
{
    if (gpScreenReal == nullptr) return;
    VIDEO_ChangeMode(w, h, g_dwModeFlags, true);
}

void VIDEO_ToggleFullscreen()
{
    if (gpScreenReal == nullptr) return;
    Uint32 flags = g_dwModeFlags;
    int w = g_wInitialWidth, h = g_wInitialHeight;
    if (flags & SDL_FULLSCREEN)
    {
        flags = (flags & ~SDL_FULLSCREEN) | SDL_RESIZABLE;
        SDL_ShowCursor(TRUE);
        if (w == 640 && h == 480) h = 400;
    }
    else
    {
        flags |= SDL_FULLSCREEN;
        SDL_ShowCursor(FALSE);
        if (w == 640 && h == 400) h = 480;
    }
    VIDEO_ChangeMode(w, h, flags, false);
}

void VIDEO_ToggleRotoMode()
{
#if HOLTRA_SMOOTH_ZOOM
    RotoMode = RotoMode ? 0 : 1;
    VIDEO_UpdateScreen(nullptr);
#endif
}

void VIDEO_SaveScreenshot()
{
    if (gpScreenReal == nullptr) return;
    for (int i = 0; i < 10000; i++)
    {
        char name[64];
        snprintf(name, sizeof(name), "%sscrn%.4d.bmp", "./", i);
        FILE* fp = fopen(name, "rb");
        if (fp != nullptr)
        {
            fclose(fp);
            continue;
        }
        SDL_RWops* rw = SDL_RWFromFile(name, "wb");
        if (rw != nullptr) SDL_SaveBMP_RW(gpScreenReal, rw, 1);
        return;
    }
}

void VIDEO_BackupScreen()
{
    if (gpScreen == nullptr || gpScreenBak == nullptr) return;
    SDL_BlitSurface(gpScreen, nullptr, gpScreenBak, nullptr);
}

void VIDEO_RestoreScreen()
{
    if (gpScreen == nullptr || gpScreenBak == nullptr) return;
    SDL_BlitSurface(gpScreenBak, nullptr, gpScreen, nullptr);
}

void VIDEO_ShakeScreen(WORD wShakeTime, WORD wShakeLevel)
{
    g_wShakeTime = wShakeTime;
    g_wShakeLevel = wShakeLevel;
}

static constexpr int kInterleave[6] = {0, 3, 1, 5, 2, 4};

static unsigned int VIDEO_StepDelay(WORD wSpeed)
{
    return static_cast<WORD>(wSpeed * 10 + 10);
}

void VIDEO_SwitchScreen(WORD wSpeed)
{
    if (gpScreen == nullptr || gpScreenBak == nullptr) return;
    const int n = gpScreen->pitch * gpScreen->h;
    const LPCBYTE src = static_cast<LPCBYTE>(gpScreen->pixels);
    const LPBYTE dst = static_cast<LPBYTE>(gpScreenBak->pixels);
    for (int offset : kInterleave)
    {
        for (int j = offset; j < n; j += 6) dst[j] = src[j];
        VIDEO_PresentWhole(gpScreenBak, false);
        UTIL_Delay(VIDEO_StepDelay(wSpeed));
    }
}

void VIDEO_FadeScreen(WORD wSpeed)
{
    if (gpScreen == nullptr || gpScreenBak == nullptr || gpScreenReal == nullptr) return;
    if (!VIDEO_CheckLock()) return;
    const int n = gpScreen->pitch * gpScreen->h;
    const LPCBYTE src = static_cast<LPCBYTE>(gpScreen->pixels);
    const LPBYTE dst = static_cast<LPBYTE>(gpScreenBak->pixels);
    Uint32 deadline = SDL_GetTicks();
    for (int r = 0; r < 12; r++)
    {
        for (int offset : kInterleave)
        {
            UTIL_Delay(0);
            const Sint32 wait = static_cast<Sint32>(deadline - SDL_GetTicks());
            if (wait > 0) UTIL_Delay(static_cast<unsigned int>(wait));
            deadline = SDL_GetTicks() + VIDEO_StepDelay(wSpeed);
            for (int j = offset; j < n; j += 6) dst[j] = VIDEO_RampFadePixel(src[j], dst[j], r);
            VIDEO_PresentWhole(gpScreenBak, true);
        }
    }
    VIDEO_UpdateScreen(nullptr);
}
