// RNG movies: each "rng.mkf" chunk is a nested archive of YJ_2-compressed frames, each frame a
// stream of pair operations that changes the previous picture into the next one.
#pragma once

#include "tools/kit/kitfile.h"

#include <string>
#include <vector>

constexpr int KIT_RNG_WIDTH = 320;
constexpr int KIT_RNG_HEIGHT = 200;
constexpr size_t KIT_RNG_PIXELS = KIT_RNG_WIDTH * KIT_RNG_HEIGHT;
constexpr size_t KIT_RNG_FRAME_MAX = 65000; // compressed and decompressed frame limit

// Frame operations (pairs = two pixels).
enum
{
    kRNGOpEnd = 0x00,
    kRNGOpSkip1 = 0x02,  // skip 1 pair
    kRNGOpSkip8 = 0x03,  // n: skip n + 1 pairs
    kRNGOpSkip16 = 0x04, // n16: skip n + 1 pairs
    kRNGOpCopy1 = 0x06,  // 0x06-0x0A: copy 1-5 pairs
    kRNGOpCopy8 = 0x0B,  // n: copy n + 1 pairs
    kRNGOpCopy16 = 0x0C, // n16: copy n + 1 pairs
    kRNGOpFill2 = 0x0D,  // 0x0D-0x10 a b: the pair 2-5 times
    kRNGOpFill8 = 0x11,  // n a b: the pair n + 1 times
    kRNGOpFill16 = 0x12, // n16 a b: the pair n + 1 times
    kRNGOpEndAlt = 0x13
};

// The operation stream that turns `prev` into `next` (both 64000 bytes, row-major). With a null
// `prev` every pixel is written (a key frame). Picks the shorter of the delta and the key frame.
KITBYTES KIT_EncodeRNGFrame(const BYTE* prev, const BYTE* next);

// Runs an operation stream onto a 320x200 picture with the given row pitch, the way the movie
// player does: pixels past the picture are not written, and a stream that runs out ends the
// frame. Returns false for a stream that ran out before an end operation (the pixels written
// up to there stay written).
bool KIT_ApplyRNGFrame(const BYTE* ops, size_t size, BYTE* pixels, int pitch);

// Builds one movie (an "rng.mkf" chunk) from full 64000-byte pictures. Frame 0 and the frames
// listed in keyFrames are written whole, so playback can start there on any screen; the others
// are deltas. Fails when a picture has the wrong size or a frame breaks the 65000-byte limits.
bool KIT_BuildRNGMovie(const std::vector<KITBYTES>& pictures, const std::vector<size_t>& keyFrames,
                       KITBYTES* movie, std::string* error);

// The compressed frames of a movie chunk; fails on a table that leaves the chunk.
bool KIT_ReadRNGMovie(const KITBYTES& movie, std::vector<KITBYTES>* frames, std::string* error);

// Plays a whole movie onto a black picture and returns the picture after each frame; fails on
// a frame the player would refuse (length, decompression).
bool KIT_DecodeRNGMovie(const KITBYTES& movie, std::vector<KITBYTES>* pictures, std::string* error);
