// The demo's music and sound effects, built from demo/audio: songs/NNN-name.song (song NNN, see
// tools/kit/song.h for the notation) with the shared instruments.txt, and sounds.txt (see
// tools/kit/wave.h). Numbers without a source get a short silent song or wave.
#pragma once

#include "demo/dataset.h"

#include <string>
#include <vector>

typedef struct tagDEMOAUDIO
{
    std::vector<KITBYTES> songs;  // "mus.mkf" chunks: RIX songs, none empty
    std::vector<KITBYTES> midis;  // the same songs as MIDI files (index = song number)
    std::vector<bool> composed;   // true where a song has a source, false for the silent fillers
    std::vector<KITBYTES> sounds; // "sounds.mkf" chunks: WAVE images, none empty
} DEMOAUDIO;

// Builds every song and sound from the sources under strDemoDir (the demo/ folder); false with
// "FILE: problem" on a bad source.
bool DEMO_BuildAudio(const std::string& strDemoDir, DEMOAUDIO* audio, std::string* error);
