// The scenario language and its runner: what the parser refuses, how times and keys read, and
// what a run reports (a failed expectation with its line, values and picture; goldens; exits).
#include "tests/scenario/scenario.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

// One script uses most kinds of line, so a parser change that breaks one kind shows up here. The
// ASSERTs on the parse and on the list sizes come before the indexing, because a short list would
// otherwise be read past its end.
TEST(ScenarioParse, TimesKeysAndSteps)
{
    SCENARIO sc;
    std::string error;
    ASSERT_TRUE(
        SCENARIO_Parse("builds zoom classic\nseed 9\nslot 2 x.rpg\ncall QEL_SetPalette 1 0\n"
                       "set cash 7\n1500 press return\n+2s hold alt+f4\n+3f release up\n"
                       "4.5s golden pic_1  # comment\n+0 expect object.3.state != 2\nend dump cash party.x\n",
                       &sc, &error))
        << error;
    // No start line is given; the call line alone makes this a call start.
    EXPECT_EQ(sc.start, kStartCall);
    EXPECT_EQ(sc.rgBuilds, (std::vector<std::string>{"zoom", "classic"}));
    EXPECT_EQ(sc.iSeed, 9);
    ASSERT_EQ(sc.rgSlots.size(), 1u);
    EXPECT_EQ(sc.rgSlots[0].iSlot, 2);
    // Call and set lines share one list in script order: the call comes first, then cash with its
    // value 7. The builds, seed and slot lines are kept in fields of their own.
    ASSERT_EQ(sc.rgPrelude.size(), 2u);
    EXPECT_TRUE(sc.rgPrelude[0].fCall);
    EXPECT_EQ(sc.rgPrelude[1].llValue, 7);
    ASSERT_EQ(sc.rgSteps.size(), 6u);
    // A plus sign counts from the step before: 1500 + 2000 = 3500, then three frames add 300, so a
    // frame counts as 100 ms. 4.5s is absolute again and +0 repeats it. The sixth step is left out
    // because it runs at the end and has no time to compare.
    const Uint32 at[] = {1500, 3500, 3800, 4500, 4500};
    for (int i = 0; i < 5; i++) EXPECT_EQ(sc.rgSteps[i].dwAt, at[i]) << i;
    EXPECT_EQ(sc.rgSteps[0].key, SDLK_RETURN);
    EXPECT_EQ(sc.rgSteps[1].key, SDLK_F4);
    // KMOD_ALT covers both the left and the right Alt bit, so the test is for overlap rather than
    // equality.
    EXPECT_TRUE(sc.rgSteps[1].mod & KMOD_ALT);
    EXPECT_EQ(sc.rgSteps[3].rgNames[0], "pic_1");
    EXPECT_EQ(sc.rgSteps[4].strOp, "!=");
    EXPECT_TRUE(sc.rgSteps[5].fAtEnd);
    EXPECT_EQ(sc.rgSteps[5].rgNames.size(), 2u);
}

