// holtra-data script export and import: the demo's scripts to text and back byte for byte, and a
// damaged table (an unknown opcode, messages out of order, a non-zero entry 0) back unchanged.
#include "tests/testutil.h"
#include "tools/kit/kitfile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

const std::string kDemo = HOLTRA_BINARY_DIR "/demo-data";

TESTRUN Kit(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {TEST_Program("holtra-data")};
    argv.insert(argv.end(), args.begin(), args.end());
    return TEST_Run(argv, "/");
}

class ScriptTool : public testing::Test
{
protected:
    std::string m_strDir;
    void SetUp() override
    {
        m_strDir = TEST_MakeTempDir();
        fs::copy(kDemo, m_strDir, fs::copy_options::recursive);
    }
    void TearDown() override { TEST_RemoveTree(m_strDir); }
    std::string Path(const char* name) const { return (fs::path(m_strDir) / name).string(); }

    // Exports the copy, imports the text over it and expects both files unchanged.
    std::string RoundTrip()
    {
        const std::string sss = TEST_ReadFile(Path("sss.mkf")), msg = TEST_ReadFile(Path("m.msg"));
        const TESTRUN out = Kit({"script", m_strDir});
        EXPECT_EQ(out.iStatus, 0) << out.strStderr;
        TEST_WriteFile(Path("scripts.txt"), out.strStdout);
        const TESTRUN in = Kit({"script-build", "--force", Path("scripts.txt"), m_strDir});
        EXPECT_EQ(in.iStatus, 0) << in.strStderr;
        EXPECT_TRUE(TEST_ReadFile(Path("sss.mkf")) == sss) << "sss.mkf changed";
        EXPECT_TRUE(TEST_ReadFile(Path("m.msg")) == msg) << "m.msg changed";
        return out.strStdout;
    }
};

TEST_F(ScriptTool, DemoRoundTripsByteForByte)
{
    const std::string text = RoundTrip();
    // Who uses an entry, mnemonics, names through the words, messages quoted.
    for (const char* part :
         {"@scene1_enter  # scene 1 enter script", "set_party 1 2  # 林远, 苏晴",
          "event object 1 trigger script", "say \"村长：\"", "_equip  # item", "ask_yes_no @L"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST_F(ScriptTool, DamagedTablesRoundTrip)
{
    std::vector<KITBYTES> chunks;
    std::string error;
    ASSERT_TRUE(KIT_ReadMKF(Path("sss.mkf"), &chunks, &error)) << error;
    KITBYTES& table = chunks[4];
    const auto set = [&](size_t entry, std::initializer_list<WORD> words)
    {
        size_t k = entry * 8;
        for (WORD w : words)
        {
            table[k++] = static_cast<BYTE>(w);
            table[k++] = static_cast<BYTE>(w >> 8);
        }
    };
    set(0, {0x0007, 1, 2, 3});
    set(5, {0x0032, 1, 2, 3});
    set(6, {0xFFFF, 2, 0, 0}); // an early message shown again
    set(7, {0xFFFF, 60000, 0, 0});
    set(8, {0x0003, 0xFFF0, 0, 0}); // a jump past the table
    ASSERT_TRUE(KIT_WriteFile(Path("sss.mkf"), KIT_BuildMKF(chunks), &error)) << error;
    const std::string text = RoundTrip();
    for (const char* part :
         {".entry0 0x0007 1 2 3", "op 0x0032 1 2 3", "msg 2  # \"", "msg 60000", "jump 65520"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST_F(ScriptTool, BadSourcesAreNamed)
{
    TEST_WriteFile(Path("bad.txt"), "@a\n    stop\n    jump @b\n");
    const TESTRUN r = Kit({"script-build", "--force", Path("bad.txt"), m_strDir});
    EXPECT_EQ(r.iStatus, 1);
    EXPECT_NE(r.strStderr.find("bad.txt:3: unknown label @b"), std::string::npos) << r.strStderr;
}
} // namespace
