// YJ_2: hand-built streams against the decoder, and encoder round trips.
#include "data/yj2.h"
#include "tools/kit/yj2enc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace
{
// Builds streams bit by bit with the decoder's own tree, to state exact expectations.
struct STREAM
{
    KITBYTES bytes;
    int nbits = 0;
    YJ2TREE tree;

    explicit STREAM(DWORD header)
    {
        QEL_PutLE32(bytes, header);
        YJ2_TreeInit(&tree);
    }
    void Bit(int b)
    {
        if (nbits % 8 == 0) bytes.push_back(0);
        if (b) bytes.back() |= static_cast<BYTE>(1 << (nbits % 8));
        nbits++;
    }
    void Bits(unsigned v, int n)
    {
        for (int i = 0; i < n; i++) Bit((v >> i) & 1);
    }
    void Symbol(int s)
    {
        int path[YJ2_NODES], depth = 0;
        for (int p = tree.rgwList[s]; p != YJ2_ROOT; p = tree.rgNode[p].parent)
            path[depth++] = tree.rgNode[tree.rgNode[p].parent].rgwChild[1] == p;
        while (depth > 0) Bit(path[--depth]);
        YJ2_TreeCount(&tree, s);
    }
    // Distance through the first table index that decodes to it.
    void Distance(int d)
    {
        for (int q = 0; q < 256; q++)
        {
            const int b = g_rgbYJ2PrefixBits[q & 15];
            if (g_rgbYJ2DistanceHigh[q] != d >> 6) continue;
            Bits(static_cast<unsigned>(q & ((1 << b) - 1)) | (static_cast<unsigned>(d & 63) << b), b + 6);
            return;
        }
    }
    void End()
    {
        Symbol(256);
        Distance(YJ2_END_DISTANCE);
    }
};

INT Decode(const KITBYTES& block, KITBYTES* out, INT capacity = 1 << 20)
{
    out->assign(static_cast<size_t>(capacity), 0xEE);
    const INT n = DecodeYJ2Bounded(block.data(), static_cast<DWORD>(block.size()), out->data(), capacity);
    return n;
}
} // namespace

TEST(YJ2Decode, InitialTreeCodesAndEndMarker)
{
    STREAM s(1);
    s.Symbol('A');
    s.End();
    KITBYTES out;
    EXPECT_EQ(Decode(s.bytes, &out), 1);
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(out[1], 0xEE);

    STREAM empty(0x1234);
    empty.End();
    EXPECT_EQ(Decode(empty.bytes, &out), 0x1234) << "the header length is returned, not the bytes written";
    EXPECT_EQ(out[0], 0xEE);
}

TEST(YJ2Decode, LiteralFromTheInitialTree)
{
    // Worked out by hand from the initial layout: position 0 hangs under 321, 481, 561, 601,
    // 621, 631 (right children each), 636 (left of 639) and 639 (right of the root), so
    // symbol 0 is the 9-bit path 1,0,1,1,1,1,1,1,0 from the root: byte 0xFD then a 0 bit.
    const KITBYTES block = {1, 0, 0, 0, 0xFD, 0x00};
    KITBYTES out(2, 0xEE);
    EXPECT_LT(DecodeYJ2Bounded(block.data(), static_cast<DWORD>(block.size()), out.data(), 1), 0)
        << "no end marker: the zero bits that follow overrun the 1-byte output";
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0xEE);

    STREAM s(1);
    s.Symbol(0);
    EXPECT_EQ(s.nbits, 9);
    EXPECT_EQ(s.bytes[4], 0xFD);
}

