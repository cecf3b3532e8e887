// Names of keyboard keys as players and scenario files write them: letters and digits as
// themselves, "return", "escape", "space", "up", "kp0", "lalt", "f1" and so on (lower case).
#pragma once

#include "common.h"

// SDLK_UNKNOWN when there is no key of that name (the name is matched without regard to case).
SDLKey QEL_KeyByName(const char* lpszName);
