// Pixel-art filters: EPX and xBR double the 8-bit picture into a true-colour one, following the
// edges of its pixels instead of blurring them.
#pragma once

#include "common.h"
#include "core/settings.h"

constexpr int kDoubledWidth = 640, kDoubledHeight = 400;
constexpr int kDoubledPitch = kDoubledWidth * 3;

// Doubles rectangle rect of the 8-bit 320x200 picture lpSrc with EPX or xBR (mode) into lpOut,
// a 640x400 picture of three-byte pixels in lpFormat's byte order (pitch kDoubledPitch). The
// filter reads the neighbours it needs outside the rectangle; the screen's edge pixels repeat.
void VIDEO_DoublePicture(SCALEMODE mode, const SDL_Surface* lpSrc, const SDL_Rect& rect,
                         const SDL_PixelFormat* lpFormat, Uint8* lpOut);
