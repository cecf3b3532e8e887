// The note-list model of a song shared by the RIX and MIDI writers, and its text notation.
//
// Text notation (one statement per line, '#' starts a comment):
//   title TEXT                      song title (the MIDI track name)
//   speed T                         player ticks (1/70 s) per step; every time below is in steps
//   steps N                         steps per beat (gives the MIDI tempo and beat)
//   rhythm on|off                   OPL percussion mode (channels 6-10 percussion); default off
//   length S                        song length in steps (default: the end of the longest channel)
//   inst NAME [gm P] [drum K]       an instrument; P = General MIDI program, K = MIDI percussion key
//   mod KEY=V ...                   its modulator operator  (follows the inst line)
//   car KEY=V ...                   its carrier operator
//        keys: ksl mult fb ar sl eg dr rr tl am vib ksr con wave (unnamed keys are 0)
//   ch N [INST] [v=VOL] [gate=PCT] : TOKENS
//                                   notes of channel N (lines of one channel join up); the first
//                                   line names the instrument, gate is the sounding part of each
//                                   note in percent (100 = legato)
// Tokens: a note C4 .. B8 with '#' or 'b' (A4 = 440 Hz), optionally ":D" for D steps (a duration
// stays in force until the next one); "r" or "r:D" a rest; "vNNN" the volume of the next notes
// (0-127; the player sets the carrier's attenuation to 63 - (63 - tl) * v / 127, so 8 steps are
// about 3 dB); "gNN" the gate of the next notes; "|" a bar line (ignored); "[ ... ]N" repeats its
// contents N times (a repeat may span the lines of its channel).
#pragma once

#include "common.h"

#include <array>
#include <string>
#include <vector>

inline constexpr int kKitTicksPerSecond = 70;
inline constexpr int kKitOperatorParams = 13;

// Operator parameter indices, in the order the RIX instrument stores them.
enum KITOPPARAM
{
    kOpKeyScaleLevel,
    kOpMultiplier,
    kOpFeedback,
    kOpAttack,
    kOpSustainLevel,
    kOpSustaining,
    kOpDecay,
    kOpRelease,
    kOpLevel,
    kOpTremolo,
    kOpVibrato,
    kOpKeyScaleRate,
    kOpConnection,
};

// Highest value of each operator parameter (the width of its register field).
inline constexpr std::array<WORD, kKitOperatorParams> kKitParamMax = {3,  15, 7, 15, 15, 1, 15,
                                                                      15, 63, 1, 1,  1,  1};

typedef struct tagKITINSTRUMENT
{
    std::string strName;
    std::array<WORD, kKitOperatorParams> rgwModulator{};
    std::array<WORD, kKitOperatorParams> rgwCarrier{};
    WORD wModulatorWave = 0;
    WORD wCarrierWave = 0;
    int iProgram = 0;  // General MIDI program of the MIDI version (0-127)
    int iDrumKey = -1; // >= 0: the MIDI version plays the channel as this percussion key
    bool operator==(const tagKITINSTRUMENT&) const = default;
} KITINSTRUMENT;

typedef struct tagKITNOTE
{
    DWORD dwStart;  // player ticks from the start of the song
    DWORD dwLength; // sounding ticks, at least 1
    BYTE bPitch;    // MIDI note number, 12 (lowest C) to 107
    BYTE bVolume;   // 0-127
    bool operator==(const tagKITNOTE&) const = default;
} KITNOTE;

typedef struct tagKITCHANNEL
{
    int iInstrument = 0;        // index into KITSONG::instruments
    std::vector<KITNOTE> notes; // in time order, not overlapping
    bool operator==(const tagKITCHANNEL&) const = default;
} KITCHANNEL;

typedef struct tagKITSONG
{
    std::string strTitle;
    int nTicksPerBeat = 35; // for the MIDI tempo only
    bool fRhythm = false;
    std::vector<KITINSTRUMENT> instruments;
    std::vector<KITCHANNEL> channels; // channel n = element n
    DWORD dwLength = 0;               // end of the song in ticks
} KITSONG;

inline constexpr int kKitMinPitch = 12;
inline constexpr int kKitMaxPitch = 107;

// Checks what every writer relies on: channel count, instrument indices, parameter ranges,
// pitches, volumes, ordered non-overlapping notes inside the song length.
bool KIT_CheckSong(const KITSONG& song, std::string* error);

// Parses instrument definitions only (a shared instrument library).
bool KIT_ParseInstruments(const std::string& text, std::vector<KITINSTRUMENT>* instruments,
                          std::string* error);

// Parses a song; `library` instruments may be used by name besides the song's own. The result
// keeps only the instruments its channels use. Errors name the line: "line 12: ...".
bool KIT_ParseSong(const std::string& text, const std::vector<KITINSTRUMENT>& library, KITSONG* song,
                   std::string* error);

// A song of the given length with one instrument and no notes.
KITSONG KIT_SilentSong(DWORD dwTicks);
