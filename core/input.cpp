#include "core/input.h"

#include "audio/midi.h"
#include "core/main.h"
#include "core/settings.h"
#include "data/global.h"
#include "video/video.h"

#include <algorithm>

QELINPUTSTATE g_InputState = {kDirUnknown, kDirUnknown, 0};
BOOL g_fUseJoystick = TRUE;
DWORD g_dwEventPumps = 0;
SDL_Joystick* g_pJoy = nullptr;

// The key bit of each action, by QELACTION (the walking direction: QEL_DirectionOf).
static constexpr DWORD g_rgActionKey[kActCount] = {
    0,        kKeyMenu,   kKeySearch, kKeyUp,   kKeyDown,   kKeyLeft,    kKeyRight,
    kKeyPgUp, kKeyPgDn,   kKeyRepeat, kKeyAuto, kKeyDefend, kKeyUseItem, kKeyThrowItem,
    kKeyFlee, kKeyStatus, kKeyForce,  0,        0,          0,           0,
};

static constexpr QELDIRECTION QEL_DirectionOf(int iAction)
{
    switch (iAction)
    {
        case kActUp:
            return kDirNorth;
        case kActDown:
            return kDirSouth;
        case kActLeft:
            return kDirWest;
        case kActRight:
            return kDirEast;
        default:
            return kDirUnknown;
    }
}

static constexpr DWORD g_rgDirBit[] = {kKeyDown, kKeyLeft, kKeyUp, kKeyRight}; // by QELDIRECTION

// Whether the fast-forward key or button is held now.
static BOOL g_fFastForward = FALSE;

static constexpr Sint16 kStickThreshold = 20000;

// Axis 0 carries west and east, axis 1 north and south.
static bool QEL_OnAxis(QELDIRECTION dir, int iAxis)
{
    if (iAxis == 0) return dir == kDirWest || dir == kDirEast;
    return dir == kDirNorth || dir == kDirSouth;
}

[[noreturn]] static void QEL_Quit()
{
    QEL_Shutdown();
    exit(0);
}

static int QEL_KeyAction(SDLKey key)
{
    return key >= 0 && key < SDLK_LAST ? g_Settings.rgKeyAction[key] : static_cast<int>(kActNone);
}

static int QEL_ButtonAction(int iButton)
{
    if (iButton < kMaxJoyButtons) return g_Settings.rgButtonAction[iButton];
    return iButton & 1 ? kActSearch : kActMenu;
}

// A key or button bound to iAction went down.
static void QEL_ActionDown(int iAction)
{
    const QELDIRECTION dir = QEL_DirectionOf(iAction);
    if (dir != kDirUnknown)
    {
        const BOOL fInBattle = gpGlobals != nullptr && gpGlobals->fInBattle;
        g_InputState.prevdir = fInBattle ? kDirUnknown : g_InputState.dir;
        g_InputState.dir = dir;
        g_InputState.dwKeyPress |= g_rgDirBit[dir];
        return;
    }
    switch (iAction)
    {
        case kActScreenshot:
            VIDEO_SaveScreenshot();
            return;
        case kActZoomFilter:
            VIDEO_ToggleRotoMode();
            return;
        case kActScaleMode:
            VIDEO_CycleScaleMode();
            return;
        case kActFastForward:
            g_fFastForward = TRUE;
            return;
        default:
            g_InputState.dwKeyPress |= g_rgActionKey[iAction];
    }
}

// Releases matter only for the directions and fast-forward.
static void QEL_ActionUp(int iAction)
{
    if (iAction == kActFastForward) g_fFastForward = FALSE;
    const QELDIRECTION dir = QEL_DirectionOf(iAction);
    if (dir == kDirUnknown) return;
    if (g_InputState.dir == dir) g_InputState.dir = g_InputState.prevdir;
    g_InputState.prevdir = kDirUnknown;
}

static void QEL_KeyDown(const SDL_keysym& keysym)
{
    if (keysym.mod & KMOD_ALT)
    {
        if (keysym.sym == SDLK_RETURN)
        {
            VIDEO_ToggleFullscreen();
            return;
        }
        if (keysym.sym == SDLK_F4) QEL_Quit();
    }
    QEL_ActionDown(QEL_KeyAction(keysym.sym));
}

