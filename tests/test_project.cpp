// Data sets as projects: holtra-data unpack and build on the demo, edits of each kind of source,
// damaged data sets, build errors, and the single-chunk commands the project rests on.
#include "testutil.h"

#include "tools/kit/map.h"
#include "tools/kit/png.h"
#include "tools/kit/project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace
{
// HOLTRA_BINARY_DIR has to be a string literal, since it is joined to the path at compile time.
// The tests read this folder in place, so one that needs damaged or rewritten archives must work
// on a copy in its own temporary folder.
const std::string g_strDemo = HOLTRA_BINARY_DIR "/demo-data";

// Runs holtra-data and returns its status and output. The default cwd suits callers that pass full
// paths; commands with bare file names need the folder those names belong to.
TESTRUN Tool(const std::vector<std::string>& args, const std::string& cwd = "")
{
    std::vector<std::string> argv = {TEST_Program("holtra-data")};
    argv.insert(argv.end(), args.begin(), args.end());
    return TEST_Run(argv, cwd);
}

// For undamaged sets: a lost chunk is a test failure here. The checks are EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value, so after a failure the caller
// still gets whatever was read.
KITDATASET ReadSet(const std::string& dir)
{
    KITDATASET ds;
    std::vector<KITFINDING> lost;
    std::string error;
    EXPECT_TRUE(KIT_ReadDataSet(dir, &ds, &lost, &error)) << error;
    EXPECT_TRUE(lost.empty());
    return ds;
}

// "fbp.mkf:3" for every chunk and "word.dat" for every file that differs between two sets.
std::set<std::string> Differences(const KITDATASET& a, const KITDATASET& b)
{
    std::set<std::string> out;
    for (const auto& [name, chunks] : a.archives)
    {
        // The two branches make this a temporary copy, which the const reference keeps alive for
        // the rest of the loop body. An archive that b lacks counts as having no chunks, so each
        // chunk of a is reported.
        const std::vector<KITBYTES>& other =
            b.archives.count(name) ? b.archives.at(name) : std::vector<KITBYTES>();
        // Runs to the longer of the two lists, so a change in the number of chunks shows as well:
        // with 3 chunks against 5, chunks 3 and 4 are reported. The bounds tests must come before
        // the comparison, which would otherwise index past the shorter list.
        for (size_t i = 0; i < std::max(chunks.size(), other.size()); i++)
            if (i >= chunks.size() || i >= other.size() || chunks[i] != other[i])
                out.insert(name + ":" + std::to_string(i));
    }
    for (const auto& [name, bytes] : a.files)
        if (!b.files.count(name) || b.files.at(name) != bytes) out.insert(name);
    // The pass before this one covers files that a has; this one adds those found only in b.
    for (const auto& [name, bytes] : b.files)
        if (!a.files.count(name)) out.insert(name);
    return out;
}

// Replaces the first occurrence of `from` after the first occurrence of `anchor`; the line of
// the edit (from 1).
size_t Edit(const std::string& path, const std::string& anchor, const std::string& from,
            const std::string& to)
{
    std::string text = TEST_ReadFile(path);
    const size_t at = text.find(anchor);
    // The search starts at the anchor itself, so `from` may lie inside it or be the same text. A
    // missing anchor gives npos, which takes the same failure path as a missing `from`.
    const size_t pos = at == std::string::npos ? at : text.find(from, at);
    EXPECT_NE(pos, std::string::npos) << anchor << " / " << from << " in " << path;
    // Line numbers start at 1, so 0 cannot be mistaken for a real line.
    if (pos == std::string::npos) return 0;
    text.replace(pos, from.size(), to);
    TEST_WriteFile(path, text);
    // Counts the newlines before the edit. The replacement leaves that part of the text alone, so
    // counting after it gives the same number; if `from` begins with a newline, the result is the
    // line which that newline ends.
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n')) + 1;
}

// Packs the chunks as given, without compressing them, so a test can store deliberately broken
// data.
void WriteArchive(const std::string& path, const std::vector<KITBYTES>& chunks)
{
    const KITBYTES file = KIT_BuildMKF(chunks);
    TEST_WriteFile(path, std::string(file.begin(), file.end()));
}

// What a paint program does to an indexed picture: `rows` rows from the middle down painted in
// a colour of its palette, and the picture saved as true colour.
void PaintTrueColour(const std::string& path, int rows)
{
    KITPNG png;
    std::string error;
    ASSERT_TRUE(KIT_ReadPNG(path, &png, &error)) << error;
    // Read while the picture is still indexed. Because the paint is one of the picture's own
    // colours, a later import can find an exact match for it and needs no approximation.
    const SDL_Color paint = png.palette[40];
    KIT_PNGToRGBA(&png);
    // The division by two comes first, so painting starts at the beginning of a row: in a picture
    // 5 rows high it is row 2. The factor 4 is the bytes per RGBA pixel.
    const size_t from = static_cast<size_t>(png.iHeight / 2 * png.iWidth) * 4;
    // The second condition clips the painting at the end of the picture when fewer than `rows`
    // rows are left.
    for (size_t i = from; i < from + static_cast<size_t>(rows * png.iWidth) * 4 && i < png.pixels.size(); i += 4)
    {
        png.pixels[i] = paint.r;
        png.pixels[i + 1] = paint.g;
        png.pixels[i + 2] = paint.b;
        // Full alpha turns painted pixels opaque even where the picture was transparent.
        png.pixels[i + 3] = 255;
    }
    // ASSERT in a helper leaves only the helper. The calling test goes on, marked as failed.
    ASSERT_TRUE(KIT_WritePNG(path, png, &error)) << error;
}

struct DEMOPROJECT : ::testing::Test
{
    std::string tmp;
    void SetUp() override
    {
        TEST_SKIP_WITHOUT_DEMO();
        tmp = TEST_MakeTempDir();
    }
    void TearDown() override
    {
        // gtest runs TearDown even when SetUp skips the test. In that case tmp is still empty and
        // there is no folder to remove.
        if (!tmp.empty()) TEST_RemoveTree(tmp);
    }
};
} // namespace

