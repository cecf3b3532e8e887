#include "tools/kit/yj2enc.h"

#include "data/bytes.h"
#include "data/yj2.h"
#include "tools/kit/yj2match.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace
{
// Bits are emitted first-bit-least-significant, as the decoder reads them.
struct KITBITWRITER
{
    KITBYTES& out;
    uint64_t buf = 0;
    int n = 0;

    void Put(unsigned value, int bits)
    {
        buf |= static_cast<uint64_t>(value & ((1u << bits) - 1)) << n;
        n += bits;
        while (n >= 8)
        {
            out.push_back(static_cast<BYTE>(buf));
            buf >>= 8;
            n -= 8;
        }
    }
    void Flush()
    {
        if (n > 0) out.push_back(static_cast<BYTE>(buf));
        buf = 0;
        n = 0;
    }
};

struct KITDISTCODE
{
    BYTE bPrefix; // the low b bits of a matching table index
    BYTE bBits;   // b
};

// For every upper-distance value, the shortest table index that decodes to it.
const std::array<KITDISTCODE, 64> g_rgDistCode = []
{
    std::array<KITDISTCODE, 64> codes{};
    for (auto& c : codes) c.bBits = 0xFF;
    for (int q = 0; q < 256; q++)
    {
        const int b = g_rgbYJ2PrefixBits[q & 15];
        KITDISTCODE& c = codes[g_rgbYJ2DistanceHigh[q]];
        if (b < c.bBits) c = {static_cast<BYTE>(q & ((1 << b) - 1)), static_cast<BYTE>(b)};
    }
    return codes;
}();

inline int KIT_DistanceBits(int d)
{
    return g_rgDistCode[d >> 6].bBits + 6;
}

// Writes the path from the root to the symbol's leaf, then counts the symbol as the decoder will.
void KIT_PutSymbol(KITBITWRITER& w, YJ2TREE& tree, int s)
{
    // Gathered from the leaf up, the first step from the root ends in the lowest bit, where the
    // decoder reads first. The weights keep codes far shorter than 64 bits.
    uint64_t code = 0;
    int depth = 0;
    for (int p = tree.rgwList[s]; p != YJ2_ROOT; depth++)
    {
        const int parent = tree.rgNode[p].parent;
        code = (code << 1) | (tree.rgNode[parent].rgwChild[1] == p ? 1 : 0);
        p = parent;
    }
    for (; depth > 24; depth -= 24, code >>= 24) w.Put(static_cast<unsigned>(code), 24);
    w.Put(static_cast<unsigned>(code), depth);
    YJ2_TreeCount(&tree, s);
}

void KIT_PutDistance(KITBITWRITER& w, int d)
{
    const KITDISTCODE& c = g_rgDistCode[d >> 6];
    w.Put(c.bPrefix | (static_cast<unsigned>(d & 63) << c.bBits), c.bBits + 6);
}

// Code length of every symbol in the tree's present state.
void KIT_SymbolCosts(const YJ2TREE& tree, std::array<int, YJ2_SYMBOLS>& cost)
{
    std::array<int, YJ2_NODES> depth{};
    // Parents always sit above their children, so one downward pass fills every depth.
    depth[YJ2_ROOT] = 0;
    for (int p = YJ2_ROOT; p >= 0; p--)
    {
        const YJ2TREENODE& n = tree.rgNode[p];
        if (n.value >= YJ2_SYMBOLS)
            depth[n.rgwChild[0]] = depth[n.rgwChild[1]] = depth[p] + 1;
        else
            cost[n.value] = depth[p];
    }
}

constexpr size_t kSegment = 8192; // bytes parsed together under one set of prices
constexpr int kPriceScale = 16;   // prices are in sixteenths of a bit
constexpr int kLengthBits = 7;    // a length fits below this bit of a packed price

#if defined(__GNUC__) && !defined(__clang__)
#define KIT_VECTORISE __attribute__((optimize("O3"), target_clones("avx2", "default")))
#else
#define KIT_VECTORISE
#endif

// One segment's parse: the copies found at each position, and the cheapest way through.
struct KITPARSE
{
    std::vector<KITMATCH> rgMatch;
    std::vector<int> rgFirst;  // position k's copies are rgMatch[rgFirst[k]] to rgMatch[rgFirst[k + 1] - 1]
    std::vector<int> rgBest;   // price of the rest of the segment from each position
    std::vector<int> rgChoice; // 0 for a literal, else the copy length
};

// Collects the copies at positions start..end-1, cut at the segment's end.
void KIT_FindSegment(KITMATCHFINDER& finder, size_t start, size_t end, KITPARSE& parse)
{
    const size_t n = end - start;
    int used = 0;
    for (size_t k = 0; k < n; k++)
    {
        parse.rgFirst[k] = used;
        if (parse.rgMatch.size() < static_cast<size_t>(used + KITMATCHFINDER::kMaxMatches))
            parse.rgMatch.resize(2 * parse.rgMatch.size() + KITMATCHFINDER::kMaxMatches);
        KITMATCH* m = &parse.rgMatch[used];
        int count = finder.Find(m);
        const int room = static_cast<int>(n - k);
        while (count > 0 && m[count - 1].wLength > room)
        {
            if (count == 1 || m[count - 2].wLength < room)
            {
                m[count - 1].wLength = static_cast<WORD>(room);
                break;
            }
            count--;
        }
        if (count > 0 && m[count - 1].wLength < YJ2_MIN_MATCH) count--;
        used += count;
    }
    parse.rgFirst[n] = used;
}

// Copy lengths priced side by side.
constexpr int kLanes = 8;
using KITLANES = int __attribute__((vector_size(kLanes * sizeof(int))));

// The cheapest parse of the segment under the given prices (in kPriceScale units).
KIT_VECTORISE void KIT_ParseSegment(const BYTE* data, size_t n, const std::array<int, YJ2_SYMBOLS>& price,
                                    KITPARSE& parse)
{
    // lengthPrice[len] is the price of copy length len; the lanes read past a copy's longest
    // length into padding (here and after the segment's rgBest), which the mask then drops.
    int lengthPrice[YJ2_MAX_MATCH + 1 + kLanes] = {};
    std::copy(price.begin() + 253 + YJ2_MIN_MATCH, price.end(), lengthPrice + YJ2_MIN_MATCH);
    const KITLANES step = {0, 1, 2, 3, 4, 5, 6, 7};
    int* best = parse.rgBest.data();
    best[n] = 0;
    for (size_t k = n; k-- > 0;)
    {
        const int* const rest = best + k;
        // Each lane keeps the least (price << kLengthBits | length) it met, so a tie goes to the
        // shortest copy, and after it to the literal.
        KITLANES least = KITLANES{} + INT32_MAX;
        int from = YJ2_MIN_MATCH;
        for (int e = parse.rgFirst[k]; e < parse.rgFirst[k + 1]; e++)
        {
            const KITMATCH& m = parse.rgMatch[e];
            const int to = m.wLength;
            const KITLANES dist = KITLANES{} + KIT_DistanceBits(m.wDistance) * kPriceScale;
            for (int len = from; len <= to; len += kLanes)
            {
                KITLANES p, r;
                memcpy(&p, lengthPrice + len, sizeof p);
                memcpy(&r, rest + len, sizeof r);
                const KITLANES lens = step + len;
                KITLANES v = ((p + r + dist) << kLengthBits) | lens;
                v = lens <= to ? v : INT32_MAX;
                least = v < least ? v : least;
            }
            from = to + 1;
        }
        int v = least[0];
        for (int j = 1; j < kLanes; j++) v = least[j] < v ? least[j] : v;
        const int literal = price[data[k]] + best[k + 1];
        const bool copy = parse.rgFirst[k] < parse.rgFirst[k + 1] && (v >> kLengthBits) < literal;
        best[k] = copy ? v >> kLengthBits : literal;
        parse.rgChoice[k] = copy ? v & ((1 << kLengthBits) - 1) : 0;
    }
}

// How often each symbol occurs in the parse.
void KIT_CountSymbols(const BYTE* data, size_t n, const KITPARSE& parse, std::array<int, YJ2_SYMBOLS>& count,
                      int* lpnSymbols)
{
    count.fill(0);
    *lpnSymbols = 0;
    for (size_t k = 0; k < n; ++*lpnSymbols)
    {
        const int len = parse.rgChoice[k];
        count[len == 0 ? data[k] : len + 253]++;
        k += len == 0 ? 1 : static_cast<size_t>(len);
    }
}

// A rough first parse, which only has to tell what a segment is made of: the longest copy at
// every position, unless a longer one starts at the next.
void KIT_GreedyParse(size_t n, KITPARSE& parse)
{
    auto longest = [&](size_t k)
    { return parse.rgFirst[k + 1] > parse.rgFirst[k] ? parse.rgMatch[parse.rgFirst[k + 1] - 1].wLength : 0; };
    for (size_t k = 0; k < n; k++)
    {
        const int len = longest(k);
        parse.rgChoice[k] = k + 1 < n && longest(k + 1) > len ? 0 : len;
    }
}

// Prices from the weights the tree would have once `share` of the symbols counted were sent.
void KIT_Prices(const YJ2TREE& tree, const int* lpCount, int nSymbols, double share,
                std::array<int, YJ2_SYMBOLS>& price)
{
    const double total = tree.rgNode[YJ2_ROOT].weight + share * nSymbols;
    // Unsent symbols of one weight share a price: on a small input, most symbols are unsent
    // ones of the flat tree's weight.
    int unsentWeight = -1, unsentPrice = 0;
    for (int s = 0; s < YJ2_SYMBOLS; s++)
    {
        const int w = tree.rgNode[tree.rgwList[s]].weight;
        if (lpCount[s] == 0 && w == unsentWeight)
        {
            price[s] = unsentPrice;
            continue;
        }
        price[s] = static_cast<int>(kPriceScale * std::log2(total / (w + share * lpCount[s])));
        if (lpCount[s] == 0)
        {
            unsentWeight = w;
            unsentPrice = price[s];
        }
    }
}
} // namespace

