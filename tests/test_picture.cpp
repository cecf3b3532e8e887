// PNG conversion of pictures: the toolkit's PNG layer and the holtra-data picture commands.
#include "testutil.h"

#include "data/qelcommon.h"
#include "data/yj2.h"
#include "tools/kit/png.h"
#include "tools/kit/yj2enc.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Copies the bytes one for one by iterator range, so zero bytes inside an archive survive the trip
// into a string.
std::string AsString(const KITBYTES& b)
{
    return std::string(b.begin(), b.end());
}
KITBYTES AsBytes(const std::string& s)
{
    return KITBYTES(s.begin(), s.end());
}

// Palette chunk whose colours are all different (6-bit components).
KITBYTES PaletteChunk()
{
    KITBYTES c;
    for (int i = 0; i < 256; i++)
    {
        // Red holds the low six bits of i, and green holds the top two bits in steps of 16, so red
        // and green together give i back. Entry 70 becomes (6, 22, 57). Green peaks at 3 * 16 + 7
        // = 55, which still fits six bits.
        c.push_back(static_cast<BYTE>(i & 63));
        c.push_back(static_cast<BYTE>((i >> 6) * 16 + (i & 7)));
        c.push_back(static_cast<BYTE>(63 - (i & 63)));
    }
    return c;
}

// Gives a test a fresh folder holding pat.mkf with the palette above as chunk 0. Run starts the
// tool with that folder as its second argument, so the tests name files relative to it and check
// them through dir.
struct PICTUREDIR : ::testing::Test
{
    std::string dir;
    void SetUp() override
    {
        dir = TEST_MakeTempDir();
        TEST_WriteFile(dir + "/pat.mkf", AsString(KIT_BuildMKF({PaletteChunk()})));
    }
    void TearDown() override { TEST_RemoveTree(dir); }
    TESTRUN Run(std::vector<std::string> args)
    {
        // Puts the program and "picture" in front, so Run({"export", ...}) becomes holtra-data
        // picture export ...
        args.insert(args.begin(), {TEST_Program("holtra-data"), "picture"});
        return TEST_Run(args, dir);
    }
};
} // namespace

TEST_F(PICTUREDIR, FBPThroughACompressedArchiveAndBack)
{
    KITBYTES fbp(QEL_FBP_SIZE);
    // The high four bits number the 20-pixel column band and the low four bits are the row modulo
    // 16, so all 256 indices occur. Pixel 6450 lies at column 50, row 20 and gets 2 * 16 + 4 = 36.
    for (size_t i = 0; i < fbp.size(); i++) fbp[i] = static_cast<BYTE>((i % 320) / 20 * 16 + (i / 320) % 16);
    SDL_Color colors[256];
    // These colours differ from those in pat.mkf. The pixel comparison after the import therefore
    // holds only if the indices themselves are carried over; matching by colour would renumber
    // them.
    for (int i = 0; i < 256; i++)
        colors[i] = SDL_Color{static_cast<Uint8>(i), 0, static_cast<Uint8>(255 - i), 0};
    KITIMAGE image{QEL_FBP_WIDTH, QEL_FBP_HEIGHT, fbp, {}};
    KITPNG png;
    std::string error;
    ASSERT_TRUE(KIT_ImageToPNG(image, colors, &png, &error));
    ASSERT_TRUE(KIT_WritePNG(dir + "/in.png", png, &error)) << error;

    TESTRUN r = Run({"import", "--palette", "pat.mkf", "in.png", "fbp.mkf:2"});
    ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    // The chunk is YJ_2 in fbp.mkf and expands to the exact pixels.
    std::vector<KITBYTES> chunks;
    ASSERT_TRUE(KIT_ReadMKF(dir + "/fbp.mkf", &chunks, &error));
    // The archive did not exist before the import, so writing chunk 2 also has to create chunks 0
    // and 1, both empty.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_TRUE(chunks[0].empty());
    KITBYTES out(QEL_FBP_SIZE);
    // The return value is the expanded length. A stream that decodes to fewer bytes than a full
    // picture fails here, before the pixels are compared.
    ASSERT_EQ(
        DecodeYJ2Bounded(chunks[2].data(), static_cast<DWORD>(chunks[2].size()), out.data(), QEL_FBP_SIZE),
        QEL_FBP_SIZE);
    EXPECT_EQ(out, fbp);

    // Out with the game palette, in again, out again: the same PNG file.
    r = Run({"export", "fbp.mkf:2", "a.png"});
    ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    // Fills the empty chunk 0 that the first import left in the same archive. No palette is named
    // on this import or on either export.
    ASSERT_EQ(Run({"import", "a.png", "fbp.mkf:0"}).iStatus, 0);
    ASSERT_EQ(Run({"export", "fbp.mkf:0", "b.png"}).iStatus, 0);
    EXPECT_EQ(TEST_ReadFile(dir + "/a.png"), TEST_ReadFile(dir + "/b.png"));
    EXPECT_NE(TEST_ReadFile(dir + "/a.png"), TEST_ReadFile(dir + "/in.png"))
        << "exports carry pat.mkf colours";
}

