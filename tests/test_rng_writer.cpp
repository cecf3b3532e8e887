// RNG movies: the writer's frames decode back to the pictures, with short delta encodings.
#include "tools/kit/rng.h"
#include "data/yj2.h"

#include <gtest/gtest.h>

namespace
{
KITBYTES Solid(BYTE colour)
{
    return KITBYTES(QEL_RNG_PIXELS, colour);
}

void Block(KITBYTES& pic, int x0, int y0, int w, int h, BYTE colour)
{
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) pic[y * QEL_RNG_WIDTH + x] = colour;
}

// A deterministic noisy picture whose pairs rarely repeat.
KITBYTES Noise(unsigned seed)
{
    KITBYTES pic(QEL_RNG_PIXELS);
    for (size_t i = 0; i < pic.size(); i++)
    {
        seed = seed * 1103515245u + 12345u;
        pic[i] = static_cast<BYTE>((seed >> 16) & 0x3F);
    }
    return pic;
}
} // namespace

TEST(RNGWriter, MovieDecodesToEveryPicture)
{
    // Static frames, a block moving by an odd number of pixels, a change of every pixel, and a
    // gradient that is partly noisy.
    std::vector<KITBYTES> pics;
    pics.push_back(Solid(0x12));
    pics.push_back(pics.back());
    for (int step = 0; step < 4; step++)
    {
        KITBYTES p = Solid(0x12);
        Block(p, 10 + 7 * step, 20 + 3 * step, 33, 17, 0x4F);
        pics.push_back(p);
    }
    pics.push_back(Noise(7));
    KITBYTES grad = Noise(9);
    for (size_t i = 0; i < 32000; i++) grad[i] = static_cast<BYTE>(i / 320);
    pics.push_back(grad);

    KITBYTES movie;
    std::string error;
    ASSERT_TRUE(KIT_BuildRNGMovie(pics, {}, &movie, &error)) << error;
    std::vector<KITBYTES> decoded;
    ASSERT_TRUE(KIT_DecodeRNGMovie(movie, &decoded, &error)) << error;
    ASSERT_EQ(decoded.size(), pics.size());
    for (size_t k = 0; k < pics.size(); k++) EXPECT_TRUE(decoded[k] == pics[k]) << "frame " << k;

    std::vector<KITBYTES> frames;
    ASSERT_TRUE(KIT_ReadRNGMovie(movie, &frames, &error));
    EXPECT_LT(frames[1].size(), 40u) << "an unchanged frame should be nearly empty";
    EXPECT_LT(frames[3].size(), frames[0].size() + 2000) << "a moved block should not cost a full frame";
    for (const KITBYTES& f : frames) EXPECT_LE(f.size(), QEL_RNG_FRAME_MAX);
}

TEST(RNGWriter, ChoosesShortOperations)
{
    KITBYTES prev = Solid(1);
    // Unchanged: one long skip, then the end.
    KITBYTES ops = KIT_EncodeRNGFrame(prev.data(), prev.data());
    EXPECT_EQ(ops, (KITBYTES{kRNGOpSkip16, 0xFF, 0x7C, kRNGOpEnd}));
    // A whole screen of one colour is a single fill, whatever came before.
    ops = KIT_EncodeRNGFrame(nullptr, Solid(9).data());
    EXPECT_EQ(ops, (KITBYTES{kRNGOpFill16, 0xFF, 0x7C, 9, 9, kRNGOpEnd}));
    // One changed pair in the middle: skip, copy one pair, skip the rest.
    KITBYTES next = prev;
    next[1000] = 7;
    ops = KIT_EncodeRNGFrame(prev.data(), next.data());
    EXPECT_EQ(ops, (KITBYTES{kRNGOpSkip16, 0xF3, 0x01, 0x06, 7, 1, kRNGOpSkip16, 0x0A, 0x7B, kRNGOpEnd}));
    // Noise cannot be shortened: one copy of every pair.
    ops = KIT_EncodeRNGFrame(nullptr, Noise(3).data());
    EXPECT_LE(ops.size(), QEL_RNG_PIXELS + 4);
}

