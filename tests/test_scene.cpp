// Scene composition and movement rules: the obstacle test, which sprites and covering tiles a
// frame lists and in what order, the wave, the party's walking frames and the one-step walks.
#include "scene/scene.h"
#include "scene/scene_seam.h"

#include "core/input.h"
#include "tests/scenetest.h"

#include <set>
#include <tuple>

using namespace scenetest;

namespace
{
class SceneTest : public SceneWorld
{
protected:
    void SetUp() override { MakeWorld(8); }

    static std::vector<SPRITE_TO_DRAW> Drawn()
    {
        int n = 0;
        const SPRITE_TO_DRAW* p = QEL_GetSpritesDrawnForTest(&n);
        return std::vector<SPRITE_TO_DRAW>(p, p + n);
    }

    static LPCBITMAPRLE ObjectFrame(WORD wID, int iFrame)
    {
        return QEL_SpriteGetFrame(QEL_GetEventObjectSprite(wID), iFrame);
    }

    static bool Listed(LPCBITMAPRLE lpFrame)
    {
        for (const SPRITE_TO_DRAW& e : Drawn())
            if (e.lpSpriteFrame == lpFrame) return true;
        return false;
    }

    static void HideParty() { gpGlobals->rgParty[0].wFrame = 999; }
};
} // namespace

TEST(SceneRules, TileUnderAPointFollowsTheDiamonds)
{
    const struct
    {
        int x, y, tx, ty, th;
    } rgCases[] = {
        // Inside the diamonds: a corner cell's own, its right, lower-right and lower neighbours,
        // and the shifted cell between them.
        {0, 0, 0, 0, 0},
        {15, 0, 0, 0, 0},
        {31, 0, 1, 0, 0},
        {16, 8, 0, 0, 1},
        {31, 8, 0, 0, 1},
        {0, 15, 0, 1, 0},
        {31, 15, 1, 1, 0},
        {336, 328, 10, 20, 1},
        {351, 328, 10, 20, 1},
        // On the edges between two diamonds.
        {16, 0, 0, 0, 1},
        {0, 8, 0, 1, 0},
        {24, 12, 1, 1, 0},
        {352, 328, 11, 21, 0},
        {2047, 2047, 64, 128, 0},
    };
    for (const auto& c : rgCases)
    {
        INT tx, ty, th;
        QEL_GetTileUnder(c.x, c.y, &tx, &ty, &th);
        EXPECT_EQ(std::tie(tx, ty, th), std::tie(c.tx, c.ty, c.th)) << c.x << "," << c.y;
    }
}

TEST_F(SceneTest, ObstaclesAtMapEdgesBlockedTilesAndBlockingObjects)
{
    SetTile(10, 20, 1, KITTILE{0, 0, true, -1, 0});
    Place(1, 600, 500, kObjStateBlocker);
    Place(2, 700, 500, kObjStateNormal);
    const struct
    {
        int x, y;
        BOOL fObjects;
        WORD wSelf;
        BOOL fBlocked;
    } rgCases[] = {
        {2048, 100, TRUE, 0, TRUE}, {100, -1, TRUE, 0, TRUE},    {-1, 100, TRUE, 0, TRUE},
        {100, 2048, TRUE, 0, TRUE}, {2047, 2047, TRUE, 0, TRUE}, {0, 0, TRUE, 0, FALSE},
        {336, 328, FALSE, 0, TRUE}, {351, 328, FALSE, 0, TRUE},  {352, 328, FALSE, 0, FALSE},
        {585, 500, TRUE, 0, TRUE},  {584, 500, TRUE, 0, FALSE},  {615, 500, TRUE, 0, TRUE},
        {616, 500, TRUE, 0, FALSE}, {600, 493, TRUE, 0, TRUE},   {600, 492, TRUE, 0, FALSE},
        {600, 507, TRUE, 0, TRUE},  {600, 508, TRUE, 0, FALSE},  {600, 500, FALSE, 0, FALSE},
        {600, 500, TRUE, 1, FALSE}, {700, 500, TRUE, 0, FALSE},
    };
    for (const auto& c : rgCases)
        EXPECT_EQ(QEL_CheckObstacle(QEL_XY(c.x, c.y), c.fObjects, c.wSelf), c.fBlocked)
            << c.x << "," << c.y << " objects " << c.fObjects << " self " << c.wSelf;
}

