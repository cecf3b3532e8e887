// Test-only access to the state of the exploration loop and its waits; not used by the program.
#pragma once

#include "common.h"

// Frames of the exploration loop started so far (those of scripts' waits and fades not
// counted): two more than before mean the player has been free to act for a frame.
DWORD QEL_FramesStartedForTest();

// A wait for the search or menu key runs (the ending's and the credits' among them).
BOOL QEL_WaitingForKeyForTest();
