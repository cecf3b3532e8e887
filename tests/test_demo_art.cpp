// The demo art read back the way the engine reads it: every fixed chunk present and decodable,
// frame counts matching the numbers the tables use, size caps kept, maps walkable where the
// story places people, and palettes whose ramps the shaded blits can rely on.
#include "data/qelcommon.h"
#include "demo/art/art.h"
#include "demo/art/artnumbers.h"
#include "demo/dataset.h"
#include "tools/kit/map.h"

#include <gtest/gtest.h>

#include <memory>
#include <queue>
#include <set>

using namespace art;

namespace
{
struct ARCHIVE
{
    FILE* fp = nullptr;
    ~ARCHIVE()
    {
        if (fp) fclose(fp);
    }
};

// The archives of the built demo data set, opened once for the whole test program.
struct ARTFILES
{
    std::map<std::string, std::unique_ptr<ARCHIVE>> files;
};

ARTFILES& Art()
{
    static ARTFILES* a = []
    {
        ARTFILES* p = new ARTFILES;
        for (const char* name : {"pat.mkf", "fbp.mkf", "mgo.mkf", "ball.mkf", "rgm.mkf", "f.mkf", "fire.mkf",
                                 "abc.mkf", "map.mkf", "gop.mkf", "data.mkf"})
        {
            auto f = std::make_unique<ARCHIVE>();
            f->fp = fopen((std::string(HOLTRA_BINARY_DIR "/demo-data/") + name).c_str(), "rb");
            p->files[name] = std::move(f);
        }
        return p;
    }();
    return *a;
}

FILE* File(const std::string& name)
{
    auto it = Art().files.find(name);
    return it == Art().files.end() ? nullptr : it->second->fp;
}

// A compressed chunk expanded by the engine (the size query first, as the resource loaders do).
KITBYTES Unpacked(const char* archive, int n)
{
    FILE* fp = File(archive);
    const INT size = QEL_MKFGetDecompressedSize(n, fp);
    if (size <= 0) return {};
    KITBYTES out(size + QEL_SPRITE_PADDING, 0);
    if (QEL_MKFDecompressChunk(out.data(), size, n, fp) != size) return {};
    out.resize(size);
    return out;
}

KITBYTES Raw(const char* archive, int n)
{
    FILE* fp = File(archive);
    const INT size = QEL_MKFGetChunkSize(n, fp);
    if (size <= 0) return {};
    KITBYTES out(size);
    if (QEL_MKFReadChunk(out.data(), size, n, fp) != size) return {};
    return out;
}

// Frame count of a valid sprite set, or -1 when the engine would treat it as missing.
int Frames(KITBYTES set)
{
    if (set.empty()) return -1;
    const DWORD size = static_cast<DWORD>(set.size());
    set.resize(size + QEL_SPRITE_PADDING, 0);
    if (!QEL_SpriteIsValid(set.data(), size + QEL_SPRITE_PADDING)) return -1;
    return QEL_SpriteGetNumFrames(set.data());
}

int ChunkCount(const char* archive)
{
    return QEL_MKFGetChunkCount(File(archive));
}
} // namespace