// iStick is the joystick's axis number; what it steers comes from the settings.
static void QEL_JoyAxis(int iStick, Sint16 sValue)
{
    const int use =
        iStick >= 0 && iStick < kMaxJoyAxes ? g_Settings.rgAxisUse[iStick] : static_cast<int>(kAxisNone);
    if (use == kAxisNone) return;
    const int iAxis = use == kAxisHorizontal || use == kAxisHorizontalInverted ? 0 : 1;
    const int value = use == kAxisHorizontalInverted || use == kAxisVerticalInverted ? -sValue : sValue;
    if (value > kStickThreshold || value < -kStickThreshold)
    {
        const QELDIRECTION dir =
            iAxis == 0 ? (value > 0 ? kDirEast : kDirWest) : (value > 0 ? kDirSouth : kDirNorth);
        // A stick reports many values while held; only a change of direction counts, so the
        // remembered direction is never the current one.
        if (g_InputState.dir != dir)
        {
            g_InputState.dwKeyPress |= g_rgDirBit[dir];
            g_InputState.prevdir = g_InputState.dir;
            g_InputState.dir = dir;
        }
        return;
    }
    // Centred. The other axis jitters around its centre all the time, so only the axis the
    // party walks along ends the walk, resuming a direction of the other axis.
    if (QEL_OnAxis(g_InputState.dir, iAxis))
    {
        g_InputState.dir = QEL_OnAxis(g_InputState.prevdir, iAxis) ? kDirUnknown : g_InputState.prevdir;
        g_InputState.prevdir = kDirUnknown;
    }
    else if (QEL_OnAxis(g_InputState.prevdir, iAxis))
    {
        g_InputState.prevdir = kDirUnknown;
    }
}

int SDLCALL QEL_EventFilter(const SDL_Event* lpEvent)
{
    switch (lpEvent->type)
    {
        case SDL_QUIT:
            QEL_Quit();
        case SDL_VIDEORESIZE:
            VIDEO_Resize(lpEvent->resize.w, lpEvent->resize.h);
            break;
        case SDL_KEYDOWN:
            QEL_KeyDown(lpEvent->key.keysym);
            break;
        case SDL_KEYUP:
            QEL_ActionUp(QEL_KeyAction(lpEvent->key.keysym.sym));
            break;
        case SDL_JOYAXISMOTION:
            QEL_JoyAxis(lpEvent->jaxis.axis, lpEvent->jaxis.value);
            break;
        case SDL_JOYBUTTONDOWN:
            QEL_ActionDown(QEL_ButtonAction(lpEvent->jbutton.button));
            break;
        case SDL_JOYBUTTONUP:
            QEL_ActionUp(QEL_ButtonAction(lpEvent->jbutton.button));
            break;
        default:
            break;
    }
    return 0;
}

void QEL_InitInput()
{
    g_InputState = {kDirUnknown, kDirUnknown, 0};
    g_fFastForward = FALSE;
    SDL_SetEventFilter(QEL_EventFilter);
    if (g_pJoy == nullptr && g_fUseJoystick && SDL_NumJoysticks() > 0)
    {
        g_pJoy = SDL_JoystickOpen(0);
        if (g_pJoy != nullptr) SDL_JoystickEventState(SDL_ENABLE);
    }
}

void QEL_ShutdownInput()
{
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) || !SDL_JoystickOpened(0)) return;
    assert(g_pJoy != nullptr);
    SDL_JoystickClose(g_pJoy);
    g_pJoy = nullptr;
}

void QEL_ProcessEvent()
{
    g_dwEventPumps++;
    MIDI_CheckLoop();
    // Drained with a real event record, like UTIL_Delay: an event that ever got past the
    // filter is taken off the queue instead of being reported as pending forever.
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
    }
}

void QEL_ClearKeyState()
{
    g_InputState.dwKeyPress = 0;
}

DWORD QEL_FrameTime(DWORD dwMs)
{
    if (!g_fFastForward || g_Settings.wFastForward <= 1) return dwMs;
    return std::max<DWORD>(dwMs / g_Settings.wFastForward, 1);
}
