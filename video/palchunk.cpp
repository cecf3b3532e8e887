/*
 * Turns one palette chunk into 256 SDL colours, choosing the night set only when the chunk is long
 * enough to hold both.
 */
#include "video/palchunk.h"

BOOL QEL_PaletteFromChunk(LPCBYTE lpChunk, INT iChunkSize, BOOL fNight, SDL_Color rgColors[256])
{
    if (lpChunk == nullptr || iChunkSize < QEL_PALETTE_DAY_SIZE) return FALSE;
    const LPCBYTE p = (fNight && iChunkSize >= QEL_PALETTE_DAY_NIGHT_SIZE) ? lpChunk + QEL_PALETTE_DAY_SIZE : lpChunk;
    for (int i = 0; i < 256; i++)
    {
        // A 6-bit component of 63 becomes 252, so full brightness is 252 and the results are
        // multiples of 4.
        rgColors[i].r = static_cast<Uint8>(p[i * 3] << 2);
        rgColors[i].g = static_cast<Uint8>(p[i * 3 + 1] << 2);
        rgColors[i].b = static_cast<Uint8>(p[i * 3 + 2] << 2);
        rgColors[i].unused = 0;
    }
    return TRUE;
}