TEST_F(SceneTest, ObjectsAreListedByStateVanishTimeAndFrame)
{
    HideParty();
    const struct
    {
        SHORT sState, sVanishTime;
        USHORT nSpriteFrames;
        WORD wCurrentFrameNum, wDirection;
        int iFrame; // -1: not drawn
    } rgCases[] = {
        {1, 0, 3, 3, kDirNorth, 8},   {1, 0, 3, 2, kDirWest, 3},   {1, 0, 3, 1, kDirSouth, 1},
        {1, 0, 4, 3, kDirNorth, 11},  {2, 0, 0, 5, kDirEast, 5},   {1, 5, 3, 0, kDirSouth, -1},
        {1, -5, 3, 0, kDirSouth, 0},  {0, 0, 3, 0, kDirSouth, -1}, {-1, 0, 3, 0, kDirSouth, -1},
        {1, 0, 1, 20, kDirSouth, -1}, // no such frame
    };
    for (const auto& c : rgCases)
    {
        EVENTOBJECT& o = Place(1, 480, 400, c.sState);
        o.sVanishTime = c.sVanishTime;
        o.nSpriteFrames = c.nSpriteFrames;
        o.wCurrentFrameNum = c.wCurrentFrameNum;
        o.wDirection = c.wDirection;
        QEL_MakeScene();
        const std::vector<SPRITE_TO_DRAW> drawn = Drawn();
        SCOPED_TRACE(testing::Message() << "state " << c.sState << " vanish " << c.sVanishTime << " frames "
                                        << c.nSpriteFrames << " current " << c.wCurrentFrameNum);
        if (c.iFrame < 0)
            EXPECT_TRUE(drawn.empty());
        else
        {
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].lpSpriteFrame, ObjectFrame(1, c.iFrame));
            // Drawn with its top row at (y - viewport y) + 7 - height, centred on x.
            EXPECT_EQ(Pixel(480 - 320 - kObjectW / 2, 400 - 288 + 7 - kObjectH), kObjectColour + c.iFrame);
            EXPECT_NE(Pixel(480 - 320 - kObjectW / 2, 400 - 288 + 6 - kObjectH), kObjectColour + c.iFrame);
        }
    }
}

TEST_F(SceneTest, ObjectsOffTheScreenAreCulledByTheirExtent)
{
    HideParty();
    // Viewport (320, 288); the object bitmap is 10 x 20 and drawn 7 rows above its y.
    const struct
    {
        int x, y;
        bool fListed;
    } rgCases[] = {
        {644, 400, true}, {645, 400, false}, {315, 400, true}, {314, 400, false},
        {480, 496, true}, {480, 497, false}, {480, 277, true}, {480, 276, false},
    };
    for (const auto& c : rgCases)
    {
        Place(1, c.x, c.y);
        QEL_MakeScene();
        EXPECT_EQ(!Drawn().empty(), c.fListed) << c.x << "," << c.y;
    }
}

TEST_F(SceneTest, EqualSortKeysKeepTheOrderTheyWereAddedIn)
{
    // The leader's key is 122 (screen y 112 + 10); an object's is its screen y + 9.
    const struct
    {
        int y;
        BYTE bOnTop;
    } rgCases[] = {{401, kObjectColour}, {402, kObjectColour}, {400, kPartyColour}};
    for (const auto& c : rgCases)
    {
        Place(1, 480, c.y);
        QEL_MakeScene();
        EXPECT_EQ(Pixel(160, 110), c.bOnTop) << c.y;
    }
    // Two objects on one key: the lower number first, so the higher one is drawn over it.
    HideParty();
    Place(1, 480, 400);
    Place(2, 484, 400);
    QEL_MakeScene();
    const std::vector<SPRITE_TO_DRAW> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].lpSpriteFrame, ObjectFrame(1, 0));
    Object(2).wCurrentFrameNum = 1;
    QEL_MakeScene();
    EXPECT_EQ(Pixel(480 - 320, 110), kObjectColour + 1);
}

