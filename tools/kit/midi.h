// Standard MIDI files: writer from the note-list model and a structural reader/dumper.
#pragma once

#include "tools/kit/kitfile.h"
#include "tools/kit/song.h"

#include <string>
#include <vector>

// Writes format 1 (a tempo track, then one track per song channel) or format 0 (one track).
// One MIDI tick is one player tick: division = the song's ticks per beat, tempo to match.
// Channels map to MIDI channels 0-8 (10 and up skip the percussion channel); a channel whose
// instrument has a drum key plays on the percussion channel with that key.
bool KIT_BuildMidi(const KITSONG& song, int iFormat, KITBYTES* out, std::string* error);

typedef struct tagKITMIDITRACK
{
    size_t nEvents = 0;  // channel and meta events
    size_t nNoteOns = 0; // note-on events with a non-zero velocity
    DWORD dwEndTick = 0; // tick of the end-of-track event
    std::string strName; // the first track-name event, if any
} KITMIDITRACK;

typedef struct tagKITMIDIINFO
{
    int iFormat = 0;
    int nDivision = 0;
    DWORD dwTempo = 500000; // first tempo event (microseconds per beat)
    std::vector<KITMIDITRACK> tracks;
} KITMIDIINFO;

// Checks the chunk structure and every event of every track (lengths, running status, variable
// numbers, the closing end-of-track event); false with the first problem found.
bool KIT_ReadMidi(const BYTE* data, size_t size, KITMIDIINFO* info, std::string* error);
