/*
 * Runs the holtra-data program as a child process and checks its exit status, its output and the
 * files it leaves behind. The fixture gives each test a temporary folder, which is also the
 * child's working directory, so the tests write their input there and name it by relative paths.
 * Most tests are tables of command lines with the expected status and message, followed by checks
 * that refused commands left nothing behind. Commands within a test share the folder, so later
 * steps build on the files of earlier ones.
 */
#include "tests/testutil.h"
#include "tools/kit/json.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/png.h"
#include "tools/kit/rle.h"
#include "tools/kit/tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

// GoogleTest makes a new object for each test, so the folder is created before the test body and
// removed after it, also when an assertion fails.
class HoltraData : public ::testing::Test
{
protected:
    void SetUp() override { dir = TEST_MakeTempDir(); }
    void TearDown() override { TEST_RemoveTree(dir); }
    // The arguments are taken by value because the program's path is put in front of them. Callers
    // pass just what follows the program name.
    TESTRUN Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), TEST_Program("holtra-data"));
        return TEST_Run(args, dir);
    }
    std::string dir;
};

TEST_F(HoltraData, PackThenExtractGivesTheSameBytes)
{
    fs::create_directory(dir + "/in");
    TEST_WriteFile(dir + "/in/0.bin", "first chunk");
    // There is no 1.bin: the gap has to become an empty chunk so that number 2 keeps its place.
    TEST_WriteFile(dir + "/in/2.bin", std::string(5000, '\xEE'));
    TEST_WriteFile(dir + "/in/notes.txt", "ignored");
    ASSERT_EQ(Run({"pack", "in", "a.mkf"}).iStatus, 0);

    const TESTRUN list = Run({"list", "a.mkf"});
    EXPECT_EQ(list.iStatus, 0);
    EXPECT_EQ(list.strStdout, "3 chunks\n     0  11\n     1  0\n     2  5000\n");

    ASSERT_EQ(Run({"extract", "a.mkf", "out"}).iStatus, 0);
    EXPECT_EQ(TEST_ReadFile(dir + "/out/0.bin"), "first chunk");
    EXPECT_EQ(TEST_ReadFile(dir + "/out/1.bin"), "");
    EXPECT_EQ(TEST_ReadFile(dir + "/out/2.bin"), std::string(5000, '\xEE'));
    EXPECT_FALSE(fs::exists(dir + "/out/notes.txt"));

    // Packing the extracted folder rebuilds the archive byte for byte.
    ASSERT_EQ(Run({"pack", "out", "b.mkf"}).iStatus, 0);
    // This compares offsets as well as contents, so the empty chunk has to survive the round trip.
    EXPECT_EQ(TEST_ReadFile(dir + "/a.mkf"), TEST_ReadFile(dir + "/b.mkf"));
}

TEST_F(HoltraData, ErrorsNameTheFileAndFail)
{
    struct ERRCASE
    {
        std::vector<std::string> args;
        std::string message;
    };
    fs::create_directory(dir + "/empty");
    fs::create_directory(dir + "/big");
    TEST_WriteFile(dir + "/big/5000000.bin", "x");
    // Three offsets fill the first 12 bytes and describe two chunks. Chunk 0 runs from 12 to 20,
    // the end of the file, while chunk 1 would run from 20 back to 16 and is the one the message
    // names.
    KITBYTES bad;
    for (DWORD o : {12u, 20u, 16u}) QEL_PutLE32(bad, o);
    bad.resize(20);
    std::string error;
    ASSERT_TRUE(KIT_WriteFile(dir + "/bad.mkf", bad, &error));
    const std::vector<ERRCASE> cases = {
        {{"list", "missing.mkf"}, "holtra-data: missing.mkf: no such file\n"},
        {{"extract", "missing.mkf", "out"}, "holtra-data: missing.mkf: no such file\n"},
        {{"extract", "bad.mkf", "out"}, "holtra-data: bad.mkf: chunk 1 lies outside the archive\n"},
        {{"pack", "nowhere", "x.mkf"}, "holtra-data: nowhere: no such folder\n"},
        {{"pack", "empty", "x.mkf"}, "holtra-data: empty: no chunk files (0.bin, 1.bin, ...)\n"},
        {{"pack", "big", "x.mkf"}, "holtra-data: big/5000000.bin: number too large\n"},
        {{"list"}, "holtra-data: ARCHIVE missing\nusage: holtra-data archive list ARCHIVE\n"},
    };
    for (const ERRCASE& c : cases)
    {
        const TESTRUN r = Run(c.args);
        EXPECT_NE(r.iStatus, 0) << c.args[0];
        // Standard error must match in full, so an extra line fails the test as much as a wrong
        // word.
        EXPECT_EQ(r.strStderr, c.message) << c.args[0];
    }
    // Listing treats the broken chunk differently from extracting: it marks the entry on standard
    // output and still ends with a failure.
    const TESTRUN bl = Run({"list", "bad.mkf"});
    EXPECT_NE(bl.iStatus, 0);
    EXPECT_NE(bl.strStdout.find("     1  invalid"), std::string::npos);
    // The failed pack commands above all name x.mkf, so even an empty or partial archive would
    // show up here.
    EXPECT_FALSE(fs::exists(dir + "/x.mkf"));
}

