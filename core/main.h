// Program entry, command line and the one orderly shutdown.
#pragma once

#include "common.h"

struct QELOPTIONS
{
    WORD wScreenWidth;
    WORD wScreenHeight;
    BOOL fFullScreen;
    BOOL fUseJoystick;
};

// Parses the "w:h:fj" options getopt-style, printing the usual diagnostics to standard error,
// and applies the default window size.
QELOPTIONS QEL_ParseOptions(int argc, char* argv[]);

extern "C" int SDL_main(int argc, char* argv[]);

void QEL_Shutdown();
