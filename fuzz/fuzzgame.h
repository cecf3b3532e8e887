// What the fuzz targets that play the game share: the engine started once on a data set and
// run on the game-flow driver's virtual clock (link tests/gameflow.cpp), its fatal messages as
// the expected end of one input, and the same start for every input so that runs repeat.
#pragma once

#include "common.h"

#include <functional>

// Starts the engine with a new game on the data set in lpszDir, once per process; the mixer's
// thread stays paused.
void FUZZGAME_Start(const char* lpszDir);

// Runs fn from a fixed state (random numbers, keys, the clock at 1000) until it returns, a
// fatal message ends it or the virtual clock passes 1000 + dwLimit ms. Return is pressed every
// dwKeyEvery ms (0: never) for dialogs and menus; fnKeys schedules further events.
void FUZZGAME_Run(const std::function<void()>& fn, Uint32 dwLimit, Uint32 dwKeyEvery = 300,
                  const std::function<void()>& fnKeys = nullptr);
