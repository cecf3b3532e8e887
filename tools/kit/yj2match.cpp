#include "tools/kit/yj2match.h"

#include <algorithm>

namespace
{
constexpr int32_t kMaxBack = 4095; // copies reach at most 4095 bytes back (distance 4094)
constexpr int32_t kRing = 4096;
constexpr int32_t kNone = -0x40000000; // older than any window
// A bound on the path one search walks; real data stays far below it (about 13 on pictures).
constexpr int kMaxDepth = 256;

// The common run of a and b from len on, at most limit.
inline int KIT_MatchLength(const BYTE* a, const BYTE* b, int len, int limit)
{
    while (len + 8 <= limit)
    {
        uint64_t x, y;
        memcpy(&x, a + len, 8);
        memcpy(&y, b + len, 8);
        if (x != y) return len + (__builtin_ctzll(SDL_SwapLE64(x ^ y)) >> 3);
        len += 8;
    }
    while (len < limit && a[len] == b[len]) len++;
    return len;
}
} // namespace

KITMATCHFINDER::KITMATCHFINDER(const BYTE* lpData, size_t nSize)
    : m_lpData(lpData), m_nSize(nSize), m_rgChild(new int32_t[2 * kRing])
{
    // A table about the input's size: small chunks are common and clearing it is their cost.
    int bits = 8;
    while (bits < 14 && (size_t{1} << bits) < nSize) bits++;
    m_dwMask = (1u << bits) - 1;
    m_rgHead.reset(new int32_t[size_t{1} << bits]);
    std::fill_n(m_rgHead.get(), size_t{1} << bits, kNone);
}

int KITMATCHFINDER::Find(KITMATCH* m)
{
    const size_t i = m_iPos++;
    if (i + YJ2_MIN_MATCH > m_nSize) return 0;
    const BYTE* const b = m_lpData + i;
    const int limit = static_cast<int>(std::min<size_t>(YJ2_MAX_MATCH, m_nSize - i));
    const unsigned h = ((b[0] * 506832829u) ^ (b[1] * 2654435761u) ^ (b[2] * 40503u)) & m_dwMask;
    int32_t cur = m_rgHead[h];
    m_rgHead[h] = static_cast<int32_t>(i);

    // The new root's subtrees are built on the way down: candidates before it in the order go
    // left (ptrLess), after it right (ptrMore); lenLess and lenMore are how far each side is
    // known to agree with it, so comparing can start past the shorter.
    int32_t* const slot = &m_rgChild[2 * (i & (kRing - 1))];
    int32_t* ptrLess = slot;
    int32_t* ptrMore = slot + 1;
    int lenLess = 0, lenMore = 0, best = YJ2_MIN_MATCH - 1, n = 0;
    const int32_t lowest = static_cast<int32_t>(i) - kMaxBack;
    for (int depth = kMaxDepth; cur >= lowest && depth > 0; depth--)
    {
        int32_t* const pair = &m_rgChild[2 * (cur & (kRing - 1))];
        const BYTE* const a = m_lpData + cur;
        const int len = KIT_MatchLength(a, b, std::min(lenLess, lenMore), limit);
        if (len > best)
        {
            best = len;
            m[n++] = {static_cast<WORD>(len), static_cast<WORD>(static_cast<int32_t>(i) - cur - 1)};
            if (len == limit)
            {
                // Equal as far as any copy reaches: the new root takes the old one's place.
                *ptrLess = pair[0];
                *ptrMore = pair[1];
                return n;
            }
        }
        if (a[len] < b[len])
        {
            *ptrLess = cur;
            ptrLess = pair + 1;
            cur = *ptrLess;
            lenLess = len;
        }
        else
        {
            *ptrMore = cur;
            ptrMore = pair;
            cur = *ptrMore;
            lenMore = len;
        }
    }
    *ptrLess = *ptrMore = kNone;
    return n;
}
