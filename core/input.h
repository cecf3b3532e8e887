// Keyboard and joystick input.
#pragma once

#include "common.h"

extern BOOL g_fUseJoystick;
