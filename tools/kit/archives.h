// The archives of a data set, said once: which the engine needs, which hold YJ_2-compressed
// chunks and what kind of picture their chunks are. The checker, the picture commands and the
// tests read this table.
#pragma once

#include <string>

enum KITCHUNKKIND
{
    kChunkMixed,   // tables, sounds, songs, palettes, movies: no one picture kind
    kChunkFBP,     // 320 x 200 full-screen pictures
    kChunkRLE,     // single RLE bitmaps
    kChunkSprites, // sprite sets
    kChunkMap,     // map tile tables
};

struct KITARCHIVEINFO
{
    const char* lpszName;
    bool fRequired; // the engine stops without it
    bool fYJ2;      // every chunk is one YJ_2 block
    KITCHUNKKIND kind;
};

// The fifteen archives, in the order the engine first needs them.
constexpr KITARCHIVEINFO g_rgKitArchives[] = {
    {"pat.mkf", true, false, kChunkMixed},   {"fbp.mkf", true, true, kChunkFBP},
    {"mgo.mkf", true, true, kChunkSprites},  {"ball.mkf", true, false, kChunkRLE},
    {"data.mkf", true, false, kChunkMixed},  {"f.mkf", true, true, kChunkSprites},
    {"fire.mkf", true, true, kChunkSprites}, {"rgm.mkf", true, false, kChunkRLE},
    {"sss.mkf", true, false, kChunkMixed},   {"sounds.mkf", false, false, kChunkMixed},
    {"mus.mkf", false, false, kChunkMixed},  {"rng.mkf", true, false, kChunkMixed},
    {"map.mkf", true, true, kChunkMap},      {"gop.mkf", true, false, kChunkSprites},
    {"abc.mkf", true, true, kChunkSprites},
};

// The sprite sets of "data.mkf": the interface pieces, the battle effects and the dialog icons.
constexpr unsigned KIT_DATA_SPRITE_CHUNKS[] = {9, 10, 12};

// The archive a file name stands for (any letter case, any folder), or null.
const KITARCHIVEINFO* KIT_FindArchive(const std::string& path);

// The palette the engine shows a picture chunk with where a fixed number says so (title,
// trademark and ending pictures, sprites and movies); 0, the usual scene palette, otherwise.
int KIT_ShownPalette(const std::string& archive, int chunk);
