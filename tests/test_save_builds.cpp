// Saved games cross the builds: a slot written by the time-charging build loads in the turn-based
// one, and the slot that build writes loads back with the battle speed it writes (2).
#include "tests/testutil.h"

#include <gtest/gtest.h>

namespace
{
class SaveAcrossBuilds : public ::testing::Test
{
protected:
    std::string m_strDir;
    void SetUp() override
    {
        TEST_SKIP_WITHOUT_DEMO();
        m_strDir = TEST_MakeTempDir();
    }
    void TearDown() override { TEST_RemoveTree(m_strDir); }

    // Plays scenario NAME in a build's runner; its play folder keeps the slot it saved.
    TESTRUN Play(const std::string& strRunner, const std::string& strName, const std::string& strText)
    {
        TEST_WriteFile(m_strDir + "/" + strName + ".txt", strText);
        return TEST_Run({TEST_Program(strRunner), "--data", HOLTRA_BINARY_DIR "/demo-data", "--golden",
                         m_strDir, "--out", m_strDir + "/out", m_strDir + "/" + strName + ".txt"},
                        m_strDir);
    }

    // The slot a scenario saved, beside the next scenario.
    void Keep(const std::string& strName, const std::string& strAs)
    {
        TEST_WriteFile(m_strDir + "/" + strAs, TEST_ReadFile(m_strDir + "/out/" + strName + "/play/1.rpg"));
    }
};

TEST_F(SaveAcrossBuilds, TimeChargingToTurnBasedAndBack)
{
    TESTRUN r =
        Play("holtra-scenario", "write",
             "call QEL_InitGameData 0\nset cash 4321\nset level.1 7\nset members 2\nset battlespeed 4\n"
             "call QEL_SaveGame ./1.rpg 3\n");
    ASSERT_EQ(r.iStatus, 0) << r.strStdout;
    Keep("write", "timecharging.rpg");
    EXPECT_EQ(TEST_ReadFile(m_strDir + "/timecharging.rpg")[22], 4);

    r = Play("holtra-scenario-classic", "classic",
             "slot 1 timecharging.rpg\ncall QEL_InitGameData 1\nset cash 1234\ncall QEL_SaveGame ./1.rpg 4\n"
             "end expect level.1 = 7\nend expect members = 2\n");
    ASSERT_EQ(r.iStatus, 0) << r.strStdout;
    Keep("classic", "turnbased.rpg");
    const std::string slot = TEST_ReadFile(m_strDir + "/turnbased.rpg");
    ASSERT_EQ(slot.size(), 190064u);
    EXPECT_EQ(slot[22], 2) << "the turn-based build writes battle speed 2";

    r = Play("holtra-scenario", "back",
             "slot 1 turnbased.rpg\ncall QEL_InitGameData 1\nend expect cash = 1234\nend expect level.1 = 7\n"
             "end expect battlespeed = 2\n");
    EXPECT_EQ(r.iStatus, 0) << r.strStdout;
}
} // namespace
