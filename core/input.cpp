#include "core/input.h"

#include "audio/midi.h"
#include "core/main.h"
#include "data/global.h"
#include "video/video.h"

QELINPUTSTATE g_InputState = {kDirUnknown, kDirUnknown, 0};
BOOL g_fUseJoystick = TRUE;
DWORD g_dwEventPumps = 0;
SDL_Joystick* g_pJoy = nullptr;

struct KEYMAP
{
    SDLKey key;
    DWORD dwKey;
};

static constexpr KEYMAP g_rgKeyMap[] = {
    {SDLK_ESCAPE, kKeyMenu},  {SDLK_KP0, kKeyMenu},        {SDLK_INSERT, kKeyMenu},
    {SDLK_LALT, kKeyMenu},    {SDLK_RALT, kKeyMenu},       {SDLK_RETURN, kKeySearch},
    {SDLK_SPACE, kKeySearch}, {SDLK_KP_ENTER, kKeySearch}, {SDLK_LCTRL, kKeySearch},
    {SDLK_PAGEUP, kKeyPgUp},  {SDLK_KP9, kKeyPgUp},        {SDLK_PAGEDOWN, kKeyPgDn},
    {SDLK_KP3, kKeyPgDn},     {SDLK_r, kKeyRepeat},        {SDLK_7, kKeyRepeat},
    {SDLK_a, kKeyAuto},       {SDLK_2, kKeyAuto},          {SDLK_d, kKeyDefend},
    {SDLK_e, kKeyUseItem},    {SDLK_w, kKeyThrowItem},     {SDLK_q, kKeyFlee},
    {SDLK_s, kKeyStatus},     {SDLK_f, kKeyForce},         {SDLK_5, kKeyForce},
};

struct DIRKEY
{
    SDLKey key;
    QELDIRECTION dir;
};

static constexpr DIRKEY g_rgDirKeys[] = {
    {SDLK_UP, kDirNorth},  {SDLK_KP8, kDirNorth}, {SDLK_DOWN, kDirSouth}, {SDLK_KP2, kDirSouth},
    {SDLK_LEFT, kDirWest}, {SDLK_KP4, kDirWest},  {SDLK_RIGHT, kDirEast}, {SDLK_KP6, kDirEast},
};

static constexpr DWORD g_rgDirBit[] = {kKeyDown, kKeyLeft, kKeyUp, kKeyRight}; // by QELDIRECTION

static constexpr Sint16 kStickThreshold = 20000;

static QELDIRECTION QEL_DirectionOfKey(SDLKey key)
{
    for (const DIRKEY& d : g_rgDirKeys)
        if (d.key == key) return d.dir;
    return kDirUnknown;
}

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

    const QELDIRECTION dir = QEL_DirectionOfKey(keysym.sym);
    if (dir != kDirUnknown)
    {
        const BOOL fInBattle = gpGlobals != nullptr && gpGlobals->fInBattle;
        g_InputState.prevdir = fInBattle ? kDirUnknown : g_InputState.dir;
        g_InputState.dir = dir;
        g_InputState.dwKeyPress |= g_rgDirBit[dir];
        return;
    }

    switch (keysym.sym)
    {
        case SDLK_p:
        case SDLK_HASH:
            VIDEO_SaveScreenshot();
            return;
        case SDLK_F2:
            VIDEO_ToggleRotoMode();
            return;
        default:
            break;
    }

    for (const KEYMAP& m : g_rgKeyMap)
        if (m.key == keysym.sym) g_InputState.dwKeyPress |= m.dwKey;
}

static void QEL_KeyUp(const SDL_keysym& keysym)
{
    const QELDIRECTION dir = QEL_DirectionOfKey(keysym.sym);
    if (dir == kDirUnknown) return;
    if (g_InputState.dir == dir) g_InputState.dir = g_InputState.prevdir;
    g_InputState.prevdir = kDirUnknown;
}

static void QEL_JoyAxis(int iAxis, Sint16 value)
{
    if (iAxis != 0 && iAxis != 1) return;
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
            QEL_KeyUp(lpEvent->key.keysym);
            break;
        case SDL_JOYAXISMOTION:
            QEL_JoyAxis(lpEvent->jaxis.axis, lpEvent->jaxis.value);
            break;
        case SDL_JOYBUTTONDOWN:
            g_InputState.dwKeyPress |= (lpEvent->jbutton.button & 1) ? kKeySearch : kKeyMenu;
            break;
        default:
            break;
    }
    return 0;
}

void QEL_InitInput()
{
    g_InputState = {kDirUnknown, kDirUnknown, 0};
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
