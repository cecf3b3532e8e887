// Test and benchmark access to the presentation path; not used by the program.
#pragma once

#include "common.h"

// Smooth-zoom build: TRUE makes every update zoom the whole picture into a new surface with
// zoomSurface, the plain form the fast path must match pixel for pixel. No effect elsewhere.
void VIDEO_SetDirectZoomForTest(BOOL fDirect);

WORD VIDEO_GetShakeTimeForTest();
// The flags the current window mode was set with.
Uint32 VIDEO_GetModeFlagsForTest();