TEST_F(HoltraData, HelpListsTheCommands)
{
    const TESTRUN r = Run({"--help"});
    EXPECT_EQ(r.iStatus, 0);
    for (const char* cmd :
         {"archive list ARCHIVE", "archive export [OPTIONS] ARCHIVE DIR", "archive import DIR ARCHIVE"})
        EXPECT_NE(r.strStdout.find(cmd), std::string::npos) << cmd;
    EXPECT_EQ(Run({"pack", "--help"}).iStatus, 0);
    EXPECT_NE(Run({"frobnicate"}).iStatus, 0);
}

// Every way of holding the tool wrong, with the exit status it gives: 2 for a wrong command line,
// 1 for work that cannot be done, and the problem named in the message.
TEST_F(HoltraData, MisuseIsNamedWithItsExitStatus)
{
    fs::create_directory(dir + "/set");
    fs::create_directory(dir + "/chunks");
    TEST_WriteFile(dir + "/chunks/0.bin", "old");
    // Two little-endian offsets, 8 and 9, enclose a single chunk holding "x". The length 9 is
    // given because the string would otherwise end at its first zero byte.
    TEST_WriteFile(dir + "/a.mkf", std::string("\x08\0\0\0\x09\0\0\0x", 9));
    TEST_WriteFile(dir + "/t.json", "{}");
    TEST_WriteFile(dir + "/notes.txt", "hello, this is text");
    // Pictures where sounds or palettes are expected: a sprite set and an RLE bitmap.
    KITIMAGE dot;
    // One 2x2 picture serves for both chunks of pics.mkf: chunk 0 is a set of two frames, chunk 1
    // the bare bitmap. The cases can so offer either kind where the other is wanted.
    dot.iWidth = dot.iHeight = 2;
    dot.pixels = {1, 2, 3, 4};
    const KITBYTES frame = KIT_EncodeRLE(dot);
    std::string error;
    ASSERT_TRUE(
        KIT_WriteFile(dir + "/pics.mkf", KIT_BuildMKF({KIT_BuildSpriteSet({frame, frame}), frame}), &error));
    // Chunk 0 has a wrong palette size and chunk 1 a right one. Cases that test another mistake
    // use pal.mkf:1, so the palette isn't what stops them.
    ASSERT_TRUE(KIT_WriteFile(dir + "/pal.mkf", KIT_BuildMKF({KITBYTES(700), KITBYTES(768)}), &error));
    fs::create_directory(dir + "/frames");
    TEST_WriteFile(dir + "/frames/0.png", "old frame");
    struct MISUSE
    {
        std::vector<std::string> args;
        int iStatus;
        std::string message; // a part of standard error
    };
    // The cases run in order over the same files. Several name an existing target, and the checks
    // after the loop depend on all of them being refused.
    const std::vector<MISUSE> cases = {
        {{}, 2, "usage: holtra-data COMMAND"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"picture"}, 2, "picture: give a verb"},
        {{"picture", "paint"}, 2, "unknown verb 'paint'"},
        {{"list", "a.mkf", "b.mkf"}, 2, "too many arguments"},
        {{"list", "--bogus", "a.mkf"}, 2, "unknown option --bogus"},
        {{"picture", "import", "--kind", "blob", "a", "b"}, 2, "--kind takes rle|sprite|fbp, not 'blob'"},
        {{"map", "render", "--layer"}, 2, "--layer needs a value"},
        {{"list", "missing.mkf"}, 1, "missing.mkf: no such file"},
        {{"list", "set"}, 1, "set: a folder, not a file"},
        {{"list", "notes.txt"}, 1, "notes.txt: not an MKF archive"},
        {{"check", "a.mkf"}, 1, "a.mkf: not a folder"},
        {{"tables-build", "set", "t.json"}, 2, "JSON and OUTDIR seem swapped"},
        {{"pack", "a.mkf", "chunks"}, 2, "DIR and ARCHIVE seem swapped"},
        {{"yj2", "encode", "new.bin", "a.mkf"}, 2, "IN and OUT seem swapped"},
        {{"pack", "chunks", "a.mkf"}, 1, "a.mkf: exists (--force replaces it)"},
        {{"extract", "a.mkf", "chunks"}, 1, "chunks: holds chunk files already (0.bin, ...); --force"},
        {{"picture", "export", "missing.mkf:3", "x.png"}, 1, "missing.mkf: no such file"},
        {{"wave", "info", "pics.mkf"}, 1, "no chunk is a WAVE file"},
        {{"rix", "list", "pics.mkf"}, 1, "no chunk is a RIX song"},
        {{"picture", "export", "--kind", "rle", "--palette", "pal.mkf:1", "pics.mkf:0", "x.png"},
         1,
         "pics.mkf:0: a sprite set of 2 frames, not one RLE bitmap"},
        {{"picture", "export", "--kind", "rle", "--palette", "pal.mkf", "pics.mkf:1", "x.png"},
         1,
         "palette chunk holds 768 or 1536 bytes, not 700"},
        {{"palette", "render", "pics.mkf:1", "pics.mkf:0", "x.png"},
         1,
         "palette chunk holds 768 or 1536 bytes"},
        {{"palette", "render", "pics.mkf:0", "pal.mkf:1", "x.png"},
         1,
         "a sprite set of 2 frames, not one picture"},
        {{"picture", "export", "--kind", "sprite", "--palette", "pal.mkf:1", "pics.mkf:0", "x.png"},
         2,
         "x.png: a sprite set is written as a folder of frames"},
        {{"picture", "export", "--kind", "sprite", "--palette", "pal.mkf:1", "pics.mkf:0", "frames"},
         1,
         "frames: holds frames already (0.png, ...); --force"},
    };
    for (const MISUSE& c : cases)
    {
        const TESTRUN r = Run(c.args);
        // The label allows for the case without arguments, where args[0] would be out of range.
        const std::string what =
            c.args.empty() ? "(nothing)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(r.iStatus, c.iStatus) << what << "\n" << r.strStderr;
        EXPECT_NE(r.strStderr.find(c.message), std::string::npos) << what << "\n" << r.strStderr;
    }
    // Nothing was replaced on the way.
    EXPECT_EQ(TEST_ReadFile(dir + "/chunks/0.bin"), "old");
    // The archive was written with 9 bytes; packing chunks over it would have given another size,
    // as 0.bin holds three bytes.
    EXPECT_EQ(TEST_ReadFile(dir + "/a.mkf").size(), 9u);
    EXPECT_FALSE(fs::exists(dir + "/new.bin"));
    EXPECT_FALSE(fs::exists(dir + "/x.png"));
    EXPECT_EQ(TEST_ReadFile(dir + "/frames/0.png"), "old frame");

    // --force clears the stale chunk files and replaces the archive.
    TEST_WriteFile(dir + "/chunks/7.bin", "stale");
    ASSERT_EQ(Run({"extract", "--force", "a.mkf", "chunks"}).iStatus, 0);
    EXPECT_EQ(TEST_ReadFile(dir + "/chunks/0.bin"), "x");
    EXPECT_FALSE(fs::exists(dir + "/chunks/7.bin"));
    EXPECT_EQ(Run({"pack", "chunks", "a.mkf", "-f"}).iStatus, 0);
}

