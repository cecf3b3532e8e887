/*
 * Reads palettes from "pat.mkf" and animates the screen by replacing its 256 colours step by step,
 * leaving the pixels alone except in the red tint. QEL_GetPalette returns a shared static array,
 * so the fades copy it to local arrays before working on it. The black fades take their level from
 * the clock, while the colour and red fades run a fixed number of steps. All of them block until
 * done.
 */
#include "video/palette.h"

#include "core/util.h"
#include "data/global.h"
#include "data/qelcommon.h"
#include "video/video.h"

#include <algorithm>

SDL_Color* QEL_GetPalette(INT iPaletteNum, BOOL fNight)
{
    static SDL_Color palette[256];
    BYTE buf[1536];
    FILE* fp = UTIL_OpenRequiredFile("pat.mkf");
    const INT n = QEL_MKFReadChunk(buf, sizeof(buf), static_cast<DWORD>(iPaletteNum), fp);
    UTIL_CloseFile(fp);
    // A chunk too short for 256 colours counts as missing rather than reading stale bytes.
    if (n < 0 || !QEL_PaletteFromChunk(buf, n, fNight, palette)) return nullptr;
    return palette;
}

void QEL_SetPalette(INT iPaletteNum, BOOL fNight)
{
    const SDL_Color* p = QEL_GetPalette(iPaletteNum, fNight);
    // A palette that cannot be read leaves the current one on the screen.
    if (p != nullptr) VIDEO_SetPalette(p);
}

INT QEL_FadeLevel(Uint32 dwEnd, Uint32 dwNow, INT iDelay)
{
    // The signed difference stays correct when the tick counter wraps. With iDelay 2, 1200 ms left
    // gives level 60. Division truncates towards zero, so the level stays 0 until 10 * iDelay ms
    // past the end and only then turns negative. iDelay must not be 0.
    return (static_cast<Sint32>(dwEnd - dwNow) / iDelay) / 10;
}

void QEL_ScalePalette(const SDL_Color rgSource[256], INT iLevel, SDL_Color rgResult[256])
{
    for (int i = 0; i < 256; i++)
    {
        // Level 64 would be full brightness; the fades use at most 60, where 252 becomes 236.
        rgResult[i].r = static_cast<Uint8>((rgSource[i].r * iLevel) >> 6);
        rgResult[i].g = static_cast<Uint8>((rgSource[i].g * iLevel) >> 6);
        rgResult[i].b = static_cast<Uint8>((rgSource[i].b * iLevel) >> 6);
        rgResult[i].unused = rgSource[i].unused;
    }
}

void QEL_MixPalette(const SDL_Color rgSource[256], const SDL_Color rgTarget[256], INT i,
                    SDL_Color rgResult[256])
{
    for (int k = 0; k < 256; k++)
    {
        // i runs from 0 (all source) to 31 (all target): 100 towards 38 at i = 10 gives (2100 +
        // 380) / 31 = 80.
        rgResult[k].r = static_cast<Uint8>((rgSource[k].r * (31 - i) + rgTarget[k].r * i) / 31);
        rgResult[k].g = static_cast<Uint8>((rgSource[k].g * (31 - i) + rgTarget[k].g * i) / 31);
        rgResult[k].b = static_cast<Uint8>((rgSource[k].b * (31 - i) + rgTarget[k].b * i) / 31);
        rgResult[k].unused = rgTarget[k].unused;
    }
}

static Uint8 QEL_Toward(Uint8 v, Uint8 goal, int iStep)
{
    // The step is cut to the remaining distance, so the value neither overshoots the goal nor
    // wraps around in the byte.
    if (v > goal) return static_cast<Uint8>(v - std::min(iStep, v - goal));
    if (v < goal) return static_cast<Uint8>(v + std::min(iStep, goal - v));
    return v;
}

void QEL_StepPaletteToward(SDL_Color rgWork[256], const SDL_Color rgGoal[256])
{
    // Components are multiples of 4, so steps of 4 land on the goal exactly.
    for (int i = 0; i < 256; i++)
    {
        rgWork[i].r = QEL_Toward(rgWork[i].r, rgGoal[i].r, 4);
        rgWork[i].g = QEL_Toward(rgWork[i].g, rgGoal[i].g, 4);
        rgWork[i].b = QEL_Toward(rgWork[i].b, rgGoal[i].b, 4);
    }
}

void QEL_RedTintStep(const SDL_Color rgBase[256], SDL_Color rgWork[256])
{
    for (int i = 0; i < 256; i++)
    {
        if (i == 0x4F) continue;
        // Taken from the base and not from rgWork, whose sum changes with every step and would
        // move the goal. With components up to 252 the goal is at most 189 + 64 = 253, which fits
        // a byte.
        const Uint8 goal = static_cast<Uint8>(((rgBase[i].r + rgBase[i].g + rgBase[i].b) >> 2) + 64);
        rgWork[i].r = QEL_Toward(rgWork[i].r, goal, 8);
        rgWork[i].g = QEL_Toward(rgWork[i].g, 0, 8);
        rgWork[i].b = QEL_Toward(rgWork[i].b, 0, 8);
    }
}

