// MIDI fallback music: "./musics/NNN.mid", one song at a time, synthesised with FluidSynth and a
// General MIDI sound font into the game's audio callback in place of the RIX music (so it mixes
// with the effects), or into a device of its own when nothing else holds the audio device.
#pragma once

#include "common.h"

extern INT iMidCurrent;
extern BOOL fMidLoop;

typedef struct _NativeMidiSong NativeMidiSong;

NativeMidiSong* native_midi_loadsong(const char* filename);
void native_midi_start(NativeMidiSong* song);
int native_midi_active();
void native_midi_freesong(NativeMidiSong* song);

void MIDI_Play(INT iNumRIX, BOOL fLoop);
// Writes the sounding song's next samples (16-bit mono at 44100 Hz) over len bytes of stream;
// leaves the stream as it is when no song sounds. Runs on the audio thread.
void MIDI_FillBuffer(LPBYTE stream, INT len);
// Restarts a looping song that has ended; run whenever the game waits or reads input.
void MIDI_CheckLoop();
// Frees the song and the synthesiser, and closes the device if this layer opened it.
void MIDI_Shutdown();
