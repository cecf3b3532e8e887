#include "data/yj2.h"

#include "data/bytes.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

const BYTE g_rgbYJ2PrefixBits[16] = {8, 5, 6, 4, 7, 5, 6, 3, 7, 5, 6, 4, 7, 4, 5, 3};

const BYTE g_rgbYJ2DistanceHigh[256] = {
    63, 11, 23, 3, 47, 10, 22, 0, 46, 9, 21, 2, 45, 1, 8, 0, //
    62, 7,  20, 3, 44, 6,  19, 0, 43, 5, 18, 2, 42, 1, 4, 0, //
    61, 11, 17, 3, 41, 10, 16, 0, 40, 9, 15, 2, 39, 1, 8, 0, //
    60, 7,  14, 3, 38, 6,  13, 0, 37, 5, 12, 2, 36, 1, 4, 0, //
    59, 11, 23, 3, 35, 10, 22, 0, 34, 9, 21, 2, 33, 1, 8, 0, //
    58, 7,  20, 3, 32, 6,  19, 0, 31, 5, 18, 2, 30, 1, 4, 0, //
    57, 11, 17, 3, 29, 10, 16, 0, 28, 9, 15, 2, 27, 1, 8, 0, //
    56, 7,  14, 3, 26, 6,  13, 0, 25, 5, 12, 2, 24, 1, 4, 0, //
    55, 11, 23, 3, 47, 10, 22, 0, 46, 9, 21, 2, 45, 1, 8, 0, //
    54, 7,  20, 3, 44, 6,  19, 0, 43, 5, 18, 2, 42, 1, 4, 0, //
    53, 11, 17, 3, 41, 10, 16, 0, 40, 9, 15, 2, 39, 1, 8, 0, //
    52, 7,  14, 3, 38, 6,  13, 0, 37, 5, 12, 2, 36, 1, 4, 0, //
    51, 11, 23, 3, 35, 10, 22, 0, 34, 9, 21, 2, 33, 1, 8, 0, //
    50, 7,  20, 3, 32, 6,  19, 0, 31, 5, 18, 2, 30, 1, 4, 0, //
    49, 11, 17, 3, 29, 10, 16, 0, 28, 9, 15, 2, 27, 1, 8, 0, //
    48, 7,  14, 3, 26, 6,  13, 0, 25, 5, 12, 2, 24, 1, 4, 0, //
};

namespace
{
struct YJ2INITIAL
{
    YJ2TREENODE rgNode[YJ2_NODES];
    WORD rgwList[YJ2_SYMBOLS];
    WORD rgwWeight[YJ2_NODES]; // the weights the tree starts with, and their leaders
    WORD rgwLeader[YJ2_NODES];
    int nWeights;
};

constexpr YJ2INITIAL YJ2_MakeInitialTree()
{
    YJ2INITIAL tree{};
    YJ2TREENODE* node = tree.rgNode;
    for (int p = 0; p < YJ2_NODES; p++)
    {
        node[p].weight = 1;
        node[p].value = static_cast<WORD>(p);
        node[p].parent = YJ2_ROOT;
        node[p].rgwChild[0] = node[p].rgwChild[1] = YJ2_NODES;
    }
    for (int s = 0; s < YJ2_SYMBOLS; s++) tree.rgwList[s] = static_cast<WORD>(s);
    for (int k = 0; k < YJ2_SYMBOLS - 1; k++)
    {
        const int p = YJ2_SYMBOLS + k;
        node[p].rgwChild[0] = static_cast<WORD>(2 * k);
        node[p].rgwChild[1] = static_cast<WORD>(2 * k + 1);
        node[2 * k].parent = node[2 * k + 1].parent = static_cast<WORD>(p);
        node[p].weight = static_cast<WORD>(node[2 * k].weight + node[2 * k + 1].weight);
    }
    for (int p = 0; p < YJ2_NODES; p++)
    {
        if (p + 1 < YJ2_NODES && node[p + 1].weight == node[p].weight) continue;
        tree.rgwWeight[tree.nWeights] = node[p].weight;
        tree.rgwLeader[tree.nWeights++] = static_cast<WORD>(p);
    }
    return tree;
}

// Small chunks are common (sprite sets of a few hundred bytes), so the tree every block starts
// from is built once, here, and copied.
constexpr YJ2INITIAL g_YJ2InitialTree = YJ2_MakeInitialTree();
} // namespace

