// Game-flow driver: the real engine against a virtual clock and scripted input.
//
// Linking tests/gameflow.cpp into a test executable replaces, for that whole executable, three
// SDL entry points (C linkage; the executable's definitions take precedence over the shared
// library's for every call the engine makes):
//   SDL_GetTicks   reads the virtual clock;
//   SDL_Delay(ms)  returns at once with the virtual clock moved on by ms, so every wait of the
//                  engine (UTIL_Delay, frame deadlines) costs no real time and always the same
//                  virtual time; only SDL_Delay moves the clock;
//   SDL_PollEvent  first hands every scripted event that is due (its time <= the clock) to the
//                  event filter the engine installed, exactly as SDL does with device events
//                  while pumping (an event the filter accepts is queued), then polls SDL's own
//                  queue. The engine's input code therefore sees scripted keys on its real path.
// The product itself is unchanged; executables without this file use SDL's real clock.
//
// Playing a scenario (times are virtual milliseconds; an exploration frame is 100 ms, a
// battle frame 40 ms):
//   GAMEFLOW_Reset();                                   // clock 0, nothing scheduled
//   GAMEFLOW_Press(GAMEFLOW_Frame(3), SDLK_RETURN);     // search during frame 3's wait
//   GAMEFLOW_KeyDown(GAMEFLOW_Frame(5), SDLK_UP);       // walk north from frame 5 ...
//   GAMEFLOW_KeyUp(GAMEFLOW_Frame(9), SDLK_UP);         // ... to frame 9
//   GAMEFLOW_Checkpoint(GAMEFLOW_Frame(10), [] { EXPECT_EQ(g_InputState.dir, kDirUnknown); });
//   GAMEFLOW_Checkpoint(GAMEFLOW_Frame(20), GAMEFLOW_Stop);
//   EXPECT_EQ(GAMEFLOW_Run(QEL_GameMain, 60000), kGameFlowStopped);
// A checkpoint runs inside the first SDL_Delay that starts at or after its time, so every
// event due by then has been through the filter if the engine pumped in between (each wait
// step of UTIL_Delay and of the frame loop does). GAMEFLOW_Stop leaves the engine by an
// exception from that SDL_Delay; the engine state stays as it was, so a test shuts down
// (QEL_Shutdown) or inspects it afterwards. Paths that end the process (window closed,
// quitting the game) are tested with death tests.
// Everything here belongs to the game thread.
#pragma once

#include "common.h"

#include <functional>
#include <vector>

constexpr Uint32 GAMEFLOW_Frame(Uint32 nFrame, Uint32 dwFrameMs = 100)
{
    return nFrame * dwFrameMs;
}

// Sets the clock and forgets all scheduled events and checkpoints.
void GAMEFLOW_Reset(Uint32 dwTicks = 0);
Uint32 GAMEFLOW_Now();
// Scripted events not yet handed to the filter.
size_t GAMEFLOW_PendingEvents();

void GAMEFLOW_Event(Uint32 dwAt, const SDL_Event& event);
void GAMEFLOW_KeyDown(Uint32 dwAt, SDLKey key, SDLMod mod = KMOD_NONE);
void GAMEFLOW_KeyUp(Uint32 dwAt, SDLKey key, SDLMod mod = KMOD_NONE);
// Key down at dwAt and up dwHold ms later.
void GAMEFLOW_Press(Uint32 dwAt, SDLKey key, Uint32 dwHold = 50, SDLMod mod = KMOD_NONE);
void GAMEFLOW_Checkpoint(Uint32 dwAt, std::function<void()> fn);
// Presses the keys one after another, dwApart ms apart, the first at dwFirst.
void GAMEFLOW_PressKeys(const std::vector<SDLKey>& keys, Uint32 dwFirst, Uint32 dwApart);

// Ends the run from a checkpoint.
[[noreturn]] void GAMEFLOW_Stop();

typedef enum tagGAMEFLOWRESULT
{
    kGameFlowReturned, // the function returned by itself
    kGameFlowStopped,  // a checkpoint called GAMEFLOW_Stop
    kGameFlowTimedOut, // the clock passed the limit first (a wait nobody ends)
} GAMEFLOWRESULT;

// Runs fn until it returns, a checkpoint stops it or the clock passes dwLimit.
GAMEFLOWRESULT GAMEFLOW_Run(const std::function<void()>& fn, Uint32 dwLimit);
