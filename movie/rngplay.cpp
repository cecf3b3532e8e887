#include "movie/rngplay.h"

#include "core/util.h"
#include "data/global.h"
#include "video/palette.h"
#include "video/video.h"

INT QEL_RNGBlitToSurface(INT iNumRNG, INT iNumFrame, SDL_Surface* lpDstSurface, FILE* fpRngMKF)
{
    if (lpDstSurface == nullptr || iNumRNG < 0 || iNumFrame < 0) return -1;
    // The operations address a whole 320x200 screen; a smaller surface would be overrun.
    if (lpDstSurface->format->BytesPerPixel != 1 || lpDstSurface->w < QEL_RNG_WIDTH ||
        lpDstSurface->h < QEL_RNG_HEIGHT)
        return -1;
    if (SDL_MUSTLOCK(lpDstSurface) && SDL_LockSurface(lpDstSurface) < 0) return -1;
    const INT iResult = QEL_RNGDecodeFrame(static_cast<UINT>(iNumRNG), static_cast<UINT>(iNumFrame), fpRngMKF,
                                           static_cast<LPBYTE>(lpDstSurface->pixels), lpDstSurface->pitch);
    if (SDL_MUSTLOCK(lpDstSurface)) SDL_UnlockSurface(lpDstSurface);
    return iResult < 0 ? iResult : 0;
}

void QEL_RNGPlay(INT iNumRNG, INT iStartFrame, INT iEndFrame, INT iSpeed)
{
    const INT iFrameTime = iSpeed == 0 ? 50 : (iSpeed < 0 ? 0 : 800 / iSpeed);
    FILE* fp = UTIL_OpenRequiredFile("rng.mkf");
    // 64-bit, so an end frame of INT_MAX cannot wrap the counter.
    for (int64_t f = iStartFrame; f <= iEndFrame; f++)
    {
        const Uint32 dwDeadline = SDL_GetTicks() + static_cast<Uint32>(iFrameTime);
        if (QEL_RNGBlitToSurface(iNumRNG, static_cast<INT>(f), gpScreen, fp) < 0) break;
        VIDEO_UpdateScreen(nullptr);
        if (gpGlobals != nullptr && gpGlobals->fNeedToFadeIn)
        {
            QEL_FadeIn(gpGlobals->wNumPalette, gpGlobals->fNightPalette, 1);
            gpGlobals->fNeedToFadeIn = FALSE;
        }
        // Keys are taken but never end the movie; a late frame still pumps input once.
        const Sint32 iLeft = static_cast<Sint32>(dwDeadline - SDL_GetTicks());
        UTIL_Delay(iLeft > 0 ? static_cast<unsigned>(iLeft) : 0);
    }
    UTIL_CloseFile(fp);
}