TEST_F(HoltraData, HelpAtEveryLevelAndVersion)
{
    // Every command the list names, its group and the top level; older names too.
    const TESTRUN top = Run({"--help"});
    ASSERT_EQ(top.iStatus, 0);
    // These pages cover the short option, the help command, two older names, and --help after
    // arguments that name no real files. The rest are collected from the tool's own list.
    std::vector<std::vector<std::string>> pages = {
        {"-h"}, {"help", "picture"}, {"tables-build", "--help"}, {"extract", "a", "b", "--help"}};
    const size_t list = top.strStdout.find("commands:\n");
    ASSERT_NE(list, std::string::npos);
    // Starts after the 10 characters of "commands:" and its newline, and goes on while lines are
    // indented by two spaces. The first line that isn't ends the list.
    for (size_t at = list + 10; at < top.strStdout.size() && top.strStdout.compare(at, 2, "  ") == 0;)
    {
        const size_t eol = top.strStdout.find('\n', at);
        // "  GROUP VERB [OPTIONS] ARGS  summary": the leading lower-case words name the command.
        std::vector<std::string> words;
        std::istringstream line(top.strStdout.substr(at, eol - at));
        const bool fContinued = top.strStdout[at + 2] == ' '; // a long synopsis wraps the summary
        // The order of the conditions matters: a continued line yields no words, and the limit of
        // two is checked before another word is read. "archive list ARCHIVE" gives archive and
        // list; a word such as [OPTIONS] ends the name early.
        for (std::string word;
             !fContinued && words.size() < 2 && line >> word && islower(static_cast<unsigned char>(word[0]));)
            words.push_back(word);
        if (!words.empty())
        {
            // A group is added again for each of its verbs, which costs a repeated run but needs
            // no record of groups seen.
            pages.push_back({words[0], "--help"});
            if (words.size() == 2) pages.push_back({words[0], words[1], "-h"});
        }
        at = eol + 1;
    }
    // Guards the parsing above: if the list changed its layout and yielded few commands, the loop
    // below would pass while checking almost nothing.
    EXPECT_GT(pages.size(), 30u);
    for (const std::vector<std::string>& args : pages)
    {
        const TESTRUN r = Run(args);
        const std::string what = args[0] + (args.size() > 1 ? " " + args[1] : "");
        EXPECT_EQ(r.iStatus, 0) << what;
        EXPECT_NE(r.strStdout.find("usage: holtra-data"), std::string::npos) << what;
        // Help describes the tool, never its sources.
        for (const char* source : {".h)", ".h ", ".cpp", "tools/", "demo/"})
            EXPECT_EQ(r.strStdout.find(source), std::string::npos) << what << ": " << source;
    }
    const TESTRUN v = Run({"--version"});
    EXPECT_EQ(v.iStatus, 0);
    // rfind from position 0 can match just at the start, so this asks for the prefix.
    EXPECT_EQ(v.strStdout.rfind("holtra-data ", 0), 0u);
}

