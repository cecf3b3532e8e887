// The players' settings file, $XDG_CONFIG_HOME/holtra/settings.ini (~/.config/holtra/ when the
// variable is unset): how the picture is presented, fast-forward, the keys and joystick controls,
// and the OPL emulator of the music. Read once at start-up. Without the file every setting keeps
// the programs' standard behaviour.
#pragma once

#include "common.h"

#include <string>
#include <vector>

typedef enum tagSCALEMODE
{
    kScaleSpecified, // the build's own scaling, stretched to the whole window
    kScaleInteger,   // the largest whole multiple, centred on black
    kScaleAspect43,  // the build's scaling into the largest 4:3 rectangle, centred on black
    kScaleEPX,       // EPX doubling of the 8-bit picture, then stretched to the window
    kScaleXBR,       // xBR doubling of the 8-bit picture, then stretched to the window
    kScaleModes
} SCALEMODE;

typedef enum tagOPLCORE
{
    kOplEmu,   // CEmuopl, the standard one
    kOplNuked, // CNemuopl (an OPL3 core, played as OPL2)
    kOplWoody, // CWemuopl
    kOplKen,   // CKemuopl
} OPLCORE;

// What a key or a joystick button does: a key bit, a direction to walk with its key bit, or one of
// the keys that act at once.
typedef enum tagQELACTION
{
    kActNone,
    kActMenu,
    kActSearch,
    kActUp,
    kActDown,
    kActLeft,
    kActRight,
    kActPgUp,
    kActPgDn,
    kActRepeat,
    kActAuto,
    kActDefend,
    kActUseItem,
    kActThrowItem,
    kActFlee,
    kActStatus,
    kActForce,
    kActScreenshot,
    kActZoomFilter,  // the smooth zoom's filter on or off (F2)
    kActScaleMode,   // the next presentation mode
    kActFastForward, // held: frames without their full waits
    kActCount
} QELACTION;

// What a joystick axis steers; the inverted forms walk the other way.
typedef enum tagAXISUSE
{
    kAxisNone,
    kAxisHorizontal,
    kAxisVertical,
    kAxisHorizontalInverted,
    kAxisVerticalInverted,
} AXISUSE;

constexpr int kMaxJoyButtons = 32; // buttons beyond these keep the standard map
constexpr int kMaxJoyAxes = 8;
constexpr WORD kMaxFastForward = 16;

typedef struct tagSETTINGS
{
    SCALEMODE scale;
    OPLCORE opl;
    WORD wFastForward;                   // frame-rate factor while fast-forward is held
    BYTE rgKeyAction[SDLK_LAST];         // QELACTION of each key symbol
    BYTE rgButtonAction[kMaxJoyButtons]; // QELACTION of each joystick button
    BYTE rgAxisUse[kMaxJoyAxes];         // AXISUSE of each joystick axis
} SETTINGS;

extern SETTINGS g_Settings;

// The standard behaviour: the specified key and joystick maps (nothing on Tab or F3), the
// specified scaling, the standard OPL emulator.
SETTINGS QEL_DefaultSettings();

// What a settings file starts from: the standard behaviour plus the keys of the additions
// (Tab held fast-forwards, F3 changes the presentation mode).
SETTINGS QEL_FileDefaultSettings();

// Applies the lines of an INI text to *lpSettings. Unknown sections, keys and bad values are
// left out; each problem is returned as "LINE: what; ignored".
std::vector<std::string> QEL_ParseSettings(const std::string& strText, SETTINGS* lpSettings);

// $XDG_CONFIG_HOME/holtra/settings.ini, else $HOME/.config/holtra/settings.ini; empty when
// neither variable gives an absolute folder.
std::string QEL_SettingsPath();

// Reads the settings file into g_Settings: the standard behaviour when there is none, else the
// file over QEL_FileDefaultSettings. Problems go to standard error as "PATH:LINE: ..."; none of
// them stops the game.
void QEL_LoadSettings();
