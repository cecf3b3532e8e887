// Maps: loading refuses anything but a full tile table with a valid tile set; the cell queries
// treat everything outside the grid as blocked and empty; the blit fills the surface.
#include "data/map.h"

#include "tests/testutil.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/png.h"
#include "tools/kit/map.h"
#include "tools/kit/rle.h"
#include "tools/kit/yj2enc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// unique_ptr skips its deleter for a null pointer, so a failed fopen gives an empty FILEPTR and
// fclose never gets null. The same holds for the two deleters below, so a refused map load held in
// a MAPPTR needs no check before it goes out of scope.
struct FILECLOSE
{
    void operator()(FILE* fp) const { fclose(fp); }
};
struct MAPFREE
{
    void operator()(LPQELMAP m) const { QEL_FreeMap(m); }
};
struct SURFACEFREE
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
typedef std::unique_ptr<FILE, FILECLOSE> FILEPTR;
typedef std::unique_ptr<QELMAP, MAPFREE> MAPPTR;
typedef std::unique_ptr<SDL_Surface, SURFACEFREE> SURFACEPTR;

// An archive in a temporary file, as the engine reads archives.
FILEPTR ArchiveFile(const std::vector<KITBYTES>& chunks)
{
    // The file disappears when it is closed, so the FILEPTR that owns the handle is all the
    // cleanup a test needs.
    FILE* fp = tmpfile();
    const KITBYTES mkf = KIT_BuildMKF(chunks);
    fwrite(mkf.data(), 1, mkf.size(), fp);
    // A stream open for update needs a reposition between writing and reading; this also puts the
    // loader at the start of the archive.
    rewind(fp);
    return FILEPTR(fp);
}

KITBYTES Solid(int w, int h, BYTE colour)
{
    // The cast comes before the multiplication, so the pixel count is computed in size_t.
    const std::vector<BYTE> px(static_cast<size_t>(w) * h, colour);
    return KIT_EncodeRLE(w, h, px.data(), 0);
}

// Frames 0 to 3: 32 x 16 blocks of colours 1 to 4, so the cells tile the plane without gaps;
// frames 4 to 299: 2 x 2 blocks of colour 5.
KITBYTES TileSet()
{
    // 300 frames go past what one byte can number, so the tests can ask for frames 257, 261 and
    // 299, which need bit 8, while 400 and 511 still fit a tile word but are missing from the set.
    std::vector<KITBYTES> frames;
    for (int i = 0; i < 300; i++)
        frames.push_back(i < 4 ? Solid(32, 16, static_cast<BYTE>(i + 1)) : Solid(2, 2, 5));
    return KIT_BuildSpriteSet(frames);
}

// Reorders the KITTILE fields so that the rarely used ones can be left out. A top of -1 means no
// top picture.
KITTILE Tile(int bottom, int top = -1, bool blocked = false, int hb = 0, int ht = 0)
{
    return KITTILE{bottom, hb, blocked, top, ht};
}

// Cell (0, 0, 0) shows frame 0 (colour 1), every other cell frame 1 (colour 2).
KITMAP FilledMap()
{
    KITMAP m;
    for (int y = 0; y < KIT_MAP_HEIGHT; y++)
        for (int x = 0; x < KIT_MAP_WIDTH; x++)
            for (int h = 0; h < 2; h++) KIT_MapSet(m, x, y, h, Tile(1));
    // Has to follow the loop, which writes this cell too. Its separate colour lets the blit test
    // tell the first cell's picture from all the others.
    KIT_MapSet(m, 0, 0, 0, Tile(0));
    return m;
}

// Chunk 0 of both archives is a one-byte filler, so the default map number 1 picks the real data.
// Both files close on return, so the tests that use the result also rely on a loaded map no longer
// needing them.
MAPPTR Load(const KITMAP& m, INT iMap = 1)
{
    const FILEPTR map = ArchiveFile({{0}, KIT_BuildMapChunk(m)});
    const FILEPTR gop = ArchiveFile({{0}, TileSet()});
    return MAPPTR(QEL_LoadMap(iMap, map.get(), gop.get()));
}

