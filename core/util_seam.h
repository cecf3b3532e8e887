// Test-only access to private state of the utilities; not used by the program.
#pragma once

#include "common.h"

void UTIL_SetRandomSeedForTest(INT seed);
INT UTIL_GetRandomSeedForTest();

// A hook TerminateOnError calls with its message before it shuts down; a hook that does not
// return (it throws) keeps the program running, as the script fuzz target needs. Null removes it.
void UTIL_SetFatalHookForTest(void (*lpfnHook)(const char* lpszMessage));