TEST_F(SceneTest, CoveringTilesAreTheCandidatesStandingInFront)
{
    HideParty();
    // An object at map y 440 has its sort key at map y 449; its rows are 25 to 28. At x 549 its
    // left edge is on a multiple of 32 (s = 0), at x 554 it is not (s = 1).
    const struct
    {
        int x;
        int cx, cy, ch, layer, height;
        bool fCovers;
    } rgCases[] = {
        {549, 16, 27, 1, 1, 1, true}, // s = 0: half-row 1 of the same row
        {549, 15, 27, 1, 1, 1, true}, // the first column also looks one column left
        {549, 16, 28, 0, 1, 1, true},  {549, 16, 28, 0, 0, 1, true},  // a bottom picture with a height covers
                                                                      // too
        {549, 16, 27, 0, 1, 1, false},                                // its base lies behind the sort key
        {549, 16, 27, 0, 1, 2, true},  {549, 16, 28, 0, 1, 0, false}, // no height
        {549, 18, 27, 1, 1, 5, false},                                // not a candidate
        {549, 16, 29, 0, 1, 5, false},                                // below the rows
        {549, 16, 24, 1, 1, 5, false},                                // above the rows
        {554, 17, 28, 0, 1, 1, true},                                 // s = 1: half-row 0 of the next row
        {554, 17, 29, 0, 1, 1, true},  {554, 16, 27, 0, 1, 5, false}, {554, 18, 26, 0, 1, 2, false},
        {554, 18, 26, 0, 1, 3, true},  {554, 16, 26, 1, 1, 3, true},
    };
    const LPCBITMAPRLE lpTop = QEL_SpriteGetFrame(QEL_GetCurrentMap()->pTileSprite, 1);
    ASSERT_NE(lpTop, nullptr);
    for (const auto& c : rgCases)
    {
        SCOPED_TRACE(testing::Message() << "object x " << c.x << ", tile " << c.cx << "," << c.cy << ","
                                        << c.ch << " layer " << c.layer << " height " << c.height);
        const KITTILE plain{0, 0, false, -1, 0};
        KITTILE t = plain;
        if (c.layer == 1)
            t.iTop = 1, t.iTopHeight = c.height;
        else
            t.iBottom = 1, t.iBottomHeight = c.height;
        SetTile(c.cx, c.cy, c.ch, t);
        Place(1, c.x, 440);
        QEL_MakeScene();
        std::vector<SPRITE_TO_DRAW> tiles;
        for (const SPRITE_TO_DRAW& e : Drawn())
            if (e.lpSpriteFrame == lpTop) tiles.push_back(e);
        ASSERT_EQ(tiles.size(), c.fCovers ? 1u : 0u);
        if (c.fCovers)
        {
            // Drawn exactly where the map layer drew the same tile, after the object.
            const SPRITE_TO_DRAW& e = tiles[0];
            EXPECT_EQ(QEL_X(e.pos), 32 * c.cx + 16 * c.ch - 16 - 320);
            EXPECT_EQ(QEL_Y(e.pos) - 15 - e.iLayer, 16 * c.cy + 8 * c.ch - 8 - 288);
        }
        SetTile(c.cx, c.cy, c.ch, plain);
    }
}

TEST_F(SceneTest, ASpriteBehindACoveringTileIsHiddenAndInFrontOfItShown)
{
    HideParty();
    // A top picture on cell (16, 27, 1), height 1: drawn at map x 512-543, y 432-446, with its
    // base at map y 456. An object whose sort key (its y + 9) lies above that base is behind it.
    SetTile(16, 27, 1, KITTILE{0, 0, false, 1, 1});
    const struct
    {
        int y;
        BYTE bColour;
    } rgCases[] = {{440, kTopColour}, {446, kTopColour}, {448, kObjectColour}, {452, kObjectColour}};
    for (const auto& c : rgCases)
    {
        Place(1, 540, c.y);
        QEL_MakeScene();
        EXPECT_EQ(Pixel(538 - 320, 443 - 288), c.bColour) << c.y;
    }
}