void YJ2_TreeInit(LPYJ2TREE lpTree)
{
    const YJ2INITIAL& init = g_YJ2InitialTree;
    memcpy(lpTree->rgNode, init.rgNode, sizeof(init.rgNode));
    memcpy(lpTree->rgwList, init.rgwList, sizeof(init.rgwList));
    lpTree->wTopLowest = 0;
    lpTree->fTopStale = 1;
    for (int i = 0; i < init.nWeights; i++) lpTree->rgwLeader[init.rgwWeight[i]] = init.rgwLeader[i];
}

// Re-points what refers to the contents now at p: a leaf's list entry, an inner node's
// children's parent. Both are written whatever the node is, so no branch has to guess which.
static inline void YJ2_FixLinks(LPYJ2TREE lpTree, size_t p)
{
    const YJ2TREENODE& n = lpTree->rgNode[p];
    lpTree->rgwList[n.value] = static_cast<WORD>(p);
    lpTree->rgNode[n.rgwChild[0]].parent = lpTree->rgNode[n.rgwChild[1]].parent = static_cast<WORD>(p);
}

static_assert(sizeof(YJ2TREENODE) == 16 &&
              offsetof(YJ2TREENODE, rgwChild) == offsetof(YJ2TREENODE, value) + 2);

// One step up: the node at p (of weight w) trades places with its block's leader l unless it is
// the leader, then position l counts one more. Returns the next position up. Whether p leads
// is told by the weight above it, which needs no lookup.
static inline size_t YJ2_Step(LPYJ2TREE lpTree, size_t p)
{
    YJ2TREENODE* node = lpTree->rgNode;
    WORD* leader = lpTree->rgwLeader;
    const unsigned w = node[p].weight;
    const unsigned wAbove = node[p + 1].weight;
    if (wAbove != w) [[likely]]
    {
        // p leads its block: it leaves the block's top and becomes the bottom of the next
        // weight's block, or its only position. The store goes to a spare entry when the
        // block above already has a leader, which keeps the step free of a branch.
        node[p].weight = static_cast<WORD>(w + 1);
        leader[w] = static_cast<WORD>(p - 1);
        leader[wAbove != w + 1 ? w + 1 : YJ2_WEIGHTS - 1] = static_cast<WORD>(p);
        return node[p].parent;
    }
    // Contents trade places, parents stay with the positions.
    const size_t l = leader[w];
    uint64_t a, b;
    memcpy(&a, &node[p].value, 8);
    memcpy(&b, &node[l].value, 8);
    memcpy(&node[p].value, &b, 8);
    memcpy(&node[l].value, &a, 8);
    lpTree->fTopStale |= l >= lpTree->wTopLowest;
    YJ2_FixLinks(lpTree, p);
    YJ2_FixLinks(lpTree, l);
    node[l].weight = static_cast<WORD>(w + 1);
    leader[w] = static_cast<WORD>(l - 1);
    leader[node[l + 1].weight != w + 1 ? w + 1 : YJ2_WEIGHTS - 1] = static_cast<WORD>(l);
    return node[l].parent;
}

// Counts one more occurrence of the leaf at p and of every node above it.
static inline void YJ2_Climb(LPYJ2TREE lpTree, size_t p)
{
    // Counting the root first keeps it heavier than any position below it all the way up, so
    // it never looks like part of the block of the position it sits above.
    lpTree->rgNode[YJ2_ROOT].weight++;
    do
    {
        p = YJ2_Step(lpTree, p);
    } while (p != YJ2_ROOT);
}

// Halves the weights once the root's has reached 0x8000. Every leaf of odd weight is counted
// once more first, so that no weight drops to 0 and every sum stays exact.
static void YJ2_Rescale(LPYJ2TREE lpTree)
{
    YJ2TREENODE* node = lpTree->rgNode;
    for (int s = 0; s < YJ2_SYMBOLS; s++)
        if (node[lpTree->rgwList[s]].weight & 1) YJ2_Climb(lpTree, lpTree->rgwList[s]);
    for (int p = 0; p < YJ2_NODES; p++)
    {
        node[p].weight >>= 1;
        lpTree->rgwLeader[node[p].weight] = static_cast<WORD>(p);
    }
}

