// A clock of the program's own for running engine loops at full speed: while it is on,
// SDL_GetTicks reads it and SDL_Delay moves it on at once, so every wait of the engine costs no
// real time and always the same virtual time. Off (the default) both are SDL's own.
#pragma once

#include "common.h"

void KIT_UseVirtualClock(bool fOn);