TEST(YJ2Tree, UpdatesKeepTheTreeOrderedAcrossRescales)
{
    YJ2TREE tree;
    YJ2_TreeInit(&tree);
    // First update, by hand: symbol 0's leaf trades places with the last weight-1 leaf (320).
    YJ2_TreeCount(&tree, 0);
    EXPECT_EQ(tree.rgwList[0], 320);
    EXPECT_EQ(tree.rgwList[320], 0);
    EXPECT_EQ(tree.rgNode[320].weight, 2);
    EXPECT_EQ(tree.rgNode[YJ2_ROOT].weight, 322);

    std::mt19937 rng(5);
    int rescales = 0;
    for (int i = 0; i < 100000; i++)
    {
        const WORD before = tree.rgNode[YJ2_ROOT].weight;
        // Skewed symbols, so weights spread and blocks of equal weight form and move.
        const int s = static_cast<int>(rng() % (rng() % 8 == 0 ? YJ2_SYMBOLS : 12));
        YJ2_TreeCount(&tree, s);
        if (before == 0x8000)
        {
            rescales++;
            EXPECT_LT(tree.rgNode[YJ2_ROOT].weight, 0x4200) << "weights halved";
        }
        if (i % 997 != 0 && before != 0x8000) continue;
        for (int p = 0; p < YJ2_NODES; p++)
        {
            const YJ2TREENODE& n = tree.rgNode[p];
            ASSERT_GE(n.weight, 1);
            if (p + 1 < YJ2_NODES)
            {
                ASSERT_LE(n.weight, tree.rgNode[p + 1].weight) << "sibling order at " << p;
            }
            if (n.value < YJ2_SYMBOLS)
            {
                ASSERT_EQ(tree.rgwList[n.value], p);
            }
            else
            {
                ASSERT_EQ(n.weight, tree.rgNode[n.rgwChild[0]].weight + tree.rgNode[n.rgwChild[1]].weight);
                ASSERT_EQ(tree.rgNode[n.rgwChild[0]].parent, p);
                ASSERT_EQ(tree.rgNode[n.rgwChild[1]].parent, p);
            }
        }
    }
    EXPECT_GE(rescales, 2);
}

// The tree as the format describes it: built position by position, updated by scanning for
// the last position of equal weight. The fast tree must stay equal to it node for node.
struct PLAINTREE
{
    YJ2TREENODE node[YJ2_NODES]{};
    WORD list[YJ2_SYMBOLS];

    PLAINTREE()
    {
        for (int p = 0; p < YJ2_NODES; p++) node[p].weight = 1, node[p].value = static_cast<WORD>(p);
        for (int s = 0; s < YJ2_SYMBOLS; s++) list[s] = static_cast<WORD>(s);
        for (int k = 0; k < YJ2_SYMBOLS - 1; k++)
        {
            YJ2TREENODE& n = node[YJ2_SYMBOLS + k];
            n.rgwChild[0] = static_cast<WORD>(2 * k), n.rgwChild[1] = static_cast<WORD>(2 * k + 1);
            node[2 * k].parent = node[2 * k + 1].parent = static_cast<WORD>(YJ2_SYMBOLS + k);
            n.weight = static_cast<WORD>(node[2 * k].weight + node[2 * k + 1].weight);
        }
        node[YJ2_ROOT].parent = YJ2_ROOT;
    }
    void Fix(int p)
    {
        if (node[p].value < YJ2_SYMBOLS)
            list[node[p].value] = static_cast<WORD>(p);
        else
            node[node[p].rgwChild[0]].parent = node[node[p].rgwChild[1]].parent = static_cast<WORD>(p);
    }
    void Adjust(int s)
    {
        int p = list[s];
        while (p != YJ2_ROOT)
        {
            int l = p;
            while (node[l + 1].weight == node[p].weight) l++;
            if (l != p)
            {
                std::swap(node[p].value, node[l].value);
                std::swap(node[p].rgwChild, node[l].rgwChild);
                Fix(p), Fix(l);
            }
            node[l].weight++;
            p = node[l].parent;
        }
        node[YJ2_ROOT].weight++;
    }
    void Count(int s)
    {
        if (node[YJ2_ROOT].weight == 0x8000)
        {
            for (int t = 0; t < YJ2_SYMBOLS; t++)
                if (node[list[t]].weight & 1) Adjust(t);
            for (YJ2TREENODE& n : node) n.weight >>= 1;
        }
        Adjust(s);
    }
};

