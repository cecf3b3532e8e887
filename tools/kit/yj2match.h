// Match finding for the YJ_2 encoder: every earlier copy worth trying at a position.
#pragma once

#include "data/yj2.h"

#include <memory>

struct KITMATCH
{
    WORD wLength;
    WORD wDistance; // the copy reads from wDistance + 1 bytes back
};

// Binary trees over the positions of the last 4095 bytes, one tree per hash of the first three
// bytes, ordered by the bytes that follow (up to the longest copy) and kept in a ring the size
// of the window, so the memory does not grow with the input. Each search also inserts its
// position as the new root, so the search meets candidates nearest first.
class KITMATCHFINDER
{
public:
    // Room Find needs at m: one entry per length a copy can have.
    static constexpr int kMaxMatches = YJ2_MAX_MATCH - YJ2_MIN_MATCH + 1;

    KITMATCHFINDER(const BYTE* lpData, size_t nSize);

    // Inserts the next position (positions are taken in order, each exactly once) and writes
    // the copies from there that set a new longest length, nearest first, so every length up
    // to an entry's is best served by the first entry that reaches it. Returns their count.
    int Find(KITMATCH* m);

private:
    const BYTE* m_lpData;
    size_t m_nSize;
    size_t m_iPos = 0;
    unsigned m_dwMask;
    std::unique_ptr<int32_t[]> m_rgHead;
    std::unique_ptr<int32_t[]> m_rgChild; // smaller and greater subtree of each ring slot
};