SURFACEPTR Surface(int w, int h, BYTE fill)
{
    SURFACEPTR s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0));
    SDL_FillRect(s.get(), nullptr, fill);
    return s;
}

BYTE Pixel(SDL_Surface* s, int x, int y)
{
    // Rows are stepped by pitch, not width, because SDL may pad them, as with the 17-pixel-wide
    // surface below.
    return static_cast<LPCBYTE>(s->pixels)[y * s->pitch + x];
}
} // namespace

TEST(Map, LoadRefusesBadChunksAndZeroFillsAShortTable)
{
    const KITBYTES table = KIT_MapToBytes(FilledMap());
    const KITBYTES good = KIT_EncodeYJ2(table), set = TileSet();
    // The table is 128 * 64 * 2 words of 4 bytes, 65536 in all; dropping 4 bytes removes exactly
    // the last cell, (63, 127, 1).
    const KITBYTES shortTable = KIT_EncodeYJ2(KITBYTES(table.begin(), table.end() - 4));
    KITBYTES longTable = table;
    longTable.push_back(0);
    KITBYTES corrupt = good;
    // The first 8 bytes stay as encoded, so the damage lies further into the stream. Each later
    // byte does change: x * 31 + 7 equals x modulo 256 only if 30 * x + 7 is a multiple of 256,
    // and that sum is odd.
    for (size_t i = 8; i < corrupt.size(); i++) corrupt[i] = static_cast<BYTE>(corrupt[i] * 31 + 7);
    KITBYTES badSet = set;
    // Bytes 2 and 3 are the second little-endian 16-bit offset, which now reads 0x7FFF.
    badSet[2] = 0xFF; // frame 1 starts far past the chunk
    badSet[3] = 0x7F;

    // A case spoils one thing and keeps the rest good, so a refusal points at that one check. In
    // the second case map.mkf has 2 chunks and gop.mkf 3, so number 2 is out of range for map.mkf
    // alone; the third case turns this round.
    const struct
    {
        const char* name;
        INT iMap;
        std::vector<KITBYTES> map, gop;
    } rgCases[] = {
        {"map 0", 0, {good, good}, {set, set}},
        {"map = map.mkf count", 2, {good, good}, {set, set, set}},
        {"map = gop.mkf count", 1, {good, good}, {set}},
        {"empty map chunk", 1, {good, {}}, {set, set}},
        {"raw table, not compressed", 1, {good, table}, {set, set}},
        {"table 1 byte long", 1, {good, KIT_EncodeYJ2(longTable)}, {set, set}},
        {"corrupt stream", 1, {good, corrupt}, {set, set}},
        {"empty tile set", 1, {good, good}, {set, {}}},
        {"tile set pointing outside", 1, {good, good}, {set, badSet}},
    };
    for (const auto& c : rgCases)
    {
        const FILEPTR map = ArchiveFile(c.map), gop = ArchiveFile(c.gop);
        EXPECT_EQ(QEL_LoadMap(c.iMap, map.get(), gop.get()), nullptr) << c.name;
    }

    const MAPPTR m = Load(FilledMap());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->iMapNum, 1);
    // Compares all 65536 bytes, so the engine's cell order in memory has to match the order the
    // toolkit writes.
    EXPECT_EQ(memcmp(m->Tiles, table.data(), table.size()), 0);
    EXPECT_EQ(QEL_LoadMap(1, nullptr, nullptr), nullptr);
    QEL_FreeMap(nullptr);

    // A table that decodes short loads with the rest of the cells zero.
    const FILEPTR map = ArchiveFile({good, shortTable}), gop = ArchiveFile({set, set});
    const MAPPTR shorter(QEL_LoadMap(1, map.get(), gop.get()));
    ASSERT_NE(shorter, nullptr);
    EXPECT_EQ(memcmp(shorter->Tiles, table.data(), table.size() - 4), 0);
    // In the full table this last word shows frame 1 and is not zero, so a zero here must come
    // from the fill and not from the data.
    const LPCBYTE tail = reinterpret_cast<LPCBYTE>(shorter->Tiles) + table.size() - 4;
    EXPECT_EQ(QEL_GetLE32(tail), 0u);
}