TEST(DemoArt, ArchivesHoldEveryFixedChunk)
{
    const struct
    {
        const char* archive;
        int nMin;
    } rgMin[] = {{"pat.mkf", 9},           {"fbp.mkf", 78},        {"mgo.mkf", 636},
                 {"ball.mkf", kBallCount}, {"f.mkf", 11},          {"fire.mkf", kFireCount},
                 {"rgm.mkf", kRgmCount},   {"abc.mkf", kAbcCount}, {"map.mkf", kMapCount},
                 {"gop.mkf", kMapCount}};
    for (const auto& m : rgMin) EXPECT_GE(ChunkCount(m.archive), m.nMin) << m.archive;

    for (int n = 0; n < kPalCount; n++)
    {
        const KITBYTES pal = Raw("pat.mkf", n);
        ASSERT_EQ(pal.size(), 1536u) << "palette " << n;
        EXPECT_TRUE(pal[0] == 0 && pal[1] == 0 && pal[2] == 0 && pal[768] == 0)
            << "entry 0 is black, day and night";
        for (BYTE b : pal) ASSERT_LT(b, 64) << "6-bit components, palette " << n;
    }
    for (int n = 0; n < kFbpCount; n++) EXPECT_EQ(Unpacked("fbp.mkf", n).size(), 64000u) << "picture " << n;
    // Every sprite number of "mgo.mkf" is a valid, non-empty set (event objects read any of them).
    for (int n = 0; n < kMgoCount; n++) EXPECT_GE(Frames(Unpacked("mgo.mkf", n)), 1) << "sprite " << n;
    for (int n = 0; n < kRgmCount; n++)
    {
        KITBYTES face = Raw("rgm.mkf", n);
        ASSERT_FALSE(face.empty()) << "face " << n;
        EXPECT_LE(face.size(), 16384u);
        EXPECT_TRUE(QEL_RLEIsValid(face.data(), static_cast<DWORD>(face.size()))) << "face " << n;
    }
    for (int n = 0; n < kBallCount; n++)
    {
        KITBYTES item = Raw("ball.mkf", n);
        ASSERT_FALSE(item.empty()) << "item " << n;
        EXPECT_LE(item.size(), 2048u);
        EXPECT_TRUE(QEL_RLEIsValid(item.data(), static_cast<DWORD>(item.size())));
        // The item list draws the picture at (12, 148) and it must end above row 200.
        EXPECT_LE(QEL_RLEGetHeight(item.data()), 52u);
    }
}

TEST(DemoArt, FrameCountsMatchTheLayouts)
{
    const int walking[] = {kMgoHero,  kMgoHeroine, kMgoScholar, kMgoFollower, kMgoRole3,
                           kMgoRole4, kMgoRole5,   kMgoElder,   kMgoMerchant, kMgoGirl,
                           kMgoGuard, kMgoBoy,     kMgoSlime};
    for (int n : walking) EXPECT_EQ(Frames(Unpacked("mgo.mkf", n)), 4 * kWalkFrames) << "walking set " << n;
    const struct
    {
        const char* archive;
        int n, nFrames;
    } rgSets[] = {
        {"mgo.mkf", kMgoChest, kChestFrames},
        {"mgo.mkf", kMgoSparkle, kSparkleFrames},
        {"mgo.mkf", kMgoCampfire, kCampfireFrames},
        {"mgo.mkf", kMgoSign, 1},
        {"mgo.mkf", kMgoJar, 1},
        {"mgo.mkf", kMgoCranes, 9},
        {"mgo.mkf", kMgoEndingFigure, 4},
        {"f.mkf", 10 + kSummonCrane, kSummonFrames},
    };
    for (const auto& s : rgSets)
        EXPECT_EQ(Frames(Unpacked(s.archive, s.n)), s.nFrames) << s.archive << " " << s.n;
    for (int n = 0; n < 10; n++)
        EXPECT_EQ(Frames(Unpacked("f.mkf", n)), kFBattleFrames) << "battle sprite " << n;
    for (int n = 0; n < kFireCount; n++)
        EXPECT_EQ(Frames(Unpacked("fire.mkf", n)), kFireFrames[n]) << "effect " << n;
    for (int n = 0; n < kAbcCount; n++)
    {
        const ENEMYFRAMES& e = kAbcFrames[n];
        EXPECT_EQ(Frames(Unpacked("abc.mkf", n)), e.nIdle + e.nMagic + e.nAttack) << "enemy " << n;
    }

    KITBYTES ui = Raw("data.mkf", kDataUI);
    ASSERT_GE(Frames(ui), 71);
    for (int first : {19, 29, 56})
        for (int d = 0; d < 10; d++) EXPECT_LE(QEL_RLEGetWidth(QEL_SpriteGetFrame(ui.data(), first + d)), 6u);
    // Box pieces: one width per column and one height per row, as the box drawing assumes.
    for (int style = 0; style < 2; style++)
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
            {
                LPCBITMAPRLE piece = QEL_SpriteGetFrame(ui.data(), 9 * style + 3 * i + j);
                EXPECT_EQ(QEL_RLEGetWidth(piece),
                          QEL_RLEGetWidth(QEL_SpriteGetFrame(ui.data(), 9 * style + j)));
                EXPECT_EQ(QEL_RLEGetHeight(piece),
                          QEL_RLEGetHeight(QEL_SpriteGetFrame(ui.data(), 9 * style + 3 * i)));
            }
    // The magic screen refreshes only 9 x 6 pixels around the target marker.
    EXPECT_LE(QEL_RLEGetWidth(QEL_SpriteGetFrame(ui.data(), 69)), 9u);
    EXPECT_LE(QEL_RLEGetHeight(QEL_SpriteGetFrame(ui.data(), 69)), 6u);
    EXPECT_GE(Frames(Raw("data.mkf", kDataBattleEffects)), 15 + 10 * kCastEffects);
    const KITBYTES icons = Raw("data.mkf", kDataDialogIcons);
    EXPECT_LE(icons.size(), 282u);
    EXPECT_EQ(Frames(icons), 3);
}