bool SameTree(const YJ2TREE& fast, const PLAINTREE& plain)
{
    for (int p = 0; p < YJ2_NODES; p++)
    {
        const YJ2TREENODE &a = fast.rgNode[p], &b = plain.node[p];
        if (a.weight != b.weight || a.value != b.value || a.parent != b.parent) return false;
        if (a.value >= YJ2_SYMBOLS && (a.rgwChild[0] != b.rgwChild[0] || a.rgwChild[1] != b.rgwChild[1]))
            return false;
    }
    return std::equal(plain.list, plain.list + YJ2_SYMBOLS, fast.rgwList);
}

TEST(YJ2Tree, FastUpdatesEqualThePlainScan)
{
    // Runs of one symbol, skewed and flat stretches: blocks of equal weight grow, split and
    // merge, and the root passes 0x8000 several times.
    auto tree = std::make_unique<YJ2TREE>();
    YJ2_TreeInit(tree.get());
    auto plain = std::make_unique<PLAINTREE>();
    ASSERT_TRUE(SameTree(*tree, *plain)) << "initial tree";
    std::mt19937 rng(11);
    for (int i = 0; i < 120000; i++)
    {
        const int phase = (i / 5000) % 4;
        int s;
        if (phase == 0)
            s = static_cast<int>(rng() % YJ2_SYMBOLS);
        else if (phase == 1)
            s = static_cast<int>(rng() % 6);
        else if (phase == 2)
            s = (i / 300) % 2 ? 300 : static_cast<int>(rng() % 40);
        else
            s = static_cast<int>(rng() % (1 + rng() % YJ2_SYMBOLS));
        YJ2_TreeCount(tree.get(), s);
        plain->Count(s);
        if (i % 61 == 0 || plain->node[YJ2_ROOT].weight < 0x200)
        {
            ASSERT_TRUE(SameTree(*tree, *plain)) << "after " << i;
        }
    }
    EXPECT_TRUE(SameTree(*tree, *plain));
}

TEST(YJ2Decode, OverlappingCopyAtDistanceZero)
{
    STREAM s(6);
    s.Symbol('x');
    s.Symbol(5 + 253); // length 5
    s.Distance(0);
    s.End();
    KITBYTES out;
    ASSERT_EQ(Decode(s.bytes, &out), 6);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 7), std::string("xxxxxx\xEE"));
}

TEST(YJ2Decode, RescaleKeepsCodesInStep)
{
    // Enough symbols that the root reaches 0x8000 more than once; a stream written with the
    // same tree code must decode to the same bytes, including a match after each rescale.
    YJ2TREE probe;
    YJ2_TreeInit(&probe);
    STREAM s(0);
    KITBYTES expect;
    int rescales = 0;
    std::mt19937 rng(7);
    for (int i = 0; i < 80000; i++)
    {
        const bool atLimit = s.tree.rgNode[YJ2_ROOT].weight == 0x8000;
        rescales += atLimit;
        if (atLimit && !expect.empty())
        {
            s.Symbol(3 + 253);
            s.Distance(0);
            expect.insert(expect.end(), 3, expect.back());
        }
        const int b = (i % 3 == 0) ? static_cast<int>(rng() % 256) : 'a' + static_cast<int>(rng() % 4);
        s.Symbol(b);
        expect.push_back(static_cast<BYTE>(b));
    }
    s.End();
    EXPECT_GE(rescales, 2);
    KITBYTES out;
    ASSERT_EQ(Decode(s.bytes, &out, static_cast<INT>(expect.size())), 0);
    out.resize(expect.size());
    EXPECT_EQ(out, expect);
}