TEST(Map, CellQueriesDecodeTheWordAndTreatOutsideAsBlocked)
{
    KITMAP km;
    // Written as raw words so the decoding is tested apart from KIT_PackTile. The index is (y * 64
    // + x) * 2 + h, here 907. In 0x00001005 the low byte gives 5 and bit 12 adds 256, making 261.
    km.rgdwTiles[((7 * 64) + 5) * 2 + 1] = 0x00001005;    // (5, 7, 1): bottom 261, no top
    // Index 16383, the last word. The upper half 0x1002 gives 2 + 256 = 258, and top frames are
    // stored plus one, so the frame is 257; bit 13 of the lower half marks the cell blocked.
    km.rgdwTiles[((127 * 64) + 63) * 2 + 1] = 0x10022000; // (63, 127, 1): blocked, top 257
    KIT_MapSet(km, 2, 3, 0, Tile(2, 299, false, 9, 15));
    KIT_MapSet(km, 4, 4, 0, Tile(511, 400)); // frames the 300-frame set does not have
    const MAPPTR m = Load(km);
    ASSERT_NE(m, nullptr);
    // The queries return pointers into the map's own tile set, so the expected frames must be
    // looked up in this same set for the pointers to compare equal.
    const LPCSPRITE set = m->pTileSprite;

    EXPECT_EQ(QEL_MapGetTileBitmap(5, 7, 1, 0, m.get()), QEL_SpriteGetFrame(set, 261));
    EXPECT_EQ(QEL_MapGetTileBitmap(5, 7, 1, 1, m.get()), nullptr);
    EXPECT_FALSE(QEL_MapTileIsBlocked(5, 7, 1, m.get()));
    EXPECT_EQ(QEL_MapGetTileBitmap(63, 127, 1, 0, m.get()), QEL_SpriteGetFrame(set, 0));
    EXPECT_EQ(QEL_MapGetTileBitmap(63, 127, 1, 1, m.get()), QEL_SpriteGetFrame(set, 257));
    EXPECT_TRUE(QEL_MapTileIsBlocked(63, 127, 1, m.get()));
    EXPECT_FALSE(QEL_MapTileIsBlocked(63, 127, 0, m.get()));
    EXPECT_EQ(QEL_MapGetTileHeight(2, 3, 0, 0, m.get()), 9);
    EXPECT_EQ(QEL_MapGetTileHeight(2, 3, 0, 1, m.get()), 15);
    EXPECT_EQ(QEL_MapGetTileBitmap(2, 3, 0, 1, m.get()), QEL_SpriteGetFrame(set, 299));
    EXPECT_EQ(QEL_MapGetTileBitmap(4, 4, 0, 0, m.get()), nullptr);
    EXPECT_EQ(QEL_MapGetTileBitmap(4, 4, 0, 1, m.get()), nullptr);

    // Without a range check some of these would hit other cells: (0, 0, 2) gives word 2, which is
    // cell (1, 0, 0), and (64, 0, 0) gives word 128, which is cell (0, 1, 0). (0, 128, 0) is word
    // 16384, one past the table.
    const BYTE rgOutside[][3] = {{64, 0, 0},  {0, 128, 0}, {0, 0, 2},
                                 {255, 5, 0}, {5, 255, 1}, {63, 127, 255}};
    for (const auto& c : rgOutside)
    {
        EXPECT_TRUE(QEL_MapTileIsBlocked(c[0], c[1], c[2], m.get()));
        EXPECT_EQ(QEL_MapGetTileHeight(c[0], c[1], c[2], 0, m.get()), 0);
        EXPECT_EQ(QEL_MapGetTileBitmap(c[0], c[1], c[2], 0, m.get()), nullptr);
    }
    EXPECT_TRUE(QEL_MapTileIsBlocked(0, 0, 0, nullptr));
    EXPECT_EQ(QEL_MapGetTileHeight(2, 3, 0, 1, nullptr), 0);
    EXPECT_EQ(QEL_MapGetTileBitmap(0, 0, 0, 0, nullptr), nullptr);
}

