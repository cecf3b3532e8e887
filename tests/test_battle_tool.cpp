// holtra-data battle: a demo team fought headless with a fixed seed gives the same log every
// time; wrong arguments are refused.
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
TESTRUN Battle(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {TEST_Program("holtra-data"), "battle", HOLTRA_BINARY_DIR "/demo-data"};
    argv.insert(argv.end(), args.begin(), args.end());
    return TEST_Run(argv, "");
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) n++;
    return n;
}

TEST(BattleTool, SameSeedSameLog)
{
    const TESTRUN a = Battle({"2", "--seed", "7"});
    ASSERT_EQ(a.iStatus, 0) << a.strStderr;
    EXPECT_EQ(Battle({"2", "--seed", "7"}).strStdout, a.strStdout);
    EXPECT_NE(Battle({"2", "--seed", "8"}).strStdout, a.strStdout);

    const std::string& log = a.strStdout;
    EXPECT_EQ(log.rfind("team 2 on field 0, seed 7\n", 0), 0u) << log;
    EXPECT_EQ(Count(log, "\nparty 0: "), 2u) << "the party before and after";
    EXPECT_EQ(Count(log, "\nenemy ["), 3u);
    EXPECT_GE(Count(log, "\nround "), 1u);
    EXPECT_EQ(Count(log, "\nresult: "), 1u);
    EXPECT_NE(log.find(" health "), std::string::npos) << "damage is logged";
}

TEST(BattleTool, StopsAfterTheRoundsGiven)
{
    const TESTRUN r = Battle({"3", "--rounds", "1", "--party", "2"});
    ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    EXPECT_EQ(Count(r.strStdout, "\nround "), 1u) << r.strStdout;
    EXPECT_TRUE(r.strStdout.find("\nstopped after 1 rounds\n") != std::string::npos ||
                r.strStdout.find("\nresult: ") != std::string::npos);
}

// Words in the hero's dying and the heroine's friend-death scripts wait for a key in the middle
// of the fight; the tool presses it itself. Each fight runs under a time-out, so a wait for ever
// fails the case instead of the whole run.
TEST(BattleTool, WordsThatWaitForAKeyDoNotStopTheFight)
{
    const std::string dir = TEST_MakeTempDir();
    const std::string holtraData = TEST_Program("holtra-data");
    ASSERT_EQ(TEST_Run({holtraData, "unpack", HOLTRA_BINARY_DIR "/demo-data", dir + "/p"}, "").iStatus, 0);
    std::ifstream in(dir + "/p/scripts.asm");
    std::stringstream text;
    text << in.rdbuf();
    std::string scripts = text.str();
    in.close();
    for (const char* label : {"\n@player61_dying", "\n@player62_friend_death"})
    {
        const size_t at = scripts.find('\n', scripts.find(label) + 1);
        ASSERT_NE(at, std::string::npos) << label;
        scripts.insert(at + 1, "    dialog_bottom 1 79\n    msg 6\n");
    }
    std::ofstream(dir + "/p/scripts.asm") << scripts;
    const TESTRUN build = TEST_Run({holtraData, "build", dir + "/p", dir + "/d"}, "");
    ASSERT_EQ(build.iStatus, 0) << build.strStderr;

    for (const char* seed : {"1", "2", "3", "4", "5", "6", "7", "8"})
    {
        const TESTRUN r =
            TEST_Run({"/usr/bin/timeout", "30", holtraData, "battle", dir + "/d", "3", "--seed", seed, "--party", "0,1"}, "");
        EXPECT_EQ(r.iStatus, 0) << "seed " << seed << ": " << r.strStderr;
        EXPECT_EQ(Count(r.strStdout, "\nresult: "), 1u) << "seed " << seed;
    }
    TEST_RemoveTree(dir);
}

TEST(BattleTool, RefusesWhatIsNotThere)
{
    const TESTRUN team = Battle({"999"});
    EXPECT_EQ(team.iStatus, 1);
    EXPECT_NE(team.strStderr.find("no enemy team 999"), std::string::npos) << team.strStderr;
    for (const char* party : {"0,1,2,3", "6", "0,,1", ""})
        EXPECT_EQ(Battle({"1", "--party", party}).iStatus, 2) << party;
    EXPECT_EQ(Battle({"x"}).iStatus, 2);
}
} // namespace
