/*
 * Checks the helpers under core: the random generator, in-place trimming, the shared format
 * buffer, fatal exits and the desktop error box. The random tests set the generator's state
 * through the seam functions, so every sequence is repeatable and a chosen raw value can be
 * forced. Fatal paths end the process, so they run as death tests that match the child's exit
 * status and message. The error box tests change environment variables and put small shell scripts
 * in a temporary folder that becomes the whole PATH; the scripts write a log that is compared with
 * the expected command lines.
 */
#include "core/util.h"
#include "core/util_seam.h"
#include "core/platform.h"
#include "tests/gameflow.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

TEST(Random, SameSeedGivesSameSequence)
{
    UTIL_SetRandomSeedForTest(12345);
    std::vector<INT> first;
    for (int i = 0; i < 20; i++) first.push_back(lrand());
    UTIL_SetRandomSeedForTest(12345);
    for (int i = 0; i < 20; i++) EXPECT_EQ(first[i], lrand());
}

TEST(Random, RawValuesFollowTheGenerator)
{
    // seed 1 -> 1 * 1664525 + 1013904223 = 1015568748; (1015568748 >> 1) + 0x40000000.
    UTIL_SetRandomSeedForTest(1);
    EXPECT_EQ(lrand(), (1015568748 >> 1) + 0x40000000);
    // A negative state maps into the upper half of the signed range, never below 0.
    UTIL_SetRandomSeedForTest(static_cast<INT>(0x80000000u - 1013904223u));
    const INT v = lrand();
    EXPECT_GE(v, 0);
}

// When the upper bound is not above the lower one, the lower bound comes back and the state stays
// at 777, so such a call does not shift the random sequence for later callers.
TEST(Random, EmptyRangeDoesNotDraw)
{
    for (auto [from, to] : std::vector<std::pair<INT, INT>>{{5, 5}, {7, 3}, {-1, -9}})
    {
        UTIL_SetRandomSeedForTest(777);
        EXPECT_EQ(RandomLong(from, to), from);
        EXPECT_EQ(UTIL_GetRandomSeedForTest(), 777) << from << ".." << to;
    }
    UTIL_SetRandomSeedForTest(777);
    EXPECT_EQ(RandomFloat(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(UTIL_GetRandomSeedForTest(), 777);
}

TEST(Random, LongStaysInRange)
{
    UTIL_SetRandomSeedForTest(99);
    int counts[2] = {0, 0};
    for (int i = 0; i < 20000; i++)
    {
        const INT v = RandomLong(0, 1);
        ASSERT_TRUE(v == 0 || v == 1);
        counts[v]++;
    }
    // With 20000 even draws the standard deviation is about 71, so a margin of 600 fails only on a
    // real bias. The fixed seed makes the counts the same on every run.
    EXPECT_NEAR(counts[0], 10000, 600);
    for (int i = 0; i < 20000; i++)
    {
        const INT v = RandomLong(1, 100);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 100);
    }
    // The widest range must not divide by zero.
    for (int i = 0; i < 1000; i++) (void)RandomLong(INT32_MIN, INT32_MAX);
}

// The seed whose next generator state is `state` (the multiplier is odd, so it has an inverse).
static INT SeedBefore(DWORD state)
{
    // Newton's iteration for an inverse modulo 2^32. An odd number is its own inverse modulo 8, so
    // the start value is right in 3 bits, and each round doubles that: 6, 12, 24, 48. The unsigned
    // type matters, because the products must wrap.
    DWORD inverse = 1664525u;
    for (int i = 0; i < 5; i++) inverse *= 2 - 1664525u * inverse;
    // Undoes state = seed * 1664525 + 1013904223 in reverse order: the increment first, then the
    // multiplier.
    return static_cast<INT>((state - 1013904223u) * inverse);
}

TEST(Random, TopmostRawValueStaysBelowUpperBound)
{
    // State 0x7FFFFFFF gives the largest raw value 0x7FFFFFFF; for n = 3, r / d would be 3.
    UTIL_SetRandomSeedForTest(SeedBefore(0x7FFFFFFFu));
    EXPECT_EQ(lrand(), 0x7FFFFFFF);
    // The lrand() above moved the state on, so the seed is set again to make RandomLong draw the
    // same top value. 2147483647 / 715827882 is 3, one past the last offset of 0..2.
    UTIL_SetRandomSeedForTest(SeedBefore(0x7FFFFFFFu));
    EXPECT_EQ(RandomLong(0, 2), 2);
}

TEST(Random, FloatStaysInHalfOpenRange)
{
    UTIL_SetRandomSeedForTest(4242);
    for (int i = 0; i < 20000; i++)
    {
        const float v = RandomFloat(1.0f, 1.125f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LT(v, 1.125f);
    }
    // The largest raw value used to round up to the excluded bound in single precision.
    UTIL_SetRandomSeedForTest(SeedBefore(0x7FFFFFFFu));
    EXPECT_LT(RandomFloat(1.0f, 1.125f), 1.125f);
}

TEST(Text, Trim)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  ab c \t", "ab c"},
        {"     ", ""},
        {"", ""},
        {"x", "x"},
        {"\x01\x1f"
         "a"
         "\x20",
         "a"},
        {" \xb0\xa1", "\xb0\xa1"}, // a double-byte character at the end stays whole
        {"\xa1\xa1 ", "\xa1\xa1"},
    };
    for (const auto& [in, want] : cases)
    {
        std::string s = in;
        // trim works inside the buffer and cannot change the std::string's own length, so the
        // result is compared as a C string up to its terminator. Bytes such as 0xb0 are negative
        // where char is signed, and a plain comparison with the space character would strip them.
        trim(s.data());
        EXPECT_STREQ(s.c_str(), want.c_str()) << "input '" << in << "'";
    }
}

