#include "video/video.h"

#include "core/settings.h"
#include "core/util.h"
#include "video/palette.h"
#include "video/pixelart.h"
#include "video/scale.h"
#include "video/video_seam.h"

#include <algorithm>
#include <vector>

#if HOLTRA_SMOOTH_ZOOM
#include "video/zoom.h"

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

// The presentation mode, and the window rectangle the whole picture fills in it.
static SCALEMODE g_ScaleMode = kScaleSpecified;
static SDL_Rect g_rcPicture = {0, 0, 0, 0};
// The doubled picture of the pixel-art filters, in gpScreenBuf's byte order.
static std::vector<Uint8> g_rgDoubled;

#if HOLTRA_SMOOTH_ZOOM
int RotoMode = 1;

// The zoomed picture of one update in the plain form (zoomSurface's own result), made and
// freed within the update. The fast form writes the same pixels straight into the window.
static SDL_Surface* gpScreenBuf2 = nullptr;
static BOOL g_fDirectZoom = FALSE;
static BOOL g_fFastZoom = FALSE; // the window's format lets the fast form write into it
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

// Converts rect of an 8-bit picture into the true-colour copy.
static void VIDEO_Convert(SDL_Surface* lpSrc, const SDL_Rect& rect)
{
    SDL_Rect s = rect, d = rect;
    SDL_BlitSurface(lpSrc, &s, gpScreenBuf, &d);
}

