// The resource cache: what each load flag reloads from the game state, the event-object and
// walking sprite sets it keeps, and the fatal ends of a scene that cannot be shown.
#include "data/res.h"

#include "data/global.h"
#include "tests/testutil.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/map.h"
#include "tools/kit/rle.h"
#include "tools/kit/yj2enc.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
// A set of n 2 x 2 frames.
KITBYTES SpriteSet(int n)
{
    const BYTE px[4] = {7, 7, 7, 7};
    return KIT_BuildSpriteSet(std::vector<KITBYTES>(static_cast<size_t>(n), KIT_EncodeRLE(2, 2, px, 0)));
}

KITBYTES MapChunk(int bottom)
{
    KITMAP m;
    KIT_MapSet(m, 0, 0, 0, KITTILE{bottom, 0, false, -1, 0});
    return KIT_BuildMapChunk(m);
}

KITBYTES HugeHeader(KITBYTES block)
{
    block[0] = 0xF0;
    block[1] = block[2] = 0xFF;
    block[3] = 0x7F;
    return block;
}

// "mgo.mkf" sprite numbers of the fixture.
constexpr WORD kSpriteMember = 1;   // 12 frames
constexpr WORD kSpriteObject = 2;   // 5 frames
constexpr WORD kSpriteBroken = 3;   // decompresses, but its table points past the set
constexpr WORD kSpriteFollower = 4; // 3 frames
constexpr WORD kSpriteHuge = 5;     // a valid stream whose header claims almost 2 GiB

class ResTest : public testing::Test
{
protected:
    std::string m_strDir, m_strOldDir;

    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        m_strOldDir = cwd;
        m_strDir = TEST_MakeTempDir();
        KITBYTES broken = SpriteSet(2);
        broken[2] = 0xF0; // frame 1 far outside
        const std::vector<KITBYTES> mgo = {
            KIT_EncodeYJ2(SpriteSet(1)), KIT_EncodeYJ2(SpriteSet(12)),
            KIT_EncodeYJ2(SpriteSet(5)), KIT_EncodeYJ2(broken),
            KIT_EncodeYJ2(SpriteSet(3)), HugeHeader(KIT_EncodeYJ2(SpriteSet(1)))};
        std::string error;
        ASSERT_TRUE(KIT_WriteFile(m_strDir + "/mgo.mkf", KIT_BuildMKF(mgo), &error)) << error;
        // Map 3 decodes past the 65536-byte tile table: its scene cannot be shown.
        ASSERT_TRUE(KIT_WriteFile(m_strDir + "/map.mkf",
                                  KIT_BuildMKF({{0}, MapChunk(1), MapChunk(2), KIT_EncodeYJ2(KITBYTES(QEL_MAP_BYTES + 1))}),
                                  &error));
        ASSERT_TRUE(KIT_WriteFile(m_strDir + "/gop.mkf",
                                  KIT_BuildMKF({{0}, SpriteSet(3), SpriteSet(3), SpriteSet(3)}), &error));
        ASSERT_EQ(chdir(m_strDir.c_str()), 0);

        // The game state the cache reads, owned as the global loader would own it.
        gpGlobals = static_cast<LPGLOBALVARS>(calloc(1, sizeof(GLOBALVARS)));
        gpGlobals->f.fpMGO = fopen("mgo.mkf", "rb");
        GAMEDATA& g = gpGlobals->g;
        g.nEventObject = 4;
        g.lprgEventObject = static_cast<LPEVENTOBJECT>(calloc(4, sizeof(EVENTOBJECT)));
        const WORD rgwSprite[4] = {kSpriteObject, 0, kSpriteBroken, kSpriteObject};
        for (int i = 0; i < 4; i++)
        {
            g.lprgEventObject[i].wSpriteNum = rgwSprite[i];
            g.lprgEventObject[i].nSpriteFramesAuto = 77;
        }
        // Scene 1: objects 1-3 on map 1; scene 2: none, map 2; scene 3: map 3; scene 4: object 4.
        const SCENE rgScene[] = {{1, 0, 0, 0}, {2, 0, 0, 3}, {3, 0, 0, 3}, {1, 0, 0, 3}, {1, 0, 0, 4}};
        memcpy(g.rgScene, rgScene, sizeof(rgScene));
        for (int r = 0; r < MAX_PLAYER_ROLES; r++) g.PlayerRoles.rgwSpriteNum[r] = kSpriteMember;
        QEL_InitResources();
    }

    void TearDown() override
    {
        QEL_FreeResources();
        QEL_FreeGlobals();
        EXPECT_EQ(chdir(m_strOldDir.c_str()), 0);
        TEST_RemoveTree(m_strDir);
    }

    static void LoadScene(WORD wScene)
    {
        gpGlobals->wNumScene = wScene;
        QEL_SetLoadFlags(kLoadScene);
        QEL_LoadResources();
    }
};
} // namespace

