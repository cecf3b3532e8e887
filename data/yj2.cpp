#include "data/yj2.h"

#include "data/bytes.h"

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

void YJ2_TreeInit(LPYJ2TREE lpTree)
{
    YJ2TREENODE* node = lpTree->rgNode;
    for (int p = 0; p < YJ2_NODES; p++)
    {
        node[p].weight = 1;
        node[p].value = static_cast<WORD>(p);
        node[p].parent = YJ2_ROOT;
        node[p].rgwChild[0] = node[p].rgwChild[1] = 0;
    }
    for (int s = 0; s < YJ2_SYMBOLS; s++) lpTree->rgwList[s] = static_cast<WORD>(s);
    for (int k = 0; k < YJ2_SYMBOLS - 1; k++)
    {
        const int p = YJ2_SYMBOLS + k;
        node[p].rgwChild[0] = static_cast<WORD>(2 * k);
        node[p].rgwChild[1] = static_cast<WORD>(2 * k + 1);
        node[2 * k].parent = node[2 * k + 1].parent = static_cast<WORD>(p);
        node[p].weight = static_cast<WORD>(node[2 * k].weight + node[2 * k + 1].weight);
    }
    node[YJ2_ROOT].parent = YJ2_ROOT;
}

// Re-points the leaf's list entry or the inner node's children at the node's position.
static inline void YJ2_FixLinks(LPYJ2TREE lpTree, int p)
{
    YJ2TREENODE& n = lpTree->rgNode[p];
    if (n.value < YJ2_SYMBOLS)
        lpTree->rgwList[n.value] = static_cast<WORD>(p);
    else
        lpTree->rgNode[n.rgwChild[0]].parent = lpTree->rgNode[n.rgwChild[1]].parent = static_cast<WORD>(p);
}

static void YJ2_AdjustTree(LPYJ2TREE lpTree, int iSymbol)
{
    YJ2TREENODE* node = lpTree->rgNode;
    int p = lpTree->rgwList[iSymbol];
    while (p != YJ2_ROOT)
    {
        // The array is ordered by weight, so the last position of this weight is the block
        // leader; the root's weight is always larger than any other, which ends the scan.
        const WORD w = node[p].weight;
        int l = p;
        while (node[l + 1].weight == w) l++;
        if (l != p)
        {
            std::swap(node[p].value, node[l].value);
            std::swap(node[p].rgwChild, node[l].rgwChild);
            YJ2_FixLinks(lpTree, p);
            YJ2_FixLinks(lpTree, l);
        }
        node[l].weight++;
        p = node[l].parent;
    }
    node[YJ2_ROOT].weight++;
}

void YJ2_TreeCount(LPYJ2TREE lpTree, int iSymbol)
{
    YJ2TREENODE* node = lpTree->rgNode;
    if (node[YJ2_ROOT].weight == 0x8000)
    {
        for (int s = 0; s < YJ2_SYMBOLS; s++)
            if (node[lpTree->rgwList[s]].weight & 1) YJ2_AdjustTree(lpTree, s);
        for (int p = 0; p < YJ2_NODES; p++) node[p].weight >>= 1;
    }
    YJ2_AdjustTree(lpTree, iSymbol);
}

namespace
{
// LSB-first bit reader; bits past the end of the block read as zero.
struct YJ2BITS
{
    LPCBYTE p;
    size_t pos;
    size_t size;
    uint64_t buf = 0;
    int n = 0;

    // Loads whole bytes until at least `need` bits are buffered; never touches a byte whose
    // bits are not needed, so the unbounded form reads no further than the stream itself.
    inline void Fill(int need)
    {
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

static INT YJ2_Decode(LPCBYTE src, size_t srcSize, LPBYTE dst, INT length)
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

    YJ2BITS bits;
    bits.p = src;
    bits.pos = 4;
    bits.size = srcSize;
    INT out = 0;
    for (;;)
    {
        int p = YJ2_ROOT;
        while (node[p].value >= YJ2_SYMBOLS)
        {
            if (bits.n == 0) bits.Fill(1);
            p = node[p].rgwChild[bits.buf & 1];
            bits.Skip(1);
        }
        const int s = node[p].value;
        YJ2_TreeCount(tree.get(), s);
        if (s < 256)
        {
            if (out >= length) return -2;
            dst[out++] = static_cast<BYTE>(s);
            continue;
        }
        bits.Fill(14);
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
        for (int i = 0; i < count; i++) to[i] = from[i];
        out += count;
    }
    return result;
}

INT DecodeYJ2(LPCVOID Source, LPVOID Destination, INT Length)
{
    // Without the block's size the reads cannot be bounded; the output still is.
    return YJ2_Decode(static_cast<LPCBYTE>(Source), SIZE_MAX, static_cast<LPBYTE>(Destination), Length);
}

INT DecodeYJ2Bounded(LPCVOID Source, DWORD SourceSize, LPVOID Destination, INT Length)
{
    return YJ2_Decode(static_cast<LPCBYTE>(Source), SourceSize, static_cast<LPBYTE>(Destination), Length);
}
