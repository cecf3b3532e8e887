// RIX OPL songs: writer from the note-list model and reader/lister.
//
// Layout written: a 16-byte header (0x55AA, rhythm flag, instrument block at 16, event block
// after the instruments), 64-byte instruments, then 2-byte event pairs (parameter, command)
// ending in the end event. Bytes the player never reads carry what the MIDI conversion needs:
// header bytes 4-5 the ticks per beat, instrument bytes 56/57 the General MIDI program and
// percussion key plus one (0 = not given).
#pragma once

#include "tools/kit/kitfile.h"
#include "tools/kit/song.h"

#include <string>
#include <vector>

inline constexpr WORD kRixSignature = 0x55AA;
inline constexpr int kRixUnitsPerTick = 14; // delay units the player subtracts per update
inline constexpr int kRixInstrumentSize = 64;
inline constexpr int kRixHeaderSize = 16;

// Builds one song; false (with the reason) when the song fails KIT_CheckSong.
bool KIT_BuildRix(const KITSONG& song, KITBYTES* out, std::string* error);

enum KITRIXKIND
{
    kRixInstrument, // 0x9n: instrument bParam on channel n
    kRixBend,       // 0xAn: pitch bend bParam x 64
    kRixVolume,     // 0xBn: volume bParam
    kRixNote,       // 0xCn: release, then start note bParam when not 0
    kRixEnd,        // 0x80
};

typedef struct tagKITRIXEVENT
{
    DWORD dwTick; // the player tick on which the event is read
    KITRIXKIND kind;
    BYTE bChannel;
    BYTE bParam;
} KITRIXEVENT;

typedef struct tagKITRIXINFO
{
    bool fRhythm = false;
    WORD wInstrumentOffset = 0;
    WORD wEventOffset = 0;
    int nTicksPerBeat = 0;                  // 0 when the song does not say
    std::vector<KITINSTRUMENT> instruments; // every complete instrument of the block
    std::vector<KITRIXEVENT> events;        // without the delays
    bool fEnded = false;                    // false: the data ran out before an end event
    DWORD dwLength = 0;                     // tick of the end (event or end of data)
} KITRIXINFO;

// Reads one song (a chunk of "mus.mkf" or a .rix file); every offset is checked against `size`.
bool KIT_ReadRix(const BYTE* data, size_t size, KITRIXINFO* info, std::string* error);

// Turns the events back into notes. Notes of channels beyond the model or instruments beyond
// the block are dropped; `warnings` (may be null) counts what was dropped.
KITSONG KIT_RixToSong(const KITRIXINFO& info, int* warnings);

// "t=123 ch2 note 60" style text for listings.
std::string KIT_RixEventText(const KITRIXEVENT& ev);
