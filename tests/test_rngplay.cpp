// RNG movies through the engine: the demo's movies decode to the art's frames, bad archives and
// frames are refused without touching memory they do not own, and playback keeps its frame
// times on the game-flow clock.
#include "movie/rngplay.h"

#include "core/input.h"
#include "data/global.h"
#include "demo/art/art.h"
#include "tests/gameflow.h"
#include "tests/videotest.h"
#include "tools/kit/rng.h"
#include "tools/kit/yj2enc.h"
#include "video/palette.h"
#include "video/video.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using FILEPTR = std::unique_ptr<FILE, int (*)(FILE*)>;

// An archive held in memory for the readers; the bytes must outlive the stream.
FILEPTR OpenBytes(KITBYTES& bytes)
{
    return FILEPTR(fmemopen(bytes.data(), bytes.size(), "rb"), fclose);
}

KITBYTES Solid(BYTE colour)
{
    return KITBYTES(QEL_RNG_PIXELS, colour);
}

// Pictures that differ in a band, so deltas are short and every frame is distinguishable.
std::vector<KITBYTES> Pictures(int n)
{
    std::vector<KITBYTES> pics;
    for (int k = 0; k < n; k++)
    {
        KITBYTES p = Solid(0x20);
        for (int x = 0; x < 320; x++) p[(10 + k) * 320 + x] = static_cast<BYTE>(0x40 + k);
        pics.push_back(p);
    }
    return pics;
}

KITBYTES Movie(const std::vector<KITBYTES>& pics, const std::vector<size_t>& keys = {})
{
    KITBYTES movie;
    std::string error;
    EXPECT_TRUE(KIT_BuildRNGMovie(pics, keys, &movie, &error)) << error;
    return movie;
}

// A 320x200 surface's pixels as one picture.
KITBYTES Picture(SDL_Surface* s)
{
    KITBYTES out(QEL_RNG_PIXELS);
    for (int y = 0; y < 200; y++)
        memcpy(&out[y * 320], static_cast<const BYTE*>(s->pixels) + y * s->pitch, 320);
    return out;
}

void Paint(SDL_Surface* s, const KITBYTES& pic)
{
    for (int y = 0; y < 200; y++) memcpy(static_cast<BYTE*>(s->pixels) + y * s->pitch, &pic[y * 320], 320);
}

struct SURFACEFREE
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SURFACEPTR = std::unique_ptr<SDL_Surface, SURFACEFREE>;

SURFACEPTR Surface(int w, int h, int bits = 8)
{
    return SURFACEPTR(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bits, 0, 0, 0, 0));
}
} // namespace

TEST(RNGPlay, DemoMoviesDecodeToTheArtFrames)
{
    FILEPTR fp(fopen(HOLTRA_BINARY_DIR "/demo-data/rng.mkf", "rb"), fclose);
    ASSERT_TRUE(fp) << "demo-data/rng.mkf";
    SURFACEPTR screen = Surface(320, 200);
    ASSERT_TRUE(screen);
    for (int iMovie : {1, 6, 10, 11})
    {
        SCOPED_TRACE(iMovie);
        const std::vector<KITBYTES> frames = DEMO_DrawMovie(iMovie);
        ASSERT_FALSE(frames.empty());
        Paint(screen.get(), Solid(0xEE));
        for (size_t k = 0; k < frames.size(); k++)
        {
            ASSERT_EQ(QEL_RNGBlitToSurface(iMovie, static_cast<INT>(k), screen.get(), fp.get()), 0) << k;
            ASSERT_TRUE(Picture(screen.get()) == frames[k]) << "frame " << k;
        }
        // The frame after the last is refused and leaves the picture alone.
        EXPECT_LT(QEL_RNGBlitToSurface(iMovie, static_cast<INT>(frames.size()), screen.get(), fp.get()), 0);
        EXPECT_TRUE(Picture(screen.get()) == frames.back());
    }
    // The ending starts the story movie at frame 110: a whole picture on any screen.
    const std::vector<KITBYTES> story = DEMO_DrawMovie(1);
    Paint(screen.get(), Solid(0x07));
    ASSERT_EQ(QEL_RNGBlitToSurface(1, 110, screen.get(), fp.get()), 0);
    EXPECT_TRUE(Picture(screen.get()) == story[110]);
    // Chunk 0 is an empty movie.
    EXPECT_LT(QEL_RNGBlitToSurface(0, 0, screen.get(), fp.get()), 0);
}