TEST(YJ2Decode, CorruptAndTruncatedStreams)
{
    KITBYTES out;
    // A copy from before the start of the output.
    STREAM before(3);
    before.Symbol(3 + 253);
    before.Distance(10);
    before.End();
    EXPECT_LT(Decode(before.bytes, &out), 0);

    // Output past the capacity.
    STREAM big(10);
    big.Symbol('a');
    big.Symbol(67 + 253);
    big.Distance(0);
    big.End();
    EXPECT_EQ(Decode(big.bytes, &out, 10), -2);
    EXPECT_EQ(out.size(), 10u);

    // Truncated: no end marker; the missing bits read as zero, and decoding still stops with
    // an error (the output fills up or a copy reaches before its start).
    STREAM cut(4);
    cut.Symbol('z');
    EXPECT_LT(Decode(cut.bytes, &out, 64), 0);
    EXPECT_EQ(out[0], 'z');
    KITBYTES header = {5, 0};
    EXPECT_LT(Decode(header, &out, 64), 0);

    EXPECT_EQ(DecodeYJ2Bounded(nullptr, 10, out.data(), 10), -1);
    EXPECT_EQ(DecodeYJ2(nullptr, out.data(), 10), -1);
}

TEST(YJ2Encode, RoundTripCorpus)
{
    std::mt19937 rng(42);
    std::vector<KITBYTES> corpus;
    corpus.push_back({});
    corpus.push_back({0x7F});
    corpus.push_back(KITBYTES(100000, 0xAB)); // one long run: rescales and maximal matches
    KITBYTES random(70000);
    for (BYTE& b : random) b = static_cast<BYTE>(rng());
    corpus.push_back(random);
    // A picture-like image: gradients, flat areas and repeated rows.
    KITBYTES picture(64000);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            picture[y * 320 + x] =
                static_cast<BYTE>((x / 40 + y / 25) % 2 ? 0x30 + (x + y) % 16 : 0x8F - y % 7);
    corpus.push_back(picture);
    KITBYTES text;
    for (int i = 0; i < 3000; i++)
        text.push_back(static_cast<BYTE>("the quick brown fox "[i % 20] + (rng() % 50 == 0)));
    corpus.push_back(text);

    for (const KITBYTES& data : corpus)
    {
        const KITBYTES block = KIT_EncodeYJ2(data);
        KITBYTES out(data.size() + 1, 0xEE);
        const INT n = DecodeYJ2Bounded(block.data(), static_cast<DWORD>(block.size()), out.data(),
                                       static_cast<INT>(data.size()));
        ASSERT_EQ(n, static_cast<INT>(data.size()));
        out.resize(data.size());
        EXPECT_EQ(out, data) << "size " << data.size();
        // No state survives a call.
        KITBYTES again(data.size());
        EXPECT_EQ(DecodeYJ2(block.data(), again.data(), static_cast<INT>(again.size())), n);
        EXPECT_EQ(again, data);
    }
    EXPECT_LT(KIT_EncodeYJ2(corpus[2]).size(), 2000u);
    EXPECT_LT(KIT_EncodeYJ2(corpus[4]).size(), 64000u / 4);
}

TEST(YJ2Encode, CopiesReachTheWholeWindowAndNoFurther)
{
    // Random blocks repeated at a period of 4095 bytes (the farthest copy; one more is the end
    // marker's distance) and of 4096 (out of reach): both must round-trip, and only the first
    // may be copied.
    std::mt19937 rng(3);
    for (const size_t period : {size_t{4095}, size_t{4096}})
    {
        KITBYTES data(period);
        for (BYTE& b : data) b = static_cast<BYTE>(rng());
        for (int copy = 0; copy < 3; copy++) data.insert(data.end(), data.begin(), data.begin() + period);
        const KITBYTES block = KIT_EncodeYJ2(data);
        KITBYTES out;
        ASSERT_EQ(Decode(block, &out, static_cast<INT>(data.size())), static_cast<INT>(data.size()))
            << period;
        out.resize(data.size());
        EXPECT_EQ(out, data) << period;
        if (period == 4095)
            EXPECT_LT(block.size(), period + period / 2);
        else
            EXPECT_GT(block.size(), 3 * period);
    }
}
