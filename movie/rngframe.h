// RNG movie frames of "rng.mkf": each chunk is a nested archive of YJ_2-compressed frames, each
// frame a stream of pair operations (two pixels) that turns the previous picture into the next.
#pragma once

#include "common.h"

constexpr int QEL_RNG_WIDTH = 320;
constexpr int QEL_RNG_HEIGHT = 200;
constexpr DWORD QEL_RNG_PIXELS = QEL_RNG_WIDTH * QEL_RNG_HEIGHT;
constexpr DWORD QEL_RNG_FRAME_MAX = 65000; // compressed and decompressed frame limit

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

// Reads compressed frame uiFrameNum of movie uiRngNum; its length, or negative when the movie
// or frame does not exist, the frame is empty, longer than 65000 bytes or than the buffer, or
// its offsets point outside the movie or the file.
INT QEL_RNGReadFrame(LPBYTE lpBuffer, UINT uiBufferSize, UINT uiRngNum, UINT uiFrameNum, FILE* fpRngMKF);

// Runs one decompressed operation stream onto a 320x200 8-bit picture with the given row
// pitch; pixels past the picture are not written. 0 after an end operation, 1 when the stream
// ran out first (what it wrote stays written), -1 for a null buffer.
INT QEL_RNGApplyFrame(LPCBYTE lpOps, DWORD dwSize, LPBYTE lpPixels, INT iPitch);

// Reads, decompresses and applies one frame to a 320x200 picture: the QEL_RNGApplyFrame
// result, or -1 when the frame cannot be read, -2 when it does not decompress, -3 when out of
// memory.
INT QEL_RNGDecodeFrame(UINT uiRngNum, UINT uiFrameNum, FILE* fpRngMKF, LPBYTE lpPixels, INT iPitch);
