#include "tools/kit/yj2enc.h"

#include "data/bytes.h"
#include "data/yj2.h"

#include <array>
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
    int bits[YJ2_NODES];
    int depth = 0;
    for (int p = tree.rgwList[s]; p != YJ2_ROOT;)
    {
        const int parent = tree.rgNode[p].parent;
        bits[depth++] = tree.rgNode[parent].rgwChild[1] == p ? 1 : 0;
        p = parent;
    }
    while (depth > 0) w.Put(static_cast<unsigned>(bits[--depth]), 1);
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

constexpr int kWindow = 4095; // copies reach at most 4095 bytes back (distance 4094)
constexpr int kHashBits = 15;
constexpr int kMaxChain = 256;
constexpr int kLongMatch = 24;    // matches this long are followed, not searched again
constexpr size_t kSegment = 4096; // bytes parsed against one snapshot of the code lengths

struct KITMATCH
{
    WORD wLength;
    WORD wDistance;
};
} // namespace

KITBYTES KIT_EncodeYJ2(const BYTE* data, size_t size)
{
    KITBYTES out;
    QEL_PutLE32(out, static_cast<DWORD>(size));
    KITBITWRITER w{out};
    std::unique_ptr<YJ2TREE> tree(new YJ2TREE);
    YJ2_TreeInit(tree.get());

    // Hash chains over 3-byte prefixes, nearest candidate first.
    std::vector<int> head(size_t{1} << kHashBits, -1);
    std::vector<int> prev(size, -1);
    auto hash = [&](size_t i)
    { return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & ((1u << kHashBits) - 1); };
    size_t hashed = 0;
    auto insertUpTo = [&](size_t limit)
    {
        for (; hashed < limit && hashed + 2 < size; hashed++)
        {
            const unsigned h = hash(hashed);
            prev[hashed] = head[h];
            head[h] = static_cast<int>(hashed);
        }
    };

    // For each position of a segment: the matches that set a new longest length, nearest first,
    // so lengths between two entries are best served by the later entry's distance.
    std::vector<std::vector<KITMATCH>> matches(kSegment);
    std::vector<int> best(kSegment + 1);
    std::vector<int> choice(kSegment + 1);
    std::array<int, YJ2_SYMBOLS> cost{};

    for (size_t start = 0; start < size; start += kSegment)
    {
        const size_t end = std::min(size, start + kSegment);
        const size_t n = end - start;
        for (size_t i = start; i < end; i++)
        {
            std::vector<KITMATCH>& m = matches[i - start];
            m.clear();
            insertUpTo(i);
            const size_t limit = std::min<size_t>(YJ2_MAX_MATCH, end - i);
            if (limit < YJ2_MIN_MATCH) continue;
            // Inside a long match the same copy, one shorter, is as good as a search finds.
            if (i > start && !matches[i - start - 1].empty() &&
                matches[i - start - 1].back().wLength >= kLongMatch)
            {
                for (const KITMATCH& p : matches[i - start - 1])
                    if (p.wLength > YJ2_MIN_MATCH)
                        m.push_back({static_cast<WORD>(p.wLength - 1), p.wDistance});
                // The longest copy may reach one byte further from here.
                KITMATCH& last = m.back();
                const size_t from = i - last.wDistance - 1;
                while (last.wLength < limit && data[from + last.wLength] == data[i + last.wLength])
                    last.wLength++;
                continue;
            }
            int longest = YJ2_MIN_MATCH - 1;
            int chain = kMaxChain;
            for (int c = head[hash(i)]; c >= 0 && chain-- > 0; c = prev[c])
            {
                const size_t back = i - static_cast<size_t>(c);
                if (back > kWindow) break;
                if (data[c + longest] != data[i + longest]) continue;
                size_t len = 0;
                while (len < limit && data[c + len] == data[i + len]) len++;
                if (static_cast<int>(len) > longest)
                {
                    longest = static_cast<int>(len);
                    m.push_back({static_cast<WORD>(len), static_cast<WORD>(back - 1)});
                    if (len == limit) break;
                }
            }
        }

        // Cheapest parse of the segment under the present code lengths.
        KIT_SymbolCosts(*tree, cost);
        best[n] = 0;
        for (size_t k = n; k-- > 0;)
        {
            const size_t i = start + k;
            int bestCost = cost[data[i]] + best[k + 1];
            int bestChoice = 0;
            int from = YJ2_MIN_MATCH;
            for (const KITMATCH& m : matches[k])
            {
                const int dbits = KIT_DistanceBits(m.wDistance);
                for (int len = from; len <= m.wLength; len++)
                {
                    const int c = cost[len + 253] + dbits + best[k + len];
                    if (c < bestCost)
                    {
                        bestCost = c;
                        bestChoice = len;
                    }
                }
                from = m.wLength + 1;
            }
            best[k] = bestCost;
            choice[k] = bestChoice;
        }

        for (size_t k = 0; k < n;)
        {
            const int len = choice[k];
            if (len == 0)
            {
                KIT_PutSymbol(w, *tree, data[start + k]);
                k++;
                continue;
            }
            int distance = 0;
            for (const KITMATCH& m : matches[k])
                if (m.wLength >= len)
                {
                    distance = m.wDistance;
                    break;
                }
            KIT_PutSymbol(w, *tree, len + 253);
            KIT_PutDistance(w, distance);
            k += static_cast<size_t>(len);
        }
    }

    // End marker: the cheapest match symbol with the reserved distance.
    KIT_SymbolCosts(*tree, cost);
    int marker = 256;
    for (int s = 257; s < YJ2_SYMBOLS; s++)
        if (cost[s] < cost[marker]) marker = s;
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