TEST(Map, BottomLayerCoversTheSurfaceAndFillsOutsideWithTheFirstCell)
{
    const MAPPTR m = Load(FilledMap());
    ASSERT_NE(m, nullptr);
    // Rectangles across every edge, one far off the map (no wrap-around of cell numbers), and
    // surfaces smaller than the screen.
    const struct
    {
        // At 8192, 4096 the cell numbers are 8192 / 32 = 256 and 4096 / 16 = 256, which would
        // become 0 if cut to a byte and show the map's corner again. -32768 is the lowest value a
        // rectangle can hold.
        SHORT x, y;
        int w, h;
    } rgCases[] = {
        {0, 0, 320, 200},       {-64, -40, 320, 200},       {1900, 1900, 320, 200}, {1000, -100, 320, 200},
        {8192, 4096, 320, 200}, {-32768, -32768, 320, 200}, {2040, 300, 17, 9},     {-3, -5, 1, 1},
    };
    for (const auto& c : rgCases)
    {
        // No tile uses 0xEE, so a pixel that still has it was never drawn.
        const SURFACEPTR s = Surface(c.w, c.h, 0xEE);
        SDL_Rect rect = {c.x, c.y, static_cast<Uint16>(c.w), static_cast<Uint16>(c.h)};
        QEL_MapBlitToSurface(m.get(), s.get(), &rect, 0);
        for (int sy = 0; sy < c.h; sy++)
            for (int sx = 0; sx < c.w; sx++)
            {
                const int mx = c.x + sx, my = c.y + sy;
                const BYTE p = Pixel(s.get(), sx, sy);
                ASSERT_NE(p, 0xEE) << "gap at " << mx << "," << my;
                // Cell (0, 0, 0) starts at (-16, -8), half a cell up and left of the origin, so
                // -17 and -9 are the first coordinates beyond it.
                if (mx <= -17 || my <= -9 || mx >= 2048 || my >= 2056)
                {
                    ASSERT_EQ(p, 1) << "outside at " << mx << "," << my;
                }
                else if (mx >= 32 && mx < 2000 && my >= 16 && my < 2024)
                {
                    ASSERT_EQ(p, 2) << "inside at " << mx << "," << my;
                }
            }
    }
}

TEST(Map, TopLayerDrawsOnlyItsPicturesInDrawingOrder)
{
    // Cells left unset have no top picture, so drawing layer 1 must not touch the surface.
    KITMAP km;
    const MAPPTR none = Load(km);
    ASSERT_NE(none, nullptr);
    const SURFACEPTR s = Surface(320, 200, 0xEE);
    SDL_Rect rect = {0, 0, 320, 200};
    QEL_MapBlitToSurface(none.get(), s.get(), &rect, 1);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) ASSERT_EQ(Pixel(s.get(), x, y), 0xEE);

    // Cell (2, 3, 0) top-left at (32 * 2 - 16, 16 * 3 - 8) - rect = (28, 30); the h = 1 cell of
    // the same row (colour 4) is drawn after it and overlaps its lower right part.
    KIT_MapSet(km, 2, 3, 0, Tile(0, 2));
    KIT_MapSet(km, 2, 3, 1, Tile(0, 3));
    const MAPPTR one = Load(km);
    ASSERT_NE(one, nullptr);
    // The surface is not refilled: the first blit left it all 0xEE, and the checks below count on
    // that background.
    rect = {20, 10, 320, 200};
    QEL_MapBlitToSurface(one.get(), s.get(), &rect, 1);
    EXPECT_EQ(Pixel(s.get(), 28, 30), 3);
    // The h = 1 cell lies 16 right and 8 down, at (44, 38). The next check, at (43, 37), is the
    // last pixel before it and still shows colour 3; x = 76 is the first column past its 32-pixel
    // width.
    EXPECT_EQ(Pixel(s.get(), 28 + 16, 30 + 8), 4);
    EXPECT_EQ(Pixel(s.get(), 28 + 15, 30 + 7), 3);
    EXPECT_EQ(Pixel(s.get(), 27, 30), 0xEE);
    EXPECT_EQ(Pixel(s.get(), 28 + 16 + 32, 30 + 8), 0xEE);

    // A missing map, surface or rectangle must simply be tolerated; these calls pass by returning.
    QEL_MapBlitToSurface(nullptr, s.get(), &rect, 0);
    QEL_MapBlitToSurface(one.get(), nullptr, &rect, 0);
    QEL_MapBlitToSurface(one.get(), s.get(), nullptr, 0);
}