TEST(RNGPlay, ReadFrameRefusesWhatIsNotThere)
{
    const KITBYTES good = Movie(Pictures(3));
    KITBYTES big(QEL_RNG_FRAME_MAX + 1, 0x55);
    // Nested tables that point outside their movie: frame 0 runs past the chunk end (the next
    // movie's bytes follow, so only the nested check catches it), a table longer than the
    // chunk, decreasing offsets, an empty frame.
    const KITBYTES pastEnd = {8, 0, 0, 0, 0x40, 0, 0, 0};
    const KITBYTES longTable = {0x40, 0, 0, 0};
    const KITBYTES backwards = {12, 0, 0, 0, 16, 0, 0, 0, 12, 0, 0, 0, 1, 2, 3, 4};
    const KITBYTES emptyFrame = {8, 0, 0, 0, 8, 0, 0, 0};
    const KITBYTES huge = KIT_BuildMKF({big});
    KITBYTES archive =
        KIT_BuildMKF({good, {}, pastEnd, longTable, backwards, emptyFrame, huge, KITBYTES(200, 1)});
    FILEPTR fp = OpenBytes(archive);
    ASSERT_TRUE(fp);

    std::vector<KITBYTES> frames;
    std::string error;
    ASSERT_TRUE(KIT_ReadRNGMovie(good, &frames, &error));
    KITBYTES buffer(QEL_RNG_FRAME_MAX + 8);
    ASSERT_EQ(QEL_RNGReadFrame(buffer.data(), QEL_RNG_FRAME_MAX, 0, 2, fp.get()), INT(frames[2].size()));
    EXPECT_TRUE(std::equal(frames[2].begin(), frames[2].end(), buffer.begin()));

    const struct
    {
        const char* name;
        UINT uiMovie, uiFrame, uiBuffer;
    } cases[] = {
        {"frame past the movie", 0, 3, QEL_RNG_FRAME_MAX},
        {"buffer smaller than the frame", 0, 2, UINT(frames[2].size() - 1)},
        {"empty movie", 1, 0, QEL_RNG_FRAME_MAX},
        {"frame past the chunk end", 2, 0, QEL_RNG_FRAME_MAX},
        {"table longer than the chunk", 3, 5, QEL_RNG_FRAME_MAX},
        {"decreasing offsets", 4, 1, QEL_RNG_FRAME_MAX},
        {"empty frame", 5, 0, QEL_RNG_FRAME_MAX},
        {"frame over 65000 bytes", 6, 0, QEL_RNG_FRAME_MAX + 8},
        {"movie past the archive", 8, 0, QEL_RNG_FRAME_MAX},
        {"huge movie number", 0xFFFFFFFFu, 0, QEL_RNG_FRAME_MAX},
        {"huge frame number", 0, 0xFFFFFFFFu, QEL_RNG_FRAME_MAX},
    };
    for (const auto& c : cases)
        EXPECT_LT(QEL_RNGReadFrame(buffer.data(), c.uiBuffer, c.uiMovie, c.uiFrame, fp.get()), 0) << c.name;

    // A movie whose chunk is cut short by the end of the file.
    KITBYTES cut = KIT_BuildMKF({good});
    cut.resize(cut.size() - 10);
    FILEPTR fpCut = OpenBytes(cut);
    EXPECT_LT(QEL_RNGReadFrame(buffer.data(), QEL_RNG_FRAME_MAX, 0, 0, fpCut.get()), 0);
}

TEST(RNGPlay, BlitRefusesBadFramesAndSurfaces)
{
    // Frame 0 writes pixels 0-3 and has no end mark; frame 1 is not YJ_2; frame 2 is only an end.
    KITBYTES noEnd = KIT_EncodeYJ2({0x0D, 4, 5});
    KITBYTES endOnly = KIT_EncodeYJ2({0x00});
    KITBYTES archive = KIT_BuildMKF({KIT_BuildMKF({noEnd, KITBYTES(40, 0xFF), endOnly})});
    FILEPTR fp = OpenBytes(archive);

    // A pitch wider than the picture: the padding of each row stays untouched.
    SURFACEPTR wide = Surface(330, 201);
    ASSERT_TRUE(wide);
    ASSERT_GT(wide->pitch, 320);
    memset(wide->pixels, 0xEE, static_cast<size_t>(wide->pitch) * wide->h);
    EXPECT_EQ(QEL_RNGBlitToSurface(0, 2, wide.get(), fp.get()), 0);
    EXPECT_LT(QEL_RNGBlitToSurface(0, 1, wide.get(), fp.get()), 0);
    // The stream ends at its decompressed length: the pair is written, nothing after it is read.
    EXPECT_EQ(QEL_RNGBlitToSurface(0, 0, wide.get(), fp.get()), 0);
    const BYTE* p = static_cast<const BYTE*>(wide->pixels);
    EXPECT_EQ((KITBYTES{p[0], p[1], p[2], p[3], p[4]}), (KITBYTES{4, 5, 4, 5, 0xEE}));
    for (int y = 0; y < wide->h; y++)
        for (int x = 4; x < wide->w; x++) ASSERT_EQ(p[y * wide->pitch + x], 0xEE) << x << "," << y;

    SURFACEPTR small = Surface(320, 199), deep = Surface(320, 200, 32), screen = Surface(320, 200);
    EXPECT_LT(QEL_RNGBlitToSurface(0, 2, small.get(), fp.get()), 0);
    EXPECT_LT(QEL_RNGBlitToSurface(0, 2, deep.get(), fp.get()), 0);
    EXPECT_LT(QEL_RNGBlitToSurface(0, 2, nullptr, fp.get()), 0);
    EXPECT_LT(QEL_RNGBlitToSurface(-1, 0, screen.get(), fp.get()), 0);
    EXPECT_LT(QEL_RNGBlitToSurface(0, -1, screen.get(), fp.get()), 0);
    EXPECT_LT(QEL_RNGBlitToSurface(0, 0, screen.get(), nullptr), 0);
}

