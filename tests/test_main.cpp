// Entry of every GoogleTest program: headless SDL drivers unless the caller chose others.
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOLTRA_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HOLTRA_TEST_ASAN)
// Stacks through SDL, so the leak checker excuses only the window surface SDL keeps and still
// reports surfaces the tested code forgets (see video/video.cpp).
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif

#ifdef HOLTRA_TEST_WITHOUT_DEMO
// Every test of this program reads the demo data set, which this build does not make.
class NODEMO : public testing::Environment
{
    void SetUp() override { GTEST_SKIP() << "built without the demo data set"; }
};
#endif

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The engine reads the players' settings file from here: none, so a tester's own file
    // changes nothing (tests of the settings set the variable themselves).
    setenv("XDG_CONFIG_HOME", HOLTRA_BINARY_DIR "/no-settings", 1);
    testing::InitGoogleTest(&argc, argv);
    // Engine sessions run SDL's audio thread: a death test forked beside it could inherit the
    // audio lock held and hang in the shutdown, so the child starts afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef HOLTRA_TEST_WITHOUT_DEMO
    testing::AddGlobalTestEnvironment(new NODEMO);
#endif
    return RUN_ALL_TESTS();
}
