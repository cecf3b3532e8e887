#include "fuzz/fuzzgame.h"

#include "core/input.h"
#include "core/main.h"
#include "core/util_seam.h"
#include "data/global.h"
#include "tests/gameflow.h"

#include <unistd.h>

#include <cstdlib>

// The engine's fatal errors end its process; here they unwind instead, and what the frames left
// behind held (a menu's saved box, a battle's sprites) is dropped by design, not leaked. Leaks
// on the normal paths are the tests' to find.
extern "C" int __lsan_is_turned_off()
{
    return 1;
}

namespace
{
struct FUZZFATAL
{
};

[[noreturn]] void FUZZGAME_Fatal(const char*)
{
    throw FUZZFATAL{};
}
} // namespace

void FUZZGAME_Start(const char* lpszDir)
{
    static bool fStarted = false;
    if (fStarted) return;
    fStarted = true;
    if (chdir(lpszDir) != 0) abort();
    GAMEFLOW_Reset(1000);
    QEL_Startup({320, 200, FALSE, FALSE});
    // Run beside the game, the mixer's thread would make what an input covers depend on timing.
    SDL_PauseAudio(1);
    QEL_InitGameData(0);
    UTIL_SetFatalHookForTest(FUZZGAME_Fatal);
    // The audio thread must be gone before the program's own exit runs.
    atexit(
        []
        {
            UTIL_SetFatalHookForTest(nullptr);
            QEL_Shutdown();
        });
}

void FUZZGAME_Run(const std::function<void()>& fn, Uint32 dwLimit, Uint32 dwKeyEvery)
{
    // Seeded from the real time otherwise, the random numbers would take other paths each run.
    UTIL_SetRandomSeedForTest(1);
    QEL_ClearKeyState();
    g_InputState.dir = g_InputState.prevdir = kDirUnknown;
    GAMEFLOW_Reset(1000);
    if (dwKeyEvery != 0)
        for (Uint32 t = dwKeyEvery; t < dwLimit; t += dwKeyEvery) GAMEFLOW_Press(1000 + t, SDLK_RETURN);
    try
    {
        GAMEFLOW_Run(fn, 1000 + dwLimit);
    }
    catch (const FUZZFATAL&)
    {
    }
}
