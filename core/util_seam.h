// Test-only access to private state of the utilities; not used by the program.
#pragma once

#include "common.h"

void UTIL_SetRandomSeedForTest(INT seed);
INT UTIL_GetRandomSeedForTest();