TEST(ScenarioParse, RefusesWhatCannotRun)
{
    // Each script breaks one rule. Where the mistake depends on an earlier line, as with 500 after
    // 1s, the expected number is that of the later line, 2.
    const struct
    {
        const char* text;
        const char* error; // part of the message after "LINE: "
    } cases[] = {
        {"100 press nokey", "1: unknown key"},
        {"x100 press up", "1: unknown line"},
        {"100 jump", "1: unknown action"},
        {"1s press up\n500 press up", "2: time goes back"},
        {"100 expect nothing = 1", "1: unknown value"},
        {"100 expect cash ~ 1", "1: unknown comparison"},
        {"100 expect cash = lots", "1: values are integers"},
        {"100 set frame 3", "1: \"frame\" cannot be set"},
        {"100 golden ../up", "1: golden takes a name"},
        {"end press up", "1: keys need a time"},
        {"end expect exit = 0", "1: expect exit = STATUS needs a time"},
        {"call QEL_NoSuch", "1: unknown function"},
        {"call QEL_SetPalette 1", "1: QEL_SetPalette takes 2 arguments"},
        {"start entry\ncall QEL_SetPalette 1 0", "2: call lines are a start of their own"},
        {"start load 6", "1: start entry [OPTIONS] or start load N"},
        {"set cash 1\nstart load 1", "2: start cannot follow"},
        {"set cash 3", "1: set lines need a call"},
        {"slot 6 a.rpg", "1: slot N FILE"},
        {"slot 2 counter 70000", "1: slot N counter C, C 0 to 65535"},
        {"slot 1 ../a.rpg", "1: slot files lie beside the scenario"},
        {"builds fast", "1: builds are"},
        {"100 stop now", "1: stop takes a time"},
        {"100 until cash\n", "1: until roaming or until NAME OP VALUE"},
        {"100 until cash = 1 within soon", "1: within takes a time"},
        {"100 until roaming\n5s press up", "2: times after an until are relative"},
        {"100 press return every 20 until roaming", "1: press KEY every TIME until ..., TIME longer"},
        {"100 press return every 1s", "1: until roaming or until NAME OP VALUE"},
        {"100 walk up,ctrl+left until roaming", "1: unknown key"},
        {"slot 1 from ../x 1", "1: slot N from SCENARIO M"},
    };
    for (const auto& c : cases)
    {
        SCENARIO sc;
        std::string error;
        EXPECT_FALSE(SCENARIO_Parse(c.text, &sc, &error)) << c.text;
        // rfind from position 0 matches only at the very start, so the line number must be right,
        // while the rest of the message after the given part may change freely.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
}

// Three forms of until appear here: a plain wait, a walk and a repeated press. Each of them opens
// a new segment for the steps behind it.
TEST(ScenarioParse, UntilStartsTheTimesOfTheStepsAfterIt)
{
    SCENARIO sc;
    std::string error;
    ASSERT_TRUE(SCENARIO_Parse("slot 2 from part-1 3\n1s press a\n+2s until cash >= 5 within 3s\n+100 dump cash\n"
                               "+0 walk left,down until roaming\n+0 press return 80 every 1s until menus = 1\n"
                               "+50 expect cash = 1\nend dump time\n",
                               &sc, &error))
        << error;
    ASSERT_EQ(sc.rgSlots.size(), 1u);
    EXPECT_EQ(sc.rgSlots[0].strFrom, "part-1");
    EXPECT_EQ(sc.rgSlots[0].iFromSlot, 3);
    ASSERT_EQ(sc.rgSteps.size(), 7u);
    // The step that carries the until still belongs to the old segment, and the count restarts at
    // 0 after it. The wait is at 1000 + 2000 = 3000 in segment 0, the dump at 100 in segment 1,
    // the walk at 100 + 0 in the same segment, and the press at 0 in segment 2.
    const struct
    {
        Uint32 dwAt;
        int iSegment;
    } want[] = {{1000, 0}, {3000, 0}, {100, 1}, {100, 1}, {0, 2}, {50, 3}};
    for (size_t i = 0; i < std::size(want); i++)
    {
        EXPECT_EQ(sc.rgSteps[i].dwAt, want[i].dwAt) << i;
        EXPECT_EQ(sc.rgSteps[i].iSegment, want[i].iSegment) << i;
    }
    EXPECT_EQ(sc.rgSteps[1].kind, kStepUntil);
    EXPECT_EQ(sc.rgSteps[1].dwWithin, 3000u);
    EXPECT_EQ(sc.rgSteps[3].kind, kStepWalk);
    EXPECT_EQ(sc.rgSteps[3].rgWalkKeys, (std::vector<SDLKey>{SDLK_LEFT, SDLK_DOWN}));
    EXPECT_TRUE(sc.rgSteps[3].fRoaming);
    EXPECT_EQ(sc.rgSteps[4].kind, kStepPress);
    EXPECT_EQ(sc.rgSteps[4].dwHold, 80u);
    EXPECT_EQ(sc.rgSteps[4].dwEvery, 1000u);
    // This step gives no within, so the limit falls back to a minute; the wait above set its own
    // 3s.
    EXPECT_EQ(sc.rgSteps[4].dwWithin, 60000u);
    EXPECT_TRUE(sc.rgSteps[6].fAtEnd);
}

// Runs the real scenario program as a child process and judges it by exit status and printed
// report. Each test has its own temporary directory, which holds the script, the goldens and the
// output.
class ScenarioRun : public testing::Test
{
protected:
    std::string m_strDir;
    void SetUp() override
    {
        TEST_SKIP_WITHOUT_DEMO();
        m_strDir = TEST_MakeTempDir();
    }
    void TearDown() override { TEST_RemoveTree(m_strDir); }

    // The script is overwritten on each call but the directory stays, so goldens written by one
    // run are there for the next run of the same test. The file name case.txt shows up in the
    // report's line references and, without its ending, as the output folder out/case. The dummy
    // drivers let SDL run without a display or sound device.
    TESTRUN Run(const std::string& strText, bool fUpdate = false)
    {
        TEST_WriteFile(m_strDir + "/case.txt", strText);
        std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        if (fUpdate) env.push_back("HOLTRA_GOLDEN_UPDATE=1");
        return TEST_Run({TEST_Program("holtra-scenario"), "--data", HOLTRA_BINARY_DIR "/demo-data",
                         "--golden", m_strDir, "--out", m_strDir + "/out", m_strDir + "/case.txt"},
                        m_strDir, env);
    }
};

// The trademark movie as the stage: it runs long enough for every check.
constexpr const char* kMovie = "call QEL_SetPalette 3 0\ncall QEL_RNGPlay 6 0 1000 25\n";

TEST_F(ScenarioRun, FailedExpectationNamesLineValuesAndPicture)
{
    const TESTRUN r =
        Run(std::string(kMovie) + "300 shot before\n400 expect cash = 5\n500 expect time = 500\n");
    EXPECT_EQ(r.iStatus, 1) << r.strStdout;
    EXPECT_NE(r.strStdout.find("case.txt:4: 400 expect cash = 5\n  expected cash = 5, got 0"),
              std::string::npos)
        << r.strStdout;
    EXPECT_NE(r.strStdout.find("last picture: " + m_strDir + "/out/case/before.png"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(m_strDir + "/out/case/before.png"));
    EXPECT_EQ(r.strStdout.find("case.txt:5"), std::string::npos) << "a passing line is quiet";
}

// The order of the runs matters: without a golden the run fails, the update run writes movie.png,
// and only then can a plain run pass.
TEST_F(ScenarioRun, GoldenPicturesAreWrittenOnPurposeAndThenCompared)
{
    const std::string text = std::string(kMovie) + "300 golden movie\n";
    EXPECT_EQ(Run(text).iStatus, 1) << "missing golden";
    const TESTRUN made = Run(text, true);
    EXPECT_EQ(made.iStatus, 0) << made.strStdout;
    EXPECT_EQ(Run(text).iStatus, 0);
    // A later frame of the movie is another picture.
    std::filesystem::rename(m_strDir + "/movie.png", m_strDir + "/later.png");
    // After the rename, the picture taken at 300 is the golden for 900, so the run must find a
    // difference and not a missing file.
    const TESTRUN r = Run(std::string(kMovie) + "900 golden later\n");
    EXPECT_EQ(r.iStatus, 1);
    EXPECT_NE(r.strStdout.find("screen differs from " + m_strDir + "/later.png in "), std::string::npos)
        << r.strStdout;
}

// Alt+F4 ends the game with status 0, yet the run fails unless a step expects that exit. The
// reverse fails too: the last run expects an exit while the movie simply plays on.
TEST_F(ScenarioRun, TheGameEndingTheProcessMustBeExpected)
{
    const TESTRUN unexpected = Run(std::string(kMovie) + "300 press alt+f4\n600 dump time\n");
    EXPECT_EQ(unexpected.iStatus, 1);
    EXPECT_NE(unexpected.strStdout.find("the game ended the process with status 0"), std::string::npos)
        << unexpected.strStdout;
    EXPECT_NE(unexpected.strStdout.find("case.txt:4: 600 dump time\n  not reached"), std::string::npos);

    const TESTRUN expected = Run(std::string(kMovie) + "300 press alt+f4\n300 expect exit = 0\n");
    EXPECT_EQ(expected.iStatus, 0) << expected.strStdout;
    const TESTRUN never = Run(std::string(kMovie) + "300 expect exit = 0\n");
    EXPECT_EQ(never.iStatus, 1);
}

TEST_F(ScenarioRun, ReturningEarlyLeavesLaterStepsUnreached)
{
    const TESTRUN r =
        Run("call QEL_SetPalette 3 0\ncall QEL_RNGPlay 6 0 2 25\n5s dump time\nend expect result = 0\n");
    EXPECT_EQ(r.iStatus, 1);
    EXPECT_NE(r.strStdout.find("case.txt:3: 5s dump time\n  not reached: the game returned first"),
              std::string::npos)
        << r.strStdout;
    EXPECT_EQ(r.strStdout.find("case.txt:4"), std::string::npos);
}

TEST_F(ScenarioRun, StepsAfterAnUntilCountFromWhenItHeld)
{
    // The movie plays its frames 25 ms apart; the wait ends when the clock passes 700 ms,
    // whatever the step before it said.
    const TESTRUN held = Run(std::string(kMovie) + "100 until time >= 700\n+100 expect time = 800\n");
    EXPECT_EQ(held.iStatus, 0) << held.strStdout;

    const TESTRUN never = Run(std::string(kMovie) + "100 until cash = 9 within 300\n+0 dump time\n");
    EXPECT_EQ(never.iStatus, 1);
    EXPECT_NE(never.strStdout.find("case.txt:3: 100 until cash = 9 within 300\n  not met within 300 ms: cash is 0"),
              std::string::npos)
        << never.strStdout;
    EXPECT_EQ(never.strStdout.find("line 4"), std::string::npos) << "nothing runs after a wait that gave up";
}

// The temporary directory is new, so no output of a scenario called earlier exists. The path in
// the message carries the source slot, 2, and not the slot being filled, 1.
TEST_F(ScenarioRun, ASlotFromAnotherScenarioNeedsItsRunFirst)
{
    const TESTRUN r = Run("slot 1 from earlier 2\n" + std::string(kMovie) + "100 dump time\n");
    EXPECT_EQ(r.iStatus, 1);
    EXPECT_NE(r.strStdout.find("/out/earlier/play/2.rpg: run scenario earlier first"), std::string::npos)
        << r.strStdout;
}