class RNGPlayFlow : public VideoTest
{
protected:
    std::unique_ptr<GLOBALVARS> m_pGlobals;
    std::vector<KITBYTES> m_Pics = Pictures(5);

    void SetUp() override
    {
        VideoTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(VIDEO_Init(640, 400, FALSE), 0);
        std::vector<size_t> keys = {1, 2, 3, 4};
        std::string error;
        ASSERT_TRUE(
            KIT_WriteFile("rng.mkf", KIT_BuildMKF({{}, Movie(m_Pics, keys), Movie(Pictures(40))}), &error))
            << error;
        m_pGlobals = std::make_unique<GLOBALVARS>();
        gpGlobals = m_pGlobals.get();
        GAMEFLOW_Reset(1000);
        QEL_InitInput();
        Paint(gpScreen, Solid(0x11));
    }

    void TearDown() override
    {
        QEL_ShutdownInput();
        gpGlobals = nullptr;
        VideoTest::TearDown();
    }

    // Virtual milliseconds QEL_RNGPlay takes.
    static Uint32 Play(INT iMovie, INT iStart, INT iEnd, INT iSpeed)
    {
        const Uint32 t0 = GAMEFLOW_Now();
        EXPECT_EQ(GAMEFLOW_Run([&] { QEL_RNGPlay(iMovie, iStart, iEnd, iSpeed); }, t0 + 60000),
                  kGameFlowReturned);
        return GAMEFLOW_Now() - t0;
    }
};

TEST_F(RNGPlayFlow, FramesRangesAndSpeeds)
{
    const KITBYTES before = Solid(0x11);
    const struct
    {
        const char* name;
        INT iMovie, iStart, iEnd, iSpeed;
        Uint32 dwMs;
        const KITBYTES* lpPicture; // the screen afterwards
    } cases[] = {
        {"to the end at speed 0", 2, 0, 999, 0, 40 * 50, nullptr},
        {"speed 25", 1, 0, 4, 25, 5 * 32, &m_Pics[4]},
        {"speed 7, from a key frame", 1, 2, 3, 7, 2 * 114, &m_Pics[3]},
        {"one frame", 1, 4, 4, 16, 50, &m_Pics[4]},
        {"start after the end", 1, 3, 2, 0, 0, &before},
        {"start past the movie", 1, 5, 999, 0, 0, &before},
        {"negative start", 1, -1, 3, 0, 0, &before},
        {"movie out of range", 3, 0, 999, 0, 0, &before},
        {"empty movie", 0, 0, 999, 0, 0, &before},
        {"end frame INT_MAX", 1, 0, 0x7FFFFFFF, 0, 5 * 50, &m_Pics[4]},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Paint(gpScreen, before);
        EXPECT_EQ(Play(c.iMovie, c.iStart, c.iEnd, c.iSpeed), c.dwMs);
        if (c.lpPicture != nullptr)
        {
            EXPECT_TRUE(Picture(gpScreen) == *c.lpPicture);
        }
    }
    EXPECT_TRUE(Picture(gpScreen) == m_Pics[4]);
}

TEST_F(RNGPlayFlow, KeysDoNotStopTheMovieAndAPendingFadeInRunsOnce)
{
    GAMEFLOW_Press(GAMEFLOW_Now() + 60, SDLK_ESCAPE);
    GAMEFLOW_Press(GAMEFLOW_Now() + 120, SDLK_RETURN);
    EXPECT_EQ(Play(1, 0, 4, 0), 5u * 50);
    EXPECT_EQ(GAMEFLOW_PendingEvents(), 0u);
    EXPECT_NE(g_InputState.dwKeyPress, 0u) << "the keys reached the input layer";

    // Shown on a black palette, the movie fades in to the scene palette after its first frame.
    QEL_ClearKeyState();
    m_pGlobals->wNumPalette = 0;
    m_pGlobals->fNeedToFadeIn = TRUE;
    SDL_Color black[256] = {};
    VIDEO_SetPalette(black);
    Play(1, 0, 1, 0);
    EXPECT_FALSE(m_pGlobals->fNeedToFadeIn);
    const SDL_Color* want = QEL_GetPalette(0, FALSE);
    ASSERT_NE(want, nullptr);
    const SDL_Color live = VIDEO_GetPalette()[200], goal = want[200];
    EXPECT_EQ((std::vector<int>{live.r, live.g, live.b}), (std::vector<int>{goal.r, goal.g, goal.b}));
    EXPECT_TRUE(Picture(gpScreen) == m_Pics[1]);
}

TEST_F(RNGPlayFlow, MissingArchiveIsFatal)
{
    ASSERT_EQ(remove("rng.mkf"), 0);
    gpGlobals = nullptr; // the fatal path's shutdown frees the globals it owns, not this record
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(QEL_RNGPlay(1, 0, 999, 0), testing::ExitedWithCode(255), "rng.mkf");
}
