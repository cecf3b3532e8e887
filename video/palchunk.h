// Palette chunks of "pat.mkf": 256 triples of 6-bit components for day, optionally followed by
// the same for night.
#pragma once

#include "common.h"

constexpr INT QEL_PALETTE_DAY_SIZE = 768;     // one set of 256 colours
constexpr INT QEL_PALETTE_DAY_NIGHT_SIZE = 1536; // day set, then night set

// Converts one palette chunk (256 triples of 6-bit components, optionally followed by the
// night set) to SDL colours; a chunk with only the day set gives the day colours for night.
// FALSE for a chunk too short to hold a palette.
BOOL QEL_PaletteFromChunk(LPCBYTE lpChunk, INT iChunkSize, BOOL fNight, SDL_Color rgColors[256]);
