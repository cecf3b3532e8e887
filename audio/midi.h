// MIDI fallback music: "./musics/NNN.mid" through SDL_mixer, one song at a time.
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
// Restarts a looping song that has ended; run whenever the game waits or reads input.
void MIDI_CheckLoop();
// Frees the song and closes the mixer if this layer opened it.
void MIDI_Shutdown();