TEST_F(PICTUREDIR, SpriteSetsAsFramesAndAsSheet)
{
    // Frames of different sizes with transparent pixels, one using index 255, and an empty one.
    std::vector<KITBYTES> frames;
    // A 3x2 frame in which 0 is the transparent value given to the encoder, so pixels 1 and 3 are
    // transparent. Index 255 is a real colour here, which matters for the transparency check at
    // the end.
    const BYTE a[] = {1, 0, 255, 0, 3, 4};
    const BYTE b[] = {0, 9, 9, 0, 7, 7, 7, 7, 0, 0, 0, 0};
    frames.push_back(KIT_EncodeRLE(3, 2, a, 0));
    frames.push_back(KIT_EncodeRLE(4, 3, b, 0));
    // Height 0 leaves no pixels to encode, but the 7x0 size is still part of the set and has to
    // survive both round trips.
    frames.push_back(KIT_EncodeRLE(7, 0, b, 0)); // an empty placeholder frame
    const KITBYTES set = KIT_BuildSpriteSet(frames);
    TEST_WriteFile(dir + "/mgo.mkf", AsString(KIT_BuildMKF({KIT_EncodeYJ2(set)})));

    ASSERT_EQ(Run({"export", "mgo.mkf:0", "frames"}).iStatus, 0);
    ASSERT_EQ(Run({"export", "--sheet", "mgo.mkf:0", "sheet.png"}).iStatus, 0);
    // Three frames give 0.png to 2.png, so the empty frame gets a file too. Without it the folder
    // import could not restore the frame count.
    EXPECT_TRUE(std::filesystem::exists(dir + "/frames/2.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/frames/3.png"));
    ASSERT_EQ(Run({"import", "frames", "mgo.mkf:1"}).iStatus, 0);
    ASSERT_EQ(Run({"import", "sheet.png", "mgo.mkf:2"}).iStatus, 0);

    std::vector<KITBYTES> chunks;
    std::string error;
    ASSERT_TRUE(KIT_ReadMKF(dir + "/mgo.mkf", &chunks, &error));
    for (size_t c = 1; c < 3; c++)
    {
        // The 64 spare bytes let a set that came back too long decode in full and show up as a
        // difference from the expected one.
        KITBYTES got(set.size() + 64);
        const INT n = DecodeYJ2Bounded(chunks[c].data(), static_cast<DWORD>(chunks[c].size()), got.data(),
                                       static_cast<INT>(got.size()));
        // A negative result is turned into an empty buffer. Cast to size_t as it stands, it would
        // ask for an enormous resize.
        got.resize(static_cast<size_t>(std::max(n, 0)));
        EXPECT_EQ(got, set) << "chunk " << c;
    }

    KITPNG png;
    ASSERT_TRUE(KIT_ReadPNG(dir + "/frames/0.png", &png, &error));
    EXPECT_TRUE(png.fIndexed);
    // Frame 0 uses 255 as a colour, so the next index down, 254, stands for transparent. Pixel 1
    // was 0 in the source frame and therefore reads 254 in the PNG.
    EXPECT_EQ(png.paletteAlpha[254], 0) << "the highest unused index marks transparency";
    EXPECT_EQ(png.pixels[1], 254);
}

