// The pieces of the demo art, one function per archive part; DEMO_AddArt puts them together.
#pragma once

#include "demo/art/canvas.h"

#include <vector>

namespace art
{
struct ARTMAPS
{
    std::vector<KITBYTES> maps;  // "map.mkf" chunks (YJ_2)
    std::vector<KITBYTES> tiles; // "gop.mkf" chunks (raw sprite sets)
    std::vector<int> rgnTiles;   // pictures in each tile set
};
ARTMAPS DrawMaps();

// Characters: walking sets (12 frames), battle sets (11 frames), faces.
std::vector<ARTIMG> DrawWalking(int iSprite); // an "mgo.mkf" number of artnumbers.h (1-19)
std::vector<ARTIMG> DrawBattler(int iChunk);  // an "f.mkf" number (0-10)
ARTIMG DrawFace(int iFace);                   // an "rgm.mkf" number
std::vector<ARTIMG> DrawEnemy(int iEnemy);    // an "abc.mkf" number
std::vector<ARTIMG> DrawSummon();             // "f.mkf" 10
ARTIMG DrawMiniFace(int iRole);               // UI frames 48-53

// Interface and effects.
std::vector<ARTIMG> DrawUI();            // "data.mkf" 9
std::vector<ARTIMG> DrawBattleEffects(); // "data.mkf" 10
std::vector<ARTIMG> DrawDialogIcons();   // "data.mkf" 12
std::vector<ARTIMG> DrawMagic(int iEffect);
ARTIMG DrawItem(int iItem);

// Full-screen pictures and the fixed title and ending sprites.
ARTIMG DrawBackground(int iFbp);
std::vector<ARTIMG> DrawTitleSprites(int iMgo); // 71, 73, 572, 635
KITBYTES DrawEndingOverlay();                   // "mgo.mkf" 571, decompressed bytes
ARTIMG DrawMovieFrame(int iMovie, int iFrame);
} // namespace art