TEST_F(ResTest, SceneFlagLoadsTheMapAndTheSceneObjectSprites)
{
    QEL_LoadResources(); // no flags: nothing loaded
    EXPECT_EQ(QEL_GetCurrentMap(), nullptr);

    gpGlobals->fEnteringScene = TRUE;
    gpGlobals->wScreenWave = 5;
    gpGlobals->sWaveProgression = -3;
    LoadScene(1);
    ASSERT_NE(QEL_GetCurrentMap(), nullptr);
    EXPECT_EQ(QEL_GetCurrentMap()->iMapNum, 1);
    EXPECT_EQ(gpGlobals->wScreenWave, 0);
    EXPECT_EQ(gpGlobals->sWaveProgression, 0);
    EXPECT_EQ(gpGlobals->partyoffset, QEL_XY(160, 112));

    const LPEVENTOBJECT obj = gpGlobals->g.lprgEventObject;
    EXPECT_EQ(QEL_SpriteGetNumFrames(QEL_GetEventObjectSprite(1)), 5);
    EXPECT_EQ(obj[0].nSpriteFramesAuto, 5);
    // No sprite, and a sprite set that fails validation: null entries, frame counts untouched.
    EXPECT_EQ(QEL_GetEventObjectSprite(2), nullptr);
    EXPECT_EQ(QEL_GetEventObjectSprite(3), nullptr);
    EXPECT_EQ(obj[1].nSpriteFramesAuto, 77);
    EXPECT_EQ(obj[2].nSpriteFramesAuto, 77);
    // Object 0, objects of other scenes and 0xFFFF.
    for (WORD id : {0, 4, 5, 0xFFFF}) EXPECT_EQ(QEL_GetEventObjectSprite(id), nullptr) << id;
    // Object 4 belongs to scene 4 and was not loaded.
    EXPECT_EQ(obj[3].nSpriteFramesAuto, 77);
    for (BYTE i = 0; i < 5; i++) EXPECT_EQ(QEL_GetPlayerSprite(i), nullptr);

    // The same scene again reloads the map and every sprite of it.
    gpGlobals->g.rgScene[0].wMapNum = 2;
    obj[0].nSpriteFramesAuto = 0;
    gpGlobals->fEnteringScene = FALSE;
    gpGlobals->wScreenWave = 5;
    LoadScene(1);
    EXPECT_EQ(QEL_GetCurrentMap()->iMapNum, 2);
    EXPECT_EQ(obj[0].nSpriteFramesAuto, 5);
    EXPECT_EQ(gpGlobals->wScreenWave, 5);

    // An empty object range, one that runs backwards, and the last object table entry.
    LoadScene(2);
    EXPECT_EQ(QEL_GetCurrentMap()->iMapNum, 2);
    for (WORD id = 0; id < 6; id++) EXPECT_EQ(QEL_GetEventObjectSprite(id), nullptr) << id;
    gpGlobals->g.rgScene[3].wEventObjectIndex = 9; // past the table, before scene 5's index
    LoadScene(4);
    for (WORD id = 0; id < 12; id++) EXPECT_EQ(QEL_GetEventObjectSprite(id), nullptr) << id;
    gpGlobals->g.rgScene[3].wEventObjectIndex = 3;
    gpGlobals->g.rgScene[4].wEventObjectIndex = 60000; // beyond the table: ends with it
    LoadScene(4);
    EXPECT_NE(QEL_GetEventObjectSprite(4), nullptr);
    EXPECT_EQ(QEL_GetEventObjectSprite(5), nullptr);
}

