// Scripts from the input against the demo data set on the game-flow driver's virtual clock: a
// script table of up to 96 entries and a few event objects, one trigger script, then auto
// scripts for a bounded number of frames. The engine's fatal messages for scripts it refuses
// are expected outcomes and end only that input; memory errors and hangs are faults.
#include "core/main.h"
#include "core/util_seam.h"
#include "data/global.h"
#include "scene/script.h"
#include "tests/gameflow.h"

#include <unistd.h>

#include <cstring>
#include <vector>

namespace
{
struct FATAL
{
};

[[noreturn]] void FUZZ_Fatal(const char*)
{
    throw FATAL{};
}

constexpr int kMaxEntries = 96;
constexpr int kObjects = 6;
constexpr int kFrames = 30;

LPSCRIPTENTRY s_lpDemoScript;
int s_nDemoScript;
LPEVENTOBJECT s_lpDemoObjects;
int s_nDemoObjects;

void FUZZ_Start()
{
    if (chdir(HOLTRA_BINARY_DIR "/demo-data") != 0) abort();
    GAMEFLOW_Reset(1000);
    QEL_Startup({320, 200, FALSE, FALSE});
    // The mixer's thread stays paused: run beside the scripts it would make what an input covers
    // depend on timing, and the tests' fuzz runs would not repeat.
    SDL_PauseAudio(1);
    QEL_InitGameData(0);
    s_lpDemoScript = gpGlobals->g.lprgScriptEntry;
    s_nDemoScript = gpGlobals->g.nScriptEntry;
    s_lpDemoObjects = gpGlobals->g.lprgEventObject;
    s_nDemoObjects = gpGlobals->g.nEventObject;
    UTIL_SetFatalHookForTest(FUZZ_Fatal);
    // The audio thread must be gone before the program's own exit runs.
    atexit(
        []
        {
            UTIL_SetFatalHookForTest(nullptr);
            QEL_Shutdown();
        });
}

WORD FUZZ_Word(const uint8_t*& p, const uint8_t* end)
{
    WORD w = 0;
    if (p < end) w = *p++;
    if (p < end) w = static_cast<WORD>(w | *p++ << 8);
    return w;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool fStarted = (FUZZ_Start(), true);
    (void)fStarted;
    const uint8_t *p = data, *end = data + size;

    // Event objects: position, trigger and auto script, state, direction from the first bytes.
    std::vector<EVENTOBJECT> objects(kObjects);
    for (EVENTOBJECT& o : objects)
    {
        o.x = static_cast<WORD>(FUZZ_Word(p, end) & 0x7FF);
        o.y = static_cast<WORD>(FUZZ_Word(p, end) & 0x7FF);
        o.wTriggerScript = static_cast<WORD>(FUZZ_Word(p, end) % kMaxEntries);
        o.wAutoScript = static_cast<WORD>(FUZZ_Word(p, end) % kMaxEntries);
        o.sState = static_cast<SHORT>(FUZZ_Word(p, end) % 4);
    }
    std::vector<SCRIPTENTRY> table(1);
    while (p < end && table.size() < kMaxEntries)
    {
        SCRIPTENTRY e;
        e.wOperation = FUZZ_Word(p, end);
        // Small opcodes mostly, so the inputs reach the instructions rather than the refusal.
        if (e.wOperation != 0xFFFF) e.wOperation %= 0x00A8;
        // The credits end the process, a game over reloads: neither is a script fault.
        if (e.wOperation == 0x00A0 || e.wOperation == 0x004E) e.wOperation = 0x0001;
        for (WORD& w : e.rgwOperand) w = FUZZ_Word(p, end);
        table.push_back(e);
    }

    // The input's tables, in heap blocks like the engine's own.
    auto* lpScript = static_cast<LPSCRIPTENTRY>(malloc(table.size() * sizeof(SCRIPTENTRY)));
    auto* lpObjects = static_cast<LPEVENTOBJECT>(malloc(objects.size() * sizeof(EVENTOBJECT)));
    memcpy(lpScript, table.data(), table.size() * sizeof(SCRIPTENTRY));
    memcpy(lpObjects, objects.data(), objects.size() * sizeof(EVENTOBJECT));
    GAMEDATA& g = gpGlobals->g;
    g.lprgScriptEntry = lpScript;
    g.nScriptEntry = static_cast<int>(table.size());
    g.lprgEventObject = lpObjects;
    g.nEventObject = kObjects;
    gpGlobals->wNumScene = 1;
    g.rgScene[0].wEventObjectIndex = 0;
    g.rgScene[1].wEventObjectIndex = kObjects;

    GAMEFLOW_Reset(1000);
    for (Uint32 t = 300; t < 60000; t += 300) GAMEFLOW_Press(1000 + t, SDLK_RETURN);
    try
    {
        GAMEFLOW_Run(
            [&]
            {
                EVENTOBJECT& first = g.lprgEventObject[0];
                first.wTriggerScript = QEL_RunTriggerScript(first.wTriggerScript, 1);
                for (int frame = 0; frame < kFrames; frame++)
                    for (WORD id = 1; id <= kObjects && id <= g.nEventObject; id++)
                    {
                        EVENTOBJECT& o = g.lprgEventObject[id - 1];
                        if (o.wAutoScript != 0) o.wAutoScript = QEL_RunAutoScript(o.wAutoScript, id);
                    }
            },
            1000 + 60000);
    }
    catch (const FATAL&)
    {
    }

    g.lprgScriptEntry = s_lpDemoScript;
    g.nScriptEntry = s_nDemoScript;
    g.lprgEventObject = s_lpDemoObjects;
    g.nEventObject = s_nDemoObjects;
    free(lpScript);
    free(lpObjects);
    QEL_InitGameData(0);
    return 0;
}
