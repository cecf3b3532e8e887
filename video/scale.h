// The presentation modes beside the build's own scaling: where the 320x200 picture lands in the
// window, and the exact nearest-neighbour scaler that brings a true-colour picture into its place.
#pragma once

#include "common.h"
#include "core/settings.h"

// The window rectangle the whole picture fills in this mode for a window of w x h: the whole
// window (specified, epx, xbr), the largest whole multiple (integer; the whole window when it is
// smaller than one picture) or the largest 4:3 rectangle (aspect43), centred.
SDL_Rect VIDEO_PictureRect(SCALEMODE mode, int w, int h);

// Writes the window pixels inside clip of picture lpPixels (w x h three-byte pixels, pitch bytes a
// row) stretched over rcPicture: window pixel (x, y) shows picture pixel ((x - rcPicture.x) * w /
// rcPicture.w, (y - rcPicture.y) * h / rcPicture.h). The window has the picture's byte layout at
// three or four bytes a pixel; other windows are left alone.
void VIDEO_ScaleNearest(const Uint8* lpPixels, int pitch, int w, int h, const SDL_Rect& rcPicture,
                        const SDL_Rect& clip, SDL_Surface* lpWindow);