namespace
{
class SceneCrowd : public SceneWorld
{
protected:
    void SetUp() override { MakeWorld(MAX_SPRITE_TO_DRAW + 50); }
};
} // namespace

TEST_F(SceneCrowd, AListFullerThanItsRoomDropsTheRest)
{
    for (int i = 1; i <= MAX_SPRITE_TO_DRAW + 50; i++) Place(static_cast<WORD>(i), 400 + i % 100, 380);
    QEL_MakeScene();
    int n = 0;
    const SPRITE_TO_DRAW* p = QEL_GetSpritesDrawnForTest(&n);
    ASSERT_EQ(n, MAX_SPRITE_TO_DRAW);
    // The party came first and sorts last; the objects past the room are gone.
    EXPECT_EQ(p[n - 1].lpSpriteFrame, QEL_SpriteGetFrame(QEL_GetPlayerSprite(0), 0));
    EXPECT_EQ(p[0].lpSpriteFrame, QEL_SpriteGetFrame(QEL_GetEventObjectSprite(1), 0));
    for (int i = 0; i < n; i++)
        EXPECT_NE(p[i].lpSpriteFrame, QEL_SpriteGetFrame(QEL_GetEventObjectSprite(MAX_SPRITE_TO_DRAW), 0));
}

TEST_F(SceneTest, TheWaveShiftsRowsAndEndsWhereTheAmplitudeLeavesItsRange)
{
    // Shrinking from 10 by 1 per frame: 9, 8, ... 1, then the sum reaches 0 and the wave ends.
    gpGlobals->wScreenWave = 10;
    gpGlobals->sWaveProgression = -1;
    for (int expect = 9; expect >= 1; expect--)
    {
        QEL_ApplyWave(gpScreen);
        EXPECT_EQ(gpGlobals->wScreenWave, expect);
    }
    QEL_ApplyWave(gpScreen);
    EXPECT_EQ(gpGlobals->wScreenWave, 0);
    EXPECT_EQ(gpGlobals->sWaveProgression, 0);
    gpGlobals->wScreenWave = 250;
    gpGlobals->sWaveProgression = 6;
    QEL_ApplyWave(gpScreen);
    EXPECT_EQ(gpGlobals->wScreenWave, 0);
    EXPECT_EQ(gpGlobals->sWaveProgression, 0);

    // Amplitude 128: row 0 rotates left by 60 * 128 / 256 = 30, row 16 right by 30, and the
    // next frame starts one entry further (row 0 by 112 * 128 / 256 = 56).
    auto fill = []
    {
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++)
                static_cast<LPBYTE>(gpScreen->pixels)[y * gpScreen->pitch + x] =
                    static_cast<BYTE>(x * 255 / 319);
    };
    const auto col = [](int x) { return static_cast<BYTE>(((x + 320) % 320) * 255 / 319); };
    QEL_SetWaveIndexForTest(0);
    gpGlobals->wScreenWave = 127;
    gpGlobals->sWaveProgression = 1;
    fill();
    QEL_ApplyWave(gpScreen);
    EXPECT_EQ(Pixel(0, 0), col(30));
    EXPECT_EQ(Pixel(289, 0), col(319));
    EXPECT_EQ(Pixel(290, 0), col(0));
    EXPECT_EQ(Pixel(0, 16), col(-30));
    EXPECT_EQ(Pixel(0, 15), Pixel(0, 47)); // entry 15 is 0: no shift
    EXPECT_EQ(Pixel(0, 15), col(0));
    EXPECT_EQ(Pixel(0, 32), col(30));
    gpGlobals->sWaveProgression = 0;
    fill();
    QEL_ApplyWave(gpScreen);
    EXPECT_EQ(Pixel(0, 0), col(56));
    EXPECT_EQ(Pixel(0, 199), col(126)); // row 199: entry (1 + 199) % 32 = 8, 252 * 128 / 256
}

