#include "fuzz/fuzzgame.h"

#include "battle/battle_seam.h"
#include "core/input.h"
#include "core/main.h"
#include "core/util_seam.h"
#include "data/global.h"
#include "scene/script_seam.h"
#include "tests/gameflow.h"
#include "text/text.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

// The engine's fatal errors end its process; here they unwind instead, and what the frames left
// behind held (a menu's saved box, a battle's sprites) is dropped by design, not leaked. Leaks
// on the normal paths are the tests' to find.
extern "C" int __lsan_is_turned_off()
{
    return 1;
}

// Nor would libFuzzer's own leak check find anything: it only runs inputs twice.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    static char szNoLeaks[] = "-detect_leaks=0";
    args.push_back(szNoLeaks);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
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
    // A script's endless loop is found after fewer steps: under the sanitizers the game's bound
    // takes seconds to reach, close to the run's time-out.
    SCRIPT_SetStepLimitForTest(1u << 16);
    // The audio thread must be gone before the program's own exit runs.
    atexit(
        []
        {
            UTIL_SetFatalHookForTest(nullptr);
            QEL_Shutdown();
        });
}

void FUZZGAME_Run(const std::function<void()>& fn, Uint32 dwLimit, Uint32 dwKeyEvery,
                  const std::function<void()>& fnKeys)
{
    // Seeded from the real time otherwise, the random numbers would take other paths each run.
    UTIL_SetRandomSeedForTest(1);
    QEL_ClearKeyState();
    g_InputState.dir = g_InputState.prevdir = kDirUnknown;
    GAMEFLOW_Reset(1000);
    if (dwKeyEvery != 0)
        for (Uint32 t = dwKeyEvery; t < dwLimit; t += dwKeyEvery) GAMEFLOW_Press(1000 + t, SDLK_RETURN);
    if (fnKeys) fnKeys();
    try
    {
        GAMEFLOW_Run(fn, 1000 + dwLimit);
    }
    catch (const FUZZFATAL&)
    {
    }
    // A run left inside a battle keeps its sprites and surfaces; one left inside a dialog keeps
    // its lines, which the next script would wait on.
    if (gpGlobals->fInBattle) BATTLE_EndForTest();
    QEL_ClearDialog(FALSE);
    QEL_EndDialog();
}
