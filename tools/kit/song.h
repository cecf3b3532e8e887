// The note-list model of a song shared by the RIX and MIDI writers, and its text notation
// (described in KIT_SONG_NOTATION, which the import commands show as their help).
#pragma once

#include "common.h"

#include <array>
#include <string>
#include <vector>

// The text notation of songs and instrument libraries, as help text (lines indented by two).
extern const char* const KIT_SONG_NOTATION;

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
