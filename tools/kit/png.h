// PNG files for the toolkit (libpng), and the mapping between PNG colours and game palettes.
#pragma once

#include "tools/kit/rle.h"

#include <map>
#include <string>

// A decoded PNG: palette images keep their indices and palette (with tRNS alpha per entry);
// every other kind is expanded to 8-bit RGBA.
struct KITPNG
{
    int iWidth = 0;
    int iHeight = 0;
    bool fIndexed = false;
    KITBYTES pixels; // one index per pixel, or four RGBA bytes
    std::vector<SDL_Color> palette;
    KITBYTES paletteAlpha; // alpha of each palette entry (255 where tRNS says nothing)
    std::map<std::string, std::string> text;
};

bool KIT_ReadPNG(const std::string& path, KITPNG* png, std::string* error);
bool KIT_ReadPNG(const KITBYTES& file, KITPNG* png, std::string* error);

// Writes 8-bit indexed (with tRNS when an entry is not opaque) or 8-bit RGBA, with the text
// entries as tEXt chunks; no time stamp, so equal pictures give equal files.
bool KIT_EncodePNG(const KITPNG& png, KITBYTES* file, std::string* error);
bool KIT_WritePNG(const std::string& path, const KITPNG& png, std::string* error);

// A picture as an indexed PNG with the game palette. Transparent pixels take the highest index
// the picture does not use, marked fully transparent; false when all 256 are used.
bool KIT_ImageToPNG(const KITIMAGE& image, const SDL_Color palette[256], KITPNG* png, std::string* error);

// A PNG as a picture: indexed PNGs keep their indices (entries with alpha below 128 are
// transparent); true-colour PNGs need the game palette: alpha below 128 is transparent and every
// other colour takes the nearest palette entry (an exact match always wins, lowest index first).
bool KIT_PNGToImage(const KITPNG& png, const SDL_Color* palette, KITIMAGE* image, std::string* error);

// Turns an indexed PNG into RGBA through its own palette (for one drawn with other colours).
void KIT_PNGToRGBA(KITPNG* png);

// Index of the palette entry nearest to a colour (squared distance, ties to the lower index).
int KIT_NearestColor(const SDL_Color palette[256], BYTE r, BYTE g, BYTE b);
