// Test-only access to the state of the menus; not used by the program.
#pragma once

#include "common.h"

// Menus reading keys right now (QEL_ReadMenu; a menu opened from another counts both).
INT QEL_MenusReadingForTest();
