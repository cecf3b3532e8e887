// The few operating-system services the engine needs beyond SDL.
#pragma once

#include "common.h"

// Shows a modal error box when a desktop can show one and returns TRUE once it is closed;
// returns FALSE at once when there is no display (or the video driver is a headless one) or no
// program could show the box, so a fatal error never waits on nobody.
BOOL PLATFORM_ShowErrorBox(LPCSTR lpszCaption, LPCSTR lpszText);

// Chooses the video driver for SDL start-up attempt 0 or 1; only Windows has a choice to make.
void PLATFORM_SelectVideoDriver(int iAttempt);
