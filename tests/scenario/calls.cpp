// Engine functions a scenario's "call" lines can run after start-up. To add one, add a line:
// the function's name, its argument count, a help text and the call (arguments arrive as text).
#include "data/global.h"
#include "movie/aviplay.h"
#include "movie/rngplay.h"
#include "tests/scenario/scenario.h"
#include "video/palette.h"
#include "video/video.h"

namespace
{

typedef std::vector<std::string> ARGS;

INT Int(const std::string& s)
{
    return static_cast<INT>(std::stol(s, nullptr, 0));
}

std::vector<SCENARIOCALL> MakeCalls()
{
    return {
        {"QEL_SetPalette", 2, "palette number, night (0/1)",
         [](const ARGS& a) {
             QEL_SetPalette(Int(a[0]), Int(a[1]));
             return 0LL;
         }},
        {"QEL_FadeIn", 3, "palette number, night, delay",
         [](const ARGS& a) {
             QEL_FadeIn(Int(a[0]), Int(a[1]), Int(a[2]));
             return 0LL;
         }},
        {"QEL_RNGPlay", 4, "movie, first frame, last frame, speed",
         [](const ARGS& a) {
             QEL_RNGPlay(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3]));
             return 0LL;
         }},
        {"QEL_PlayAVI", 1, "movie file name (\"./1.avi\" trademark, \"./2.avi\" title, \"./6.avi\" ending)",
         [](const ARGS& a) { return static_cast<long long>(QEL_PlayAVI(a[0].c_str())); }},
        {"QEL_TrademarkScreen", 0, "the trademark screen",
         [](const ARGS&) {
             QEL_TrademarkScreen();
             return 0LL;
         }},
        {"QEL_SplashScreen", 0, "the title screen",
         [](const ARGS&) {
             QEL_SplashScreen();
             return 0LL;
         }},
        {"QEL_ShowFBP", 2, "picture, fade",
         [](const ARGS& a) {
             QEL_ShowFBP(static_cast<WORD>(Int(a[0])), static_cast<WORD>(Int(a[1])));
             return 0LL;
         }},
        {"QEL_ScrollFBP", 3, "picture, speed, down (0/1)",
         [](const ARGS& a) {
             QEL_ScrollFBP(static_cast<WORD>(Int(a[0])), static_cast<WORD>(Int(a[1])), Int(a[2]));
             return 0LL;
         }},
        {"QEL_InitGameData", 1, "0 a new game, 1-5 load that slot",
         [](const ARGS& a) {
             QEL_InitGameData(Int(a[0]));
             return 0LL;
         }},
        {"VIDEO_UpdateScreen", 0, "present the whole screen",
         [](const ARGS&) {
             VIDEO_UpdateScreen(nullptr);
             return 0LL;
         }},
    };
}

} // namespace

const std::vector<SCENARIOCALL>& SCENARIO_Calls()
{
    static const std::vector<SCENARIOCALL> calls = MakeCalls();
    return calls;
}

const SCENARIOCALL* SCENARIO_FindCall(const std::string& strName)
{
    for (const SCENARIOCALL& c : SCENARIO_Calls())
        if (strName == c.lpszName) return &c;
    return nullptr;
}
