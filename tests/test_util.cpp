#include "core/util.h"
#include "core/util_seam.h"
#include "core/platform.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    DWORD inverse = 1664525u;
    for (int i = 0; i < 5; i++) inverse *= 2 - 1664525u * inverse;
    return static_cast<INT>((state - 1013904223u) * inverse);
}

TEST(Random, TopmostRawValueStaysBelowUpperBound)
{
    // State 0x7FFFFFFF gives the largest raw value 0x7FFFFFFF; for n = 3, r / d would be 3.
    UTIL_SetRandomSeedForTest(SeedBefore(0x7FFFFFFFu));
    EXPECT_EQ(lrand(), 0x7FFFFFFF);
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

TEST(Delay, ZeroReturnsAtOnce)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0);
    const Uint32 start = SDL_GetTicks();
    UTIL_Delay(0);
    EXPECT_LT(SDL_GetTicks() - start, 50u);
    UTIL_Delay(20);
    EXPECT_GE(SDL_GetTicks() - start, 20u);
    SDL_Quit();
}

using FatalDeathTest = ::testing::Test;

TEST(FatalDeathTest, BadAllocationSizes)
{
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
    ASSERT_EQ(mkdir((dir + "/word.dat").c_str(), 0755), 0);
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) == 0) UTIL_OpenRequiredFile("word.dat");
        },
        ::testing::ExitedWithCode(255), "FATAL ERROR: File not found: word.dat!");
    TEST_RemoveTree(dir);
}

TEST(ErrorBox, NeverWaitsWithoutADesktop)
{
    // No display at all, or a display but no program that could show the box: both return at once.
    const char* keepPath = getenv("PATH");
    const std::string path = keepPath ? keepPath : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    PLATFORM_ShowErrorBox("FATAL ERROR", "no display");
    setenv("DISPLAY", ":987", 1);
    setenv("PATH", "/nonexistent", 1);
    PLATFORM_ShowErrorBox("FATAL ERROR", "no dialog program");
    setenv("PATH", path.c_str(), 1);
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SUCCEED();
}