TEST_F(PICTUREDIR, SheetTooLargeIsRefusedBeforeAllocating)
{
    // 32769 entries naming one 65535x0 frame, then a 1x1 frame: one pixel in all, but a row
    // of frames wider than any int.
    KITBYTES set;
    // The table has 32769 + 2 words, and n is both its length and the word offset of the first
    // frame behind it. The sheet row would be 32769 * 65535 = 2147516415 pixels wide, just above
    // the 32-bit limit of 2147483647; one entry fewer would still fit.
    const unsigned n = 32771;
    for (unsigned i = 0; i + 2 < n; i++) QEL_PutLE16(set, n);
    // The first frame is four bytes, a bare 65535x0 header, so the second starts two words later.
    // That one takes six bytes (size 1x1, a run of one, colour 5), which puts the end of the data
    // at n + 5.
    QEL_PutLE16(set, n + 2);
    QEL_PutLE16(set, n + 5);
    set.insert(set.end(), {0xFF, 0xFF, 0, 0, 1, 0, 1, 0, 1, 5});
    TEST_WriteFile(dir + "/wide.spr", AsString(set));
    const TESTRUN r =
        Run({"export", "--sheet", "--kind", "sprite", "--palette", "pat.mkf", "wide.spr", "w.png"});
    EXPECT_EQ(r.iStatus, 1);
    EXPECT_EQ(r.strStderr, "holtra-data: wide.spr: too large for one sheet; export the frames to a folder\n");
}

TEST(PNG, TrueColourMapsToThePalette)
{
    SDL_Color palette[256];
    for (int i = 0; i < 256; i++) palette[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(i), 0, 0};
    palette[200] = palette[100]; // a duplicate: the lower index wins
    KITPNG png;
    png.iWidth = 4;
    png.iHeight = 1;
    // Four RGBA pixels: an exact match, a near one, one with alpha 10 and one with alpha 200. The
    // second, (101, 99, 3), is at squared distance 11 from entry 100 and 13 from entries 99 and
    // 101.
    png.pixels = {100, 100, 0, 255, 101, 99, 3, 255, 7, 7, 7, 10, 250, 250, 0, 200};
    std::string error;
    KITBYTES file;
    ASSERT_TRUE(KIT_EncodePNG(png, &file, &error));
    KITPNG back;
    ASSERT_TRUE(KIT_ReadPNG(file, &back, &error));
    EXPECT_FALSE(back.fIndexed);
    EXPECT_EQ(back.pixels, png.pixels);
    KITIMAGE image;
    // True-colour pixels carry no indices, so the conversion has to fail when there is no palette
    // to match them against.
    EXPECT_FALSE(KIT_PNGToImage(back, nullptr, &image, &error));
    ASSERT_TRUE(KIT_PNGToImage(back, palette, &image, &error));
    EXPECT_EQ(image.pixels[0], 100);
    EXPECT_EQ(image.pixels[1], 100);
    // One byte per pixel: alpha 10 counts as transparent and alpha 200 as opaque.
    EXPECT_EQ(image.opaque, (KITBYTES{1, 1, 0, 1}));
    EXPECT_EQ(image.pixels[3], 250);

    // An indexed PNG drawn with other colours maps through them when asked to.
    KITPNG indexed;
    indexed.iWidth = 2;
    indexed.iHeight = 1;
    indexed.fIndexed = true;
    indexed.palette = {SDL_Color{250, 250, 0, 0}, SDL_Color{11, 12, 0, 0}};
    indexed.paletteAlpha = {255, 0};
    indexed.pixels = {0, 1};
    // Turns the indices into colours first, so index 0 is looked up as (250, 250, 0) and lands on
    // entry 250. The alpha of 0 on entry 1 has to survive as a transparent pixel.
    KIT_PNGToRGBA(&indexed);
    ASSERT_TRUE(KIT_PNGToImage(indexed, palette, &image, &error));
    EXPECT_EQ(image.pixels[0], 250);
    EXPECT_EQ(image.opaque, (KITBYTES{1, 0}));

    // The PNG signature is intact here, so the refusal has to come from what follows it. The next
    // case cuts a valid file in half.
    EXPECT_FALSE(KIT_ReadPNG(AsBytes("\x89PNG\r\n\x1a\nbroken"), &back, &error));
    file.resize(file.size() / 2);
    EXPECT_FALSE(KIT_ReadPNG(file, &back, &error));
}

