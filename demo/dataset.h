// The demo data set while it is being built: archive chunks and loose files by name.
#pragma once

#include "tools/kit/kitfile.h"
#include "tools/kit/project.h"

#include <map>
#include <string>
#include <vector>

struct DEMODATASET : KITDATASET
{
    std::string strSourceDir; // the demo/ folder of the repository
};

// Sets chunk n of an archive, growing it with empty chunks as needed.
void DEMO_SetChunk(DEMODATASET& ds, const std::string& archive, size_t n, KITBYTES body);

// Makes an archive hold at least n chunks (the engine reads some chunks by fixed numbers).
void DEMO_ReserveChunks(DEMODATASET& ds, const std::string& archive, size_t n);

// The three contributors, each filling its own archives and files.
void DEMO_AddArt(DEMODATASET& ds);   // pictures, palettes, maps and tiles (demo/art)
void DEMO_AddAudio(DEMODATASET& ds); // songs, MIDI fallbacks and sound effects (demo/audio)
void DEMO_AddStory(DEMODATASET& ds); // tables, scripts, words, messages and movies (demo/story)
