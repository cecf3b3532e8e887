/*
 * Tests the palette kit both by direct calls and through the holtra-data program. SampleChunk
 * supplies known 6-bit sets, day alone or day with night, and the PaletteKit cases turn them into
 * JSON or a swatch picture and back, comparing bytes. The PaletteCommand cases put such a chunk in
 * pat.mkf in a temporary directory, run the program on it and read what it wrote; later commands
 * in a case use files from earlier ones, so their order matters.
 */
#include "tests/testutil.h"
#include "tools/kit/palette.h"
#include "tools/kit/rle.h"
#include "tools/kit/yj2enc.h"

#include <gtest/gtest.h>

// The modulus keeps bytes within the 6-bit range 0 to 63. The i / 768 term sets the night half
// apart: 768 * 7 is a multiple of 64, so without it night would equal day; with it byte 0 is 0 and
// byte 768 is 1.
static KITBYTES SampleChunk(size_t size)
{
    KITBYTES chunk(size);
    for (size_t i = 0; i < size; i++) chunk[i] = static_cast<BYTE>((i * 7 + i / 768) % 64);
    return chunk;
}

TEST(PaletteKit, JsonRoundTripsAndRejectsBadLists)
{
    for (size_t size : {size_t(768), size_t(1536)})
    {
        const KITBYTES chunk = SampleChunk(size);
        KITBYTES back;
        std::string error;
        ASSERT_TRUE(KIT_PaletteFromJSON(KIT_PaletteToJSON(chunk), &back, &error)) << error;
        EXPECT_EQ(back, chunk) << size;
    }
    std::string list255 = "[", list64 = "[";
    for (int i = 0; i < 256; i++)
    {
        // Index 255 adds its comma but no colour, so list255 holds 255 colours and a trailing
        // comma that must go before the closing bracket; otherwise the text would be malformed
        // JSON instead of a list with a wrong count.
        list255 += std::string(i ? "," : "") + (i < 255 ? "[1,2,3]" : "");
        list64 += std::string(i ? "," : "") + (i == 9 ? "[1,64,3]" : "[1,2,3]");
    }
    if (list255.back() == ',') list255.pop_back();
    list255 += "]", list64 += "]";
    struct BADCASE
    {
        std::string text, problem;
    };
    // Each problem is only a part of the expected message. In the last row substr(8) drops the
    // opening bracket and the 7 characters of the first [1,2,3], which puts a string where colour
    // 0 belongs.
    const BADCASE cases[] = {
        {"nonsense", "not a JSON object"},
        {"{\"night\": []}", "no \"day\" list"},
        {"{\"day\": " + list255 + "}", "256 colours"},
        {"{\"day\": " + list64 + "}", "colour 9: components are 0 to 63"},
        {"{\"day\": " + list64.substr(0, 1) + "\"x\"" + list64.substr(8) + "}", "colour 0 must be"},
    };
    for (const BADCASE& c : cases)
    {
        KITBYTES out;
        std::string error;
        EXPECT_FALSE(KIT_PaletteFromJSON(c.text, &out, &error)) << c.text.substr(0, 40);
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST(PaletteKit, SwatchesGiveBackTheirColours)
{
    const KITBYTES chunk = SampleChunk(768);
    SDL_Color colors[256];
    for (int i = 0; i < 256; i++)
        colors[i] = {BYTE(chunk[i * 3] << 2), BYTE(chunk[i * 3 + 1] << 2), BYTE(chunk[i * 3 + 2] << 2), 0};

    // Through a PNG file image, as indexed.
    KITBYTES file, set;
    KITPNG png;
    std::string error;
    ASSERT_TRUE(KIT_EncodePNG(KIT_PaletteSwatch(colors), &file, &error)) << error;
    ASSERT_TRUE(KIT_ReadPNG(file, &png, &error)) << error;
    ASSERT_TRUE(KIT_PaletteFromSwatch(png, &set, &error)) << error;
    EXPECT_EQ(set, chunk);

    // A true-colour swatch with larger cells, as an editor may save it.
    KITPNG rgba;
    rgba.iWidth = rgba.iHeight = 320;
    rgba.pixels.resize(320 * 320 * 4);
    for (int y = 0; y < 320; y++)
        for (int x = 0; x < 320; x++)
        {
            // The swatch is 16 x 16 cells of 20 pixels: x 45, y 25 falls in column 2 of row 1,
            // colour 18.
            const SDL_Color& c = colors[(y / 20) * 16 + x / 20];
            const BYTE px[4] = {c.r, c.g, c.b, 255};
            memcpy(&rgba.pixels[(y * 320 + x) * 4], px, 4);
        }
    ASSERT_TRUE(KIT_PaletteFromSwatch(rgba, &set, &error)) << error;
    EXPECT_EQ(set, chunk);

    rgba.iWidth = 100;
    EXPECT_FALSE(KIT_PaletteFromSwatch(rgba, &set, &error));
}

class PaletteCommand : public ::testing::Test
{
protected:
    std::string dir;
    void SetUp() override
    {
        dir = TEST_MakeTempDir();
        const KITBYTES chunk = SampleChunk(1536);
        TEST_WriteFile(dir + "/pat.mkf",
                       std::string(reinterpret_cast<const char*>(KIT_BuildMKF({chunk}).data()),
                                   KIT_BuildMKF({chunk}).size()));
    }
    void TearDown() override { TEST_RemoveTree(dir); }
    TESTRUN Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {TEST_Program("holtra-data"), "palette"});
        return TEST_Run(args, dir);
    }
    KITPNG ReadPNG(const std::string& name)
    {
        KITPNG png;
        std::string error;
        EXPECT_TRUE(KIT_ReadPNG(dir + "/" + name, &png, &error)) << error;
        return png;
    }
};