void YJ2_TreeCount(LPYJ2TREE lpTree, int iSymbol)
{
    if (lpTree->rgNode[YJ2_ROOT].weight == 0x8000) [[unlikely]]
        YJ2_Rescale(lpTree);
    YJ2_Climb(lpTree, lpTree->rgwList[iSymbol]);
}

// Walks the first bits of every code, breadth first: slot i (from 1) holds the position that
// the bits of i below its leading 1 lead to, read from the top; a leaf fills the slots below it.
static void YJ2_BuildTop(LPYJ2TREE lpTree)
{
    constexpr int kSlots = 2 << YJ2_TOP_BITS;
    WORD slot[kSlots], depth[kSlots];
    WORD low = YJ2_ROOT;
    slot[1] = YJ2_ROOT;
    depth[1] = 0;
    for (int i = 1; i < kSlots / 2; i++)
    {
        const YJ2TREENODE& n = lpTree->rgNode[slot[i]];
        if (n.value >= YJ2_SYMBOLS && depth[i] == 31 - __builtin_clz(i))
        {
            low = slot[i] < low ? slot[i] : low;
            slot[2 * i] = n.rgwChild[0];
            slot[2 * i + 1] = n.rgwChild[1];
            depth[2 * i] = depth[2 * i + 1] = static_cast<WORD>(depth[i] + 1);
        }
        else
        {
            slot[2 * i] = slot[2 * i + 1] = slot[i];
            depth[2 * i] = depth[2 * i + 1] = depth[i];
        }
    }
    // The code's first bit is its lowest, the first step from the top.
    for (unsigned c = 0; c < (1u << YJ2_TOP_BITS); c++)
    {
        unsigned i = 1;
        for (int b = 0; b < YJ2_TOP_BITS; b++) i = 2 * i + ((c >> b) & 1);
        lpTree->rgwTop[c] = static_cast<WORD>(slot[i] | (depth[i] << 12));
    }
    lpTree->fTopStale = 0;
    lpTree->wTopLowest = low;
}

namespace
{
// LSB-first bit reader; bits past the end of the block read as zero. With fBounded it knows the
// block's size and loads eight bytes at a time where they are there; without, it never touches
// a byte whose bits are not needed, so it reads no further than the stream itself.
template <bool fBounded> struct YJ2BITS
{
    LPCBYTE p;
    size_t pos;
    size_t size;
    uint64_t buf = 0;
    int n = 0;

    // Buffers at least `need` bits (need <= 56). The eight-byte load runs whatever the count:
    // the bits it puts above the count come from the bytes the next load starts at, so loading
    // them again changes nothing.
    inline void Fill(int need)
    {
        if (fBounded && pos <= size && size - pos >= 8)
        {
            uint64_t v;
            memcpy(&v, p + pos, 8);
            buf |= SDL_SwapLE64(v) << n;
            pos += static_cast<size_t>(63 - n) >> 3;
            n |= 56;
            return;
        }
        while (n < need)
        {
            const uint64_t b = pos < size ? p[pos++] : 0;
            buf |= b << n;
            n += 8;
        }
    }
    inline unsigned Peek(int bits) const { return static_cast<unsigned>(buf & ((uint64_t{1} << bits) - 1)); }
    inline void Skip(int bits)
    {
        buf >>= bits;
        n -= bits;
    }
};
} // namespace

static inline void YJ2_Copy8(LPBYTE to, LPCBYTE from)
{
    uint64_t v;
    memcpy(&v, from, 8);
    memcpy(to, &v, 8);
}

static inline void YJ2_Copy4(LPBYTE to, LPCBYTE from)
{
    uint32_t v;
    memcpy(&v, from, 4);
    memcpy(to, &v, 4);
}

