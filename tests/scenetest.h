// A small world for the scene and exploration tests: one open map, a tile set with a ground
// and a top picture, walking sprites for the party and the event objects, and one scene whose
// objects the tests place. The game state is owned here as the global loader would own it.
#pragma once

#include "data/global.h"
#include "data/res.h"
#include "tests/testutil.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/map.h"
#include "tools/kit/rle.h"
#include "tools/kit/yj2enc.h"
#include "video/video.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace scenetest
{
constexpr BYTE kGroundColour = 10;
constexpr BYTE kTopColour = 20;
constexpr BYTE kPartyColour = 30;   // + frame number
constexpr BYTE kObjectColour = 100; // + frame number
constexpr int kPartyW = 16, kPartyH = 24;
constexpr int kObjectW = 10, kObjectH = 20;
constexpr int kFrames = 16;
constexpr WORD kSpriteParty = 1, kSpriteObject = 2; // "mgo.mkf" chunks

inline KITBYTES Rect(int w, int h, BYTE c)
{
    return KIT_EncodeRLE(w, h, std::vector<BYTE>(static_cast<size_t>(w) * h, c).data(), 0);
}

// Frames of one size, frame n in colour base + n.
inline KITBYTES Walker(int w, int h, BYTE base)
{
    std::vector<KITBYTES> frames;
    for (int i = 0; i < kFrames; i++) frames.push_back(Rect(w, h, static_cast<BYTE>(base + i)));
    return KIT_BuildSpriteSet(frames);
}
} // namespace scenetest

class SceneWorld : public testing::Test
{
protected:
    std::string m_strDir, m_strOldDir;

    // Scene 1 holds objects 1 to nObjects, all hidden until a test sets them up.
    void MakeWorld(int nObjects)
    {
        using namespace scenetest;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        m_strOldDir = cwd;
        m_strDir = TEST_MakeTempDir();
        KITMAP map;
        for (int y = 0; y < KIT_MAP_HEIGHT; y++)
            for (int x = 0; x < KIT_MAP_WIDTH; x++)
                for (int h = 0; h < 2; h++) KIT_MapSet(map, x, y, h, KITTILE{0, 0, false, -1, 0});
        std::string error;
        ASSERT_TRUE(
            KIT_WriteFile(m_strDir + "/map.mkf", KIT_BuildMKF({{0}, KIT_BuildMapChunk(map)}), &error));
        const KITBYTES tiles = KIT_BuildSpriteSet({Rect(32, 15, kGroundColour), Rect(32, 15, kTopColour)});
        ASSERT_TRUE(KIT_WriteFile(m_strDir + "/gop.mkf", KIT_BuildMKF({{0}, tiles}), &error));
        ASSERT_TRUE(KIT_WriteFile(m_strDir + "/mgo.mkf",
                                  KIT_BuildMKF({{0},
                                                KIT_EncodeYJ2(Walker(kPartyW, kPartyH, kPartyColour)),
                                                KIT_EncodeYJ2(Walker(kObjectW, kObjectH, kObjectColour))}),
                                  &error));
        ASSERT_EQ(chdir(m_strDir.c_str()), 0);

        gpGlobals = static_cast<LPGLOBALVARS>(calloc(1, sizeof(GLOBALVARS)));
        gpGlobals->f.fpMGO = fopen("mgo.mkf", "rb");
        GAMEDATA& g = gpGlobals->g;
        g.nEventObject = nObjects;
        g.lprgEventObject =
            static_cast<LPEVENTOBJECT>(calloc(static_cast<size_t>(nObjects) + 1, sizeof(EVENTOBJECT)));
        for (int i = 0; i < nObjects; i++) g.lprgEventObject[i].wSpriteNum = kSpriteObject;
        g.rgScene[0] = {1, 0, 0, 0};
        g.rgScene[1] = {1, 0, 0, static_cast<WORD>(nObjects)};
        for (int r = 0; r < MAX_PLAYER_ROLES; r++) g.PlayerRoles.rgwSpriteNum[r] = kSpriteParty;
        gpGlobals->wNumScene = 1;
        gpGlobals->wChaseRange = 1;
        gpGlobals->wPartyDirection = kDirSouth;
        QEL_InitResources();
        QEL_SetLoadFlags(kLoadScene | kLoadPlayerSprite);
        QEL_LoadResources();
        // The party leader stands at map pixel (480, 400).
        gpGlobals->viewport = QEL_XY(320, 288);
        for (TRAIL& t : gpGlobals->rgTrail) t = {480, 400, kDirSouth};
        gpGlobals->rgParty[0] = {0, 160, 112, 0, 0};
        gpScreen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
        ASSERT_NE(gpScreen, nullptr);
    }

    void TearDown() override
    {
        SDL_FreeSurface(gpScreen);
        gpScreen = nullptr;
        QEL_FreeResources();
        QEL_FreeGlobals();
        EXPECT_EQ(chdir(m_strOldDir.c_str()), 0);
        TEST_RemoveTree(m_strDir);
    }

    static EVENTOBJECT& Object(WORD wID) { return gpGlobals->g.lprgEventObject[wID - 1]; }

    // Puts event object wID at map pixel (x, y), shown and facing south.
    static EVENTOBJECT& Place(WORD wID, int x, int y, SHORT sState = kObjStateNormal)
    {
        EVENTOBJECT& o = Object(wID);
        o.x = static_cast<WORD>(x);
        o.y = static_cast<WORD>(y);
        o.sState = sState;
        return o;
    }

    static void SetTile(int x, int y, int h, const KITTILE& tile)
    {
        DWORD w = 0;
        ASSERT_TRUE(KIT_PackTile(tile, &w));
        QEL_GetCurrentMap()->Tiles[y][x][h] = w;
    }

    static BYTE Pixel(int x, int y)
    {
        return static_cast<const BYTE*>(gpScreen->pixels)[y * gpScreen->pitch + x];
    }
};