TEST(DemoArt, TitleAndEndingSpritesKeepTheirCaps)
{
    FILE* mgo = File("mgo.mkf");
    EXPECT_LE(QEL_MKFGetChunkSize(kMgoTitle, mgo), 32000);
    const KITBYTES title = Unpacked("mgo.mkf", kMgoTitle);
    ASSERT_FALSE(title.empty());
    EXPECT_LE(title.size(), 32000u);
    LPCBITMAPRLE frame0 = QEL_SpriteGetFrame(title.data(), 0);
    // The title code patches the height at bytes 2-3: no marker on frame 0.
    EXPECT_FALSE(frame0[0] == 2 && frame0[1] == 0 && frame0[2] == 0 && frame0[3] == 0);
    EXPECT_LE(QEL_RLEGetWidth(frame0), 65u);
    EXPECT_LE(Unpacked("mgo.mkf", kMgoCranes).size(), 32000u);
    EXPECT_LE(Unpacked("mgo.mkf", kMgoEndingFigure).size(), 6000u);
    EXPECT_LE(Unpacked("mgo.mkf", kMgoEndingEffect).size(), 64000u);

    // 571: a set whose frame 0 ends before byte 33860, and a second bitmap there.
    KITBYTES overlay = Unpacked("mgo.mkf", kMgoEndingOverlay);
    ASSERT_GT(overlay.size(), 33860u);
    ASSERT_LE(overlay.size(), 64000u);
    EXPECT_GE(Frames(KITBYTES(overlay.begin(), overlay.begin() + 33860)), 1);
    EXPECT_TRUE(QEL_RLEIsValid(overlay.data() + 33860, static_cast<DWORD>(overlay.size() - 33860)));
}