TEST_F(PICTUREDIR, CommandErrors)
{
    // The length is given because the literal contains zero bytes. Read as RLE these five bytes
    // are a 5x5 header and a run of one with no pixel behind it; the same file also fails as an
    // FBP picture and as a YJ_2 stream.
    TEST_WriteFile(dir + "/bad.bin", std::string("\x05\x00\x05\x00\x01", 5));
    struct CASE
    {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"export", "--palette", "pat.mkf", "bad.bin", "x.png"},
         "holtra-data: bad.bin: say which kind of picture it is (--kind rle|sprite|fbp)\n"},
        {{"export", "--kind", "rle", "--palette", "pat.mkf", "bad.bin", "x.png"},
         "holtra-data: bad.bin: not a valid RLE bitmap (runs outside the data)\n"},
        {{"export", "--kind", "rle", "bad.bin", "x.png"},
         "holtra-data: bad.bin: no palette; give one with --palette PAT.MKF[:N]\n"},
        {{"export", "--kind", "fbp", "--palette", "pat.mkf:4", "bad.bin", "x.png"},
         "holtra-data: pat.mkf:4: no such chunk\n"},
        {{"export", "--kind", "fbp", "--palette", "pat.mkf", "bad.bin", "x.png"},
         "holtra-data: bad.bin: an FBP picture has 64000 bytes, this has 5\n"},
        {{"export", "--kind", "fbp", "--yj2", "--palette", "pat.mkf", "bad.bin", "x.png"},
         "holtra-data: bad.bin: corrupt YJ_2 stream\n"},
    };
    for (const CASE& c : cases)
    {
        const TESTRUN r = Run(c.args);
        EXPECT_EQ(r.iStatus, 1);
        EXPECT_EQ(r.strStderr, c.message);
    }
}

TEST_F(PICTUREDIR, YJ2CommandRoundTripAndErrors)
{
    std::string data;
    // The squares stay below 25 million, so i * i cannot overflow an int. The values run from 0 to
    // 250, zero bytes included.
    for (int i = 0; i < 5000; i++) data += static_cast<char>(i * i % 251);
    TEST_WriteFile(dir + "/in.bin", data);
    // A header announcing 16 bytes, followed by a single byte of stream.
    TEST_WriteFile(dir + "/cut.yj2", std::string("\x10\x00\x00\x00\xFD", 5));
    auto yj2 = [&](std::vector<std::string> args)
    {
        args.insert(args.begin(), {TEST_Program("holtra-data"), "yj2"});
        return TEST_Run(args, dir);
    };
    ASSERT_EQ(yj2({"encode", "in.bin", "in.yj2"}).iStatus, 0);
    ASSERT_EQ(yj2({"decode", "in.yj2", "out.bin"}).iStatus, 0);
    EXPECT_EQ(TEST_ReadFile(dir + "/out.bin"), data);
    const TESTRUN r = yj2({"decode", "cut.yj2", "x.bin"});
    EXPECT_EQ(r.iStatus, 1);
    EXPECT_EQ(r.strStderr, "holtra-data: cut.yj2: corrupt YJ_2 stream\n");
    // A failed decode must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.bin"));
    // The little-endian header reads 0x7FFFFFFF, about 2 GiB. The length itself has to be refused,
    // with a message of its own.
    TEST_WriteFile(dir + "/huge.yj2", std::string("\xFF\xFF\xFF\x7F\0", 5));
    EXPECT_EQ(yj2({"decode", "huge.yj2", "x.bin"}).strStderr,
              "holtra-data: huge.yj2: YJ_2 header length too large\n");
    const TESTRUN squash = yj2({"squash", "in.bin", "x"});
    // A wrong command line ends with status 2, while bad data ends with status 1.
    EXPECT_EQ(squash.iStatus, 2);
    EXPECT_EQ(squash.strStderr,
              "holtra-data: yj2: unknown verb 'squash'\nusage: holtra-data yj2 decode IN OUT\n"
              "   or: holtra-data yj2 encode IN OUT\n");
}