TEST_F(SceneTest, WalkingPlaysTheThreeFrameCycleAndStandingPicksAFoot)
{
    gpGlobals->wPartyDirection = kDirNorth;
    // Phase after each walking frame from phase 0, and the leader's frame with 3 and 4 frames
    // per direction.
    const int rgThree[] = {7, 6, 8, 6, 7}, rgFour[] = {9, 10, 11, 8, 9};
    for (int iFrames : {3, 4})
    {
        gpGlobals->g.PlayerRoles.rgwWalkFrames[0] = static_cast<WORD>(iFrames == 3 ? 0 : 4);
        QEL_SetStepFrameForTest(0);
        for (int i = 0; i < 5; i++)
        {
            QEL_UpdatePartyGestures(TRUE);
            EXPECT_EQ(gpGlobals->rgParty[0].wFrame, (iFrames == 3 ? rgThree : rgFour)[i])
                << iFrames << " " << i;
        }
        EXPECT_EQ(gpGlobals->rgParty[0].x, 160);
        EXPECT_EQ(gpGlobals->rgParty[0].y, 112);
    }
    // Standing: the first frame of the direction, and the next step starts on the other foot.
    const int rgNext[] = {2, 2, 0, 0};
    for (int s = 0; s < 4; s++)
    {
        QEL_SetStepFrameForTest(s);
        QEL_UpdatePartyGestures(FALSE);
        EXPECT_EQ(QEL_GetStepFrameForTest(), rgNext[s]) << s;
        EXPECT_EQ(gpGlobals->rgParty[0].wFrame, kDirNorth * 4);
    }
}

TEST_F(SceneTest, MembersAndTheFollowerWalkOnTheTrail)
{
    gpGlobals->wMaxPartyMemberIndex = 2;
    gpGlobals->nFollower = 1;
    gpGlobals->rgTrail[1] = {464, 408, kDirSouth};
    gpGlobals->rgTrail[2].wDirection = kDirWest;
    gpGlobals->rgTrail[3] = {448, 416, kDirEast};
    QEL_SetStepFrameForTest(0);
    QEL_UpdatePartyGestures(TRUE); // phase 1: members on frame 1 of their direction, follower on 2
    const PARTY* p = gpGlobals->rgParty;
    EXPECT_EQ(std::tie(p[1].x, p[1].y, p[1].wFrame), std::make_tuple(SHORT{160}, SHORT{112}, WORD{4}));
    EXPECT_EQ(std::tie(p[2].x, p[2].y, p[2].wFrame), std::make_tuple(SHORT{160}, SHORT{128}, WORD{4}));
    EXPECT_EQ(std::tie(p[3].x, p[3].y, p[3].wFrame), std::make_tuple(SHORT{128}, SHORT{128}, WORD{11}));

    // A member whose place is blocked stands on the trail point itself.
    SetTile(15, 26, 0, KITTILE{0, 0, true, -1, 0}); // under map pixel (480, 416)
    QEL_UpdatePartyGestures(TRUE);
    EXPECT_EQ(std::tie(p[2].x, p[2].y), std::make_tuple(SHORT{144}, SHORT{120}));

    QEL_UpdatePartyGestures(FALSE);
    EXPECT_EQ(p[1].wFrame, kDirWest * 3);
    EXPECT_EQ(p[3].wFrame, kDirEast * 3);
}

TEST_F(SceneTest, ThePlayerStepsUnlessBlockedAndTheTrailFollows)
{
    g_InputState.dir = kDirEast;
    gpGlobals->rgTrail[0] = {470, 395, kDirNorth};
    SetTile(15, 25, 1, KITTILE{0, 0, true, -1, 0}); // under (496, 408), one step east
    QEL_UpdateParty();
    EXPECT_EQ(gpGlobals->wPartyDirection, kDirEast);
    EXPECT_EQ(gpGlobals->viewport, QEL_XY(320, 288));
    EXPECT_EQ(gpGlobals->rgTrail[0].x, 470);

    SetTile(15, 25, 1, KITTILE{0, 0, false, -1, 0});
    Place(1, 500, 408, kObjStateBlocker);
    QEL_UpdateParty();
    EXPECT_EQ(gpGlobals->viewport, QEL_XY(320, 288));
    Object(1).sState = kObjStateNormal;

    const struct
    {
        QELDIRECTION dir;
        int dx, dy;
    } rgSteps[] = {{kDirEast, 16, 8}, {kDirSouth, -16, 8}, {kDirWest, -16, -8}, {kDirNorth, 16, -8}};
    for (const auto& s : rgSteps)
    {
        const QEL_POS before = QEL_GetPartyPos(), vp = gpGlobals->viewport;
        const TRAIL t0 = gpGlobals->rgTrail[0];
        g_InputState.dir = s.dir;
        QEL_UpdateParty();
        EXPECT_EQ(gpGlobals->viewport, QEL_XY(QEL_X(vp) + s.dx, QEL_Y(vp) + s.dy)) << s.dir;
        EXPECT_EQ(gpGlobals->rgTrail[0].x, QEL_X(before));
        EXPECT_EQ(gpGlobals->rgTrail[0].y, QEL_Y(before));
        EXPECT_EQ(gpGlobals->rgTrail[0].wDirection, s.dir);
        EXPECT_EQ(gpGlobals->rgTrail[1].x, t0.x);
    }
    g_InputState.dir = kDirUnknown;
}

