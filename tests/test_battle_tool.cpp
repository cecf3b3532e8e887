// holtra-data battle: a demo team fought headless with a fixed seed gives the same log every
// time; wrong arguments are refused.
#include "tests/testutil.h"

#include <gtest/gtest.h>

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