TEST(DemoArt, MapsUseTheirTileSetsAndKeepThePlacesReachable)
{
    for (int m = 1; m < kMapCount; m++)
    {
        const KITBYTES raw = Unpacked("map.mkf", m);
        KITMAP map;
        ASSERT_TRUE(KIT_MapFromBytes(raw, &map)) << "map " << m;
        const int tiles = Frames(Raw("gop.mkf", m));
        ASSERT_GT(tiles, 0);
        bool top = false, tall = false, hole = false;
        for (int y = 0; y < KIT_MAP_HEIGHT; y++)
            for (int x = 0; x < KIT_MAP_WIDTH; x++)
                for (int h = 0; h < 2; h++)
                {
                    const KITTILE t = KIT_MapGet(map, x, y, h);
                    // A hole names a frame past the set's end (and its 0 x 0 guard frame), so
                    // the engine finds no picture there and draws the one of cell (0, 0, 0).
                    if (t.iBottom >= tiles)
                    {
                        ASSERT_GT(t.iBottom, tiles);
                        ASSERT_TRUE(t.fBlocked) << "a hole at " << x << "," << y << "," << h;
                        hole = true;
                    }
                    ASSERT_LT(t.iTop, tiles);
                    top |= t.iTop >= 0;
                    tall |= t.iTopHeight > 0;
                }
        EXPECT_TRUE(top && tall) << "both layers and cover heights are used on map " << m;
        EXPECT_EQ(hole, m == kMapCave || m == kMapCaveFlooded) << "holes in the bottom layer of map " << m;
        EXPECT_LT(KIT_MapGet(map, 0, 0, 0).iBottom, tiles) << "cell (0, 0, 0) has the picture holes show";
    }

    // Every place the story uses is open ground reachable from the arrival point, moving the way
    // the party does: half a cell diagonally per step.
    auto reachable = [](int m, ARTCELL from, std::initializer_list<ARTCELL> places)
    {
        KITMAP map;
        KIT_MapFromBytes(Unpacked("map.mkf", m), &map);
        auto open = [&](int px, int py)
        {
            const int h = (px / 16) & 1;
            const KITTILE t = KIT_MapGet(map, (px - 16 * h) / 32, (py - 8 * h) / 16, h);
            return px >= 0 && py >= 0 && px < 2048 && py < 2048 && !t.fBlocked;
        };
        std::set<std::pair<int, int>> seen{{from.PixelX(), from.PixelY()}};
        std::queue<std::pair<int, int>> todo;
        todo.push({from.PixelX(), from.PixelY()});
        while (!todo.empty())
        {
            const auto [x, y] = todo.front();
            todo.pop();
            for (const auto& [dx, dy] : {std::pair{16, 8}, {-16, 8}, {16, -8}, {-16, -8}})
                if (open(x + dx, y + dy) && seen.insert({x + dx, y + dy}).second) todo.push({x + dx, y + dy});
        }
        for (const ARTCELL& c : places)
        {
            EXPECT_TRUE(open(c.PixelX(), c.PixelY()))
                << "map " << m << " cell " << c.x << "," << c.y << "," << c.h;
            EXPECT_TRUE(seen.count({c.PixelX(), c.PixelY()}))
                << "map " << m << " cell " << c.x << "," << c.y << "," << c.h;
        }
    };
    using namespace village;
    reachable(kMapVillage, kStart,
              {kElder, kMerchant, kGirl, kBoy, kChest, kSign, kJar, kSparkle, kGuard, kExitSouth,
               kArriveFromForest});
    reachable(kMapForest, forest::kArrive,
              {forest::kExitNorth, forest::kSlime1, forest::kSlime2, forest::kChest, forest::kCampfire,
               forest::kBossSpot, forest::kSparkle, forest::kMonkey, forest::kJelly, forest::kPack,
               forest::kSwarm, forest::kStairs});
    for (const int m : {kMapCave, kMapCaveFlooded})
        reachable(m, cave::kArrive,
                  {cave::kExitNorth, cave::kKeeper, cave::kChest1, cave::kSparkle, cave::kWisp, cave::kBridgeNorth,
                   cave::kBridgeSouth, cave::kMist, cave::kBat1, cave::kBat2, cave::kChest2, cave::kBossSpot});
    reachable(kMapHouse, house::kArrive, {house::kExit, house::kGirl, house::kChest});
}

TEST(DemoArt, PaletteRampsBrightenStepByStep)
{
    // The colour-shift blit and the ramp fades move along the low nibble, so brightness must
    // never fall from one step to the next; the rotating entries 0xF9-0xFE are all bright.
    const KITBYTES pal = Raw("pat.mkf", kPalMain);
    ASSERT_EQ(pal.size(), 1536u);
    auto luma = [&](int i, int night)
    {
        const BYTE* c = &pal[768 * night + 3 * i];
        return 30 * c[0] + 59 * c[1] + 11 * c[2];
    };
    for (int night = 0; night < 2; night++)
        for (int ramp = 0; ramp < 16; ramp++)
            for (int b = 1; b < 16; b++)
            {
                if (ramp == 15 && b >= 9) continue;
                EXPECT_GE(luma(16 * ramp + b, night), luma(16 * ramp + b - 1, night)) << ramp << " " << b;
            }
    for (int i = 0xF9; i <= 0xFE; i++) EXPECT_GT(luma(i, 0), 40 * 64);
    // Text stays readable at night: the default text colour keeps most of its light.
    EXPECT_GT(luma(kColorText, 1), luma(kColorText, 0) / 2);
}

TEST(DemoArt, MoviesHaveFullFrames)
{
    const struct
    {
        int n, nMin;
    } rgMovies[] = {{kRngStory, 152}, {kRngTrademark, 1}, {kRngEndingA, 1}, {kRngEndingB, 1}};
    for (const auto& m : rgMovies)
    {
        const std::vector<KITBYTES> frames = DEMO_DrawMovie(m.n);
        EXPECT_GE(static_cast<int>(frames.size()), m.nMin) << "movie " << m.n;
        for (const KITBYTES& f : frames) ASSERT_EQ(f.size(), 64000u);
    }
    EXPECT_TRUE(DEMO_DrawMovie(2).empty());
}