TEST_F(PaletteCommand, ExportImportKeepsTheChunkAndBuildsArchives)
{
    ASSERT_EQ(Run({"export", "pat.mkf:0", "p.json"}).iStatus, 0);
    ASSERT_EQ(Run({"export", "pat.mkf:0", "night.png", "--night"}).iStatus, 0);
    ASSERT_EQ(Run({"import", "p.json", "again.bin"}).iStatus, 0);
    const std::string chunk = TEST_ReadFile(dir + "/again.bin");
    const KITBYTES sample = SampleChunk(1536);
    EXPECT_EQ(chunk, std::string(sample.begin(), sample.end()));

    // Day from the JSON, night from the swatch, as chunk 2 of a new archive.
    ASSERT_EQ(Run({"import", "p.json", "night.png", "new.mkf:2"}).iStatus, 0);
    std::vector<KITBYTES> chunks;
    std::string error;
    ASSERT_TRUE(KIT_ReadMKF(dir + "/new.mkf", &chunks, &error)) << error;
    // Writing chunk 2 of a new archive puts empty chunks 0 and 1 before it, hence three.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_TRUE(chunks[0].empty());
    EXPECT_EQ(chunks[2], sample);

    const TESTRUN bad = Run({"import", "missing.json", "x.bin"});
    EXPECT_EQ(bad.iStatus, 1);
    EXPECT_NE(bad.strStderr.find("holtra-data: missing.json"), std::string::npos) << bad.strStderr;
    EXPECT_EQ(Run({"export", "pat.mkf:7", "x.json"}).iStatus, 1);
}

TEST_F(PaletteCommand, RendersPicturesDayOrNight)
{
    KITBYTES fbp(64000);
    // 251 does not divide the width of 320, so each row starts 69 further on than the last, modulo
    // 251, and a shifted or swapped row would show.
    for (size_t i = 0; i < fbp.size(); i++) fbp[i] = static_cast<BYTE>(i % 251);
    const KITBYTES packed = KIT_EncodeYJ2(fbp);
    TEST_WriteFile(dir + "/pic.yj2", std::string(packed.begin(), packed.end()));
    ASSERT_EQ(Run({"render", "pic.yj2", "pat.mkf:0", "day.png"}).iStatus, 0);
    // The input here is the PNG just written: its pixels are palette indexes, so only the colours
    // change when night is chosen.
    ASSERT_EQ(Run({"render", "day.png", "pat.mkf:0", "night.png", "--night"}).iStatus, 0);

    const KITBYTES sample = SampleChunk(1536);
    const KITPNG day = ReadPNG("day.png"), night = ReadPNG("night.png");
    ASSERT_EQ(day.iWidth, 320);
    EXPECT_EQ(day.pixels, fbp);
    EXPECT_EQ(night.pixels, fbp);
    ASSERT_EQ(night.palette.size(), 256u);
    // Byte 16 of the sample is 112 % 64 = 48, giving 192 by day; its night partner is 49, giving
    // 196.
    EXPECT_EQ(day.palette[5].g, sample[5 * 3 + 1] << 2);
    EXPECT_EQ(night.palette[5].g, sample[768 + 5 * 3 + 1] << 2);

    // An RLE bitmap keeps its transparent pixels.
    const BYTE px[6] = {1, 2, 3, 0, 5, 0};
    const KITBYTES rle = KIT_EncodeRLE(3, 2, px, 0);
    TEST_WriteFile(dir + "/s.rle", std::string(rle.begin(), rle.end()));
    ASSERT_EQ(Run({"render", "s.rle", "pat.mkf:0", "s.png"}).iStatus, 0);
    const KITPNG s = ReadPNG("s.png");
    EXPECT_EQ(s.iWidth, 3);
    // Pixel 3 is a 0 in px, a transparent one, so the index it gets in the PNG must have alpha 0.
    EXPECT_EQ(s.paletteAlpha[s.pixels[3]], 0);

    // Pictures straight from an archive chunk; a missing chunk names its source.
    const KITBYTES pics = KIT_BuildMKF({{}, rle});
    TEST_WriteFile(dir + "/pics.mkf", std::string(pics.begin(), pics.end()));
    ASSERT_EQ(Run({"render", "pics.mkf:1", "pat.mkf:0", "c.png"}).iStatus, 0);
    EXPECT_EQ(ReadPNG("c.png").pixels, s.pixels);
    const TESTRUN missing = Run({"render", "pics.mkf:5", "pat.mkf:0", "m.png"});
    EXPECT_EQ(missing.iStatus, 1);
    EXPECT_NE(missing.strStderr.find("pics.mkf:5: no such chunk"), std::string::npos) << missing.strStderr;

    TEST_WriteFile(dir + "/junk.bin", "junk");
    EXPECT_EQ(Run({"render", "junk.bin", "pat.mkf:0", "j.png"}).iStatus, 1);
}
