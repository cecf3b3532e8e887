// The audio device, the two sound-effect channels and CD audio.
#pragma once

#include "common.h"

// Player switches flipped by the system menu: no effects, no music.
extern BOOL g_fNoSound;
extern BOOL g_fNoMusic;

// 0 opened; -1 already open; -2 "sounds.mkf" missing; -3 the device cannot be opened.
INT SOUND_OpenAudio();
// Safe to call when the device was never opened.
void SOUND_CloseAudio();
// Starts sound iSoundNum on channel 0 or 1, cutting off the one there; a negative number only
// stops the channel.
void SOUND_PlayChannel(INT iSoundNum, INT iChannel);
// Stops CD audio; for iNumTrack other than -1 stops the RIX music and plays that 1-based track.
// TRUE only if the track started.
BOOL SOUND_PlayCDA(INT iNumTrack);
// The audio callback: music first, then the effect channels mixed on top.
void SOUND_FillAudio(LPVOID udata, LPBYTE stream, INT len);
// Decodes a WAVE image of len bytes; *lppBuffer gets SDL-allocated samples (SDL_FreeWAV) and
// lpSpec their format and length. Null when the bytes do not decode.
SDL_AudioSpec* SOUND_LoadVOCFromBuffer(LPCBYTE lpVOC, SDL_AudioSpec* lpSpec, LPBYTE* lppBuffer, int len);
