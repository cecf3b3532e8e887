// Keyboard, joystick and window events: one SDL event filter turns them into g_InputState.
#pragma once

#include "common.h"
#include "data/qelcommon.h"

typedef enum tagQELKEY
{
    kKeyMenu = (1 << 0),
    kKeySearch = (1 << 1),
    kKeyDown = (1 << 2),
    kKeyLeft = (1 << 3),
    kKeyUp = (1 << 4),
    kKeyRight = (1 << 5),
    kKeyPgUp = (1 << 6),
    kKeyPgDn = (1 << 7),
    kKeyRepeat = (1 << 8),
    kKeyAuto = (1 << 9),
    kKeyDefend = (1 << 10),
    kKeyUseItem = (1 << 11),
    kKeyThrowItem = (1 << 12),
    kKeyFlee = (1 << 13),
    kKeyStatus = (1 << 14),
    kKeyForce = (1 << 15),
} QELKEY;

typedef struct tagQELINPUTSTATE
{
    QELDIRECTION dir;     // where the party walks now; kDirUnknown stands still
    QELDIRECTION prevdir; // the direction held before dir, resumed when dir's key is released
    DWORD dwKeyPress;     // pending QELKEY bits, until QEL_ClearKeyState
} QELINPUTSTATE, *LPQELINPUTSTATE;

extern QELINPUTSTATE g_InputState;
extern BOOL g_fUseJoystick;
extern SDL_Joystick* g_pJoy;
// Counts the times the event queue was pumped (every wait pumps it); a loop that runs long
// without it moving never waits.
extern DWORD g_dwEventPumps;

// Clears the state, installs the event filter and opens joystick 0 when one is wanted.
void QEL_InitInput();
void QEL_ShutdownInput();

// Runs the filter on every pending event.
void QEL_ProcessEvent();
// Forgets the pending keys; held directions stay.
void QEL_ClearKeyState();

// The wait of one frame of a loop that runs a frame every dwMs: while the fast-forward key is
// held, dwMs divided by the settings' factor, else dwMs. Only the waits shrink; the frames
// and their order stay.
DWORD QEL_FrameTime(DWORD dwMs);

// Handles one event; always 0, so the SDL queue never keeps an event.
int SDLCALL QEL_EventFilter(const SDL_Event* lpEvent);