TEST_F(ResTest, PlayerFlagLoadsMembersAndOneFollowerOnly)
{
    LoadScene(1);
    const LPQELMAP lpMap = QEL_GetCurrentMap();
    gpGlobals->g.rgScene[0].wMapNum = 2; // must not be picked up by a party reload

    // Members' roles, then the follower's entry that holds a sprite number.
    const struct
    {
        WORD wMaxPartyMemberIndex;
        USHORT nFollower;
        bool rgfLoaded[4];
    } rgCases[] = {
        {0, 0, {true, false, false, false}},
        {1, 1, {true, true, true, false}},
        {1, 3, {true, true, true, false}},
        {2, 0, {true, true, true, false}},
        {2, 1, {true, true, true, true}},
        {7, 1, {true, true, true, true}}, // a count from a bad saved game stays inside the entries
    };
    for (const auto& c : rgCases)
    {
        gpGlobals->wMaxPartyMemberIndex = c.wMaxPartyMemberIndex;
        gpGlobals->nFollower = c.nFollower;
        for (int i = 0; i < MAX_PARTY_ENTRIES; i++)
            gpGlobals->rgParty[i].wPlayerRole =
                i <= c.wMaxPartyMemberIndex ? static_cast<WORD>(i) : kSpriteFollower;
        QEL_SetLoadFlags(kLoadPlayerSprite);
        QEL_LoadResources();
        for (BYTE i = 0; i < 4; i++)
        {
            EXPECT_EQ(QEL_GetPlayerSprite(i) != nullptr, c.rgfLoaded[i])
                << c.wMaxPartyMemberIndex << " " << int(i);
            if (!c.rgfLoaded[i]) continue;
            const bool fFollower = i == c.wMaxPartyMemberIndex + 1;
            EXPECT_EQ(QEL_SpriteGetNumFrames(QEL_GetPlayerSprite(i)), fFollower ? 3 : 12);
        }
        EXPECT_EQ(QEL_GetPlayerSprite(4), nullptr);
    }
    EXPECT_EQ(QEL_GetCurrentMap(), lpMap);
    EXPECT_EQ(QEL_GetCurrentMap()->iMapNum, 1);

    QEL_FreePlayerSprites();
    for (BYTE i = 0; i < 4; i++) EXPECT_EQ(QEL_GetPlayerSprite(i), nullptr);
    QEL_FreeEventObjectSprites();
    EXPECT_EQ(QEL_GetEventObjectSprite(1), nullptr);
}

TEST_F(ResTest, WithoutACacheEverythingIsIgnored)
{
    QEL_FreeResources();
    QEL_FreeResources();
    gpGlobals->wNumScene = 1;
    QEL_SetLoadFlags(kLoadScene | kLoadPlayerSprite);
    QEL_LoadResources();
    EXPECT_EQ(QEL_GetCurrentMap(), nullptr);
    EXPECT_EQ(QEL_GetPlayerSprite(0), nullptr);
    EXPECT_EQ(QEL_GetEventObjectSprite(1), nullptr);
    QEL_FreeEventObjectSprites();
    QEL_FreePlayerSprites();
    // A fresh cache starts without the flags raised before it existed.
    QEL_InitResources();
    QEL_LoadResources();
    EXPECT_EQ(QEL_GetCurrentMap(), nullptr);
}

TEST_F(ResTest, SceneThatCannotBeShownIsFatal)
{
    // Map 3 does not decode, scene 0 and scene 301 do not exist, map 0 never does.
    EXPECT_EXIT(LoadScene(3), testing::ExitedWithCode(255),
                "QEL_LoadResources\\(\\): Fail to load map #3 \\(scene #3\\) !");
    EXPECT_EXIT(LoadScene(0), testing::ExitedWithCode(255), "Fail to load map #0 \\(scene #0\\)");
    EXPECT_EXIT(LoadScene(MAX_SCENES + 1), testing::ExitedWithCode(255),
                "Fail to load map #0 \\(scene #301\\)");
    gpGlobals->g.rgScene[1].wMapNum = 0;
    EXPECT_EXIT(LoadScene(2), testing::ExitedWithCode(255), "Fail to load map #0 \\(scene #2\\)");
    // The archives are needed on every call, flags or not.
    unlink("gop.mkf");
    EXPECT_EXIT(QEL_LoadResources(), testing::ExitedWithCode(255), "File not found: gop.mkf!");
}

TEST_F(ResTest, MissingSpriteChunkAndBadRoleStopTheProgram)
{
    gpGlobals->g.lprgEventObject[0].wSpriteNum = 99;
    EXPECT_EXIT(LoadScene(1), testing::ExitedWithCode(255),
                "UTIL_malloc\\(\\) called with invalid buffer size");
    gpGlobals->rgParty[0].wPlayerRole = MAX_PLAYER_ROLES;
    QEL_SetLoadFlags(kLoadPlayerSprite);
    EXPECT_DEATH(QEL_LoadResources(), "wPlayerID < MAX_PLAYER_ROLES");
}

// Loads scene 1 with 512 MiB of address space; exits 0 when object 1 came out without a sprite.
static void LoadSceneWithCappedAddressSpace()
{
    const struct rlimit limit = {512u << 20, 512u << 20};
    setrlimit(RLIMIT_AS, &limit);
    gpGlobals->wNumScene = 1;
    QEL_SetLoadFlags(kLoadScene);
    QEL_LoadResources();
    exit(QEL_GetEventObjectSprite(1) == nullptr ? 0 : 1);
}

TEST_F(ResTest, ImpossibleDecompressedSizeIsAMissingSpriteNotAnAllocation)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address-space limit below does not work under AddressSanitizer";
#endif
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gpGlobals->g.lprgEventObject[0].wSpriteNum = kSpriteHuge;
    // With the address space capped, a 2 GiB allocation would end the program through the
    // allocation-failure message instead of giving a missing sprite.
    EXPECT_EXIT(LoadSceneWithCappedAddressSpace(), testing::ExitedWithCode(0), "");
}