TEST_F(DEMOPROJECT, UnpackThenBuildGivesTheDemoBackByteForByte)
{
    // With the copy of the stored chunks; without it, when every chunk is encoded afresh; and with
    // the sprite sets as folders of frames.
    const std::vector<std::vector<std::string>> modes = {{}, {"--no-original"}, {"--no-original", "--frames"}};
    for (size_t m = 0; m < modes.size(); m++)
    {
        SCOPED_TRACE(m);
        // Each mode gets its own project and output folder, p0 and d0 and so on, so no build meets
        // the result of another mode.
        const std::string project = tmp + "/p" + std::to_string(m), out = tmp + "/d" + std::to_string(m);
        std::vector<std::string> args = {"unpack", g_strDemo, project};
        args.insert(args.end(), modes[m].begin(), modes[m].end());
        TESTRUN r = Tool(args);
        ASSERT_EQ(r.iStatus, 0) << r.strStderr;
        // Progress goes to stderr, so a successful run is not silent there and its status alone
        // tells success from failure.
        EXPECT_NE(r.strStderr.find("holtra-data: unpack: mgo.mkf: "), std::string::npos)
            << "a line per archive";
        r = Tool({"build", project, out});
        ASSERT_EQ(r.iStatus, 0) << r.strStderr;
        // An empty set means that no chunk and no file of the demo changed.
        EXPECT_EQ(Differences(ReadSet(g_strDemo), ReadSet(out)), std::set<std::string>());
    }
}