// The scene palette chosen in the game state, copied; false when there is none.
static bool QEL_GetScenePalette(SDL_Color rgBase[256])
{
    if (gpGlobals == nullptr) return false;
    const SDL_Color* p = QEL_GetPalette(gpGlobals->wNumPalette, gpGlobals->fNightPalette);
    if (p == nullptr) return false;
    memcpy(rgBase, p, sizeof(SDL_Color) * 256);
    return true;
}

void QEL_FadeOut(INT iDelay)
{
    // A delay below 1 would divide by zero in the level.
    if (iDelay < 1) iDelay = 1;
    const SDL_Color* cur = VIDEO_GetPalette();
    if (cur == nullptr) return;
    SDL_Color start[256], work[256];
    // Each level is scaled from this copy and not from the palette last shown, so the darkening
    // does not compound.
    memcpy(start, cur, sizeof(start));
    const Uint32 end = SDL_GetTicks() + 600u * static_cast<Uint32>(iDelay);
    for (;;)
    {
        const INT j = QEL_FadeLevel(end, SDL_GetTicks(), iDelay);
        if (j < 0) break;
        QEL_ScalePalette(start, j, work);
        VIDEO_SetPalette(work);
        UTIL_Delay(10);
    }
    // A late frame can jump from a level above 0 straight past the end, so black is set
    // explicitly.
    memset(work, 0, sizeof(work));
    VIDEO_SetPalette(work);
}

void QEL_FadeIn(INT iPaletteNum, BOOL fNight, INT iDelay)
{
    if (iDelay < 1) iDelay = 1;
    const SDL_Color* p = QEL_GetPalette(iPaletteNum, fNight);
    if (p == nullptr) return;
    SDL_Color target[256], work[256];
    memcpy(target, p, sizeof(target));
    const Uint32 end = SDL_GetTicks() + 600u * static_cast<Uint32>(iDelay);
    for (;;)
    {
        const INT j = QEL_FadeLevel(end, SDL_GetTicks(), iDelay);
        if (j < 0) break;
        // The time level falls from 60 to 0, so the brightness rises from 0 to 60.
        QEL_ScalePalette(target, 60 - j, work);
        VIDEO_SetPalette(work);
        UTIL_Delay(10);
    }
    // The loop stops at 60/64 of the brightness; this sets the exact colours.
    VIDEO_SetPalette(target);
}

void QEL_ColorFade(INT iDelay, BYTE bColor, BOOL fFrom)
{
    SDL_Color base[256], work[256], single[256];
    if (!QEL_GetScenePalette(base)) return;
    // A negative delay would turn into an endless wait.
    const unsigned int d = iDelay > 0 ? static_cast<unsigned int>(iDelay) * 10 : 10;
    // Every entry gets the same colour, so the whole picture looks uniform whatever its pixels
    // are.
    for (SDL_Color& c : single) c = base[bColor];
    const SDL_Color* goal = fFrom ? base : single;
    memcpy(work, fFrom ? single : base, sizeof(work));
    // The largest distance, 252, takes 63 steps of 4, so 64 steps always arrive. With iDelay 1 the
    // waits add up to 640 ms.
    for (int step = 0; step < 64; step++)
    {
        QEL_StepPaletteToward(work, goal);
        VIDEO_SetPalette(work);
        UTIL_Delay(d);
    }
    VIDEO_SetPalette(goal);
}

void QEL_FadeToRed()
{
    SDL_Color base[256], work[256];
    if (!QEL_GetScenePalette(base) || gpScreen == nullptr) return;
    memcpy(work, base, sizeof(work));
    const LPBYTE pixels = static_cast<LPBYTE>(gpScreen->pixels);
    const int n = gpScreen->pitch * gpScreen->h;
    // The tint skips entry 0x4F, so pixels already using it move to 0x4E and redden with the rest.
    // What is drawn in 0x4F afterwards keeps its colour; that is 79, the value of
    // QEL_MENUITEM_COLOR.
    for (int i = 0; i < n; i++)
        if (pixels[i] == 0x4F) pixels[i] = 0x4E;
    VIDEO_UpdateScreen(nullptr);
    // 32 steps of 8 cover the whole byte range, so every tinted entry reaches its goal, in about
    // 2.4 seconds. The red palette stays set on return.
    for (int step = 0; step < 32; step++)
    {
        QEL_RedTintStep(base, work);
        VIDEO_SetPalette(work);
        UTIL_Delay(75);
    }
}
