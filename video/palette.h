// Palettes from "pat.mkf" and palette fades.
#pragma once

#include "common.h"

// Converts one palette chunk (256 triples of 6-bit components, optionally followed by the
// night set) to SDL colours; a chunk with only the day set gives the day colours for night.
// FALSE for a chunk too short to hold a palette.
BOOL QEL_PaletteFromChunk(LPCBYTE lpChunk, INT iChunkSize, BOOL fNight, SDL_Color rgColors[256]);