template <bool fBounded> static INT YJ2_Decode(LPCBYTE src, size_t srcSize, LPBYTE dst, INT length)
{
    if (src == nullptr) return -1;
    if (length < 0 || dst == nullptr) length = 0;
    BYTE header[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && i < srcSize; i++) header[i] = src[i];
    const INT result = static_cast<INT>(QEL_GetLE32(header));

    std::unique_ptr<YJ2TREE> tree(new (std::nothrow) YJ2TREE);
    if (!tree) return -1;
    YJ2_TreeInit(tree.get());
    const YJ2TREENODE* node = tree->rgNode;

    YJ2BITS<fBounded> bits;
    bits.p = src;
    bits.pos = 4;
    bits.size = srcSize;
    INT out = 0;
    for (;;)
    {
        // The root is never a leaf. Within the block, codes stay far below the 56 bits buffered
        // (the weights bound the depth to about 23), so the walk runs on a copy of the buffer.
        // Without the block's size only bits the stream certainly holds are loaded: every
        // symbol is followed by at least the 14 bits of the end marker's distance.
        int p, k;
        if constexpr (fBounded)
        {
            bits.Fill(56);
            if (tree->fTopStale) YJ2_BuildTop(tree.get());
            uint64_t code = bits.buf;
            const WORD e = tree->rgwTop[code & ((1u << YJ2_TOP_BITS) - 1)];
            p = e & 0x3FF;
            k = e >> 12;
            code >>= k;
            while (node[p].value >= YJ2_SYMBOLS)
            {
                p = node[p].rgwChild[code & 1];
                code >>= 1;
                k++;
            }
            if (k > bits.n) return -1;
            bits.buf = code;
            bits.n -= k;
        }
        else
        {
            bits.Fill(15);
            if (tree->fTopStale) YJ2_BuildTop(tree.get());
            const WORD e = tree->rgwTop[bits.Peek(YJ2_TOP_BITS)];
            p = e & 0x3FF;
            bits.Skip(e >> 12);
            while (node[p].value >= YJ2_SYMBOLS)
            {
                bits.Fill(1);
                p = node[p].rgwChild[bits.buf & 1];
                bits.Skip(1);
            }
        }
        const int s = node[p].value;
        if (node[YJ2_ROOT].weight == 0x8000) [[unlikely]]
        {
            YJ2_Rescale(tree.get());
            p = tree->rgwList[s];
        }
        YJ2_Climb(tree.get(), static_cast<size_t>(p));
        if (s < 256)
        {
            if (out >= length) return -2;
            dst[out++] = static_cast<BYTE>(s);
            continue;
        }
        // Within the block the walk leaves most of the 56 bits buffered.
        if (!fBounded || bits.n < 14) bits.Fill(14);
        const unsigned q = bits.Peek(8);
        const int b = g_rgbYJ2PrefixBits[q & 15];
        const unsigned t = bits.Peek(b + 6);
        bits.Skip(b + 6);
        const int d = g_rgbYJ2DistanceHigh[q] * 64 + static_cast<int>((t >> b) & 63);
        if (d == YJ2_END_DISTANCE) break;
        const int count = s - 253;
        if (d + 1 > out) return -1;
        if (count > length - out) return -2;
        LPBYTE to = dst + out;
        const LPBYTE from = to - d - 1;
        out += count;
        // Words where each reads only bytes already written, the last one overlapping the one
        // before; nothing past the copy is touched (callers rely on the rest of the buffer).
        if (d >= 7 && count >= 8)
        {
            for (int i = 0; i + 8 < count; i += 8) YJ2_Copy8(to + i, from + i);
            YJ2_Copy8(to + count - 8, from + count - 8);
        }
        else if (d >= 3 && count >= 4)
        {
            for (int i = 0; i + 4 < count; i += 4) YJ2_Copy4(to + i, from + i);
            YJ2_Copy4(to + count - 4, from + count - 4);
        }
        else
            for (int i = 0; i < count; i++) to[i] = from[i];
    }
    return result;
}

INT DecodeYJ2(LPCVOID Source, LPVOID Destination, INT Length)
{
    // Without the block's size the reads cannot be bounded; the output still is.
    return YJ2_Decode<false>(static_cast<LPCBYTE>(Source), SIZE_MAX, static_cast<LPBYTE>(Destination),
                             Length);
}

INT DecodeYJ2Bounded(LPCVOID Source, DWORD SourceSize, LPVOID Destination, INT Length)
{
    return YJ2_Decode<true>(static_cast<LPCBYTE>(Source), SourceSize, static_cast<LPBYTE>(Destination),
                            Length);
}