// A full disk loses the output: the command must say so and fail.
TEST_F(HoltraData, LostStandardOutputFails)
{
    fs::create_directory(dir + "/in");
    TEST_WriteFile(dir + "/in/0.bin", "chunk");
    ASSERT_EQ(Run({"pack", "in", "a.mkf"}).iStatus, 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list", "a.mkf"}, {"--help"}, {"yj2", "encode", "a.mkf", "-"}})
    {
        // /dev/full refuses writes as a full disk does. The shell takes the program's path as $0
        // and the arguments added below as $@, which keeps them apart without quoting. With exec
        // the tool replaces the shell, so the status is its own.
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full",
                                         TEST_Program("holtra-data")};
        argv.insert(argv.end(), args.begin(), args.end());
        const TESTRUN r = TEST_Run(argv, dir);
        EXPECT_EQ(r.iStatus, 1) << args[0];
        EXPECT_NE(r.strStderr.find("standard output: write error"), std::string::npos)
            << args[0] << r.strStderr;
    }
}

// The builders run the checker's checks on what they would write and write nothing the engine
// cannot read.
TEST_F(HoltraData, BuildersRefuseWhatTheEngineCannotRead)
{
    std::vector<KITBYTES> sss(5), data(15);
    // 600 scenes make 4800 bytes, so a SCENE is 8 bytes and the limit of 2400 is reached at 300.
    sss[1].resize(600 * sizeof(SCENE));
    TEST_WriteFile(dir + "/scenes.json", KIT_FormatJson(KIT_TablesToJson(sss, data)));
    // Words are numbered from 0, so the entry 70000 implies a table of 70001 words, although the
    // file has two lines.
    TEST_WriteFile(dir + "/words.txt", "0 sword\n70000 shield\n");
    // The doubled backslash writes the escape as text for the tool to decode. The script file
    // below holds a real zero byte instead, added as a char because a literal passed as a C string
    // would end there.
    TEST_WriteFile(dir + "/messages.txt", "0 hello\\x00world\n");
    TEST_WriteFile(dir + "/say.txt", std::string("say \"hello") + '\0' + "world\"\n");
    // A bitmap too large for the item-picture buffer, a palette chunk of neither size.
    KITPNG png;
    // 64 * 64 is 4096 pixels of a single index, more than the 2048-byte buffer even before the
    // encoding adds its own bytes.
    png.iWidth = png.iHeight = 64;
    png.fIndexed = true;
    png.pixels.assign(64 * 64, 1);
    png.palette.assign(256, SDL_Color{10, 20, 30, 0});
    png.paletteAlpha.assign(256, 255);
    std::string error;
    ASSERT_TRUE(KIT_WritePNG(dir + "/item.png", png, &error)) << error;
    TEST_WriteFile(dir + "/day.bin", std::string(1000, '\x01'));
    struct BUILD
    {
        std::vector<std::string> args;
        std::string message;
        const char* written;
    };
    // Each entry gives the command, the part of the message that names the cause, and the file
    // that must not appear. The targets don't exist beforehand, so finding one means the builder
    // wrote before it checked.
    for (const BUILD& b : std::vector<BUILD>{
             {{"tables", "import", "scenes.json", "out"},
              "sss.mkf:1: SCENE table of 4800 bytes is larger than the 2400",
              "out/sss.mkf"},
             {{"words", "import", "words.txt", "out"},
              "word.dat: holds 70001 words; word numbers end at 65535",
              "out/word.dat"},
             {{"messages", "import", "messages.txt", "out"},
              "m.msg:0: message holds a zero byte",
              "out/m.msg"},
             {{"script", "import", "say.txt", "out"}, "m.msg:0: message holds a zero byte", "out/m.msg"},
             {{"picture", "import", "item.png", "ball.mkf:2"},
              "ball.mkf:2: picture of 4117 bytes exceeds the 2048-byte buffer",
              "ball.mkf"},
             {{"palette", "import", "day.bin", "pat.mkf:3"},
              "pat.mkf:3: palette of 1000 bytes (768 or 1536 expected)",
              "pat.mkf"},
         })
    {
        const TESTRUN r = Run(b.args);
        EXPECT_EQ(r.iStatus, 1) << b.args[0] << r.strStderr;
        EXPECT_NE(r.strStderr.find(b.message), std::string::npos) << r.strStderr;
        EXPECT_NE(r.strStderr.find("not written"), std::string::npos) << r.strStderr;
        EXPECT_FALSE(fs::exists(dir + "/" + b.written)) << b.written;
    }
    // A warning is shown and the chunk written all the same: the cranes draw fewer frames.
    fs::create_directory(dir + "/cranes");
    // Reuses the picture above with its palette. The pixel array has to be cut to 4 * 4 = 16
    // together with the size, since the two must agree when the PNG is written.
    png.iWidth = png.iHeight = 4;
    png.pixels.assign(16, 1);
    ASSERT_TRUE(KIT_WritePNG(dir + "/cranes/0.png", png, &error)) << error;
    // The folder holds a single frame where 9 are wanted. That is a warning, so the status stays 0
    // and the archive is created, in contrast to the refusals above.
    const TESTRUN r = Run({"picture", "import", "cranes", "mgo.mkf:73"});
    EXPECT_EQ(r.iStatus, 0) << r.strStderr;
    EXPECT_NE(r.strStderr.find("mgo.mkf:73: warning: cranes (8 and a copy of frame 0) needs 9 frames"),
              std::string::npos)
        << r.strStderr;
    EXPECT_TRUE(fs::exists(dir + "/mgo.mkf"));
}

// "-" is standard input or output wherever a command reads or writes one file.
TEST_F(HoltraData, DashIsStandardInputAndOutput)
{
    fs::create_directory(dir + "/in");
    TEST_WriteFile(dir + "/in/0.bin", "first");
    TEST_WriteFile(dir + "/in/1.bin", "second chunk");
    ASSERT_EQ(Run({"pack", "in", "a.mkf"}).iStatus, 0);
    const std::string tool = TEST_Program("holtra-data");
    // The archive is encoded to a pipe, decoded from one pipe into the next, and listed from the
    // last. The shell returns the status of the list command alone, so a failure further up has to
    // show in the listing.
    const TESTRUN r = TEST_Run(
        {"/bin/sh", "-c", "\"$0\" yj2 encode a.mkf - | \"$0\" yj2 decode - - | \"$0\" archive list -", tool},
        dir);
    EXPECT_EQ(r.iStatus, 0) << r.strStderr;
    // The sizes are those of "first" and "second chunk", 5 and 12 bytes, so the archive came
    // through both pipes with its offsets intact.
    EXPECT_EQ(r.strStdout, "2 chunks\n     0  5\n     1  12\n");
}
