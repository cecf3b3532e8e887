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

// Reads the players' settings, then brings up SDL and every subsystem in the start-up order
// (SDL, video, global data, fonts, UI, text, input, resources, audio) in the current folder's
// data set. A stage that fails ends the program through TerminateOnError with its message;
// audio that cannot open is no failure.
// The program entry and the tests' engine session both start the engine through this.
void QEL_Startup(const QELOPTIONS& opt);

extern "C" int SDL_main(int argc, char* argv[]);

void QEL_Shutdown();
