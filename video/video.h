// The 320x200 8-bit working screen, its backup, and presenting it in the window.
#pragma once

#include "common.h"
#include "core/settings.h"

extern SDL_Surface* gpScreen;     // everything is drawn here: 320x200, 8 bits
extern SDL_Surface* gpScreenBak;  // a saved picture, same shape and palette
extern SDL_Surface* gpScreenReal; // the window surface

// Smooth-zoom build only: 1 zooms smoothed, 0 nearest neighbour.
extern int RotoMode;

// 0 on success, -1 when no video mode could be set, -2 when a surface could not be made.
INT VIDEO_Init(WORD wScreenWidth, WORD wScreenHeight, BOOL fFullScreen);
void VIDEO_Shutdown();

// Presents one rectangle of gpScreen (clipped to the screen), or the whole screen for null;
// whole-screen updates show and count down a pending shake.
void VIDEO_UpdateScreen(const SDL_Rect* lpRect);

// Sets the palette of both 320x200 surfaces and presents an unshaken frame.
void VIDEO_SetPalette(const SDL_Color rgPalette[256]);
// The live colours of gpScreen's palette; copy them before changing them.
SDL_Color* VIDEO_GetPalette();

void VIDEO_Resize(INT w, INT h);
void VIDEO_ToggleFullscreen();
// Flips RotoMode and presents the whole screen; does nothing in the plain-stretch builds.
void VIDEO_ToggleRotoMode();
// The presentation mode (the settings' scale at start-up): placing the picture again and
// presenting the whole screen. Cycling goes through the modes in their order and back.
void VIDEO_SetScaleMode(SCALEMODE mode);
void VIDEO_CycleScaleMode();
SCALEMODE VIDEO_GetScaleMode();
// Writes the window picture to the first free "./scrnNNNN.bmp"; nothing when all are taken.
void VIDEO_SaveScreenshot();

void VIDEO_BackupScreen();
void VIDEO_RestoreScreen();
void VIDEO_ShakeScreen(WORD wShakeTime, WORD wShakeLevel);

// Screen transitions from gpScreenBak to gpScreen; each step waits wSpeed * 10 + 10 ms.
void VIDEO_SwitchScreen(WORD wSpeed);
void VIDEO_FadeScreen(WORD wSpeed);

// One pixel of VIDEO_FadeScreen: the new ramp, the brightness moved one step (from cycle 1 on).
constexpr BYTE VIDEO_RampFadePixel(BYTE bNew, BYTE bOld, int iCycle)
{
    if (iCycle == 0) return static_cast<BYTE>((bNew & 0xF0) | (bOld & 0x0F));
    int b = bOld & 0x0F;
    const int target = bNew & 0x0F;
    if (target > b)
        b = (b + 1) & 0x0F;
    else if (target < b)
        b = (b - 1) & 0x0F;
    return static_cast<BYTE>((bNew & 0xF0) | b);
}