// Brings the true-colour picture to window rectangle dst: the logical rectangle src is
// stretched (plain-stretch builds), or rectangle zsrc of the zoomed picture, which is the size of
// the picture's rectangle in the window, is shown (smooth-zoom build).
static void VIDEO_Scale(const SDL_Rect& src, const SDL_Rect& zsrc, const SDL_Rect& dst)
{
#if HOLTRA_SMOOTH_ZOOM
    (void)src;
    if (g_fFastZoom && !g_fDirectZoom)
    {
        // Written into the window's pixels, which then have to be reachable.
        if (SDL_MUSTLOCK(gpScreenReal) && SDL_LockSurface(gpScreenReal) < 0) return;
        VIDEO_ZoomInto(gpScreenBuf, RotoMode, zsrc, gpScreenReal, dst.x, dst.y);
        if (SDL_MUSTLOCK(gpScreenReal)) SDL_UnlockSurface(gpScreenReal);
        return;
    }
    SDL_Rect s = zsrc, d = dst;
    gpScreenBuf2 = zoomSurface(gpScreenBuf, g_rcPicture.w / 320.0, g_rcPicture.h / 200.0, RotoMode);
    if (gpScreenBuf2 == nullptr) return;
    SDL_BlitSurface(gpScreenBuf2, &s, gpScreenReal, &d);
    SDL_FreeSurface(gpScreenBuf2);
    gpScreenBuf2 = nullptr;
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

// The integer and pixel-art modes scale with our own exact nearest-neighbour scaler; the
// specified and 4:3 modes with the build's own scaling.
static bool VIDEO_ScalesItself()
{
    return g_ScaleMode == kScaleInteger || g_ScaleMode == kScaleEPX || g_ScaleMode == kScaleXBR;
}

// Readies logical rectangle rect of lpSrc for VIDEO_ScaleOwn: converted, or doubled by the
// filter. Doubled a pixel wider on each side, since a window pixel at the rectangle's edge may
// show the doubled pixel just outside it.
static void VIDEO_PrepareOwn(SDL_Surface* lpSrc, const SDL_Rect& rect)
{
    if (g_ScaleMode == kScaleInteger)
    {
        VIDEO_Convert(lpSrc, rect);
        return;
    }
    g_rgDoubled.resize(static_cast<size_t>(kDoubledPitch) * kDoubledHeight);
    const SDL_Rect wide = VIDEO_MakeRect(rect.x - 1, rect.y - 1, rect.w + 2, rect.h + 2);
    VIDEO_DoublePicture(g_ScaleMode, lpSrc, wide, gpScreenBuf->format, g_rgDoubled.data());
}

// Draws the window pixels inside clip of the readied picture, laid over rcPicture.
static void VIDEO_ScaleOwn(const SDL_Rect& rcPicture, const SDL_Rect& clip)
{
    if (SDL_MUSTLOCK(gpScreenReal) && SDL_LockSurface(gpScreenReal) < 0) return;
    if (g_ScaleMode == kScaleInteger)
        VIDEO_ScaleNearest(static_cast<const Uint8*>(gpScreenBuf->pixels), gpScreenBuf->pitch, kLogicalWidth,
                           kLogicalHeight, rcPicture, clip, gpScreenReal);
    else
        VIDEO_ScaleNearest(g_rgDoubled.data(), kDoubledPitch, kDoubledWidth, kDoubledHeight, rcPicture, clip,
                           gpScreenReal);
    if (SDL_MUSTLOCK(gpScreenReal)) SDL_UnlockSurface(gpScreenReal);
}

// The window around the picture's rectangle is black.
static void VIDEO_FillBorders()
{
    const SDL_Rect& R = g_rcPicture;
    const int W = gpScreenReal->w, H = gpScreenReal->h;
    SDL_Rect rgBorder[4] = {VIDEO_MakeRect(0, 0, W, R.y), VIDEO_MakeRect(0, R.y + R.h, W, H - R.y - R.h),
                            VIDEO_MakeRect(0, R.y, R.x, R.h),
                            VIDEO_MakeRect(R.x + R.w, R.y, W - R.x - R.w, R.h)};
    for (SDL_Rect& r : rgBorder)
        if (r.w > 0 && r.h > 0) SDL_FillRect(gpScreenReal, &r, 0);
}

// Presents the whole of an 8-bit picture, shaken when asked and a shake is pending. The picture
// fills g_rcPicture; a shaken one is moved up or down by the shake inside it.
static void VIDEO_PresentWhole(SDL_Surface* lpSrc, bool fShake)
{
    if (gpScreenReal == nullptr || gpScreenBuf == nullptr || lpSrc == nullptr) return;
    if (!VIDEO_CheckLock()) return;
    const SDL_Rect R = g_rcPicture;
    const int W = R.w, H = R.h;
    const SDL_Rect whole = VIDEO_MakeRect(0, 0, kLogicalWidth, kLogicalHeight);
    const bool fOwn = VIDEO_ScalesItself();
    if (fOwn)
        VIDEO_PrepareOwn(lpSrc, whole);
    else
        VIDEO_Convert(lpSrc, whole);
    VIDEO_FillBorders();

    if (fShake && g_wShakeTime != 0)
    {
        // A level beyond the screen height would give a negative picture height.
        const int L = std::min<int>(g_wShakeLevel, kLogicalHeight);
        const int band = L * H / kLogicalHeight;
        const int ph = (kLogicalHeight - L) * H / kLogicalHeight;
        const int top = (g_wShakeTime & 1) ? 0 : band;
        if (fOwn)
        {
            // The picture moved by the band; what it leaves uncovered is filled below.
            const int shift = (g_wShakeTime & 1) ? -band : band;
            const int shown = H - band;
            VIDEO_ScaleOwn(VIDEO_MakeRect(R.x, R.y + shift, W, H), VIDEO_MakeRect(R.x, R.y + top, W, shown));
            SDL_Rect uncovered = VIDEO_MakeRect(R.x, (g_wShakeTime & 1) ? R.y + shown : R.y, W, band);
            if (uncovered.h > 0) SDL_FillRect(gpScreenReal, &uncovered, 0);
        }
        else
        {
            if (ph > 0)
            {
                if (g_wShakeTime & 1)
                    VIDEO_Scale(VIDEO_MakeRect(0, L, kLogicalWidth, kLogicalHeight - L),
                                VIDEO_MakeRect(0, band, W, ph), VIDEO_MakeRect(R.x, R.y, W, ph));
                else
                    VIDEO_Scale(VIDEO_MakeRect(0, 0, kLogicalWidth, kLogicalHeight - L),
                                VIDEO_MakeRect(0, 0, W, ph), VIDEO_MakeRect(R.x, R.y + band, W, ph));
            }
            // Everything the displaced picture leaves uncovered is black.
            SDL_Rect above = VIDEO_MakeRect(R.x, R.y, W, top);
            SDL_Rect below = VIDEO_MakeRect(R.x, R.y + top + ph, W, H - top - ph);
            if (above.h > 0) SDL_FillRect(gpScreenReal, &above, 0);
            if (below.h > 0) SDL_FillRect(gpScreenReal, &below, 0);
        }
        SDL_UpdateRect(gpScreenReal, 0, 0, 0, 0);
        g_wShakeTime--;
        return;
    }

    if (fOwn)
        VIDEO_ScaleOwn(R, R);
    else
        VIDEO_Scale(whole, VIDEO_MakeRect(0, 0, W, H), R);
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

    const SDL_Rect R = g_rcPicture;
    const int W = R.w, H = R.h;
    const SDL_Rect src = VIDEO_MakeRect(x, y, w, h);
    if (VIDEO_ScalesItself())
    {
        // Every window pixel from the rectangle's first to its last, so that updates side by
        // side leave no gap between them.
        const int x0 = x * W / kLogicalWidth, y0 = y * H / kLogicalHeight;
        const SDL_Rect clip = VIDEO_MakeRect(R.x + x0, R.y + y0, (x + w) * W / kLogicalWidth - x0,
                                             (y + h) * H / kLogicalHeight - y0);
        if (clip.w == 0 || clip.h == 0) return;
        VIDEO_PrepareOwn(gpScreen, src);
        VIDEO_ScaleOwn(R, clip);
        SDL_UpdateRect(gpScreenReal, clip.x, clip.y, clip.w, clip.h);
        return;
    }
    const SDL_Rect zsrc = VIDEO_MakeRect(x * W / kLogicalWidth, y * H / kLogicalHeight, w * W / kLogicalWidth,
                                         h * H / kLogicalHeight);
    const SDL_Rect dst = VIDEO_MakeRect(R.x + zsrc.x, R.y + zsrc.y, zsrc.w, zsrc.h);
    VIDEO_Convert(gpScreen, src);
    VIDEO_Scale(src, zsrc, dst);
    SDL_UpdateRect(gpScreenReal, dst.x, dst.y, dst.w, dst.h);
}

// Places the picture in the window for the current mode; the zoom follows its size.
static void VIDEO_PlacePicture()
{
    if (gpScreenReal == nullptr) return;
    g_rcPicture = VIDEO_PictureRect(g_ScaleMode, gpScreenReal->w, gpScreenReal->h);
#if HOLTRA_SMOOTH_ZOOM
    g_fFastZoom = VIDEO_ZoomSetup(gpScreenBuf, gpScreenReal, g_rcPicture.w, g_rcPicture.h);
#endif
}

// Sets the window mode; on success the zoomed picture follows the new size.
static bool VIDEO_SetMode(int w, int h, Uint32 flags)
{
    SDL_Surface* real = SDL_SetVideoMode(w, h, 24, flags);
    if (real == nullptr) return false;
    gpScreenReal = real;
    g_dwModeFlags = flags | (real->flags & SDL_FULLSCREEN);
    VIDEO_PlacePicture();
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
    g_ScaleMode = g_Settings.scale;

    const Uint32 full = fFullScreen ? SDL_FULLSCREEN : 0;
    if (!VIDEO_SetMode(wScreenWidth, wScreenHeight, SDL_HWSURFACE | SDL_RESIZABLE | full) &&
        !VIDEO_SetMode(640, 480, full))
        return -1;

    gpScreen = VIDEO_MakeSurface(8);
    gpScreenBak = VIDEO_MakeSurface(8);
    gpScreenBuf = VIDEO_MakeSurface(24);
    VIDEO_PlacePicture();
    if (gpScreen == nullptr || gpScreenBak == nullptr || gpScreenBuf == nullptr)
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
    VIDEO_ZoomFree();
    g_fFastZoom = FALSE;
#endif
    // The window surface belongs to SDL and goes with SDL_Quit or the next mode.
    gpScreenReal = nullptr;
    g_rgDoubled = std::vector<Uint8>();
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
    VIDEO_ZoomFree();
    g_fFastZoom = FALSE;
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

void VIDEO_SetScaleMode(SCALEMODE mode)
{
    g_ScaleMode = mode >= kScaleSpecified && mode < kScaleModes ? mode : kScaleSpecified;
    VIDEO_PlacePicture();
    VIDEO_UpdateScreen(nullptr);
}

void VIDEO_CycleScaleMode()
{
    VIDEO_SetScaleMode(static_cast<SCALEMODE>((g_ScaleMode + 1) % kScaleModes));
}

SCALEMODE VIDEO_GetScaleMode()
{
    return g_ScaleMode;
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
