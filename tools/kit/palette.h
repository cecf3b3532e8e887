// Palette chunks ("pat.mkf") for the toolkit: JSON lists, PNG swatches, and loading a palette
// from any of the forms the holtra-data commands accept.
#pragma once

#include "tools/kit/png.h"

#include <string>

// A palette chunk is the day set of 256 (red, green, blue) triples of 6-bit values, optionally
// followed by the night set: 768 or 1536 bytes.
constexpr size_t kKitPaletteSet = 768;

// {"day": [[r, g, b] x 256], "night": [...]} with the 6-bit values as stored; "night" only when
// the chunk has one. Parsing checks every count and range; the result is 768 or 1536 bytes.
std::string KIT_PaletteToJSON(const KITBYTES& chunk);
bool KIT_PaletteFromJSON(const std::string& text, KITBYTES* chunk, std::string* error);

// A 128x128 indexed PNG: 16 x 16 cells of 8 x 8 pixels, cell i drawn with colour i.
KITPNG KIT_PaletteSwatch(const SDL_Color colors[256]);
// The 768-byte set from a swatch: any size divisible into 16 x 16 cells, indexed or true
// colour, each colour taken from the centre of its cell (8-bit components divided by 4).
bool KIT_PaletteFromSwatch(const KITPNG& png, KITBYTES* set, std::string* error);

// A palette chunk from "ARCHIVE:N", a ".json" list, a ".png" swatch (day only) or a raw chunk
// file of 768 or 1536 bytes; error names the source.
bool KIT_LoadPaletteChunk(const std::string& source, KITBYTES* chunk, std::string* error);
// The colours of such a source as the engine sets them (fNight takes the night set where the
// chunk has one). A plain path that is an MKF archive stands for its chunk 0.
bool KIT_LoadPaletteColors(const std::string& source, bool fNight, SDL_Color colors[256], std::string* error);