TEST_F(SceneTest, NPCStepsAnimateAndWalksSnapOntoTheTarget)
{
    // A 3-frame walker cycles through four numbers; a set without walk frames through its own.
    const struct
    {
        USHORT nSpriteFrames, nSpriteFramesAuto;
        WORD rgwFrames[4];
    } rgCycles[] = {{3, 9, {1, 2, 3, 0}}, {2, 9, {1, 0, 1, 0}}, {0, 3, {1, 2, 0, 1}}, {0, 0, {0, 0, 0, 0}}};
    for (const auto& c : rgCycles)
    {
        EVENTOBJECT& o = Place(1, 400, 400);
        o.nSpriteFrames = c.nSpriteFrames;
        o.nSpriteFramesAuto = c.nSpriteFramesAuto;
        o.wCurrentFrameNum = 0;
        o.wDirection = kDirWest;
        for (WORD f : c.rgwFrames)
        {
            QEL_NPCWalkOneStep(1, 0);
            EXPECT_EQ(o.wCurrentFrameNum, f) << c.nSpriteFrames << "/" << c.nSpriteFramesAuto;
        }
        EXPECT_EQ(o.x, 400);
        QEL_NPCWalkOneStep(1, 3);
        EXPECT_EQ(std::tie(o.x, o.y), std::make_tuple(WORD{394}, WORD{397}));
    }
    QEL_NPCWalkOneStep(0, 3);
    QEL_NPCWalkOneStep(9, 3);

    // Tile (10, 20, 1) is map pixel (336, 328).
    EVENTOBJECT& o = Place(1, 333, 288);
    o.nSpriteFrames = 3;
    o.wCurrentFrameNum = 2;
    EXPECT_TRUE(QEL_NPCWalkTo(1, 10, 20, 1, 2)); // 3 across is below 2 * 2: onto the target at once
    EXPECT_EQ(std::tie(o.x, o.y, o.wCurrentFrameNum), std::make_tuple(WORD{336}, WORD{328}, WORD{0}));
    EXPECT_EQ(o.wDirection, kDirEast);

    // Up and to the left: west steps of (-4, -2) until one offset drops below 4.
    Place(1, 356, 338);
    int nCalls = 1;
    while (!QEL_NPCWalkTo(1, 10, 20, 1, 2)) nCalls++;
    EXPECT_EQ(o.wDirection, kDirWest);
    EXPECT_EQ(nCalls, 5); // offsets 20, 10 -> 16, 8 -> 12, 6 -> 8, 4 -> 4, 2: snap
    EXPECT_EQ(std::tie(o.x, o.y), std::make_tuple(WORD{336}, WORD{328}));
    // Straight below: faces east; the zero offset across snaps it onto the target.
    Place(1, 336, 300);
    EXPECT_TRUE(QEL_NPCWalkTo(1, 10, 20, 1, 2));
    EXPECT_EQ(o.wDirection, kDirEast);
    // An object that does not exist arrives at once, so a script does not wait forever.
    EXPECT_TRUE(QEL_NPCWalkTo(0, 10, 20, 1, 2));
    EXPECT_TRUE(QEL_NPCWalkTo(99, 10, 20, 1, 2));
}
