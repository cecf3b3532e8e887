// The exploration loop: one frame every 100 ms, and the player's actions within a frame.
#pragma once

#include "common.h"

// Opens the game from the opening menu and runs the exploration loop; never returns.
[[noreturn]] void QEL_GameMain();
// One exploration frame: world, walking, drawing, and one pending key's action.
void QEL_StartFrame();
