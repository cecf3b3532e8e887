#include "tests/testutil.h"
#include "tools/kit/kitfile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

class HoltraData : public ::testing::Test
{
protected:
    void SetUp() override { dir = TEST_MakeTempDir(); }
    void TearDown() override { TEST_RemoveTree(dir); }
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
    KITBYTES bad;
    for (DWORD o : {12u, 20u, 16u}) QEL_PutLE32(bad, o);
    bad.resize(20);
    std::string error;
    ASSERT_TRUE(KIT_WriteFile(dir + "/bad.mkf", bad, &error));
    const std::vector<ERRCASE> cases = {
        {{"list", "missing.mkf"}, "holtra-data: missing.mkf: No such file or directory\n"},
        {{"extract", "missing.mkf", "out"}, "holtra-data: missing.mkf: No such file or directory\n"},
        {{"extract", "bad.mkf", "out"}, "holtra-data: bad.mkf: chunk 1 lies outside the archive\n"},
        {{"pack", "nowhere", "x.mkf"}, "holtra-data: nowhere: not a directory\n"},
        {{"pack", "empty", "x.mkf"}, "holtra-data: empty: no chunk files (0.bin, 1.bin, ...)\n"},
        {{"pack", "big", "x.mkf"}, "holtra-data: big/5000000.bin: chunk number too large\n"},
        {{"list"}, "holtra-data: usage: holtra-data list ARCHIVE\n"},
    };
    for (const ERRCASE& c : cases)
    {
        const TESTRUN r = Run(c.args);
        EXPECT_NE(r.iStatus, 0) << c.args[0];
        EXPECT_EQ(r.strStderr, c.message) << c.args[0];
    }
    const TESTRUN bl = Run({"list", "bad.mkf"});
    EXPECT_NE(bl.iStatus, 0);
    EXPECT_NE(bl.strStdout.find("     1  invalid"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir + "/x.mkf"));
}

TEST_F(HoltraData, HelpListsTheCommands)
{
    const TESTRUN r = Run({"--help"});
    EXPECT_EQ(r.iStatus, 0);
    for (const char* cmd : {"list ARCHIVE", "extract ARCHIVE DIR", "pack DIR ARCHIVE"})
        EXPECT_NE(r.strStdout.find(cmd), std::string::npos) << cmd;
    EXPECT_EQ(Run({"pack", "--help"}).iStatus, 0);
    EXPECT_NE(Run({"frobnicate"}).iStatus, 0);
}
