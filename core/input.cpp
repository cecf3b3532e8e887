#include "core/input.h"

BOOL g_fUseJoystick = TRUE;
