// Music: RIX songs of "mus.mkf" through the OPL2 emulator, with fades; MIDI files as fallback.
#pragma once

#include "common.h"

// 0 ready; -2 the file could not be loaded (music then goes to MIDI).
INT RIX_Init(LPCSTR szFileName);
// Destroys the RIX player and releases the MIDI song.
void RIX_Shutdown();
// Requests song iNumRIX (0 or below: silence), switching over flFadeTime seconds (half out, half in).
void RIX_Play(INT iNumRIX, BOOL fLoop, float flFadeTime);
// Called by the audio callback: writes the music over len bytes of 16-bit mono samples.
void RIX_FillBuffer(LPBYTE stream, INT len);