TEST(RNGWriter, KeyFramesPaintTheWholeScreen)
{
    std::vector<KITBYTES> pics = {Solid(3), Solid(3), Solid(3)};
    Block(pics[2], 0, 0, 2, 1, 5);
    KITBYTES movie;
    std::string error;
    ASSERT_TRUE(KIT_BuildRNGMovie(pics, {2}, &movie, &error)) << error;
    std::vector<KITBYTES> frames;
    ASSERT_TRUE(KIT_ReadRNGMovie(movie, &frames, &error));
    // Played alone onto a screen of garbage, the key frame still gives its picture.
    KITBYTES screen = Noise(1), ops(QEL_RNG_FRAME_MAX);
    const INT n = DecodeYJ2Bounded(frames[2].data(), static_cast<DWORD>(frames[2].size()), ops.data(),
                                   static_cast<INT>(ops.size()));
    ASSERT_GT(n, 0);
    ASSERT_TRUE(KIT_ApplyRNGFrame(ops.data(), static_cast<size_t>(n), screen.data(), QEL_RNG_WIDTH));
    EXPECT_TRUE(screen == pics[2]);
}

TEST(RNGWriter, DecoderStaysInsideThePicture)
{
    struct CASE
    {
        const char* name;
        KITBYTES ops;
        bool fEnded;
        size_t firstWritten;
        size_t lastWritten; // inclusive; lastWritten < firstWritten = nothing written
    };
    const CASE cases[] = {
        {"only an end", {0x00}, true, 1, 0},
        {"0x13 ends too", {0x13, 0x06, 1, 1}, true, 1, 0},
        {"ignored bytes", {0x01, 0x05, 0x14, 0xFF, 0x06, 4, 4, 0x00}, true, 0, 1},
        {"fill 0x0D writes two pairs", {0x0D, 4, 4, 0x00}, true, 0, 3},
        {"skip then copy", {0x03, 2, 0x07, 4, 4, 4, 4, 0x00}, true, 6, 9},
        {"stream cut inside a copy", {0x08, 4, 4}, false, 1, 0},
        {"no end mark", {0x06, 4, 4}, false, 0, 1},
        // Skip to the last pair, then fill far past the end: only the last pair is written.
        {"fill past the end", {0x04, 0xFE, 0x7C, 0x12, 0xFF, 0xFF, 4, 4, 0x00}, true, 63998, 63999},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Pitch wider than the picture: the padding of each row must stay untouched.
        constexpr int kPitch = 336;
        KITBYTES surface(kPitch * QEL_RNG_HEIGHT + 16, 0xEE);
        for (int y = 0; y < QEL_RNG_HEIGHT; y++)
            std::fill_n(surface.begin() + y * kPitch, QEL_RNG_WIDTH, BYTE(0));
        EXPECT_EQ(KIT_ApplyRNGFrame(c.ops.data(), c.ops.size(), surface.data(), kPitch), c.fEnded);
        for (size_t d = 0; d < QEL_RNG_PIXELS; d++)
        {
            const bool fWritten = d >= c.firstWritten && d <= c.lastWritten;
            ASSERT_EQ(surface[(d / QEL_RNG_WIDTH) * kPitch + d % QEL_RNG_WIDTH], fWritten ? 4 : 0) << d;
        }
        for (int y = 0; y < QEL_RNG_HEIGHT; y++)
            for (int x = QEL_RNG_WIDTH; x < kPitch; x++) ASSERT_EQ(surface[y * kPitch + x], 0xEE);
    }
}

TEST(RNGWriter, RejectsBadInput)
{
    KITBYTES movie;
    std::string error;
    EXPECT_FALSE(KIT_BuildRNGMovie({KITBYTES(100)}, {}, &movie, &error));
    EXPECT_NE(error.find("picture 0"), std::string::npos);

    std::vector<KITBYTES> pictures;
    // A table pointing past the chunk, a zero-length frame.
    KITBYTES bad = {0x0C, 0, 0, 0, 0x0C, 0, 0, 0, 0x40, 0, 0, 0};
    EXPECT_FALSE(KIT_DecodeRNGMovie(bad, &pictures, &error));
    KITBYTES empty = KIT_BuildMKF({KITBYTES()});
    EXPECT_FALSE(KIT_DecodeRNGMovie(empty, &pictures, &error));
    EXPECT_NE(error.find("frame 0"), std::string::npos);
    EXPECT_FALSE(KIT_DecodeRNGMovie(KITBYTES{1, 2}, &pictures, &error));
}