KITBYTES KIT_EncodeYJ2(const BYTE* data, size_t size)
{
    KITBYTES out;
    QEL_PutLE32(out, static_cast<DWORD>(size));
    KITBITWRITER w{out};
    std::unique_ptr<YJ2TREE> tree(new YJ2TREE);
    YJ2_TreeInit(tree.get());
    KITMATCHFINDER finder(data, size);

    const size_t segment = std::min(size, kSegment);
    KITPARSE parse;
    parse.rgFirst.resize(segment + 1);
    parse.rgBest.resize(segment + 1 + kLanes);
    parse.rgChoice.resize(segment + 1);
    std::array<int, YJ2_SYMBOLS> price{}, count{};
    int nSymbols = 0;

    for (size_t start = 0; start < size; start += kSegment)
    {
        const size_t end = std::min(size, start + kSegment);
        const size_t n = end - start;
        KIT_FindSegment(finder, start, end, parse);

        // Prices follow what the tree will have learnt halfway through the segment, from the
        // symbols the last segment sent. The first has only the flat tree to go by: a rough
        // parse tells what it holds, and the parse priced from that is priced again from all
        // it sends (the first uses of a symbol are dear, later ones cheap).
        if (start == 0)
        {
            KIT_GreedyParse(n, parse);
            KIT_CountSymbols(data + start, n, parse, count, &nSymbols);
            KIT_Prices(*tree, count.data(), nSymbols, 0.5, price);
            KIT_ParseSegment(data + start, n, price, parse);
            KIT_CountSymbols(data + start, n, parse, count, &nSymbols);
            KIT_Prices(*tree, count.data(), nSymbols, 1.0, price);
        }
        else
            KIT_Prices(*tree, count.data(), nSymbols, 0.5, price);
        KIT_ParseSegment(data + start, n, price, parse);
        KIT_CountSymbols(data + start, n, parse, count, &nSymbols);

        for (size_t k = 0; k < n;)
        {
            const int len = parse.rgChoice[k];
            if (len == 0)
            {
                KIT_PutSymbol(w, *tree, data[start + k]);
                k++;
                continue;
            }
            int e = parse.rgFirst[k];
            while (parse.rgMatch[e].wLength < len) e++;
            KIT_PutSymbol(w, *tree, len + 253);
            KIT_PutDistance(w, parse.rgMatch[e].wDistance);
            k += static_cast<size_t>(len);
        }
    }

    // End marker: the cheapest match symbol with the reserved distance.
    KIT_SymbolCosts(*tree, price);
    int marker = 256;
    for (int s = 257; s < YJ2_SYMBOLS; s++)
        if (price[s] < price[marker]) marker = s;
    KIT_PutSymbol(w, *tree, marker);
    KIT_PutDistance(w, YJ2_END_DISTANCE);
    w.Flush();
    return out;
}

KITBYTES KIT_EncodeYJ2(const KITBYTES& data)
{
    return KIT_EncodeYJ2(data.data(), data.size());
}

bool KIT_DecodeYJ2(const KITBYTES& block, DWORD dwMaxLength, KITBYTES* out, std::string* error)
{
    if (block.size() < 4)
    {
        *error = "not a YJ_2 block (shorter than its header)";
        return false;
    }
    const DWORD length = QEL_GetLE32(block.data());
    if (length > dwMaxLength || length > 0x7FFFFFFFu)
    {
        *error = "YJ_2 header length too large";
        return false;
    }
    out->assign(length, 0);
    if (DecodeYJ2Bounded(block.data(), static_cast<DWORD>(block.size()), out->data(),
                         static_cast<INT>(length)) < 0)
    {
        *error = "corrupt YJ_2 stream";
        return false;
    }
    return true;
}