TEST(Text, VaFormatsAndTruncates)
{
    EXPECT_STREQ(va("%s%d", "scrn", 7), "scrn7");
    const std::string longText(400, 'z');
    const char* r = va("%s", longText.c_str());
    EXPECT_EQ(strlen(r), 255u);
    // The result lives in one shared buffer: a later call overwrites it.
    const char* a = va("first");
    va("second");
    EXPECT_STREQ(a, "second");
}

using FatalDeathTest = ::testing::Test;

TEST(FatalDeathTest, BadAllocationSizes)
{
    // The threadsafe style starts the test program afresh for the child instead of continuing from
    // a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(UTIL_malloc(0), ::testing::ExitedWithCode(255),
                "\nFATAL ERROR: UTIL_malloc\\(\\) called with invalid buffer size: 0\n");
    EXPECT_EXIT(UTIL_calloc(0, 4), ::testing::ExitedWithCode(255),
                "FATAL ERROR: UTIL_calloc\\(\\) called with invalid parameters");
}

TEST(FatalDeathTest, MissingRequiredFileNamesIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(UTIL_OpenRequiredFile("no-such-archive.mkf"), ::testing::ExitedWithCode(255),
                "FATAL ERROR: File not found: no-such-archive.mkf!");
    // A folder in the file's place is no file either.
    const std::string dir = TEST_MakeTempDir();
    // On Linux fopen can succeed on a folder opened for reading, so a null check on the stream
    // alone would not catch this case.
    ASSERT_EQ(mkdir((dir + "/word.dat").c_str(), 0755), 0);
    // The chdir happens in the child, so the test program's own working directory stays as it was.
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) == 0) UTIL_OpenRequiredFile("word.dat");
        },
        ::testing::ExitedWithCode(255), "FATAL ERROR: File not found: word.dat!");
    TEST_RemoveTree(dir);
}

// The error box against stand-in dialog programs that log their arguments and exit with a
// chosen status (127: could not run).
class ErrorBox : public testing::Test
{
protected:
    std::string m_strDir;
    // Each variable's value before the test; an empty optional means it was unset, which differs
    // from set to an empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;

