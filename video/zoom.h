// The smooth-zoom build's window scaling: the true-colour picture zoomed exactly as zoomSurface
// zooms it, computed only where an update shows it and written straight into the window.
#pragma once

#include "common.h"

// Prepares the zoom of the 320x200 picture lpPicture to the size zoomSurface gives for an
// iWidth x iHeight rectangle of lpWindow. FALSE when the window's pixels are not laid out like the picture's
// (three bytes each, the same masks); then the caller zooms with zoomSurface itself.
BOOL VIDEO_ZoomSetup(const SDL_Surface* lpPicture, const SDL_Surface* lpWindow, int iWidth, int iHeight);
void VIDEO_ZoomFree();

// Writes the rectangle rcZoomed of the zoomed picture (clipped to it) into the window with its
// top-left corner at (x, y), the way a blit of the zoomed picture would; fSmooth as RotoMode.
void VIDEO_ZoomInto(const SDL_Surface* lpPicture, BOOL fSmooth, const SDL_Rect& rcZoomed,
                    SDL_Surface* lpWindow, int x, int y);

// TRUE gathers the source bytes without the processor's byte shuffle, as machines without it do.
void VIDEO_ZoomPlainGatherForTest(BOOL fPlain);
