// Test access to the script engine's limits; not used by the game.
#pragma once

#include "common.h"

// The instructions a trigger script may run between two waits before it counts as an endless
// loop; 0 restores the engine's own bound.
void SCRIPT_SetStepLimitForTest(DWORD nSteps);
