// Test-only access to the audio modules' private state; not used by the program.
#pragma once

#include "audio/midi.h"

// Replaces SDL_GetTicks for the music's fade clock; null restores it.
void RIX_SetClockForTest(DWORD (*pfnTicks)());
INT RIX_GetCurrentMusicForTest(); // -2 when there is no RIX player
// The song sounding, or the one a pending switch leads to (0 silence, -2 no RIX player): the
// request as made, whether or not the audio callback has run since.
INT RIX_GetRequestedMusicForTest();
BOOL RIX_IsReadyForTest();

// Bytes still to mix on a channel, -1 when it holds no buffer.
INT SOUND_GetChannelLengthForTest(INT iChannel);
// The obtained device format (valid after SOUND_OpenAudio).
SDL_AudioSpec SOUND_GetSpecForTest();

typedef struct tagMIDIDRIVER
{
    NativeMidiSong* (*pfnLoad)(const char* filename);
    void (*pfnStart)(NativeMidiSong* song);
    int (*pfnActive)();
    void (*pfnFree)(NativeMidiSong* song);
} MIDIDRIVER;

// Routes the four native MIDI calls through a fake; null restores the synthesiser.
void MIDI_SetDriverForTest(const MIDIDRIVER* lpDriver);