    void SetUp() override
    {
        m_strDir = TEST_MakeTempDir();
        ASSERT_FALSE(m_strDir.empty());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "PATH"})
        {
            // The value is copied into a string because later setenv calls may invalidate the
            // pointer from getenv.
            const char* value = getenv(name);
            m_saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        GAMEFLOW_Reset(1000);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        TEST_RemoveTree(m_strDir);
    }
    // Writes an executable script that appends its own name and then each argument on a line of
    // its own, and exits with iStatus. Appending keeps the order when several helpers run in one
    // case.
    void Helper(const std::string& name, int iStatus)
    {
        const std::string path = m_strDir + "/" + name;
        TEST_WriteFile(path, "#!/bin/sh\nprintf '%s\\n' \"${0##*/}\" \"$@\" >>'" + m_strDir + "/log'\nexit " +
                                 std::to_string(iStatus) + "\n");
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }
    std::string Log() const
    {
        // No log file means that no helper was started, which the cases expect as an empty string.
        return std::filesystem::exists(m_strDir + "/log") ? TEST_ReadFile(m_strDir + "/log") : "";
    }
};

TEST_F(ErrorBox, ShowsThroughTheFirstHelperThatRunsAndNeverWaitsWithoutADesktop)
{
    // Quotes, a command substitution and backticks: the log matches only if the text arrives as
    // one untouched argument, not expanded by a shell.
    const std::string text = "bad \"data\" $(here); `x`";
    struct BOXCASE
    {
        const char* lpszWhat;
        const char* lpszDisplay; // null: unset
        const char* lpszDriver;
        int iZenity, iKdialog; // exit status of each stand-in, -1: not installed
        BOOL fShown;
        std::string strLog;
    };
    const std::string zenity = "zenity\n--error\n--no-markup\n--title=FATAL ERROR\n--text\n" + text + "\n";
    const std::string kdialog = "kdialog\n--title\nFATAL ERROR\n--error\n" + text + "\n";
    // Status 1 still counts as shown, so kdialog is not tried. Status 127 moves on to the next
    // helper, which is why that log holds both command lines.
    const BOXCASE cases[] = {
        {"desktop", ":987", nullptr, 0, 0, TRUE, zenity},
        {"box closed by the window button", ":987", nullptr, 1, 0, TRUE, zenity},
        {"first helper cannot run", ":987", nullptr, 127, 0, TRUE, zenity + kdialog},
        {"no helper installed", ":987", nullptr, -1, -1, FALSE, ""},
        {"no display", nullptr, nullptr, 0, 0, FALSE, ""},
        {"headless video driver", ":987", "dummy", 0, 0, FALSE, ""},
        {"offscreen video driver", ":987", "offscreen", 0, 0, FALSE, ""},
    };
    for (const BOXCASE& c : cases)
    {
        // Clears what the previous case left; remove does not throw when the file is absent.
        std::filesystem::remove(m_strDir + "/log");
        std::filesystem::remove(m_strDir + "/zenity");
        std::filesystem::remove(m_strDir + "/kdialog");
        if (c.iZenity >= 0) Helper("zenity", c.iZenity);
        if (c.iKdialog >= 0) Helper("kdialog", c.iKdialog);
        // Only the stand-ins can be found, so no real dialog program ever opens.
        setenv("PATH", m_strDir.c_str(), 1);
        // Leaves DISPLAY as the only sign of a desktop, even when the tests run inside a Wayland
        // session.
        unsetenv("WAYLAND_DISPLAY");
        c.lpszDisplay != nullptr ? setenv("DISPLAY", c.lpszDisplay, 1) : unsetenv("DISPLAY");
        c.lpszDriver != nullptr ? setenv("SDL_VIDEODRIVER", c.lpszDriver, 1) : unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(PLATFORM_ShowErrorBox("FATAL ERROR", text.c_str()), c.fShown) << c.lpszWhat;
        EXPECT_EQ(Log(), c.strLog) << c.lpszWhat;
        EXPECT_EQ(GAMEFLOW_Now(), 1000u) << c.lpszWhat; // no wait of its own
    }
}
