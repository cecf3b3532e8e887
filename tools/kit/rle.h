// RLE bitmaps and sprite sets for the toolkit: the writer side of the engine's blits.
#pragma once

#include "tools/kit/kitfile.h"

// An 8-bit picture with a per-pixel opacity (0 = transparent); an empty mask means all opaque.
struct KITIMAGE
{
    int iWidth = 0;
    int iHeight = 0;
    KITBYTES pixels;
    KITBYTES opaque;

    bool IsOpaque(size_t i) const { return opaque.empty() || opaque[i] != 0; }
};

// Encodes a picture whose pixels of transparentIndex are transparent, with the fewest control
// bytes: runs continue across rows, transparent runs take up to min(127, width) pixels, and
// literal runs use the long form (above 128 + width) that narrow pictures allow. No marker.
KITBYTES KIT_EncodeRLE(int width, int height, const BYTE* pixels, BYTE transparentIndex);
KITBYTES KIT_EncodeRLE(const KITIMAGE& image);

// The largest sprite set its 16-bit word offsets can address.
constexpr size_t KIT_SPRITE_SET_MAX = 2 * 0xFFFF;

// Builds a sprite set: one table entry per frame plus a final entry for an appended empty
// bitmap (so the extra index that lookup accepts is harmless); frames are padded to even
// length. Empty when the set would not fit KIT_SPRITE_SET_MAX.
KITBYTES KIT_BuildSpriteSet(const std::vector<KITBYTES>& frames);

// Far beyond any picture of the game: the most pixels one decoded picture or sprite set may
// hold in the toolkit, so a hostile header cannot ask for gigabytes.
constexpr uint64_t KIT_MAX_PIXELS = uint64_t{1} << 25;

// Expands a bitmap with the engine's own blit; false when the engine would not accept it or
// it holds more than KIT_MAX_PIXELS.
bool KIT_DecodeRLE(const BYTE* rle, size_t size, KITIMAGE* image);

// The bytes the engine's blit reads of a bitmap: the shortest prefix it accepts, 0 when it
// accepts none.
size_t KIT_RLELength(const BYTE* rle, size_t size);

// Whether bytes are one RLE bitmap the engine accepts that takes up the data (but for an even
// padding byte): a sprite set's table also reads as a (meaningless) bitmap, leaving the rest.
bool KIT_IsWholeRLE(const KITBYTES& data);
// Whether bytes are a sprite set the engine's loaders accept (after the padding they append)
// with at least one frame; lpnFrames gets the count.
bool KIT_IsSpriteSet(const KITBYTES& data, size_t* lpnFrames);

// The frames of a sprite set (the count the engine reports), each through KIT_DecodeRLE;
// false when the engine would treat the set as missing, or when its frames together hold more
// than KIT_MAX_PIXELS (entries may repeat one large frame many times).
bool KIT_DecodeSpriteSet(const BYTE* set, size_t size, std::vector<KITIMAGE>* frames);