// The demo data set's maps load with their tile sets, and the toolkit draws and lists them
// through the same code.
TEST(Map, DemoMapsLoadAndTheToolDrawsAndListsThem)
{
    TEST_SKIP_WITHOUT_DEMO();
    const std::string dir = HOLTRA_BINARY_DIR "/demo-data";
    const FILEPTR map(fopen((dir + "/map.mkf").c_str(), "rb")), gop(fopen((dir + "/gop.mkf").c_str(), "rb"));
    ASSERT_TRUE(map && gop);
    const INT nMaps = QEL_MKFGetChunkCount(map.get());
    ASSERT_GT(nMaps, 1);
    // Starts at 1 because map number 0 is refused by the loader.
    for (INT i = 1; i < nMaps; i++)
    {
        const MAPPTR m(QEL_LoadMap(i, map.get(), gop.get()));
        ASSERT_NE(m, nullptr) << "map " << i;
        EXPECT_NE(QEL_MapGetTileBitmap(0, 0, 0, 0, m.get()), nullptr);
    }

    const std::string tool = TEST_Program("holtra-data"), tmp = TEST_MakeTempDir();
    TESTRUN r = TEST_Run({tool, "map", "dump", dir, "1"}, tmp);
    ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    size_t lines = 0;
    for (char ch : r.strStdout) lines += ch == '\n';
    // One line for each of the 16384 cells, plus one line before them; the leading newline in the
    // next search relies on that extra line.
    EXPECT_EQ(lines, 1u + 128 * 64 * 2);
    EXPECT_NE(r.strStdout.find("\n0 0 0 0x"), std::string::npos);

    r = TEST_Run({tool, "map", "render", dir, "1", "top.png", "--layer", "1"}, tmp);
    ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    KITPNG png;
    std::string error;
    ASSERT_TRUE(KIT_ReadPNG(tmp + "/top.png", &png, &error)) << error;
    // 64 cells of 32 pixels across, and 128 rows of 16 pixels down.
    EXPECT_EQ(png.iWidth, 2048);
    EXPECT_EQ(png.iHeight, 2048);
    size_t clear = 0;
    // Pixels are four bytes with alpha last, so the walk starts at 3 and steps by 4, counting
    // fully transparent pixels.
    for (size_t i = 3; i < png.pixels.size(); i += 4) clear += png.pixels[i] == 0;
    EXPECT_GT(clear, 0u); // the top layer leaves most of the map open
    // Fewer transparent pixels than pixels in all, so at least one top picture was drawn.
    EXPECT_LT(clear, png.pixels.size() / 4);

    // A screen-sized view over the map's corner: the bottom layer leaves no pixel open.
    r = TEST_Run({tool, "map", "render", dir, "1", "corner.png", "--rect", "-40,-30,200,120"}, tmp);
    ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    ASSERT_TRUE(KIT_ReadPNG(tmp + "/corner.png", &png, &error)) << error;
    EXPECT_EQ(png.iWidth, 200);
    EXPECT_EQ(png.iHeight, 120);
    clear = 0;
    for (size_t i = 3; i < png.pixels.size(); i += 4) clear += png.pixels[i] == 0;
    EXPECT_EQ(clear, 0u);

    for (const char* bad : {"0", "999", "x1"})
    {
        r = TEST_Run({tool, "map", "render", dir, bad, "x.png"}, tmp);
        EXPECT_NE(r.iStatus, 0) << bad;
        // rfind with position 0 can match only at the start, so this asks for the tool's own
        // message prefix as the first output.
        EXPECT_EQ(r.strStderr.rfind("holtra-data: ", 0), 0u) << r.strStderr;
    }
    TEST_RemoveTree(tmp);
}