TEST_F(DEMOPROJECT, AnEditChangesExactlyTheChunkItShould)
{
    const std::string project = tmp + "/p", out = tmp + "/d";
    ASSERT_EQ(Tool({"unpack", g_strDemo, project}).iStatus, 0);
    // Read once and used as the reference for each case below.
    const KITDATASET demo = ReadSet(g_strDemo);

    // Each edit of one source file, which is put back before the next.
    const struct
    {
        const char* what;
        const char* file;
        // Changes the one source file it is given. The price edit puts a 1 in front of the
        // existing digits, so 20 would become 120, and the number stays valid JSON.
        std::function<void(const std::string& path)> edit;
        // The exact set expected, so a change that spreads to other chunks fails as surely as one
        // that goes missing. Longer dialogue changes two places: the text in m.msg and the message
        // table in sss.mkf:3.
        std::set<std::string> changed;
    } cases[] = {
        {"a face repainted by a paint program that saves true colour",
         "rgm/001.png",
         [](const std::string& path) { PaintTrueColour(path, 1); },
         {"rgm.mkf:1"}},
        {"a pixel of a sprite sheet",
         "mgo/001.png",
         [](const std::string& path)
         {
             KITPNG png;
             std::string error;
             ASSERT_TRUE(KIT_ReadPNG(path, &png, &error)) << error;
             ASSERT_TRUE(png.fIndexed);
             // Row 20, column 10. The picture was just checked to be indexed, so a pixel is one
             // byte and needs no factor 4.
             const size_t inside = static_cast<size_t>(20 * png.iWidth + 10); // in frame 0
             // Picks 41 when the pixel is already 40. Writing a fixed value could leave the
             // picture as it was and the test without an edit.
             png.pixels[inside] = png.pixels[inside] == 40 ? 41 : 40;
             ASSERT_TRUE(KIT_WritePNG(path, png, &error)) << error;
         },
         {"mgo.mkf:1"}},
        {"a price",
         "tables/objects.json",
         [](const std::string& path) { Edit(path, "\"wPrice\": ", "\"wPrice\": ", "\"wPrice\": 1"); },
         {"sss.mkf:2"}},
        {"a script line",
         "scripts.asm",
         [](const std::string& path) { Edit(path, "@scene1_enter", "play_music 6", "play_music 7"); },
         {"sss.mkf:4"}},
        {"a line of dialogue",
         "scripts.asm",
         [](const std::string& path) { Edit(path, "say \"", "say \"", "say \"啊，"); },
         {"m.msg", "sss.mkf:3"}},
        {"a map cell",
         "map/001.txt",
         [](const std::string& path) { Edit(path, "\nbottom\n", "  0 0:   0 ", "  0 0:   3 "); },
         {"map.mkf:1"}},
        {"a word",
         "words.txt",
         [](const std::string& path) { Edit(path, "\n100 ", "100 ", "100 新"); },
         {"word.dat"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = project + "/" + c.file, before = TEST_ReadFile(path);
        c.edit(path);
        // The first case has no output folder yet. From the second on, it holds the build of the
        // previous edit, which differs from the project as it now stands, so a build without
        // --force must refuse.
        if (fs::exists(out))
        {
            const TESTRUN refused = Tool({"build", project, out});
            EXPECT_EQ(refused.iStatus, 1);
            EXPECT_NE(refused.strStderr.find(": exists and would change; --force replaces it"), std::string::npos);
        }
        const TESTRUN r = Tool({"build", "--force", project, out});
        ASSERT_EQ(r.iStatus, 0) << r.strStderr;
        EXPECT_EQ(Differences(demo, ReadSet(out)), c.changed);
        // The next case compares against the untouched demo, so an edit left in place would show
        // up in its differences.
        TEST_WriteFile(path, before);
    }
}

// The modder's walk-through of the README, played: a face painted over, a line of the opening
// talk, the herb's price and the cell beside the party's start, built, checked and played.
TEST_F(DEMOPROJECT, TheReadmeWalkThroughPlaysTheEditedGame)
{
    const std::string project = tmp + "/mymod", out = tmp + "/mymod-data";
    ASSERT_EQ(Tool({"unpack", g_strDemo, project}).iStatus, 0);
    // Four rows this time, painted in a colour the face already has.
    PaintTrueColour(project + "/rgm/001.png", 4);
    Edit(project + "/scripts.asm", "@scene1_enter", "say \"", "say \"啊，");
    Edit(project + "/tables/objects.json", "{\"#\": 100,", "\"wPrice\": 20,", "\"wPrice\": 35,");
    {
        // The twelfth number of bottom row 30 0, one cell east of "place_party 10 30".
        const std::string path = project + "/map/001.txt";
        std::string text = TEST_ReadFile(path);
        // Row labels repeat from grid to grid, so the search starts at the "bottom" heading.
        const size_t row = text.find("\n 30 0:", text.find("\nbottom\n"));
        ASSERT_NE(row, std::string::npos);
        // The label "\n 30 0:" is seven characters long, which puts this just behind the colon.
        size_t at = row + 7;
        // One round finds the current number, the blank after it and the start of the next number.
        // After 11 rounds `at` stands on the twelfth.
        for (int column = 0; column < 11; column++)
            at = text.find_first_not_of(' ', text.find(' ', text.find_first_not_of(' ', at)));
        const size_t end = text.find(' ', at);
        // Replaces the digits of that one number and leaves the blanks around it alone.
        text.replace(at, end - at, "50");
        TEST_WriteFile(path, text);
    }
    TESTRUN r = Tool({"build", project, out});
    ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    r = Tool({"check", out});
    EXPECT_EQ(r.iStatus, 0);
    // The checker reports on stderr too, and warnings count here: the edited game has to come
    // through with none.
    EXPECT_NE(r.strStderr.find("0 errors, 0 warnings"), std::string::npos) << r.strStderr;
    // The four edits touch five places, because the dialogue changes both m.msg and sss.mkf:3. The
    // script chunk sss.mkf:4 is not among them: a longer line of talk does not alter the
    // instructions.
    EXPECT_EQ(Differences(ReadSet(g_strDemo), ReadSet(out)),
              (std::set<std::string>{"m.msg", "map.mkf:1", "rgm.mkf:1", "sss.mkf:2", "sss.mkf:3"}));

    // A new game on both data sets: the talk and the village look otherwise; the herb costs 35.
    TEST_WriteFile(tmp + "/walk.txt", "start entry\n"
                                      "5s press return\n"
                                      "9s press return\n"
                                      "11900 shot talk\n"
                                      "12s press return\n"
                                      "14s press return\n"
                                      "15s expect scene = 1\n"
                                      "15s shot village\n"
                                      "15s set party.x 432\n"
                                      "15s set party.y 344\n"
                                      "15s set party.dir 3\n"
                                      "15s set cash 100\n"
                                      "16s press return\n"
                                      "16500 press right\n"
                                      "17s press return\n"
                                      "18s press return\n"
                                      "18500 press right\n"
                                      "19s press return\n"
                                      "19500 dump cash\n");
    std::map<std::string, std::string> shots, cash;
    for (const std::string& data : {g_strDemo, out})
    {
        // Two shots are stored per data set, so the size halved numbers the runs: play-0 for the
        // demo, play-1 for the edited game.
        const std::string where = tmp + "/play-" + std::to_string(shots.size() / 2);
        r = TEST_Run({TEST_Program("holtra-scenario"), "--data", data, "--golden", tmp, "--out", where,
                      tmp + "/walk.txt"},
                     "");
        ASSERT_EQ(r.iStatus, 0) << r.strStdout << r.strStderr;
        for (const char* shot : {"talk", "village"})
            shots[data + shot] = TEST_ReadFile(where + "/walk/" + shot + ".png");
        // Cuts the dumped value out of the output up to the end of its line, such as "cash=80".
        // Without a dump the entry stays empty and the comparisons below fail.
        const size_t at = r.strStdout.find("cash=");
        cash[data] = at == std::string::npos ? "" : r.strStdout.substr(at, r.strStdout.find('\n', at) - at);
    }
    for (const char* shot : {"talk", "village"})
        EXPECT_NE(shots[g_strDemo + shot], shots[out + shot]) << shot;
    // The script sets the cash to 100 and buys one herb: 100 - 20 = 80 in the demo, 100 - 35 = 65
    // in the edited game.
    EXPECT_EQ(cash[g_strDemo], "cash=80");
    EXPECT_EQ(cash[out], "cash=65");
}

TEST_F(DEMOPROJECT, ADamagedDataSetKeepsEveryChunkItCanAndNamesTheOthers)
{
    const std::string damaged = tmp + "/damaged", project = tmp + "/p";
    // The damage is done to a copy, because the other tests read the demo folder too.
    fs::copy(g_strDemo, damaged, fs::copy_options::recursive);
    // fbp.mkf cut short inside its last chunks; a sprite set whose YJ_2 data is garbage; a palette
    // of the wrong size; a sound archive that is no archive at all.
    std::vector<KITBYTES> mgo, pat;
    std::string error;
    ASSERT_TRUE(KIT_ReadMKF(damaged + "/mgo.mkf", &mgo, &error));
    ASSERT_TRUE(KIT_ReadMKF(damaged + "/pat.mkf", &pat, &error));
    // The first four bytes, the length header of YJ_2 data, stay as they were. The damage is in
    // the stream behind them.
    for (size_t i = 4; i < mgo[5].size(); i++) mgo[5][i] = static_cast<BYTE>(i * 7);
    pat[2].resize(100);
    WriteArchive(damaged + "/mgo.mkf", mgo);
    WriteArchive(damaged + "/pat.mkf", pat);
    const std::string fbp = TEST_ReadFile(damaged + "/fbp.mkf");
    // Cutting the end leaves the start of the archive whole, so the chunks stored before the cut
    // can still be found and read.
    TEST_WriteFile(damaged + "/fbp.mkf", fbp.substr(0, fbp.size() - 20000));
    TEST_WriteFile(damaged + "/sounds.mkf", "RIFF");

    const TESTRUN r = Tool({"unpack", damaged, project});
    // Status 1 reports the losses, yet the project is written all the same and is built further
    // down.
    EXPECT_EQ(r.iStatus, 1);
    EXPECT_NE(r.strStderr.find("holtra-data: fbp.mkf:77: ends past the end of the file: lost (left empty)"),
              std::string::npos)
        << r.strStderr;
    EXPECT_NE(r.strStderr.find("holtra-data: mgo.mkf:5: kept as mgo/005.bin: "), std::string::npos);
    EXPECT_NE(
        r.strStderr.find("holtra-data: pat.mkf:2: kept as pat/002.bin: a palette has 768 or 1536 bytes"),
        std::string::npos);
    EXPECT_NE(r.strStderr.find("holtra-data: sounds.mkf: not an MKF archive"), std::string::npos);

    // Whatever the damaged set held comes back from the project: every readable chunk, the
    // broken ones as they were stored, the broken archive as a file.
    KITDATASET before, after;
    std::vector<KITFINDING> lost;
    // Called directly because ReadSet treats a lost chunk as a failure, and here losses are
    // expected.
    ASSERT_TRUE(KIT_ReadDataSet(damaged, &before, &lost, &error));
    std::vector<std::string> errors;
    // errors[0] is evaluated only when the assertion fails, so an empty list does no harm after a
    // successful build.
    ASSERT_TRUE(KIT_BuildProject(project, nullptr, &after, &errors)) << errors[0];
    std::set<std::string> lostChunks;
    // A negative chunk number marks a finding about a whole file, which has no chunk to list.
    for (const KITFINDING& f : lost)
        if (f.iChunk >= 0) lostChunks.insert(f.strFile + ":" + std::to_string(f.iChunk));
    // Makes sure the cut really destroyed chunks. If it had missed them, the comparison that
    // follows would prove nothing about losses.
    EXPECT_FALSE(lostChunks.empty());
    EXPECT_EQ(Differences(before, after), std::set<std::string>());
    // The unreadable archive has to come back among the plain files, under its own name.
    EXPECT_EQ(after.files.count("sounds.mkf"), 1u);
}

TEST_F(DEMOPROJECT, BuildErrorsNameTheSourceFileAndLine)
{
    const std::string project = tmp + "/p", out = tmp + "/d";
    const struct
    {
        const char* file;
        const char* anchor;
        const char* from;
        const char* to;
        // Compared as a prefix, so a message may go on with details that the table leaves out.
        const char* message; // after "holtra-data: PROJECT/FILE:LINE: "
    } cases[] = {
        {"scripts.asm", "@scene1_enter", "play_music 6", "play_musik 6",
         "'play_musik' is not a known instruction"},
        {"map/001.txt", "\nbottom\n", "  0 0:   0 ", "  0 0: 999 ",
         "bottom row 0 0: '999' is not a tile picture"},
        {"tables/objects.json", "\"wPrice\": ", "\"wPrice\": ", "\"wPrice\": 7777777", "OBJECT record "},
        {"words.txt", "\n100 ", "100 ", "100 \xF0\x9F\x98\x80", "character '\xF0\x9F\x98\x80' (U+1F600)"},
        {"messages.txt", "numbers come after them.\n", "them.\n", "them.\n0 twice\n",
         "message 0 is the say line at "},
        {"project.json", "\"rgm.mkf\", \"chunk\": 1,", "\"kind\": \"bitmap\"", "\"kind\": \"picture\"",
         "unknown kind \"picture\""},
    };
    ASSERT_EQ(Tool({"unpack", g_strDemo, project}).iStatus, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = project + "/" + c.file, before = TEST_ReadFile(path);
        // The line returned by Edit goes into the expected message, so the test does not depend on
        // where the text stands in the unpacked project.
        size_t line = Edit(path, c.anchor, c.from, c.to);
        if (strcmp(c.file, "messages.txt") == 0) line++; // the new line follows the edited one
        const TESTRUN r = Tool({"build", project, out});
        EXPECT_EQ(r.iStatus, 1);
        const std::string expected =
            "holtra-data: " + project + "/" + c.file + ":" + std::to_string(line) + ": " + c.message;
        EXPECT_EQ(r.strStderr.compare(0, expected.size(), expected), 0) << r.strStderr;
        // One newline ends the error and one the summary, so a further error caused by the first
        // would raise the count.
        EXPECT_EQ(std::count(r.strStderr.begin(), r.strStderr.end(), '\n'), 2)
            << "one error, then the summary";
        // This can hold for each case in turn because no build in the loop succeeds and creates
        // the folder.
        EXPECT_FALSE(fs::exists(out)) << "nothing is written after an error";
        TEST_WriteFile(path, before);
    }
    // A file with a table's JSON syntax broken: the parser's line and column.
    Edit(project + "/tables/stores.json", "\"records\"", "[", "[,");
    TESTRUN r = Tool({"build", project, out});
    EXPECT_NE(r.strStderr.find(project +
                               "/tables/stores.json: [json.exception.parse_error.101] parse error at line 3"),
              std::string::npos)
        << r.strStderr;

    // The checker's errors stop the build and name the source of the chunk: an item picture
    // larger than the item list's buffer.
    KITPNG png;
    png.iWidth = 200;
    png.iHeight = 100;
    png.fIndexed = true;
    png.palette.assign(256, SDL_Color{0, 0, 0, 0});
    // Alpha 255 throughout makes all 200 * 100 = 20000 pixels opaque, so none can be stored as a
    // transparent run.
    png.paletteAlpha.assign(256, 255);
    // Neighbouring pixels differ, since each index is 31 further on modulo 251. The values stay at
    // or below 250, inside the palette.
    for (int i = 0; i < png.iWidth * png.iHeight; i++) png.pixels.push_back(static_cast<BYTE>(i * 31 % 251));
    std::string error;
    ASSERT_TRUE(KIT_WritePNG(project + "/ball/001.png", png, &error));
    // Takes the extra comma out again. With the JSON still broken, the build would stop at the
    // parser and not reach the checker.
    Edit(project + "/tables/stores.json", "\"records\"", "[,", "[");
    r = Tool({"build", project, out});
    EXPECT_EQ(r.iStatus, 1);
    // The message names the source file first and then the chunk built from it, so the modder
    // knows which picture to change.
    EXPECT_NE(r.strStderr.find("holtra-data: " + project + "/ball/001.png: ball.mkf:1: "), std::string::npos)
        << r.strStderr;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(DEMOPROJECT, SingleChunkCommandsGiveTheSameChunkBack)
{
    // Each export-import pair on one chunk of the demo, written into a copy of its archive.
    const struct
    {
        const char* archive;
        int chunk;
        // The last word of `in` only holds a place; the loop overwrites it with the copied archive
        // and the chunk number.
        std::vector<std::string> out, in; // {SOURCE}, {TARGET} placeholders below
        const char* file;
    } cases[] = {
        {"map.mkf",
         1,
         {"map", "export", g_strDemo, "1", "m.txt"},
         {"map", "build", "m.txt", "SELF"},
         "m.txt"},
        {"rng.mkf",
         1,
         {"rng", "export", g_strDemo + "/rng.mkf:1", "movie"},
         {"rng", "import", "movie", "SELF"},
         "movie/movie.json"},
        {"mgo.mkf",
         2,
         {"picture", "export", "--sheet", g_strDemo + "/mgo.mkf:2", "s.png"},
         {"picture", "import", "s.png", "SELF"},
         "s.json"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.archive);
        const std::string copy = tmp + "/" + c.archive;
        fs::copy_file(g_strDemo + "/" + c.archive, copy);
        // Runs in tmp, so the bare names in the table land there. The import must run in the same
        // folder to find them.
        ASSERT_EQ(Tool(c.out, tmp).iStatus, 0);
        EXPECT_TRUE(fs::exists(tmp + "/" + c.file));
        std::vector<std::string> in = c.in;
        // The import writes back into the chunk the export read, but in the copy, so the demo
        // stays as it is.
        in.back() = copy + ":" + std::to_string(c.chunk);
        const TESTRUN r = Tool(in, tmp);
        ASSERT_EQ(r.iStatus, 0) << r.strStderr;
        // Compares whole archive files. The chunk has to be encoded to the same bytes as before,
        // and its neighbours must not move. EXPECT_TRUE keeps a mismatch from printing two binary
        // archives.
        EXPECT_TRUE(TEST_ReadFile(copy) == TEST_ReadFile(g_strDemo + "/" + c.archive));
    }
    // Written by the rng case above and still there, because tmp lasts until TearDown.
    EXPECT_EQ(TEST_ReadFile(tmp + "/movie/movie.json"), "{\"keys\": [0, 110, 151]}\n");
}

TEST(MapSource, KeepsBitsTheEngineDoesNotReadAndNamesBadLines)
{
    KITMAP map;
    KITTILE tile;
    // Values at or near the upper end: 300 does not fit a byte, 511 fills nine bits and 15 is the
    // largest height a single hexadecimal digit can hold.
    tile.iBottom = 300;
    tile.iBottomHeight = 15;
    tile.fBlocked = true;
    tile.iTop = 511;
    tile.iTopHeight = 7;
    // The last cell of the map, in the last row of the grids (127 1), so a reader or writer that
    // stops one short loses it.
    ASSERT_TRUE(KIT_MapSet(map, 63, 127, 1, tile));
    // Sets bits 31, 15 and 14 of another tile. The text form has to carry them as a mask of their
    // own, since none of the grids shows them.
    map.rgdwTiles[5] |= 0x8000C000u;
    const std::string text = KIT_MapToText(map, "test");
    KITMAP back;
    std::string error;
    ASSERT_TRUE(KIT_MapFromText(text, "m.txt", &back, &error)) << error;
    // Compares the raw tile words, so the extra bits count as much as the tile numbers and
    // heights.
    EXPECT_EQ(back.rgdwTiles, map.rgdwTiles);

    // Each edit at the last place its text stands; the error names that line.
    const struct
    {
        const char* from;
        const char* to;
        const char* error;
    } bad[] = {
        {"\nblocked\n", "\nbloked\n", "'bloked' is neither a grid name"},
        {"127 1: ", "127 1: .", "blocked row 127 1: 65 cells, a row has 64"},
        {"\n  5 0: 0", "\n  5 0: G", "top-height row 5 0: 'G' is not a height (0 to F)"},
        {"0x8000C000", "0x00000001", "0x00000001 is not a mask of the bits the engine does not read"},
    };
    for (const auto& b : bad)
    {
        std::string t = text;
        // Row labels such as "127 1: " stand in several grids. Searching from the end picks the
        // last one, which is the blocked grid for that label; the extra dot there makes 65 cells.
        size_t at = t.rfind(b.from);
        ASSERT_NE(at, std::string::npos) << b.from;
        t.replace(at, strlen(b.from), b.to);
        // A leading newline belongs to the line before. Without this step the count below would
        // stop short of it and name a line one too low.
        if (b.from[0] == '\n') at++;
        const std::string line =
            std::to_string(std::count(t.begin(), t.begin() + static_cast<long>(at), '\n') + 1);
        EXPECT_FALSE(KIT_MapFromText(t, "m.txt", &back, &error)) << b.from;
        // Only the start is compared. The file name in it is the one passed to KIT_MapFromText; no
        // such file is opened here.
        const std::string expected = "m.txt:" + line + ": " + b.error;
        EXPECT_EQ(error.substr(0, expected.size()), expected);
    }
}
