// The map writer packs cells into the tile words the engine reads, and back.
#include "tools/kit/map.h"

#include <gtest/gtest.h>

TEST(KitMap, TileWordsPackAndUnpack)
{
    const struct
    {
        DWORD dwWord;
        KITTILE tile;
    } rgCases[] = {
        {0x00001005, {0x105, 0, false, -1, 0}}, // bottom frame bit 8, no top picture
        {0x10022000, {0, 0, true, 0x101, 0}},   // blocked, top frame 257 stored as 258
        {0x0F010F00, {0, 15, false, 0, 15}},    // both heights at their maximum, top frame 0
        {0x1FFF31FF, {511, 1, true, 510, 15}},  // the highest frames
    };
    for (const auto& c : rgCases)
    {
        DWORD w = 0;
        ASSERT_TRUE(KIT_PackTile(c.tile, &w));
        EXPECT_EQ(w, c.dwWord);
        const KITTILE t = KIT_UnpackTile(c.dwWord);
        EXPECT_EQ(t.iBottom, c.tile.iBottom);
        EXPECT_EQ(t.iBottomHeight, c.tile.iBottomHeight);
        EXPECT_EQ(t.fBlocked, c.tile.fBlocked);
        EXPECT_EQ(t.iTop, c.tile.iTop);
        EXPECT_EQ(t.iTopHeight, c.tile.iTopHeight);
    }
    // Fields that do not fit leave the word untouched.
    for (const KITTILE& bad :
         {KITTILE{512, 0, false, -1, 0}, KITTILE{0, 16, false, -1, 0}, KITTILE{0, 0, false, 512, 0},
          KITTILE{0, 0, false, -2, 0}, KITTILE{-1, 0, false, -1, 0}})
    {
        DWORD w = 7;
        EXPECT_FALSE(KIT_PackTile(bad, &w));
        EXPECT_EQ(w, 7u);
    }
}

TEST(KitMap, TablesKeepTheCellOrder)
{
    KITMAP map;
    EXPECT_TRUE(KIT_MapSet(map, 63, 127, 1, KITTILE{9, 0, true, -1, 0}));
    EXPECT_TRUE(KIT_MapSet(map, 1, 0, 0, KITTILE{3, 0, false, -1, 0}));
    EXPECT_FALSE(KIT_MapSet(map, 64, 0, 0, KITTILE{}));
    EXPECT_FALSE(KIT_MapSet(map, 0, 0, 2, KITTILE{}));
    const KITBYTES raw = KIT_MapToBytes(map);
    ASSERT_EQ(raw.size(), 65536u);
    // [y][x][h] order: cell (1, 0, 0) is word 2, cell (63, 127, 1) the last word.
    EXPECT_EQ(raw[8], 3);
    EXPECT_EQ(raw[65532], 9);
    EXPECT_EQ(raw[65533], 0x20);
    KITMAP back;
    ASSERT_TRUE(KIT_MapFromBytes(raw, &back));
    EXPECT_EQ(back.rgdwTiles, map.rgdwTiles);
    EXPECT_FALSE(KIT_MapFromBytes(KITBYTES(65535), &back));
    EXPECT_TRUE(KIT_MapGet(map, 64, 0, 0).iTop == -1 && KIT_MapGet(map, -1, 0, 0).iBottom == 0);
}
